// The registry file parser and writer: any bytes must parse, survive a change and write back.
#include "FuzzSupport.h"
#include "platform/RegistryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kv::reg::RegistryDocument document(kv::fuzz::Bytes(data, size),
                                       QStringLiteral("HKEY_CURRENT_USER"));
    const QString key = QStringLiteral("SOFTWARE\\Corvana\\Kuvero");
    (void)document.value(key, QStringLiteral("Pfad_N"));
    (void)document.hasKey(key);
    document.setString(key, QStringLiteral("Jahr_N"), QStringLiteral("2025"));
    document.removeValue(key, QStringLiteral("Sprache"));
    const QByteArray written = document.toBytes();
    kv::reg::RegistryDocument again(written, QStringLiteral("HKEY_CURRENT_USER"));
    const auto year = again.value(key, QStringLiteral("Jahr_N"));
    if (!year || std::get<QString>(*year) != QStringLiteral("2025")) __builtin_trap();
    return 0;
}
