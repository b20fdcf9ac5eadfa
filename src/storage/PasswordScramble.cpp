#include "storage/PasswordScramble.h"

#include <array>

#include "settings/ModRegistry.h"

namespace kv {
namespace {

// Code page 1252 from 0x80 to 0x9F; the five unassigned bytes map to the control characters of
// the same number, as Windows converts them, so that every byte survives the round trip.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// A character outside the code page becomes "?", as the Windows conversion does.
unsigned char toAnsi(QChar ch) {
    const char16_t c = ch.unicode();
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == c) return static_cast<unsigned char>(0x80 + i);
    }
    return '?';
}

QChar fromAnsi(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) return QChar(kHighControls[byte - 0x80]);
    return QChar(byte);
}

// Leading and trailing spaces only (not tabs), as the family's programs trim.
qsizetype trimmedLength(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ') ++first;
    while (last > first && text.at(last - 1) == u' ') --last;
    return last - first;
}

}  // namespace

QString LoginFormText(const QString& password) {
    return password.left(trimmedLength(password));
}

QString ScramblePassword(const QString& password, ScrambleForm form, int key) {
    const QString taken = form == ScrambleForm::Login ? LoginFormText(password) : password;
    QString scrambled;
    scrambled.reserve(taken.size());
    for (const QChar ch : taken) {
        scrambled += fromAnsi(static_cast<unsigned char>(toAnsi(ch) ^ (key & 0xFF)));
    }
    return scrambled;
}

QString ScramblePassword(const QString& password, ScrambleForm form) {
    return ScramblePassword(password, form, PasswordScrambleKey());
}

}  // namespace kv
