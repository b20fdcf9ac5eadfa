#pragma once
// ScramblePassword: the form in which the user database keeps and compares passwords. The other
// programs of the family read the same form, so it must stay byte for byte: each character's
// code in the Windows ANSI code page (1252) is combined by exclusive-or with the installation's
// 8-bit constant (PasswordScrambleKey, machine setting) and turned back into a character.
#include <QString>

namespace kv {

enum class ScrambleForm {
    Login,  // as the login takes a typed password: trailing spaces dropped, leading spaces
            // counted in place of as many characters at the end
    Full,   // every character as typed (new passwords)
};

// With the constant of the machine setting.
QString ScramblePassword(const QString& password, ScrambleForm form);
// With an explicit constant (0..255).
QString ScramblePassword(const QString& password, ScrambleForm form, int key);

// The part of a typed password that the login form takes: as many characters from the start as
// the text has once leading and trailing spaces are removed.
QString LoginFormText(const QString& password);

}  // namespace kv
