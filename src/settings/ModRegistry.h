#pragma once
// The settings store (ModRegistry): the program's only access to persistent settings. Settings
// live in two registry files, the machine root (HKEY_LOCAL_MACHINE) and the user root
// (HKEY_CURRENT_USER); see platform/RegistryFile.h for the file format and locations.
// No operation reports a failure: a value that cannot be read gives the caller's default, a
// write or delete that fails is silently lost. Key paths are given below the root, without a
// leading separator; key paths and value names are found without regard to letter case.
#include <QString>
#include <variant>

namespace kv {

enum class RegRoot { LocalMachine, CurrentUser };

// A value as read: a REG_DWORD comes back as a number, every other type as text.
using RegValue = std::variant<QString, qint32>;

// Text form of a value: a number becomes its decimal digits.
QString RegValueText(const RegValue& value);

// Removes leading and trailing blanks (spaces only, not tabs or line breaks), as the stored
// settings and the "surrounding blanks removed" of the start-up do.
QString TrimBlanks(const QString& text);

void InitRegistryKeys();
RegValue RegReadValue(RegRoot root, const QString& key, const QString& name,
                      const QString& defaultText);
// RegReadValue, converted to text.
QString RegReadText(RegRoot root, const QString& key, const QString& name,
                    const QString& defaultText);
QString ReadUserSetting(const QString& key, const QString& name, const QString& defaultText);
QString ReadMachineSetting(const QString& key, const QString& name, const QString& defaultText,
                           const QString& alternativeName);
void RegWriteValue(RegRoot root, const QString& key, const QString& name, const QString& value);
void RegDeleteValue(RegRoot root, const QString& key, const QString& name);
bool KeyExists(RegRoot root, const QString& key);

// The numeric value of a setting: the leading decimal number of its text, rounded to a whole
// number with ties to even; empty, non-numeric or outside the 16-bit signed range gives 0.
qint16 SettingNumber(const QString& text);

// Settings that the program family leaves to the installation (machine root, ProductKey).
// "ProductWebServer": scheme and host of the product's web server, without a trailing "/";
// default "https://www.kuvero.ch".
QString ProductWebServer();
// "PasswordScrambleKey": the 8-bit constant (1..255) of the login's password scrambling, stored
// as a number (dword, decimal text or "0x" hexadecimal text); default 147 (0x93), which turns
// every printable ASCII character into a printable Latin-1 one.
int PasswordScrambleKey();

}  // namespace kv
