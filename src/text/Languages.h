#pragma once
// The interface languages: one table, translations/languages.tsv, embedded in the program. A row
// gives the language's number in the product family (stored as "Sprache" and held in
// CurrentLanguage), its code (CurrentLanguageCode, the translation file kuvero_<code>.ts, the
// web update), the tag of the homepage link and the remote-maintenance program, its own name, and
// the system locales that choose it.
// A language is one row there and its translation file; the installation's product database
// brings its row of the table Sprache, which puts it into the window's language list.
// The program reads every file of the resource folder :/i18n/languages/, so a program that
// embeds a further file (a test with a language of its own) has its rows as well.
#include <QList>
#include <QString>
#include <QStringList>

namespace kv {

struct Language {
    qint16 id = 0;        // the family's number of the language (its LanguageIndex)
    QString code;         // "de"
    QString tag;          // "DE"
    QString name;         // "Deutsch"
    QStringList locales;  // "de", "de_CH", ...: language, or language_TERRITORY
};

// The rows, ordered by number; the first (German) is also the language of every locale that no
// row names.
const QList<Language>& Languages();

// The row of a LanguageIndex; nullptr for any other number.
const Language* LanguageWithId(int id);
// The row of a language code; the first row for any other code.
const Language& LanguageWithCode(const QString& code);
// The row that a system locale chooses ("fr_CH.UTF-8", "it", "de-CH@euro"): the row naming its
// language and territory, else its language alone; the first row for any other locale.
const Language& LanguageOfLocale(const QString& locale);

// Makes language the interface language: CurrentLanguage and CurrentLanguageCode.
void UseLanguage(const Language& language);

}  // namespace kv
