// The reader of Wine's registry files: any bytes parse, and values written in Wine's own format
// read back as they were written. The target writes a key of its own after the input (texts made
// from the input's bytes, escaped as wineserver escapes them: C escapes, octal and \x units; the
// string, expandable and multi-string forms, a dword, and long hex values over continuation
// lines) and checks that each value reads with its type and bytes, whatever came before it.
#include <QStringDecoder>
#include <cstring>
#include <optional>
#include <vector>

#include "FuzzSupport.h"
#include "platform/WineRegistry.h"

namespace {

using kv::wine::RegistryText;
using kv::wine::Value;

const QString kKey = QStringLiteral("Software\\Kuvero\\Fuzz");

bool isHexDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// A text as wineserver writes it between the delimiters: "\" and the delimiters escaped, control
// characters as C escapes or in octal, every unit above 127 as \x and its hexadecimal digits;
// a number takes its full width where a digit of its kind follows.
QByteArray wineEscaped(const QString& text, const char* delimiters) {
    static const char kEscapes[] = ".......abtnvfr.............e....";
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const char16_t next = i + 1 < text.size() ? text.at(i + 1).unicode() : 0;
        if (c > 127) {
            const QByteArray digits = QByteArray::number(c, 16);
            out += "\\x" + (isHexDigit(next) ? digits.rightJustified(4, '0') : digits);
        } else if (c < 32) {
            const QByteArray digits = QByteArray::number(c, 8);
            if (kEscapes[c] != '.')
                out += QByteArray("\\") + kEscapes[c];
            else
                out +=
                    "\\" + (next >= u'0' && next <= u'7' ? digits.rightJustified(3, '0') : digits);
        } else {
            if (c == u'\\' || std::strchr(delimiters, static_cast<char>(c))) out += '\\';
            out += static_cast<char>(c);
        }
    }
    return out;
}

QByteArray utf16(const QString& text) {
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// Hex bytes as wineserver writes them: comma-separated, a long value going on over lines that end
// with a backslash.
QByteArray hexLines(const QByteArray& bytes, qsizetype column) {
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        out += QByteArray::number(static_cast<quint8>(bytes[i]), 16).rightJustified(2, '0');
        column += 3;
        if (i + 1 == bytes.size()) break;
        out += ',';
        if (column > 76) {
            out += "\\\n  ";
            column = 2;
        }
    }
    return out;
}

// The input's bytes as UTF-16 units, two bytes each: any unit, controls and surrogates included.
QString unitsOf(const QByteArray& bytes, qsizetype limit) {
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size() && text.size() < limit; i += 2)
        text += QChar(static_cast<char16_t>(static_cast<quint8>(bytes[i]) |
                                            (static_cast<quint8>(bytes[i + 1]) << 8)));
    return text;
}

struct Written {
    QString name;
    Value value;
};

// The values of the key, and the lines that write them.
std::vector<Written> oracleValues(const QByteArray& bytes, QByteArray& lines) {
    const QString text = unitsOf(bytes, 48);
    const QString other = unitsOf(bytes.mid(1), 16);  // odd bytes: other units
    const QString multi = text + QChar(0) + other + QChar(0);
    QByteArray four = bytes.left(4).leftJustified(4, '\x5a');
    std::vector<Written> values{
        {u'S' + other, {kv::reg::kTypeString, utf16(text + QChar(0))}},
        {u'E' + other, {kv::reg::kTypeExpandString, utf16(other + QChar(0))}},
        {u'M' + other, {7, utf16(multi + QChar(0))}},
        {u'H' + other, {7, utf16(multi + QChar(0))}},
        {u'B' + other, {kv::reg::kTypeBinary, bytes.left(200)}},
        {u'D' + other, {kv::reg::kTypeDword, four}},
        {QString(), {kv::reg::kTypeString, utf16(other + QChar(0))}},
    };
    lines = "\n[" + wineEscaped(kKey, "[]") + "] 1700000000\n#time=1d9a2b3c4d5e6f7\n";
    for (const Written& w : values) {
        const QByteArray name = w.name.isEmpty() ? "@" : '"' + wineEscaped(w.name, "\"") + '"';
        QByteArray data;
        const QString written = QStringDecoder(QStringDecoder::Utf16LE)(w.value.bytes);
        const QString withoutNul = written.left(written.size() - 1);
        switch (w.name.isEmpty() ? u'S' : w.name.at(0).unicode()) {
            case u'S':
                data = '"' + wineEscaped(withoutNul, "\"") + '"';
                break;
            case u'E':
                data = "str(2):\"" + wineEscaped(withoutNul, "\"") + '"';
                break;
            case u'M':
                data = "str(7):\"" + wineEscaped(withoutNul, "\"") + '"';
                break;
            case u'H':
                data = "hex(7):" + hexLines(w.value.bytes, name.size() + 7);
                break;
            case u'B':
                data = "hex:" + hexLines(w.value.bytes, name.size() + 5);
                break;
            default: {
                quint32 number = 0;
                for (int i = 3; i >= 0; --i) number = (number << 8) | static_cast<quint8>(four[i]);
                data = "dword:" + QByteArray::number(number, 16).rightJustified(8, '0');
            }
        }
        lines += name + '=' + data + '\n';
    }
    return values;
}

// The input after Wine's header line, then the key: enough line ends first that no line of the
// input that ends in a backslash goes on into the key's lines.
QByteArray registryFile(const QByteArray& input, const QByteArray& lines) {
    qsizetype backslashes = 0;
    for (qsizetype i = input.size(); i > 0 && QByteArray("\\ \t\r").contains(input[i - 1]); --i)
        backslashes += input[i - 1] == '\\';
    return "WINE REGISTRY Version 2\n" + input + QByteArray(backslashes + 2, '\n') + lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = kv::fuzz::Bytes(data, size);
    QByteArray lines;
    const std::vector<Written> values = oracleValues(bytes, lines);
    const QByteArray file = registryFile(bytes, lines);
    for (const QStringList& keys : {QStringList{}, QStringList{kKey.toUpper()}}) {
        const RegistryText registry(file, keys);
        if (!registry.isRegistry()) __builtin_trap();
        for (const Written& w : values) {
            const std::optional<Value> value = registry.value(kKey.toLower(), w.name);
            if (!value || value->type != w.value.type || value->bytes != w.value.bytes)
                __builtin_trap();
            (void)kv::wine::AsData(*value);
        }
        // The input's own values read whatever they are.
        for (const char* name : {"Pfad_N", "", "Count"}) {
            const std::optional<Value> value =
                registry.value(QStringLiteral("Software\\Wow6432Node\\Corvana\\Kuvero"),
                               QString::fromLatin1(name));
            if (value) (void)kv::wine::AsData(*value);
        }
    }
    return 0;
}
