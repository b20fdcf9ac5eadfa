/*
 * Reads and edits text files in regedit's export format, each standing for one hive under a root
 * name. RegistryDocument keeps every line as an Entry with its raw bytes, so toBytes writes
 * untouched lines back byte for byte. Parsing joins hex continuation lines, sorts each line into
 * section, value or other, and renumberSections links each line to the section above it.
 * RegistryFile serves reads from a process-wide cache of parsed documents, keyed by path and root
 * and checked against the file's stamp. Each change takes a lock file, re-reads, edits a fresh
 * document, writes it through a temporary file and rename, then drops the cache entry.
 */
#include "platform/RegistryFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>

#include "platform/FileSystem.h"
#include "platform/LockWait.h"

namespace kv::reg {
namespace {

// Plain literals: other static initialisers may use the store before this file's ran.
constexpr char kHeader[] = "Windows Registry Editor Version 5.00";
// Bounds the wait for the lock file; a quarter of it (2500 ms) is also the stale time set in
// update.
constexpr int kLockTimeoutMs = 10000;

bool sameText(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// Strips only outer backslashes, so "\Software\X\" and "Software\X" compare equal; inner doubled
// backslashes stay.
QString normalisedKey(const QString& key) {
    QString result = key;
    while (result.startsWith(QLatin1Char('\\'))) result.remove(0, 1);
    while (result.endsWith(QLatin1Char('\\'))) result.chop(1);
    return result;
}

// Drops a leading BOM and trailing CRs, so CRLF and LF lines read the same while raw keeps the
// CRs.
QString lineText(const QByteArray& raw) {
    QString text = QString::fromUtf8(raw);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    while (text.endsWith(QLatin1Char('\r'))) text.chop(1);
    return text;
}

// Accepts both header forms, ignoring surrounding whitespace.
bool isHeaderText(const QString& text) {
    const QString t = text.trimmed();
    return t == QLatin1String(kHeader) || t == QLatin1String("REGEDIT4");
}

// Reads a double-quoted text with "\\" and "\"" escapes starting at pos; pos ends after the
// closing quote. A backslash before any other character stands for itself, as regedit reads it.
bool readQuoted(const QString& s, qsizetype& pos, QString& out) {
    // pos must stand on the opening quote; out is appended to, not cleared.
    if (pos >= s.size() || s[pos] != QLatin1Char('"')) return false;
    ++pos;
    while (pos < s.size()) {
        const QChar c = s[pos];
        // Example: "a\\b\"c" reads as a\b"c, while "a\nb" keeps the backslash and the n.
        if (c == QLatin1Char('\\') && pos + 1 < s.size() &&
            (s[pos + 1] == QLatin1Char('\\') || s[pos + 1] == QLatin1Char('"'))) {
            out += s[pos + 1];
            pos += 2;
        } else if (c == QLatin1Char('"')) {
            ++pos;
            return true;
        } else {
            out += c;
            ++pos;
        }
    }
    // The text ran out before a closing quote; out keeps what was read so far.
    return false;
}

// Inverse of readQuoted for these two escapes: C:\x"y becomes "C:\\x\"y".
QByteArray quotedText(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return '"' + escaped.toUtf8() + '"';
}

// Data reads only up to the first NUL, as a stored string ends there; the entry's bytes keep
// everything.
QString cutAtNul(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

// What a value line holds: what it reads as, and its type and bytes as Windows stores them.
struct ParsedData {
    Data data;
    quint32 type = kTypeString;
    QByteArray bytes;
};

// Little-endian UTF-16 plus a closing NUL: "ab" gives 61 00 62 00 00 00.
QByteArray utf16WithNul(const QString& text) {
    QByteArray bytes;
    bytes.reserve((text.size() + 1) * 2);
    for (const QChar c : text + QChar(0)) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

// Little-endian: 0x12345678 gives 78 56 34 12.
QByteArray dwordBytes(quint32 number) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((number >> (8 * i)) & 0xFF);
    return bytes;
}

// "hex(N):aa,bb,..." (N omitted for REG_BINARY): REG_DWORD (4) reads as a number; the string
// types (1, 2, 7) are UTF-16LE; everything else reads as its bytes, each byte one character.
std::optional<ParsedData> parseHex(const QString& written) {
    // Group 1 is the optional type in up to 8 hex digits; group 2 is the byte list, which may hold
    // spaces because joined continuation pieces can leave them.
    static const QRegularExpression pattern(
        QStringLiteral("^hex(?:\\(([0-9a-fA-F]{1,8})\\))?:([0-9a-fA-F,\\s]*)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(written);
    if (!match.hasMatch()) return std::nullopt;
    const uint type =
        match.captured(1).isEmpty() ? kTypeBinary : match.captured(1).toUInt(nullptr, 16);
    QByteArray bytes;
    const QStringList parts = match.captured(2).split(QLatin1Char(','));
    for (const QString& part : parts) {
        const QString digits = part.trimmed();
        // Empty pieces are skipped, so a trailing comma or ",," is accepted.
        if (digits.isEmpty()) continue;
        bool ok = false;
        const uint byte = digits.toUInt(&ok, 16);
        // Each byte has at most two digits; "100" rejects the whole value.
        if (!ok || digits.size() > 2) return std::nullopt;
        bytes.append(static_cast<char>(byte));
    }
    // A DWORD reads as a number only with exactly 4 bytes; any other length falls through to the
    // byte-per-character form below.
    if (type == kTypeDword && bytes.size() == 4) {
        quint32 number = 0;
        // Built from the last byte down: 01,00,00,00 gives 1, and ff,ff,ff,ff gives -1 once cast
        // to qint32.
        for (int i = 3; i >= 0; --i) number = (number << 8) | static_cast<quint8>(bytes[i]);
        return ParsedData{Data(static_cast<qint32>(number)), type, bytes};
    }
    // For the multi-string type 7, cutting at the first NUL means only the first string is read,
    // e.g. a,NUL,b,NUL,NUL reads as "a".
    if (type == 1 || type == 2 || type == 7) {
        // A text that begins with U+FEFF keeps it: the decoder would take it for a byte-order mark.
        QStringDecoder decoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::ConvertInitialBom);
        return ParsedData{Data(cutAtNul(decoder.decode(bytes))), type, bytes};
    }
    // Latin-1 maps each byte to one character, and the text stops at the first zero byte.
    return ParsedData{Data(cutAtNul(QString::fromLatin1(bytes))), type, bytes};
}

std::optional<ParsedData> parseData(const QString& written) {
    // After the closing quote only whitespace may follow; anything else makes the line unreadable.
    if (written.startsWith(QLatin1Char('"'))) {
        qsizetype pos = 0;
        QString text;
        if (!readQuoted(written, pos, text) || !written.mid(pos).trimmed().isEmpty())
            return std::nullopt;
        // The bytes come from the whole text, so an embedded NUL cuts data but not bytes.
        return ParsedData{Data(cutAtNul(text)), kTypeString, utf16WithNul(text)};
    }
    if (written.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        // Only 1 to 8 hex digits, no sign or prefix; dword:ffffffff is stored as -1.
        const QString digits = written.mid(6).trimmed();
        static const QRegularExpression hexDigits(QStringLiteral("^[0-9a-fA-F]{1,8}$"));
        if (!hexDigits.match(digits).hasMatch()) return std::nullopt;
        const quint32 number = digits.toUInt(nullptr, 16);
        return ParsedData{Data(static_cast<qint32>(number)), kTypeDword, dwordBytes(number)};
    }
    // Every "hex" form goes to parseHex, which rejects anything the pattern does not match.
    if (written.startsWith(QLatin1String("hex"), Qt::CaseInsensitive)) return parseHex(written);
    return std::nullopt;
}

// An empty name stands for the key's default value, written as @.
struct ParsedValue {
    QString name;
    ParsedData data;
};

// A value line: "Name"=data or @=data. Continuation lines of a long hex value have already been
// joined to it.
std::optional<ParsedValue> parseValueLine(const QString& line) {
    const QString text = line.trimmed();
    qsizetype pos = 0;
    ParsedValue value;
    // @ leaves the name empty, the same name that stringValueLine writes back as @.
    if (text.startsWith(QLatin1Char('@'))) {
        pos = 1;
    } else if (!readQuoted(text, pos, value.name)) {
        return std::nullopt;
    }
    while (pos < text.size() && text[pos].isSpace()) ++pos;
    // Whitespace may surround the equals sign.
    if (pos >= text.size() || text[pos] != QLatin1Char('=')) return std::nullopt;
    const std::optional<ParsedData> data = parseData(text.mid(pos + 1).trimmed());
    if (!data) return std::nullopt;
    value.data = *data;
    return value;
}

// Matches from the line start up to "hex", with a quoted name that may contain escapes or @. It
// decides both which lines join their continuations and how a joined entry is parsed.
bool startsHexValue(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\"([^\"\\\\]|\\\\.)*\"|@)\\s*=\\s*hex"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(text).hasMatch();
}

// A trailing backslash, ignoring whitespace after it, means the value goes on in the next line.
bool continues(const QString& text) {
    return text.trimmed().endsWith(QLatin1Char('\\'));
}

// UTF-16 files with a byte-order mark become UTF-8 before parsing. Since raw keeps the converted
// bytes, a later write saves such a file as UTF-8. Any other bytes, including UTF-8 with a BOM,
// pass unchanged; lineText drops that BOM.
QByteArray decodeFile(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(QStringDecoder::Utf16LE);
        return QString(decoder.decode(bytes.mid(2))).toUtf8();
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringDecoder::Utf16BE);
        return QString(decoder.decode(bytes.mid(2))).toUtf8();
    }
    return bytes;
}

QByteArray stringValueLine(const QString& name, const QString& text) {
    // An empty name stands for the default value.
    const QByteArray nameField = name.isEmpty() ? QByteArrayLiteral("@") : quotedText(name);
    bool control = false;
    // Any character below 0x20, tab included, switches to the hex form.
    for (const QChar c : text) control = control || c.unicode() < 0x20;
    if (!control) return nameField + '=' + quotedText(text);
    // Line breaks and other control characters have no escape in the quoted form; regedit
    // writes such a REG_SZ as UTF-16LE bytes with its closing NUL.
    QByteArray hex = QByteArrayLiteral("hex(1):");
    QStringList bytes;
    // Example: "a" plus a line feed gives hex(1):61,00,0a,00,00,00.
    for (const QChar c : text + QChar(0)) {
        bytes << QStringLiteral("%1").arg(c.unicode() & 0xFF, 2, 16, QLatin1Char('0'))
              << QStringLiteral("%1").arg(c.unicode() >> 8, 2, 16, QLatin1Char('0'));
    }
    return nameField + '=' + hex + bytes.join(QLatin1Char(',')).toLatin1();
}

}  // namespace

QString HiveFilePath(Hive hive) {
    if (hive == Hive::Machine) {
        // An empty variable counts as unset and falls back to the default path.
        const QString overridden = qEnvironmentVariable("KUVERO_MACHINE_REGISTRY");
        return overridden.isEmpty() ? QStringLiteral("/etc/kuvero/machine.reg") : overridden;
    }
    const QString overridden = qEnvironmentVariable("KUVERO_USER_REGISTRY");
    if (!overridden.isEmpty()) return overridden;
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // Same fallback as the XDG base directory rules when XDG_CONFIG_HOME is unset or empty.
    if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/kuvero/user.reg");
}

QString HiveRootName(Hive hive) {
    // The root name is written into new section headers and used to recognise the hive's sections.
    return hive == Hive::Machine ? QStringLiteral("HKEY_LOCAL_MACHINE")
                                 : QStringLiteral("HKEY_CURRENT_USER");
}

// ---------------------------------------------------------------------------------------------
// RegistryDocument

RegistryDocument::RegistryDocument(const QByteArray& bytes, const QString& rootName)
    : root_(rootName) {
    // Decoding first lets every later step work on UTF-8 lines.
    parse(decodeFile(bytes));
}

void RegistryDocument::parse(const QByteArray& bytes) {
    QList<QByteArray> lines = bytes.split('\n');
    // The empty element after a final newline is dropped because toBytes adds a newline after
    // every entry. "a\nb\n" becomes ["a","b"] and is written back as "a\nb\n"; a file without a
    // final newline gains one.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray raw = lines[i];
        // A long hex value goes on over lines that end with a backslash.
        if (startsHexValue(lineText(raw))) {
            while (continues(lineText(lines[i])) && i + 1 < lines.size()) raw += '\n' + lines[++i];
        }
        // Each entry starts where the previous one ended, so entries and raw lines stay in file
        // order.
        appendLine(raw);
    }
    renumberSections();
}

void RegistryDocument::appendLine(const QByteArray& raw) {
    Entry entry;
    // Every line keeps its raw bytes; a line that is neither a section nor a parsable value gets
    // nothing else.
    entry.raw = raw;
    const QString text = lineText(raw);
    const QString trimmed = text.trimmed();
    std::optional<ParsedValue> parsed;
    if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
        entry.kind = Kind::Section;
        const QString inner = trimmed.mid(1, trimmed.size() - 2);
        const qsizetype separator = inner.indexOf(QLatin1Char('\\'));
        const QString root = separator < 0 ? inner : inner.left(separator);
        // Any root other than HKEY_LOCAL_MACHINE accepts HKCU as its short form. In a user
        // document "[HKCU\Software\X]" is ours with key "Software\X", while
        // "[HKEY_LOCAL_MACHINE\X]" is not.
        const QString abbreviation = root_ == QLatin1String("HKEY_LOCAL_MACHINE")
                                         ? QStringLiteral("HKLM")
                                         : QStringLiteral("HKCU");
        // A "[-KEY]" line deletes a key on import; nothing of ours stands below it.
        if (!inner.startsWith(QLatin1Char('-')) &&
            (sameText(root, root_) || sameText(root, abbreviation))) {
            entry.ours = true;
            // A header naming only the root, such as "[HKEY_CURRENT_USER]", gives the empty key.
            entry.key = separator < 0 ? QString() : normalisedKey(inner.mid(separator + 1));
        }
    } else if (startsHexValue(text)) {
        QString joined;
        for (const QByteArray& part : raw.split('\n')) {
            // Each piece is trimmed and loses its trailing backslash: a first line ending
            // "hex:01,\" and a next line "  02" join as "hex:01,02".
            QString piece = lineText(part).trimmed();
            if (piece.endsWith(QLatin1Char('\\'))) piece.chop(1);
            joined += piece;
        }
        parsed = parseValueLine(joined);
    } else {
        parsed = parseValueLine(text);
    }
    // A line that does not parse, such as an unknown data form, stays a non-value and is written
    // back unchanged.
    if (parsed) {
        entry.kind = Kind::Value;
        entry.name = parsed->name;
        entry.data = parsed->data.data;
        entry.type = parsed->data.type;
        entry.bytes = parsed->data.bytes;
    }
    entries_.push_back(std::move(entry));
}

// Every non-section entry gets the index of the nearest section above it, or -1 before the first
// one. The indices shift with each insert or erase, so every change calls this again.
void RegistryDocument::renumberSections() {
    int section = -1;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].kind == Kind::Section) {
            section = static_cast<int>(i);
        } else {
            entries_[i].section = section;
        }
    }
}

QByteArray RegistryDocument::toBytes() const {
    QByteArray bytes;
    for (const Entry& entry : entries_) bytes += entry.raw + '\n';
    return bytes;
}

std::vector<int> RegistryDocument::unreadableLines() const {
    std::vector<int> lines;
    int number = 1;
    for (const Entry& entry : entries_) {
        const QString text = lineText(entry.raw).trimmed();
        const bool header = number == 1 && isHeaderText(text);
        const bool unusable = entry.kind == Kind::Section ? !entry.ours
                              : entry.kind == Kind::Other
                                  ? !text.isEmpty() && !text.startsWith(QLatin1Char(';')) && !header
                                  : false;
        if (unusable) lines.push_back(number);
        number += static_cast<int>(entry.raw.count('\n')) + 1;
    }
    return lines;
}

bool RegistryDocument::hasKey(const QString& key) const {
    const QString wanted = normalisedKey(key);
    // The empty key is the hive's root, which always exists.
    if (wanted.isEmpty()) return true;
    for (const Entry& entry : entries_) {
        if (entry.kind != Kind::Section || !entry.ours) continue;
        if (sameText(entry.key, wanted) ||
            entry.key.startsWith(wanted + QLatin1Char('\\'), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

int RegistryDocument::valueIndex(const QString& key, const QString& name) const {
    const QString wanted = normalisedKey(key);
    int found = -1;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        // Names compare case-insensitively, and value lines above the first section belong to no
        // key.
        if (entry.kind != Kind::Value || entry.section < 0 || !sameText(entry.name, name)) continue;
        const Entry& section = entries_[static_cast<size_t>(entry.section)];
        // Later lines win, as they would on import.
        if (section.ours && sameText(section.key, wanted)) found = static_cast<int>(i);
    }
    return found;
}

// A key may have several sections; new values go into the last one.
int RegistryDocument::lastSectionIndex(const QString& key) const {
    const QString wanted = normalisedKey(key);
    int found = -1;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        if (entry.kind == Kind::Section && entry.ours && sameText(entry.key, wanted)) {
            found = static_cast<int>(i);
        }
    }
    return found;
}

// The index of the next section, whichever key it holds, or the end of the list.
int RegistryDocument::sectionEnd(int sectionIndex) const {
    for (size_t i = static_cast<size_t>(sectionIndex) + 1; i < entries_.size(); ++i) {
        if (entries_[i].kind == Kind::Section) return static_cast<int>(i);
    }
    return static_cast<int>(entries_.size());
}

std::optional<Data> RegistryDocument::value(const QString& key, const QString& name) const {
    const int index = valueIndex(key, name);
    if (index < 0) return std::nullopt;
    return entries_[static_cast<size_t>(index)].data;
}

std::vector<StoredValue> RegistryDocument::valuesBelow(const QString& key) const {
    const QString wanted = normalisedKey(key);
    const auto below = [&wanted](const QString& sectionKey) {
        // An empty key takes in the whole hive.
        return wanted.isEmpty() || sameText(sectionKey, wanted) ||
               sectionKey.startsWith(wanted + QLatin1Char('\\'), Qt::CaseInsensitive);
    };
    // From the end, so that the last line of a value is the one kept.
    std::vector<StoredValue> values;
    QSet<QString> seen;
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
        if (entry->kind != Kind::Value || entry->section < 0) continue;
        const Entry& section = entries_[static_cast<size_t>(entry->section)];
        if (!section.ours || !below(section.key)) continue;
        // The NUL separator keeps key "ab" with name "c" apart from key "a" with name "bc".
        const QString identity = section.key.toCaseFolded() + QChar(0) + entry->name.toCaseFolded();
        if (seen.contains(identity)) continue;
        seen.insert(identity);
        values.push_back({section.key, entry->name, entry->type, entry->bytes});
    }
    // Restores file order after the backwards scan.
    std::reverse(values.begin(), values.end());
    return values;
}

bool RegistryDocument::setString(const QString& key, const QString& name, const QString& text) {
    // Line endings follow the first line only: if it ends in a CR, every line written here gets
    // one.
    const bool crlf = !entries_.empty() && entries_.front().raw.endsWith('\r');
    auto line = [crlf](const QByteArray& content) { return crlf ? content + '\r' : content; };

    const int index = valueIndex(key, name);
    if (index >= 0) {
        Entry& entry = entries_[static_cast<size_t>(index)];
        // The name keeps the letter case it was written with.
        const QByteArray raw = line(stringValueLine(entry.name, text));
        // No change returns false, so update writes nothing.
        if (entry.raw == raw) return false;
        entry.raw = raw;
        // Any earlier type, hex included, becomes a one-line string value.
        entry.data = text;
        entry.type = kTypeString;
        entry.bytes = utf16WithNul(text);
        return true;
    }

    Entry value;
    value.kind = Kind::Value;
    value.name = name;
    value.data = text;
    value.type = kTypeString;
    value.bytes = utf16WithNul(text);
    value.raw = line(stringValueLine(name, text));

    const int section = lastSectionIndex(key);
    if (section >= 0) {
        // At the end of the key's lines, before the blank lines that part it from the next key.
        int position = sectionEnd(section);
        // Example: section at 3, value at 4, blank at 5, next section at 6. sectionEnd gives 6 and
        // the blank moves position to 5, so the blank still parts the keys.
        while (position - 1 > section &&
               lineText(entries_[static_cast<size_t>(position - 1)].raw).trimmed().isEmpty()) {
            --position;
        }
        // The entry just above the new line is the one that could swallow it.
        endContinuation(position - 1, crlf);
        entries_.insert(entries_.begin() + position, std::move(value));
        renumberSections();
        return true;
    }

    // A new file, or one without a header, gets the header on top.
    if (entries_.empty() || !isHeaderText(lineText(entries_.front().raw))) {
        Entry header;
        header.raw = line(QByteArray(kHeader));
        entries_.insert(entries_.begin(), std::move(header));
    }
    // A size of 1 means only the header is there; a blank line then goes between it and the new
    // section.
    if (entries_.size() == 1 || !lineText(entries_.back().raw).trimmed().isEmpty()) {
        Entry blank;
        blank.raw = line(QByteArray());
        entries_.push_back(std::move(blank));
    }
    Entry header;
    header.kind = Kind::Section;
    header.ours = true;
    header.key = normalisedKey(key);
    // New sections use the full root name, not its abbreviation.
    header.raw = line('[' + (root_ + QLatin1Char('\\') + header.key).toUtf8() + ']');
    entries_.push_back(std::move(header));
    entries_.push_back(std::move(value));
    renumberSections();
    return true;
}

// A hex value whose last line ends in a backslash would take the next line as its own on the next
// read; a blank line ends it there without changing what it reads as.
void RegistryDocument::endContinuation(int index, bool crlf) {
    // -1 means the new line goes right after the section header and nothing precedes it in that
    // key.
    if (index < 0) return;
    Entry& entry = entries_[static_cast<size_t>(index)];
    const QList<QByteArray> lines = entry.raw.split('\n');
    // The first line decides whether the entry is a hex value, the last whether it still
    // continues.
    if (!startsHexValue(lineText(lines.front())) || !continues(lineText(lines.back()))) return;
    // The blank line lives inside the same entry's raw, so the file gains one empty line (holding
    // a CR in CRLF files).
    entry.raw += crlf ? QByteArrayLiteral("\n\r") : QByteArrayLiteral("\n");
}

bool RegistryDocument::removeValue(const QString& key, const QString& name) {
    bool removed = false;
    // Every line for the name goes, not only the last, or an earlier duplicate would take effect.
    // valueIndex runs again after each erase because the indices shift.
    for (int index = valueIndex(key, name); index >= 0; index = valueIndex(key, name)) {
        entries_.erase(entries_.begin() + index);
        renumberSections();
        removed = true;
    }
    return removed;
}

// ---------------------------------------------------------------------------------------------
// RegistryFile

namespace {

// False when the file exists but cannot be read: such a file must not be replaced.
bool readFileBytes(const QString& path, QByteArray& bytes) {
    bytes.clear();
    QFile file(path);
    // A missing file reads as empty, which parses as an empty document.
    if (!file.exists()) return true;
    if (!file.open(QIODevice::ReadOnly)) return false;
    bytes = file.readAll();
    // A read error after opening still counts as unreadable.
    return file.error() == QFileDevice::NoError;
}

bool writeAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // A short write moves on from where it stopped; a signal interruption retries.
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// The parsed files, each with the stamp of the file it was read from. A grid rebuild reads a
// dozen values from the two files; each read costs one stat (none more within a
// fsys::FileTestScope) while the file is unchanged.
struct ParsedFile {
    // Both stamps empty compare equal, so "still no file" is a cache hit.
    std::optional<fsys::FileStamp> stamp;  // nothing: there was no file
    std::shared_ptr<const RegistryDocument> document;
};

struct DocumentCache {
    std::mutex mutex;
    QHash<QString, ParsedFile> files;
};

DocumentCache& documentCache() {
    // Built on first use, so a call from another static initialiser finds it ready.
    static DocumentCache cache;
    return cache;
}

void forgetDocument(const QString& path) {
    DocumentCache& cache = documentCache();
    const std::lock_guard lock(cache.mutex);
    cache.files.remove(path);
}

// Syncing the folder makes the rename itself durable; a folder that cannot be opened is skipped.
void syncFolder(const QString& folder) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

RegistryFile::RegistryFile(QString path, QString rootName, unsigned newFileMode)
    : path_(std::move(path)), root_(std::move(rootName)), newFileMode_(newFileMode) {}

RegistryFile RegistryFile::ForHive(Hive hive) {
    // The user's file is owner-only; the machine's file is readable by all.
    return RegistryFile(HiveFilePath(hive), HiveRootName(hive), hive == Hive::User ? 0600u : 0644u);
}

std::shared_ptr<const RegistryDocument> RegistryFile::document() const {
    // The stamp first: a file replaced between stat and read is read again next time.
    const std::optional<fsys::FileStamp> stamp = fsys::NativeFileStamp(path_);
    // The root is part of the key because one path read under another root parses differently.
    const QString key = path_ + QLatin1Char('\n') + root_;
    DocumentCache& cache = documentCache();
    {
        const std::lock_guard lock(cache.mutex);
        const auto found = cache.files.constFind(key);
        if (found != cache.files.cend() && found->stamp == stamp) return found->document;
    }
    QByteArray bytes;
    // The file is read only when the stamp says it exists.
    if (stamp) readFileBytes(path_, bytes);
    auto document = std::make_shared<const RegistryDocument>(bytes, root_);
    const std::lock_guard lock(cache.mutex);
    // Two threads may parse the same file at once; the later insert replaces the earlier.
    cache.files.insert(key, {stamp, document});
    return document;
}

RegistryDocument RegistryFile::read() const {
    // A copy, so the caller can change it without touching the cached document.
    return *document();
}

bool RegistryFile::keyExists(const QString& key) const {
    return document()->hasKey(key);
}

std::optional<Data> RegistryFile::value(const QString& key, const QString& name) const {
    return document()->value(key, name);
}

bool RegistryFile::setString(const QString& key, const QString& name, const QString& text) {
    return update([&](RegistryDocument& document) { return document.setString(key, name, text); });
}

bool RegistryFile::removeValue(const QString& key, const QString& name) {
    return update([&](RegistryDocument& document) { return document.removeValue(key, name); });
}

template <typename Change>
bool RegistryFile::update(Change change) {
    // An empty path has nowhere to write, so every change fails.
    if (path_.isEmpty()) return false;
    const QFileInfo info(path_);
    const QString folder = info.absolutePath();
    if (!QFileInfo(folder).isDir()) {
        if (!QDir().mkpath(folder)) return false;
        // The user's settings folder is private, like the file in it.
        if ((newFileMode_ & 077) == 0) {
            QFile::setPermissions(
                folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
    }
    // A file without any write permission is read-only, also for the superuser (as the
    // read-only attribute is on Windows).
    struct stat st {};
    // A missing file passes here and is created on write.
    if (::stat(QFile::encodeName(path_).constData(), &st) == 0 && (st.st_mode & 0222) == 0) {
        return false;
    }

    QLockFile lock(path_ + QStringLiteral(".lock"));
    // A writer killed between making its lock file and writing its process id into it leaves a
    // lock that names nobody; such a lock counts as stale once it is this old, well before the
    // wait for it ends (a write holds the lock for milliseconds).
    lock.setStaleLockTime(kLockTimeoutMs / 4);
    // Another process's write also ends in time, since each holds the lock only briefly.
    if (!TryLockWithin(lock, kLockTimeoutMs)) return false;
    // Re-read under the lock: another process may have written since our caller last looked.
    QByteArray bytes;
    if (!readFileBytes(path_, bytes)) return false;
    RegistryDocument document(bytes, root_);
    // No change counts as success, with nothing written.
    if (!change(document)) return true;
    const bool written = writeAtomically(document.toBytes());
    // The key must be built as in document(). It is dropped even after a failed write, so the next
    // read goes back to the file.
    forgetDocument(path_ + QLatin1Char('\n') + root_);
    fsys::ForgetFileTests();
    return written;
}

bool RegistryFile::writeAtomically(const QByteArray& bytes) const {
    QString target = path_;
    const QFileInfo info(path_);
    // Writing to the link's target keeps the link; rename would otherwise replace the link with a
    // plain file.
    if (info.isSymLink()) target = info.symLinkTarget();
    const QByteArray native = QFile::encodeName(target);
    const QByteArray temporary = native + ".tmp";

    mode_t mode = static_cast<mode_t>(newFileMode_);
    struct stat st {};
    // An existing file keeps its permission bits; only a new file gets newFileMode_.
    if (::stat(native.constData(), &st) == 0) mode = st.st_mode & 07777;

    const int fd =
        ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // fchmod sets the mode exactly, since the process umask applies only when the file is created.
    const bool written = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    // rename swaps the file in one step, so readers see either the old or the new whole file; on
    // any failure the temporary file is removed.
    if (!written || !closed || ::rename(temporary.constData(), native.constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    // The folder of the target is synced, which is where the rename took place.
    syncFolder(QFileInfo(target).absolutePath());
    return true;
}

}  // namespace kv::reg
