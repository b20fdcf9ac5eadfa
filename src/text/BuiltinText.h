#pragma once
// The built-in tables of texts by key (canton names, captions and messages of the selection
// window, the download, the web update, the migration and the repair), the two canton orders, and
// the interface language derived from the system. The tables' texts are in the translation files
// (text/Texts.h); the keys are listed in BuiltinText.cpp.
#include <QString>

namespace kv {

// "AG¦AI¦...¦ZH¦FL¦": the 27 codes in alphabetical order with "FL" last.
extern const QString CantonCodeList;
// Code number i (from 0) of CantonCodeList.
QString CantonCodeListAt(int i);

// The text of a key of the tables in language (0: CurrentLanguage); empty for a key the tables do
// not hold and for a language without a row in the language table.
QString BuiltinText(const QString& key, int language = 0);
QString CantonCodeAt(int index);  // 1 "AG" ... 16 "SH", 17 "SG" ... 27 "FL"; else empty
// The code of the language that the system locale chooses (text/Languages.h): "de", "fr", "it".
QString SystemLanguageCode();

}  // namespace kv
