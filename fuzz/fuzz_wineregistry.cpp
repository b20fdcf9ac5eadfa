// The reader of Wine's registry files: any bytes parse, and values written in Wine's own format
// read back as they were written. The target writes a key of its own after the input (texts made
// from the input's bytes, escaped as wineserver escapes them: C escapes, octal and \x units; the
// string, expandable and multi-string forms, a dword, and long hex values over continuation
// lines) and checks that each value reads with its type and bytes, and as the settings store
// reads it (its text up to the first NUL, its number, its bytes), whatever came before it.
// The same bytes read from a file give the same values; in the place of the file, a FIFO that no
// one writes and a link to an endless device read as no registry, without waiting.
#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "FuzzSupport.h"
#include "platform/WineRegistry.h"

namespace {

using kv::wine::RegistryText;
using kv::wine::Value;

const QString kKey = QStringLiteral("Software\\Kuvero\\Fuzz");
// Values that the input may hold itself, in both views of the registry.
constexpr const char* kInputKeys[] = {"Software\\Wow6432Node\\Corvana\\Kuvero",
                                      "Software\\Corvana\\Kuvero"};
constexpr const char* kInputNames[] = {"Pfad_N", "", "Count"};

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
    QString text;          // the string forms: what is written between the quotes
    kv::reg::Data asData;  // what the value reads as in the settings store
};

QString upToNul(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

// A value of a string type: its text with the closing NUL, in UTF-16LE.
Written stringValue(const QString& name, quint32 type, const QString& text) {
    return {name, {type, utf16(text + QChar(0))}, text, upToNul(text)};
}

// The values of the key, and the lines that write them.
std::vector<Written> oracleValues(const QByteArray& bytes, QByteArray& lines) {
    const QString text = unitsOf(bytes, 48);
    const QString other = unitsOf(bytes.mid(1), 16);  // odd bytes: other units
    const QString multi = text + QChar(0) + other + QChar(0);
    const QByteArray four = bytes.left(4).leftJustified(4, '\x5a');
    quint32 number = 0;
    for (int i = 3; i >= 0; --i) number = (number << 8) | static_cast<quint8>(four[i]);
    const QByteArray binary = bytes.left(200);
    std::vector<Written> values{
        stringValue(u'S' + other, kv::reg::kTypeString, text),
        stringValue(u'E' + other, kv::reg::kTypeExpandString, other),
        stringValue(u'M' + other, 7, multi),
        {u'H' + other, {7, utf16(multi + QChar(0))}, QString(), upToNul(multi)},
        {u'B' + other, {kv::reg::kTypeBinary, binary}, QString(), QString::fromLatin1(binary)},
        {u'D' + other, {kv::reg::kTypeDword, four}, QString(), static_cast<qint32>(number)},
        stringValue(QString(), kv::reg::kTypeString, other),
    };
    lines = "\n[" + wineEscaped(kKey, "[]") + "] 1700000000\n#time=1d9a2b3c4d5e6f7\n";
    for (const Written& w : values) {
        const QByteArray name = w.name.isEmpty() ? "@" : '"' + wineEscaped(w.name, "\"") + '"';
        QByteArray data;
        switch (w.name.isEmpty() ? u'S' : w.name.at(0).unicode()) {
            case u'S':
                data = '"' + wineEscaped(w.text, "\"") + '"';
                break;
            case u'E':
                data = "str(2):\"" + wineEscaped(w.text, "\"") + '"';
                break;
            case u'M':
                data = "str(7):\"" + wineEscaped(w.text, "\"") + '"';
                break;
            case u'H':
                data = "hex(7):" + hexLines(w.value.bytes, name.size() + 7);
                break;
            case u'B':
                data = "hex:" + hexLines(w.value.bytes, name.size() + 5);
                break;
            default:
                data = "dword:" + QByteArray::number(number, 16).rightJustified(8, '0');
        }
        lines += name + '=' + data + '\n';
    }
    return values;
}

// The input after Wine's header line, then the key: enough line ends first that no line of the
// input that ends in a backslash goes on into the key's lines, whether or not the input ends with
// a line end (each backslash at a line's end takes the next line in).
QByteArray registryFile(const QByteArray& input, const QByteArray& lines) {
    qsizetype backslashes = 0;
    for (qsizetype i = input.size(); i > 0 && QByteArray("\\ \t\r\n").contains(input[i - 1]); --i)
        backslashes += input[i - 1] == '\\';
    return "WINE REGISTRY Version 2\n" + input + QByteArray(backslashes + 2, '\n') + lines;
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

// The file read from disk: the same values as the same bytes read from memory, the target's own
// and those the input holds itself.
void readFromFileAlike(const QByteArray& file, const QStringList& keys,
                       const RegistryText& registry, const std::vector<Written>& values) {
    const QTemporaryDir& folder = otherFiles();
    const QString path = folder.filePath(QStringLiteral("system.reg"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(file) != file.size())
        std::abort();
    out.close();
    const RegistryText fromFile = kv::wine::ReadRegistryFile(path, keys);
    const auto same = [&](const QString& key, const QString& name) {
        const std::optional<Value> a = registry.value(key, name);
        const std::optional<Value> b = fromFile.value(key, name);
        return a.has_value() == b.has_value() &&
               (!a || (a->type == b->type && a->bytes == b->bytes));
    };
    for (const Written& w : values) {
        if (!same(kKey, w.name)) __builtin_trap();
    }
    for (const char* key : kInputKeys) {
        for (const char* name : kInputNames) {
            if (!same(QString::fromLatin1(key), QString::fromLatin1(name))) __builtin_trap();
        }
    }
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
            if (!value || value->type != w.value.type || value->bytes != w.value.bytes ||
                kv::wine::AsData(*value) != w.asData)
                __builtin_trap();
        }
        // The input's own values read whatever they are.
        for (const char* key : kInputKeys) {
            for (const char* name : kInputNames) {
                const std::optional<Value> value =
                    registry.value(QString::fromLatin1(key), QString::fromLatin1(name));
                if (value) (void)kv::wine::AsData(*value);
            }
        }
        readFromFileAlike(file, keys, registry, values);
    }
    for (const char* other : {"fifo.reg", "zero.reg"}) {
        if (kv::wine::ReadRegistryFile(otherFiles().filePath(QLatin1String(other))).isRegistry())
            __builtin_trap();
    }
    return 0;
}
