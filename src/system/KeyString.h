#pragma once
// The grammar of SendKeyString, free of any window system: a key string becomes the list of key
// presses and releases that the sender injects. The delivery (system/gui/KeySender.h) turns that
// list into key events for the focused widget.
//
// Grammar, left to right, one unit at a time:
//   "{" name "}"  a named key (KeyNames(), tried in table order, compared in capitals); the
//                 character after the name is skipped unread, taken to be the "}"
//   "+" "%" "^"   Shift, Alt, Ctrl pressed and released on their own
//   any other     the key the keyboard layout gives for the character, with its modifiers
#include <QChar>
#include <QString>
#include <vector>

namespace kv {

// Win32 virtual-key codes used by the key sender; a key code carries the modifiers the layout
// asks for in its high byte.
namespace vk {
constexpr int Back = 0x08, Tab = 0x09, Return = 0x0D, Shift = 0x10, Control = 0x11, Menu = 0x12,
              Pause = 0x13, Capital = 0x14, Escape = 0x1B, Space = 0x20, Prior = 0x21, Next = 0x22,
              End = 0x23, Home = 0x24, Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28,
              Snapshot = 0x2C, Insert = 0x2D, Delete = 0x2E, Help = 0x2F, LWin = 0x5B, Apps = 0x5D,
              F1 = 0x70, F16 = 0x7F, NumLock = 0x90, Scroll = 0x91;
constexpr int ShiftBit = 0x100, CtrlBit = 0x200, AltBit = 0x400;
constexpr int NoKey = -1;  // the layout has no key for the character
}  // namespace vk

struct KeyName {
    const char* name;
    int virtualKey;
};

// The key names in the order in which they are tried ("F10".."F16" before "F1".."F9", so that
// "{F12}" is F12 and not F1).
const std::vector<KeyName>& KeyNames();

// The layout lookup (VkKeyScan): the key code (virtual key + modifier bits) that types ch, or
// vk::NoKey. Qt widgets act on the text of a key event, not on its physical key, so a fixed US
// layout types every character it has exactly as the desktop's layout would; it decides only
// which modifiers are pressed around the key.
int LayoutKeyCode(QChar ch);

// One unit of the key string: a key code with its modifier bits, and for a character unit the
// character it stands for (null for named keys and the lone modifiers).
struct KeyUnit {
    int keyCode = 0;
    QChar character;
    bool operator==(const KeyUnit&) const = default;
};

// Splits a key string into its units. A "{" that no key name follows is taken as a character.
std::vector<KeyUnit> ParseKeyString(const QString& keys);

// One injected key event.
struct KeyInput {
    int virtualKey = 0;  // 0: a character the layout has no key for (sent as text alone)
    bool keyUp = false;
    QChar character;  // the character a character unit types; null otherwise
    bool operator==(const KeyInput&) const = default;
};

// The presses and releases for a key string: for each unit its requested modifiers are pressed
// in the order Shift, Ctrl, Alt, the key goes down and up, and the modifiers are released in the
// same order.
std::vector<KeyInput> KeyInputsFor(const QString& keys);

}  // namespace kv
