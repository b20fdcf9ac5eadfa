#pragma once
// The program's own texts. They live in the translation files translations/kuvero_<code>.ts, one
// for each language of the language table, compiled by the build and embedded in the program,
// and are found by id (Qt's ID-based translation): the family's text keys ("keineVerbindung",
// "ZH") and names of our own ("check.advice", "auswahl.labelCH").
// In the code a text is qtTrId("id"), with its German wording in a "//%" comment and a note for
// translators in a "//:" comment (what it is, what %1 stands for) on the lines above; lupdate
// reads both into the .ts files. qtTrId gives the text in CurrentLanguage; where another
// language is asked for, or before the application exists, TextIn gives it for a language.
// Only the languages asked for are loaded, each once.
// A language that lacks a text shows the German one.
#include <QString>

namespace kv {

// The text of id in language (a LanguageIndex); the German text when the language lacks it;
// a null text when the language is not in the table or no language has the id.
QString TextIn(int language, const char* id);

// Installs the translator that answers qtTrId from the language of CurrentLanguage (German for
// a number without a row). Needs the application object; call it once it exists. Until then,
// and without it, qtTrId gives the id itself.
void InstallTexts();

}  // namespace kv
