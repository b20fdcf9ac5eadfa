// The import-log reader: Windows-1252 bytes read as delimited fields.
#include "FuzzSupport.h"
#include "migration/DelimitedFields.h"
#include "text/CodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = kv::DecodeWindows1252(kv::fuzz::Bytes(data, size));
    (void)kv::ReadDelimitedFields(text);
    if (kv::DecodeWindows1252(kv::EncodeWindows1252(text)) != text) __builtin_trap();
    return 0;
}
