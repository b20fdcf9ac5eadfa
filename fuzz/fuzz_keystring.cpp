// The key-string grammar of the keystroke sender.
#include "FuzzSupport.h"
#include "system/KeyString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString keys = kv::fuzz::Text(data, size);
    (void)kv::ParseKeyString(keys);
    (void)kv::KeyInputsFor(keys);
    return 0;
}
