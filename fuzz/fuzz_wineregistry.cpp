// The reader of Wine's registry files: any bytes must parse, and every value found must read.
// The same bytes read from a file give the same values; in the place of the file, a FIFO that no
// one writes and a link to an endless device read as no registry, without waiting.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/WineRegistry.h"

namespace {

constexpr const char* kKeys[] = {"Software\\Wow6432Node\\Corvana\\Kuvero",
                                 "Software\\Corvana\\Kuvero"};
constexpr const char* kNames[] = {"Pfad_N", "", "Count"};

QString valueText(const kv::wine::RegistryText& registry, const char* key, const char* name) {
    const std::optional<kv::wine::Value> value =
        registry.value(QString::fromLatin1(key), QString::fromLatin1(name));
    if (!value) return QStringLiteral("<none>");
    const kv::reg::Data data = kv::wine::AsData(*value);
    if (const QString* text = std::get_if<QString>(&data)) return QStringLiteral("s:") + *text;
    return QStringLiteral("d:") + QString::number(std::get<qint32>(data));
}

// A folder with the files that are no registry, made once per run.
const QTemporaryDir& otherFiles() {
    static const QTemporaryDir* folder = [] {
        auto* made = new QTemporaryDir;
        ::mkfifo(QFile::encodeName(made->filePath(QStringLiteral("fifo.reg"))).constData(), 0600);
        QFile::link(QStringLiteral("/dev/zero"), made->filePath(QStringLiteral("zero.reg")));
        return made;
    }();
    return *folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = kv::fuzz::Bytes(data, size);
    const QTemporaryDir& folder = otherFiles();
    const QString file = folder.filePath(QStringLiteral("system.reg"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        std::abort();
    out.close();
    for (const QStringList& keys :
         {QStringList{}, QStringList{QStringLiteral("Software\\Wow6432Node\\Corvana\\Kuvero")}}) {
        const kv::wine::RegistryText registry(bytes, keys);
        // A file whose last line is not ended is taken for one being written and read again for
        // a while: only whole files are compared.
        if (!bytes.isEmpty() && !bytes.endsWith('\n')) continue;
        const kv::wine::RegistryText fromFile = kv::wine::ReadRegistryFile(file, keys);
        for (const char* key : kKeys) {
            for (const char* name : kNames) {
                if (valueText(registry, key, name) != valueText(fromFile, key, name)) std::abort();
            }
        }
    }
    for (const char* other : {"fifo.reg", "zero.reg"}) {
        if (kv::wine::ReadRegistryFile(folder.filePath(QLatin1String(other))).isRegistry())
            std::abort();
    }
    return 0;
}
