#pragma once
// The text catalogue "SprachWahl.xml": dialog texts by key in the current language.
#include <QString>

namespace kv {

// Text of key in language (0: CurrentLanguage); empty when missing.
QString CatalogueText(const QString& key, int language = 0);

// Forgets the parsed document (tests, and a catalogue replaced on disk).
void ResetCatalogue();

}  // namespace kv
