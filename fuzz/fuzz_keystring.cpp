// The key-string grammar of the keystroke sender: whatever the string, every key that goes down
// comes up again after it and no key is left held; a string without braces and modifier signs
// types exactly its own characters.
#include <map>

#include "FuzzSupport.h"
#include "system/KeyString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString keys = kv::fuzz::Text(data, size);
    (void)kv::ParseKeyString(keys);
    std::map<int, int> held;  // virtual key (0: a character without a key) -> presses not released
    QString typed;
    for (const kv::KeyInput& input : kv::KeyInputsFor(keys)) {
        if (input.virtualKey < 0 || input.virtualKey > 0xFF) __builtin_trap();
        int& presses = held[input.virtualKey];
        if (!input.keyUp) {
            ++presses;
            if (!input.character.isNull()) typed += input.character;
        } else if (--presses < 0) {
            __builtin_trap();  // released without being pressed
        }
    }
    for (const auto& [key, presses] : held) {
        if (presses != 0) __builtin_trap();
    }
    // NUL stands for no character in a key input, so it cannot be seen typed.
    bool plain = true;
    for (const QChar c : keys)
        plain = plain && c != u'{' && c != u'+' && c != u'%' && c != u'^' && !c.isNull();
    if (plain && typed != keys) __builtin_trap();
    return 0;
}
