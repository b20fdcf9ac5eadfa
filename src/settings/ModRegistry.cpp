/*
 * Reads and writes settings through one registry file per root, opened afresh by registryFileOf
 * for each call. A read looks first at the root's own file, where a stored "{leer}" counts as
 * missing. For the machine root only, it then asks WineSettings for a setup value from the Wine
 * prefix, and last of all it falls back to the caller's default text. ReadUserSetting and
 * ReadMachineSetting add fallbacks on top (user to machine, current key to the older product key)
 * and strip quotes. SettingNumber, ProductWebServer and PasswordScrambleKey turn text into
 * range-checked values with defaults.
 */
#include "settings/ModRegistry.h"

#include <cfenv>
#include <cmath>
#include <limits>

#include "base/AppState.h"
#include "platform/RegistryFile.h"
#include "settings/WineSettings.h"

namespace kv {
namespace {

// The marker of a missing value; a stored "{leer}" therefore reads as missing too.
constexpr QLatin1String kMissing("{leer}");

// These are used whenever App() holds an empty key, here and in InitRegistryKeys.
constexpr QLatin1String kProductKey("SOFTWARE\\Corvana\\Kuvero");
constexpr QLatin1String kLegacyProductKey("SOFTWARE\\Corvana\\Kuvero\\2003");
constexpr QLatin1String kDefaultProductWebServer("https://www.kuvero.ch");
constexpr int kDefaultPasswordScrambleKey = 147;  // 0x93

reg::RegistryFile registryFileOf(RegRoot root) {
    // LocalMachine maps to the machine hive and any other root to the user hive.
    return reg::RegistryFile::ForHive(root == RegRoot::LocalMachine ? reg::Hive::Machine
                                                                    : reg::Hive::User);
}

QString withoutQuotes(QString text) {
    // This removes every double quote, not just the surrounding pair: a"b gives ab.
    text.remove(QLatin1Char('"'));
    return text;
}

QString productKey() {
    return App().ProductKey.isEmpty() ? kProductKey : App().ProductKey;
}

// The value as the root's own file holds it; nothing when it is missing or "{leer}".
std::optional<RegValue> ownValue(RegRoot root, const QString& key, const QString& name) {
    const std::optional<reg::Data> data = registryFileOf(root).value(key, name);
    if (!data) return std::nullopt;
    // Only a text value can be the marker; a number is returned as stored.
    if (const QString* text = std::get_if<QString>(&*data); text && *text == kMissing) {
        return std::nullopt;
    }
    return *data;
}

// A setup value that the machine file lacks, from the user's Wine prefix.
std::optional<RegValue> setupValue(const QString& key, const QString& name) {
    // Only the fixed list of setup values is looked up in Wine; any other value ends here, before
    // the prefix's file is read.
    if (!IsSetupValue(key, name)) return std::nullopt;
    const WineSetting setting = WineSetupValue(key, name);
    // Unusable means either not found or a Windows path naming no Linux file; both count as
    // missing, so the caller's default applies.
    if (!setting.usable) return std::nullopt;
    return setting.value;
}

QString ownText(RegRoot root, const QString& key, const QString& name) {
    const std::optional<RegValue> value = ownValue(root, key, name);
    return value ? RegValueText(*value) : QString();
}

}  // namespace

QString RegValueText(const RegValue& value) {
    // A number such as 42 gives "42"; text passes through unchanged.
    if (const qint32* number = std::get_if<qint32>(&value)) return QString::number(*number);
    return std::get<QString>(value);
}

QString TrimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' ')) ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' ')) --end;
    // For example, "  x\t " gives "x\t", because only spaces are removed.
    return text.mid(begin, end - begin);
}

void InitRegistryKeys() {
    // Only empty keys are filled, so keys already set in App() are kept.
    if (App().ProductKey.isEmpty()) App().ProductKey = kProductKey;
    if (App().LegacyProductKey.isEmpty()) App().LegacyProductKey = kLegacyProductKey;
}

RegValue RegReadValue(RegRoot root, const QString& key, const QString& name,
                      const QString& defaultText) {
    if (const std::optional<RegValue> value = ownValue(root, key, name)) return *value;
    if (root == RegRoot::LocalMachine) {
        if (const std::optional<RegValue> value = setupValue(key, name)) return *value;
    }
    // The default comes back as text, even where the stored value would have been a number.
    return defaultText;
}

QString RegReadText(RegRoot root, const QString& key, const QString& name,
                    const QString& defaultText) {
    return RegValueText(RegReadValue(root, key, name, defaultText));
}

QString ReadUserSetting(const QString& key, const QString& name, const QString& defaultText) {
    // A missing, empty or "{leer}" user value falls back to the whole machine read, with its Wine
    // and default steps, so the default applies only when neither root has text.
    const bool userValueEmpty = RegReadText(RegRoot::CurrentUser, key, name, QString()).isEmpty();
    const RegRoot source = userValueEmpty ? RegRoot::LocalMachine : RegRoot::CurrentUser;
    return withoutQuotes(RegReadText(source, key, name, defaultText));
}

QString ReadMachineSetting(const QString& key, const QString& name, const QString& defaultText,
                           const QString& alternativeName) {
    // ownText skips the Wine step, so that the older key is tried before Wine.
    QString text = ownText(RegRoot::LocalMachine, key, name);
    if (text.isEmpty()) {
        // The older product generation kept its machine settings under mode-less names.
        const QString legacyKey =
            App().LegacyProductKey.isEmpty() ? kLegacyProductKey : App().LegacyProductKey;
        const std::optional<RegValue> legacy =
            ownValue(RegRoot::LocalMachine, legacyKey, alternativeName);
        // Only when our files have neither: what a Windows setup wrote into Wine's registry.
        const std::optional<RegValue> fromWine =
            legacy && !RegValueText(*legacy).isEmpty() ? std::nullopt : setupValue(key, name);
        // A non-empty legacy text wins. Otherwise a Wine setup value is used if there is one. With
        // no legacy value and no Wine value, the default is returned.
        text = legacy && !fromWine ? RegValueText(*legacy)
               : fromWine          ? RegValueText(*fromWine)
                                   : defaultText;
    }
    return withoutQuotes(text);
}

void RegWriteValue(RegRoot root, const QString& key, const QString& name, const QString& value) {
    // Values are always written as text with surrounding spaces removed: " 5 " is stored as "5".
    registryFileOf(root).setString(key, name, TrimBlanks(value));
}

void RegDeleteValue(RegRoot root, const QString& key, const QString& name) {
    // When the key is missing, the file is left untouched.
    if (!KeyExists(root, key)) return;
    registryFileOf(root).removeValue(key, name);
}

bool KeyExists(RegRoot root, const QString& key) {
    return registryFileOf(root).keyExists(key);
}

// Worked cases: " -3.5kg" reads "-3.5" and gives -4; "2.5" gives 2; "1d2" gives 100; "abc", "." or
// "+" give 0; "40000" gives 0.
qint16 SettingNumber(const QString& text) {
    // The leading decimal number: blanks, a sign, digits with one decimal point, an exponent.
    qsizetype pos = 0;
    while (pos < text.size() && (text[pos] == QLatin1Char(' ') || text[pos] == QLatin1Char('\t')))
        ++pos;
    QString number;
    if (pos < text.size() && (text[pos] == QLatin1Char('+') || text[pos] == QLatin1Char('-')))
        number += text[pos++];
    bool digits = false;
    bool point = false;
    while (pos < text.size()) {
        const QChar c = text[pos];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits = true;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            break;
        }
        number += c;
        ++pos;
    }
    if (!digits) return 0;
    if (pos < text.size() && QStringLiteral("eEdD").contains(text[pos])) {
        qsizetype exponentEnd = pos + 1;
        if (exponentEnd < text.size() &&
            (text[exponentEnd] == QLatin1Char('+') || text[exponentEnd] == QLatin1Char('-')))
            ++exponentEnd;
        const qsizetype exponentDigits = exponentEnd;
        // Only ASCII digits are accepted, since isDigit also accepts digits of other scripts.
        while (exponentEnd < text.size() && text[exponentEnd].isDigit() &&
               text[exponentEnd].unicode() < 128)
            ++exponentEnd;
        if (exponentEnd > exponentDigits) {
            number += QLatin1Char('e') + text.mid(pos + 1, exponentEnd - pos - 1);
        }
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    // An exponent too large to represent, such as "1e999", is not finite and gives 0.
    if (!ok || !std::isfinite(value)) return 0;
    // Ties go to the even neighbour (banker's rounding), as the integer conversion rounds.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(previous);
    // 32767.4 gives 32767, but 32767.5 rounds to 32768 and gives 0.
    if (rounded < std::numeric_limits<qint16>::min() ||
        rounded > std::numeric_limits<qint16>::max())
        return 0;
    return static_cast<qint16>(rounded);
}

QString ProductWebServer() {
    // Quotes are removed first and blanks trimmed, and then all trailing slashes are chopped:
    // "server//" becomes "server".
    QString server = TrimBlanks(withoutQuotes(RegReadText(
        RegRoot::LocalMachine, productKey(), QStringLiteral("ProductWebServer"), QString())));
    while (server.endsWith(QLatin1Char('/'))) server.chop(1);
    // A value that is empty after stripping, "/" alone included, gives the default.
    return server.isEmpty() ? kDefaultProductWebServer : server;
}

int PasswordScrambleKey() {
    const RegValue value = RegReadValue(RegRoot::LocalMachine, productKey(),
                                        QStringLiteral("PasswordScrambleKey"), QString());
    if (const qint32* number = std::get_if<qint32>(&value)) {
        // A dword outside 1..255, such as 0 or 300, is replaced by the default rather than
        // clamped.
        return *number >= 1 && *number <= 255 ? *number : kDefaultPasswordScrambleKey;
    }
    // Text: decimal, or hexadecimal with "0x".
    const QString text = TrimBlanks(withoutQuotes(std::get<QString>(value)));
    const bool hex = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    bool ok = false;
    // "0x1F" and "0X1f" both give 31. A bare "0x", trailing text such as "12a", or an empty value
    // fails and gives the default.
    const int key = hex ? text.mid(2).toInt(&ok, 16) : text.toInt(&ok, 10);
    return ok && key >= 1 && key <= 255 ? key : kDefaultPasswordScrambleKey;
}

}  // namespace kv
