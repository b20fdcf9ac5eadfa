/*
 * Checks the built-in text tables that BuiltinText reads by key and language number, the canton
 * codes in their listed and numbered orders, and the mapping from locale variables to a language
 * code. Languages 1, 2 and 3 give German, French and Italian, and 0 takes App().CurrentLanguage.
 * Keys are case-sensitive, and an unknown key or a language outside 1..3 gives an empty string.
 * Expected texts are compared exactly as shipped, slips, trailing blanks and no-break spaces
 * included.
 */
#include "text/BuiltinText.h"

#include <gtest/gtest.h>

#include "base/AppState.h"
#include "common/TestSupport.h"

namespace kv {
namespace {

class BuiltinTextTest : public test::KvTest {};

// language is the argument passed to BuiltinText, and currentLanguage is what
// App().CurrentLanguage holds during the lookup. expected is UTF-16, so accented literals compare
// unchanged.
struct TextCase {
    const char* key;
    int language;
    int currentLanguage;
    const char16_t* expected;
};

class BuiltinTextLookupTest : public BuiltinTextTest,
                              public ::testing::WithParamInterface<TextCase> {};

TEST_P(BuiltinTextLookupTest, GivesTableText) {
    const TextCase& c = GetParam();
    // Set before every lookup because a language of 0 takes this value. For example, "ZH" with 0
    // and current 2 gives the French "Zurich", and with current 0 it gives "".
    App().CurrentLanguage = static_cast<qint16>(c.currentLanguage);
    EXPECT_EQ(BuiltinText(QString::fromUtf8(c.key), c.language), QString::fromUtf16(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BuiltinTextLookupTest,
    ::testing::Values(
        TextCase{"ZH", 2, 1, u"Zurich"}, TextCase{"ZH", 1, 2, u"Zürich"},
        TextCase{"ZH", 3, 1, u"Zurigo"}, TextCase{"zh", 1, 1, u""},
        TextCase{"ZH", 0, 2, u"Zurich"},  // 0 follows CurrentLanguage
        TextCase{"ZH", 0, 0, u""}, TextCase{"ZH", 4, 1, u""}, TextCase{"ZH", -1, 1, u""},
        TextCase{"Unbekannt", 1, 1, u""}, TextCase{"AI", 2, 1, u"Appenzell Rh. Int."},
        // A text of the translation files that is no key of the tables.
        TextCase{"auswahl.title", 1, 1, u""}, TextCase{"BL", 2, 1, u"Bâle-Campagne"},
        TextCase{"SG", 1, 1, u"St.Gallen"}, TextCase{"FL", 3, 1, u"Liechtenstein"},
        // The shipped wording, slips included.
        TextCase{"Steuererklärung", 2, 1, u"Déclaration d'mpôt"},
        TextCase{"Steuererklärung", 3, 1, u"Dichiarazione d'mposta"},
        TextCase{"Steuerjahr", 2, 1, u"Période fiscale"},
        TextCase{"ausfuehren", 1, 1, u"{kuvero} ausführen"},
        TextCase{"herunterladen", 2, 1, u"Télécharger et installer {kuvero}"},
        TextCase{"btnAbbrechen", 3, 1, u"&Esci"}, TextCase{"NotAvailable", 2, 1, u"2"},
        TextCase{"mnuBEnat", 1, 1, u"Natürliche Personen"},
        TextCase{"defnochnichtvorhandentitel", 2, 1, u"Gestionnaire de mise à jour"},
        TextCase{"defnochnichtvorhanden", 1, 1,
                 u"Die definitiven Formulare für {KT} sind derzeit noch nicht verfügbar. Bitte "
                 u"versuchen Sie es später nochmals."},
        // Trailing blanks and the no-break space belong to the texts.
        TextCase{"nichtmoeglich", 2, 1, u"Erreur lors du téléchargement\u00A0"},
        TextCase{"nichtmoeglich", 1, 1, u"Fehler beim Herunterladen"},
        TextCase{"Webupdate Start2", 1, 1,
                 u"Falls Sie Kuvero im Netzwerk verwenden, stellen Sie bitte sicher, dass keine "
                 u"weiteren Benutzer aktiv sind. "},
        TextCase{"Webupdate Start2", 2, 1,
                 u"Si vous employez ce programme sur le réseau, veuillez vous assurer qu'aucun "
                 u"autre utilisateur emploie ce programme."},
        TextCase{"Datenmigration", 2, 1,
                 u"Voulez-vous démarrer la migration d'abx-tax.pro dans Kuvero ?"}));

// Each of the three languages is split on bare carriage returns, and a line feed must never
// appear.
TEST_F(BuiltinTextTest, VirtualisationNoticeIsFourLinesJoinedByBareCarriageReturns) {
    for (int language = 1; language <= 3; ++language) {
        const QString text = BuiltinText("Virtualisierung", language);
        SCOPED_TRACE(language);
        EXPECT_FALSE(text.contains(u'\n'));
        const QStringList lines = text.split(u'\r');
        // The five pieces are four text lines plus the empty piece at index 3 that two adjacent
        // carriage returns leave.
        ASSERT_EQ(lines.size(), 5);
        EXPECT_TRUE(lines[0].endsWith(u' '));
        EXPECT_FALSE(lines[1].isEmpty());
        EXPECT_EQ(lines[3], QString());
        EXPECT_TRUE(lines[4].startsWith(language == 2 ? u"Pour" : language == 3 ? u"Per" : u"Um"));
    }
    const QStringList french = BuiltinText("Virtualisierung", 2).split(u'\r');
    // The French second line starts mid-word as "d 'exploitation" and uses the typographic
    // apostrophe U+2019, so the comparison pins both.
    EXPECT_EQ(french[1], QString::fromUtf16(u"d 'exploitation car le chemin de base de données se "
                                            u"réfère au répertoire où il n\u2019y a"));
    // The double blank after the comma belongs to the Italian text.
    EXPECT_EQ(BuiltinText("Virtualisierung", 3).split(u'\r')[4],
              "Per completare il processo,  Kuvero richiede l'autorizzazione amministrativa.");
    EXPECT_EQ(BuiltinText("Virtualisierung", 1).split(u'\r')[0],
              "Kuvero hat festgestellt, dass die Datenbanken vom Betriebsystem virtualisiert "
              "wurden, ");
}

TEST_F(BuiltinTextTest, EveryKeyHasATextInEachLanguage) {
    QStringList keys{"Steuerjahr",
                     "Steuererklärung",
                     "ausfuehren",
                     "herunterladen",
                     "Webupdate Start1",
                     "Webupdate Start2",
                     "btnAbbrechen",
                     "NotAvailable",
                     "keineVerbindung",
                     "nichtmoeglich",
                     "defnochnichtvorhanden",
                     "mnuBEnat",
                     "defnochnichtvorhandentitel",
                     "abfrageNachDefFormular",
                     "abfrageNachDefFormularTitel",
                     "Datenmigration",
                     "Datenmigrationabgeschlossen",
                     "DatenmigrationFehler",
                     "Virtualisierung"};
    // Adds the 27 canton codes in listed order (indices 0..26), so every canton name must also
    // have a text in all three languages.
    for (int i = 0; i < 27; ++i) keys << CantonCodeListAt(i);
    for (const QString& key : keys)
        for (int language = 1; language <= 3; ++language)
            EXPECT_FALSE(BuiltinText(key, language).isEmpty()) << qPrintable(key) << language;
    // The Italian migration texts are Italian, not copies of another table.
    for (const char* key :
         {"Datenmigration", "Datenmigrationabgeschlossen", "DatenmigrationFehler"}) {
        // Each Italian text must differ from both the German and the French text of the same key.
        EXPECT_NE(BuiltinText(key, 3), BuiltinText(key, 1));
        EXPECT_NE(BuiltinText(key, 3), BuiltinText(key, 2));
    }
}

TEST(CantonCodes, ListHoldsTwentySevenCodesSeparatedByBrokenBar) {
    // 27 two-letter codes and 27 broken-bar separators (U+00A6) make 27 × 3 = 81 characters, so
    // every code, the last one included, has its own separator.
    EXPECT_EQ(CantonCodeList.size(), 81);
    EXPECT_EQ(CantonCodeList.count(QChar(0x00A6)), 27);
    const struct {
        int index;
        const char* code;
    } cases[] = {{0, "AG"}, {15, "SG"}, {16, "SH"}, {25, "ZH"}, {26, "FL"}, {27, ""}, {-1, ""}};
    for (const auto& c : cases) EXPECT_EQ(CantonCodeListAt(c.index), c.code) << c.index;
}

TEST(CantonCodes, NumberedOrderPutsSchaffhausenBeforeStGallen) {
    const struct {
        int index;
        const char* code;
    } cases[] = {{1, "AG"},  {15, "OW"}, {16, "SH"}, {17, "SG"}, {18, "SO"},
                 {26, "ZH"}, {27, "FL"}, {0, ""},    {28, ""},   {-5, ""}};
    // CantonCodeAt counts from 1, so 1 is AG and 27 is FL, while 0, 28 and -5 give an empty
    // string. Here SH is 16 and SG is 17, whereas the listed order has SG at 15 and SH at 16.
    for (const auto& c : cases) EXPECT_EQ(CantonCodeAt(c.index), c.code) << c.index;
    // Both orders hold the same codes.
    QStringList numbered, listed;
    for (int i = 1; i <= 27; ++i) numbered << CantonCodeAt(i);
    for (int i = 0; i < 27; ++i) listed << CantonCodeListAt(i);
    // Sorting both lists makes the comparison ignore order, so the two orders must hold the same
    // 27 codes.
    numbered.sort();
    listed.sort();
    EXPECT_EQ(numbered, listed);
}

// The system language follows the locale variables as the language table names them, as the
// Windows default language identifier does (fr_CH 4108, it_CH 2064, de_CH 2055, en_US 1033):
// language and territory, else the language alone, else German.
class SystemLanguageTest : public ::testing::TestWithParam<std::pair<const char*, const char*>> {
  protected:
    // All three variables are saved and unset because LC_ALL and LC_MESSAGES take precedence over
    // LANG. Left set, they would hide the LANG that each case puts in place.
    void SetUp() override {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            saved.emplace_back(name, qgetenv(name));
            qunsetenv(name);
        }
    }
    void TearDown() override {
        // Puts back the values saved in SetUp, so later tests see the environment they started
        // with.
        for (const auto& [name, value] : saved) qputenv(name, value);
    }
    std::vector<std::pair<const char*, QByteArray>> saved;
};

TEST_P(SystemLanguageTest, MapsLocaleToLanguageCode) {
    qputenv("LANG", GetParam().first);
    EXPECT_EQ(SystemLanguageCode(), GetParam().second) << GetParam().first;
}

// Cases with a territory the table lacks fall back to the language alone, as fr_XX and fr_BE give
// "fr". Languages without an entry, such as rm_CH and en_US, give "de", as do C and POSIX. The
// hyphen in "fr-CH", the lowercase "de_ch.utf8" and the "@euro" modifier still resolve to their
// language.
INSTANTIATE_TEST_SUITE_P(
    Locales, SystemLanguageTest,
    ::testing::Values(std::pair{"fr_CH.UTF-8", "fr"}, std::pair{"fr_FR.UTF-8", "fr"},
                      std::pair{"it_CH.UTF-8", "it"}, std::pair{"it_IT.UTF-8", "it"},
                      std::pair{"de_CH.UTF-8", "de"}, std::pair{"en_US.UTF-8", "de"},
                      std::pair{"", "de"}, std::pair{"C", "de"}, std::pair{"xx_YY", "de"},
                      std::pair{"fr_BE", "fr"}, std::pair{"fr-CH", "fr"}, std::pair{"fr_XX", "fr"},
                      std::pair{"it", "it"}, std::pair{"de_ch.utf8", "de"},
                      std::pair{"it_CH@euro", "it"}, std::pair{"rm_CH.UTF-8", "de"},
                      std::pair{"POSIX", "de"}, std::pair{"C.UTF-8", "de"}));

}  // namespace
}  // namespace kv
