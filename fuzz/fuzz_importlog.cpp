// The import-log reader: Windows-1252 bytes read as delimited fields. Every byte survives the
// decoding (the log is written back as it was read), and a log without quotes splits as its
// lines and commas say.
#include "FuzzSupport.h"
#include "migration/DelimitedFields.h"
#include "text/CodePage.h"

namespace {

// The fields of a text without quotes, read without the code under test: each line (ended by
// CR LF, LF or CR; the last line end starts nothing) splits at its commas, each field trimmed.
QStringList UnquotedFields(const QString& text) {
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    if (lines.endsWith(u'\n')) lines.chop(1);
    if (text.isEmpty()) return {};
    QStringList fields;
    for (const QString& line : lines.split(u'\n')) {
        for (const QString& field : line.split(u',')) fields << field.trimmed();
    }
    return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = kv::fuzz::Bytes(data, size);
    const QString text = kv::DecodeWindows1252(bytes);
    if (text.size() != bytes.size()) __builtin_trap();
    if (kv::EncodeWindows1252(text) != bytes) __builtin_trap();
    const QStringList fields = kv::ReadDelimitedFields(text);
    if (!text.contains(u'"') && fields != UnquotedFields(text)) __builtin_trap();
    return 0;
}
