// The PE version reader on arbitrary files.
#include <QBuffer>

#include "FuzzSupport.h"
#include "system/FileVersion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes = kv::fuzz::Bytes(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    (void)kv::ReadProductVersion(buffer);
    return 0;
}
