// The registry file parser and writer: any bytes must parse, take a change and write back; the
// written file reads with the value set, without the value removed, and with every value the
// change did not touch as it was.
#include <QRegularExpression>

#include "FuzzSupport.h"
#include "platform/RegistryFile.h"

namespace {

using kv::reg::RegistryDocument;

const QString kRoot = QStringLiteral("HKEY_CURRENT_USER");
const QString kKey = QStringLiteral("SOFTWARE\\Corvana\\Kuvero");

bool SameName(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// A key path names the same key with any separators around it.
bool SameKey(QString a, QString b) {
    for (QString* key : {&a, &b}) {
        while (key->startsWith(QLatin1Char('\\'))) key->remove(0, 1);
        while (key->endsWith(QLatin1Char('\\'))) key->chop(1);
    }
    return SameName(a, b);
}

// Key paths and value names the input may hold: those of the seeds, and what its lines look
// like, however the parser reads them.
void Candidates(const QString& text, QStringList& keys, QStringList& names) {
    keys = {kKey, QStringLiteral("SOFTWARE\\Corvana"), QStringLiteral("SOFTWARE\\Other")};
    names = {QStringLiteral("Pfad_N"), QStringLiteral("Count"), QStringLiteral("Bin"),
             QStringLiteral("A"),      QStringLiteral("B"),     QString()};
    static const QRegularExpression keyLine(QStringLiteral("\\[[^\\\\\\]\\n]*\\\\([^\\]\\n]*)\\]"));
    static const QRegularExpression nameField(QStringLiteral("\"([^\"\\\\\\n]{1,40})\"\\s*="));
    for (auto it = keyLine.globalMatch(text); it.hasNext() && keys.size() < 8;)
        keys << it.next().captured(1);
    for (auto it = nameField.globalMatch(text); it.hasNext() && names.size() < 12;)
        names << it.next().captured(1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = kv::fuzz::Bytes(data, size);
    RegistryDocument document(bytes, kRoot);
    const RegistryDocument before = document;
    (void)document.hasKey(kKey);
    (void)document.unreadableLines();
    document.setString(kKey, QStringLiteral("Jahr_N"), QStringLiteral("2025"));
    document.removeValue(kKey, QStringLiteral("Sprache"));
    const RegistryDocument again(document.toBytes(), kRoot);

    const auto year = again.value(kKey, QStringLiteral("Jahr_N"));
    if (!year || std::get<QString>(*year) != QStringLiteral("2025")) __builtin_trap();
    if (again.value(kKey, QStringLiteral("Sprache"))) __builtin_trap();
    if (!again.hasKey(kKey)) __builtin_trap();

    QStringList keys, names;
    Candidates(QString::fromUtf8(bytes), keys, names);
    for (const QString& key : keys) {
        const bool changedKey = SameKey(key, kKey);
        for (const QString& name : names) {
            if (changedKey && (SameName(name, QStringLiteral("Jahr_N")) ||
                               SameName(name, QStringLiteral("Sprache"))))
                continue;
            if (before.value(key, name) != again.value(key, name)) __builtin_trap();
        }
    }
    return 0;
}
