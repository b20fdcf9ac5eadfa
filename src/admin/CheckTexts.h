#pragma once
// The texts of the installation check, in the translation files under the ids "check.<id>".
#include <QString>

namespace kv {

// Text of id in language (a LanguageIndex; German for a number without a row); the id itself
// when no language has it.
QString CheckText(const char* id, int language);

}  // namespace kv
