#include "text/Languages.h"

#include <algorithm>

#include "base/AppState.h"

namespace kv {
namespace {

// German from Germany, Switzerland, Austria, Luxembourg and Liechtenstein.
constexpr std::array kGermanIds{1031, 2055, 3079, 4103, 5127};
// French from France, Belgium, Canada, Switzerland, Luxembourg and Monaco, and 1122.
constexpr std::array kFrenchIds{1036, 2060, 3084, 4108, 5132, 6156, 1122};
// Italian from Italy and Switzerland.
constexpr std::array kItalianIds{1040, 2064};

}  // namespace

const std::array<Language, 3>& Languages() {
    static const std::array<Language, 3> rows{{
        {kGerman, "de", "DE", kGermanIds},
        {kFrench, "fr", "FR", kFrenchIds},
        {kItalian, "it", "IT", kItalianIds},
    }};
    return rows;
}

const Language* LanguageWithId(int id) {
    for (const Language& language : Languages())
        if (language.id == id) return &language;
    return nullptr;
}

const Language& LanguageWithCode(const QString& code) {
    for (const Language& language : Languages())
        if (code == QLatin1String(language.code)) return language;
    return Languages().front();
}

const Language& LanguageOfSystemId(int systemId) {
    for (const Language& language : Languages())
        if (std::ranges::find(language.systemIds, systemId) != language.systemIds.end())
            return language;
    return Languages().front();
}

void UseLanguage(const Language& language) {
    App().CurrentLanguage = language.id;
    App().CurrentLanguageCode = language.codeText();
}

}  // namespace kv
