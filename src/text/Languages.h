#pragma once
// The interface languages and everything that stands for one of them: the number stored in the
// settings ("Sprache") and held in CurrentLanguage, the code of CurrentLanguageCode and of the
// catalogue, the Windows language identifiers (LANGID) of the system languages that choose it,
// and the tag of the product's web links and remote-support programs. A fourth language is one
// more row here, plus its column in the text tables.
#include <QString>
#include <array>
#include <span>

namespace kv {

// LanguageIndex.
inline constexpr qint16 kGerman = 1;
inline constexpr qint16 kFrench = 2;
inline constexpr qint16 kItalian = 3;

struct Language {
    qint16 id;                       // LanguageIndex
    const char* code;                // "de": CurrentLanguageCode, the catalogue, the web update
    const char* tag;                 // "DE": homepage link and remote-support program
    std::span<const int> systemIds;  // system languages that choose it (German: any other)

    QString codeText() const { return QString::fromLatin1(code); }
    QString tagText() const { return QString::fromLatin1(tag); }
};

// The rows, in the order of their ids.
const std::array<Language, 3>& Languages();

// The row of a LanguageIndex; nullptr for any other number.
const Language* LanguageWithId(int id);
// The row of a language code; German for any other code.
const Language& LanguageWithCode(const QString& code);
// The row that a system language identifier chooses; German for any other identifier.
const Language& LanguageOfSystemId(int systemId);

// Makes language the interface language: CurrentLanguage and CurrentLanguageCode.
void UseLanguage(const Language& language);

}  // namespace kv
