// The INI reader of the form-set descriptions.
#include <QFile>
#include <QTemporaryDir>

#include "FuzzSupport.h"
#include "update/WebUpdate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static, so one temporary folder serves every run, and each input overwrites the same file in
    // it.
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("formset.ini"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(kv::fuzz::Bytes(data, size));
    file.close();
    const QString value = kv::ReadIniValue(QStringLiteral("version"), QStringLiteral("formset"),
                                           QStringLiteral("-"), path);
    // The oracle: whatever bytes the file holds, the value read back may hold at most 127
    // characters.
    if (value.size() > 127) __builtin_trap();
    return 0;
}
