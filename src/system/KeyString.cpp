/*
 * Turns a key string into the list of key presses and releases to inject. ParseKeyString reads the
 * string unit by unit: braced names are looked up in the table built once by KeyNames, the signs +
 * % ^ become lone modifiers, and every other character goes through LayoutKeyCode. KeyInputsFor
 * then expands each unit into modifier presses, the key's down and up, and the modifier releases.
 */
#include "system/KeyString.h"

namespace kv {
namespace {

// Table order decides matches, because a name is taken as soon as it prefixes the text: "DELETE"
// must stay ahead of "DEL", or "{DELETE}" would match "DEL" and skip only the "E".
std::vector<KeyName> buildKeyNames() {
    std::vector<KeyName> names = {
        {"BACKSPACE", vk::Back},    {"BS", vk::Back},          {"BKSP", vk::Back},
        {"BREAK", vk::Pause},       {"CAPSLOCK", vk::Capital}, {"DELETE", vk::Delete},
        {"DEL", vk::Delete},        {"DOWN", vk::Down},        {"UP", vk::Up},
        {"LEFT", vk::Left},         {"RIGHT", vk::Right},      {"END", vk::End},
        {"ENTER", vk::Return},      {"HOME", vk::Home},        {"ESC", vk::Escape},
        {"HELP", vk::Help},         {"INSERT", vk::Insert},    {"INS", vk::Insert},
        {"NUMLOCK", vk::NumLock},   {"PGUP", vk::Prior},       {"PGDN", vk::Next},
        {"SCROLLLOCK", vk::Scroll}, {"TAB", vk::Tab},
    };
    static const char* const functionKeys[] = {"F1",  "F2",  "F3",  "F4",  "F5",  "F6",
                                               "F7",  "F8",  "F9",  "F10", "F11", "F12",
                                               "F13", "F14", "F15", "F16"};
    // F10 to F16 are added first so that "{F12}" is not read as F1; e.g. f = 12 gives "F12" with
    // 0x70 + 11 = 0x7B.
    for (int f = 10; f <= 16; ++f) names.push_back({functionKeys[f - 1], vk::F1 + f - 1});
    for (int f = 1; f <= 9; ++f) names.push_back({functionKeys[f - 1], vk::F1 + f - 1});
    names.push_back({"WIN", vk::LWin});
    names.push_back({"APPS", vk::Apps});
    names.push_back({"PRINT", vk::Snapshot});
    return names;
}

// True when keys, from position start on and in capitals, begins with name.
bool nameMatchesAt(const QString& keys, qsizetype start, const char* name) {
    // Only the name's own length is compared; what follows it, the "}" or anything else, is not
    // checked here.
    qsizetype i = start;
    for (const char* c = name; *c; ++c, ++i) {
        if (i >= keys.size() || keys.at(i).toUpper() != QLatin1Char(*c)) return false;
    }
    return true;
}

const KeyName* keyNameAt(const QString& keys, qsizetype start) {
    for (const KeyName& entry : KeyNames()) {
        if (nameMatchesAt(keys, start, entry.name)) return &entry;
    }
    return nullptr;
}

// US layout: the unshifted and shifted characters of the keys outside the letters.
struct LayoutKey {
    char plain;
    char shifted;
    int virtualKey;
};
// US-layout virtual keys for the digits and punctuation; the shifted character of an entry needs
// the Shift bit added to the same key.
constexpr LayoutKey kLayoutKeys[] = {
    {'0', ')', 0x30},  {'1', '!', 0x31}, {'2', '@', 0x32}, {'3', '#', 0x33},  {'4', '$', 0x34},
    {'5', '%', 0x35},  {'6', '^', 0x36}, {'7', '&', 0x37}, {'8', '*', 0x38},  {'9', '(', 0x39},
    {';', ':', 0xBA},  {'=', '+', 0xBB}, {',', '<', 0xBC}, {'-', '_', 0xBD},  {'.', '>', 0xBE},
    {'/', '?', 0xBF},  {'`', '~', 0xC0}, {'[', '{', 0xDB}, {'\\', '|', 0xDC}, {']', '}', 0xDD},
    {'\'', '"', 0xDE},
};

void pushKey(std::vector<KeyInput>& inputs, int virtualKey, QChar character) {
    inputs.push_back({virtualKey, false, character});
    inputs.push_back({virtualKey, true, character});
}

}  // namespace

const std::vector<KeyName>& KeyNames() {
    static const std::vector<KeyName> names = buildKeyNames();
    return names;
}

int LayoutKeyCode(QChar ch) {
    const char16_t c = ch.unicode();
    // A letter's virtual key is its capital's code: 'c' gives 0x43, while 'C' gives ShiftBit |
    // 0x43 = 0x143.
    if (c >= u'a' && c <= u'z') return 'A' + (c - u'a');
    if (c >= u'A' && c <= u'Z') return vk::ShiftBit | c;
    switch (c) {
        case u' ':
            return vk::Space;
        case u'\t':
            return vk::Tab;
        case u'\r':
            return vk::Return;
        case u'\n':
            // A line feed types as Ctrl+Return, while a carriage return is a plain Return.
            return vk::CtrlBit | vk::Return;
        case u'\b':
            return vk::Back;
        default:
            break;
    }
    // Entries are tried in order, each plain character before its shifted one; the first match
    // wins.
    for (const LayoutKey& key : kLayoutKeys) {
        if (c == static_cast<char16_t>(key.plain)) return key.virtualKey;
        if (c == static_cast<char16_t>(key.shifted)) return vk::ShiftBit | key.virtualKey;
    }
    return vk::NoKey;
}

std::vector<KeyUnit> ParseKeyString(const QString& keys) {
    std::vector<KeyUnit> units;
    const qsizetype length = keys.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar ch = keys.at(i);
        if (ch == u'{') {
            // Without a known name the "{" falls through and is pushed as an ordinary character
            // unit.
            if (const KeyName* name = keyNameAt(keys, i + 1)) {
                units.push_back({name->virtualKey, QChar()});
                // Continue after the name and the one character that follows it (the "}").
                i += qsizetype(qstrlen(name->name)) + 1;
                continue;
            }
        } else if (ch == u'+') {
            units.push_back({vk::Shift, QChar()});
            continue;
        } else if (ch == u'%') {
            units.push_back({vk::Menu, QChar()});
            continue;
        } else if (ch == u'^') {
            units.push_back({vk::Control, QChar()});
            continue;
        }
        units.push_back({LayoutKeyCode(ch), ch});
    }
    return units;
}

std::vector<KeyInput> KeyInputsFor(const QString& keys) {
    static constexpr struct {
        int bit;
        int virtualKey;
    } kModifiers[] = {
        {vk::ShiftBit, vk::Shift}, {vk::CtrlBit, vk::Control}, {vk::AltBit, vk::Menu}};

    std::vector<KeyInput> inputs;
    for (const KeyUnit& unit : ParseKeyString(keys)) {
        if (unit.keyCode == vk::NoKey) {
            // A character without a layout key goes down and up with virtual key 0 and only its
            // character.
            pushKey(inputs, 0, unit.character);
            continue;
        }
        for (const auto& modifier : kModifiers) {
            if (unit.keyCode & modifier.bit)
                inputs.push_back({modifier.virtualKey, false, QChar()});
        }
        // The mask drops the modifier bits: '!' (ShiftBit | 0x31) gives Shift down, 0x31 down and
        // up, then Shift up.
        pushKey(inputs, unit.keyCode & 0xFF, unit.character);
        for (const auto& modifier : kModifiers) {
            if (unit.keyCode & modifier.bit) inputs.push_back({modifier.virtualKey, true, QChar()});
        }
    }
    return inputs;
}

}  // namespace kv
