#pragma once
// The text catalogue "SprachWahl.xml": dialog texts by key in the current language. The
// installation brings the catalogue; the translation files hold a text of every key of the
// family's catalogue as well, which a catalogue that lacks the key or its text in a language
// (a language it does not know yet, or no catalogue at all) falls back to.
#include <QString>

namespace kv {

// Text of key in language (0: CurrentLanguage): the catalogue's, else the translation files';
// empty for a key neither knows and for a language without a row in the language table.
QString CatalogueText(const QString& key, int language = 0);

// The translation files' text of a catalogue key in language; empty for a key the family's
// catalogue does not have.
QString CatalogueDefault(const QString& key, int language);

// Forgets the parsed document (tests, and a catalogue replaced on disk).
void ResetCatalogue();

}  // namespace kv
