/*
 * Parses the text registry files that Wine writes into a map from case-folded key path to
 * case-folded value name to a typed value, and converts such values into settings data.
 * ReadRegistryFile reads the file through the file-system helpers and reads it again while the
 * file stamp changes across a read or the text does not end with a newline. It then hands the
 * bytes to the RegistryText constructor. The constructor walks the text line by line, checks the
 * header, joins continued lines, opens a section for each wanted bracketed key and decodes each
 * value line with readEscaped and parseData. value() folds and trims its arguments the same way,
 * so a lookup matches in any letter case.
 */
#include "platform/WineRegistry.h"

#include <QFile>
#include <QSet>
#include <QStringDecoder>
#include <QThread>

#include <cstring>

#include "platform/FileSystem.h"

namespace kv::wine {
namespace {

// The first line must equal this exactly, after only a trailing CR is dropped; a byte-order mark
// or leading blank makes the whole file read as no registry.
constexpr char kHeader[] = "WINE REGISTRY Version 2";
// The multi-string type number; AsData decodes it like the other string types and so keeps only
// its first string.
constexpr quint32 kTypeMultiString = 7;
// A file that keeps changing is read for up to half a second before its last read counts.
constexpr int kReadAttempts = 25;
// 25 attempts with a 20 ms pause before each but the first give 24 pauses, about 480 ms of sleep
// plus the reads themselves.
constexpr int kReadPauseMs = 20;
// Far above the registry of a prefix with many programs installed (a few MB).
constexpr qint64 kMaxRegistryFile = 128 * 1024 * 1024;

// Every key path and value name is stored and looked up in this form, so "Software" and "SOFTWARE"
// reach the same entry.
QString folded(const QString& text) {
    return text.toCaseFolded();
}

// Any number of leading and trailing backslashes go, inner ones stay: "\\A\\B\\" and "A\\B" name
// the same key.
QString withoutOuterBackslashes(QString key) {
    while (key.startsWith(QLatin1Char('\\'))) key.remove(0, 1);
    while (key.endsWith(QLatin1Char('\\'))) key.chop(1);
    return key;
}

// Returns -1 for any byte that is no hexadecimal digit; callers stop a digit run or reject the
// value on a negative result.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads an escaped text from pos up to the unescaped delimiter; pos ends after it. False when
// the line ends first.
bool readEscaped(const QByteArray& line, qsizetype& pos, char delimiter, QString& out) {
    QByteArray plain;  // UTF-8 between escapes
    // Decodes the pending raw bytes before an escaped unit is appended, so output keeps its order
    // and a multibyte UTF-8 character is never split at an escape.
    const auto flush = [&] {
        out += QString::fromUtf8(plain);
        plain.clear();
    };
    while (pos < line.size()) {
        const char c = line[pos++];
        if (c == delimiter) {
            flush();
            return true;
        }
        // A backslash as the line's last byte is kept as a plain backslash.
        if (c != '\\' || pos >= line.size()) {
            plain += c;
            continue;
        }
        const char e = line[pos++];
        static const char kLetters[] = "abtnvfre";
        static const char16_t kControls[] = {7, 8, 9, 10, 11, 12, 13, 27};
        // strchr also finds the terminating NUL, so an escaped NUL byte is excluded, else it would
        // index one past kControls; letters map by position, so "\n" gives 10 and "\e" gives 27.
        if (const char* letter = std::strchr(kLetters, e); letter && e != '\0') {
            flush();
            out += QChar(kControls[letter - kLetters]);
        } else if (e == 'x') {
            flush();
            uint unit = 0;
            int digits = 0;
            // At most four hex digits: "\x263a" gives U+263A, while in "\x41g" the "g" stays plain
            // text; with no digit at all "\x" gives a plain x.
            while (digits < 4 && pos < line.size() && hexDigit(line[pos]) >= 0) {
                unit = unit * 16 + static_cast<uint>(hexDigit(line[pos++]));
                ++digits;
            }
            out += digits > 0 ? QChar(static_cast<char16_t>(unit)) : QChar(u'x');
        } else if (e >= '0' && e <= '7') {
            flush();
            uint unit = static_cast<uint>(e - '0');
            for (int digits = 1;
                 digits < 3 && pos < line.size() && line[pos] >= '0' && line[pos] <= '7'; ++digits)
                unit = unit * 8 + static_cast<uint>(line[pos++] - '0');
            out += QChar(static_cast<char16_t>(unit));
        } else {
            plain += e;  // "\\", "\"", "\[", "\]" and any other escaped character
        }
    }
    // The caller drops the whole line, or the whole key line, on false.
    return false;
}

// Copies the string's UTF-16 units as raw bytes in the host's byte order, two bytes per unit.
QByteArray utf16(const QString& text) {
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// Blanks around each byte are allowed and empty parts skipped, so "01, ff," gives two bytes; a
// part of three or more characters or a non-hex first or second character rejects the whole value.
std::optional<QByteArray> hexBytes(const QByteArray& text) {
    QByteArray bytes;
    for (const QByteArray& part : text.split(',')) {
        const QByteArray digits = part.trimmed();
        if (digits.isEmpty()) continue;
        if (digits.size() > 2 || hexDigit(digits[0]) < 0 ||
            (digits.size() == 2 && hexDigit(digits[1]) < 0))
            return std::nullopt;
        bytes.append(static_cast<char>(digits.toUInt(nullptr, 16)));
    }
    return bytes;
}

// The data after "=": a string form, a dword or hex bytes.
std::optional<Value> parseData(const QByteArray& line, qsizetype pos) {
    // pos stays an offset into line, so the string starts below are computed in line's positions
    // for readEscaped.
    const QByteArray rest = line.mid(pos);
    Value value;
    qsizetype start = -1;
    // A plain quote keeps the default string type from Value; "str(N):" takes N as a hexadecimal
    // type.
    if (rest.startsWith('"')) {
        start = pos + 1;
    } else if (rest.startsWith("str:\"")) {
        start = pos + 5;
    } else if (rest.startsWith("str(")) {
        const qsizetype close = rest.indexOf("):\"");
        bool ok = false;
        value.type = rest.mid(4, close - 4).toUInt(&ok, 16);
        // When close is -1 the parsed type is discarded by this check.
        if (close < 0 || !ok) return std::nullopt;
        start = pos + close + 3;
    }
    if (start >= 0) {
        QString text;
        qsizetype at = start;
        if (!readEscaped(line, at, '"', text)) return std::nullopt;
        // Strings are stored as UTF-16 with a closing NUL: "ab" becomes six bytes.
        value.bytes = utf16(text + QChar(0));
        return value;
    }
    if (rest.startsWith("dword:")) {
        bool ok = false;
        const QByteArray digits = rest.mid(6).trimmed();
        const quint32 number = digits.toUInt(&ok, 16);
        // More than eight digits is rejected even when the number would fit; "dword:0000000a"
        // gives 10.
        if (!ok || digits.size() > 8) return std::nullopt;
        value.type = reg::kTypeDword;
        value.bytes = QByteArray(4, '\0');
        // Stored least significant byte first: 0x01020304 becomes the bytes 04 03 02 01.
        for (int i = 0; i < 4; ++i) value.bytes[i] = static_cast<char>((number >> (8 * i)) & 0xFF);
        return value;
    }
    qsizetype bytesAt = -1;
    if (rest.startsWith("hex:")) {
        value.type = reg::kTypeBinary;
        bytesAt = 4;
    } else if (rest.startsWith("hex(")) {
        const qsizetype close = rest.indexOf("):");
        bool ok = false;
        value.type = rest.mid(4, close - 4).toUInt(&ok, 16);
        if (close < 0 || !ok) return std::nullopt;
        bytesAt = close + 2;
    }
    // Any other data form drops the line.
    if (bytesAt < 0) return std::nullopt;
    const std::optional<QByteArray> bytes = hexBytes(rest.mid(bytesAt));
    if (!bytes) return std::nullopt;
    value.bytes = *bytes;
    return value;
}

}  // namespace

reg::Data AsData(const Value& value) {
    if (value.type == reg::kTypeDword && value.bytes.size() == 4) {
        quint32 number = 0;
        // Reassembles the little-endian bytes; the cast makes ffffffff read as -1. A dword of
        // another length falls through to the Latin-1 branch.
        for (int i = 3; i >= 0; --i) number = (number << 8) | static_cast<quint8>(value.bytes[i]);
        return static_cast<qint32>(number);
    }
    if (value.type == reg::kTypeString || value.type == reg::kTypeExpandString ||
        value.type == kTypeMultiString) {
        // A text that begins with U+FEFF keeps it: the decoder would take it for a byte-order mark.
        QStringDecoder decoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::ConvertInitialBom);
        const QString text = decoder.decode(value.bytes);
        // Only the text up to the first NUL counts: a multi-string "a", NUL, "b" reads as "a".
        const qsizetype nul = text.indexOf(QChar(0));
        return nul < 0 ? text : text.left(nul);
    }
    return QString::fromLatin1(value.bytes);
}

RegistryText::RegistryText(const QByteArray& bytes, const QStringList& keys) {
    QSet<QString> wanted;
    for (const QString& key : keys) wanted.insert(folded(withoutOuterBackslashes(key)));
    // Points at the value map of the current kept key, or is null before the first key, under a
    // key not kept, or after an unreadable key line; values are stored only while it is set.
    QHash<QString, Value>* section = nullptr;
    qsizetype begin = 0;
    bool first = true;
    while (begin < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', begin);
        if (end < 0) end = bytes.size();
        QByteArray line = bytes.mid(begin, end - begin);
        begin = end + 1;
        if (line.endsWith('\r')) line.chop(1);
        // A long hex value goes on over lines that end with a backslash.
        while (section && line.endsWith('\\') && begin < bytes.size()) {
            qsizetype next = bytes.indexOf('\n', begin);
            if (next < 0) next = bytes.size();
            line.chop(1);
            line += bytes.mid(begin, next - begin).trimmed();
            begin = next + 1;
        }
        if (first) {
            first = false;
            registry_ = line == kHeader;
            // A wrong header ends the parse at once with no keys kept.
            if (!registry_) return;
            continue;
        }
        const QByteArray text = line.trimmed();
        if (text.isEmpty() || text.startsWith(';')) continue;
        if (text.startsWith('[')) {
            QString key;
            qsizetype pos = 1;
            section = nullptr;
            // An unclosed key line leaves section null, so the values under it are passed over.
            if (!readEscaped(text, pos, ']', key)) continue;
            const QString id = folded(withoutOuterBackslashes(key));
            // An empty wanted set keeps every key; a key that appears twice shares one map, where
            // a later value of the same name replaces the earlier.
            if (wanted.isEmpty() || wanted.contains(id)) section = &keys_[id];
            continue;
        }
        if (text.startsWith('#')) {
            // Only an arch option seen while no kept key is open counts; "#time=" lines under a
            // key are skipped.
            if (!section && text == "#arch=win32") win32_ = true;
            continue;
        }
        if (!section) continue;  // a value of a key not kept, or of a key line not read
        QString name;
        qsizetype pos = 0;
        // "@" is the default value; its name stays empty, which value(key, "") finds.
        if (text.startsWith('@')) {
            pos = 1;
        } else if (!text.startsWith('"') || !readEscaped(text, ++pos, '"', name)) {
            continue;
        }
        // The "=" must follow the name directly, with no blank between.
        if (pos >= text.size() || text[pos] != '=') continue;
        // A value that cannot be parsed drops only its own line.
        if (const std::optional<Value> value = parseData(text, pos + 1))
            section->insert(folded(name), *value);
    }
}

std::optional<Value> RegistryText::value(const QString& key, const QString& name) const {
    const auto found = keys_.constFind(folded(withoutOuterBackslashes(key)));
    if (found == keys_.cend()) return std::nullopt;
    const auto value = found->constFind(folded(name));
    if (value == found->cend()) return std::nullopt;
    return *value;
}

RegistryText ReadRegistryFile(const QString& path, const QStringList& keys) {
    QByteArray bytes;
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        if (attempt > 0) QThread::msleep(kReadPauseMs);
        const std::optional<fsys::FileStamp> before = fsys::CurrentFileStamp(path);
        // A missing or unreadable file returns an empty RegistryText at once, with no retry.
        if (!before) return {};
        std::optional<QByteArray> read = fsys::ReadRegularFile(path, kMaxRegistryFile);
        if (!read) return {};
        bytes = std::move(*read);
        // wineserver ends every line: a file that does not end with one is still being written.
        const bool whole = bytes.isEmpty() || bytes.endsWith('\n');
        // Stops when the stamp is unchanged and the read size matches the stamp's size; after the
        // last attempt the bytes of that last read are parsed anyway.
        if (whole && fsys::CurrentFileStamp(path) == before && bytes.size() == before->size) break;
    }
    return RegistryText(bytes, keys);
}

}  // namespace kv::wine
