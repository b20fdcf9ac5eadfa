/*
 * Converts between Windows-1252 bytes and Qt text: only bytes 0x80–0x9F differ from Latin-1, and
 * they go through the 32-entry table, which encoding searches backwards.
 */
#include "text/CodePage.h"

#include <array>

namespace kv {
namespace {

// Bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> kHighBytes = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char EncodeCharacter(char16_t unit) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<char>(unit);
    for (std::size_t i = 0; i < kHighBytes.size(); ++i) {
        // The index i of the matching entry gives byte 0x80 + i.
        if (kHighBytes[i] == unit) return static_cast<char>(0x80 + i);
    }
    return '?';
}

}  // namespace

QString DecodeWindows1252(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Example: byte 0x85 reads kHighBytes[5], and byte 0xE9 becomes U+00E9 unchanged.
        text += (b >= 0x80 && b < 0xA0) ? QChar(kHighBytes[b - 0x80]) : QChar(b);
    }
    return text;
}

QByteArray EncodeWindows1252(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A surrogate pair lies outside the code page and yields one '?'; a lone surrogate reaches
        // EncodeCharacter and also becomes '?'.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;  // one character outside the code page, one "?"
            bytes.append('?');
            continue;
        }
        bytes.append(EncodeCharacter(c.unicode()));
    }
    return bytes;
}

}  // namespace kv
