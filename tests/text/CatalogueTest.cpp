#include "text/Catalogue.h"

#include <gtest/gtest.h>

#include <QFile>

#include "base/AppState.h"
#include "common/TestSupport.h"

namespace kv {
namespace {

// A catalogue with the cases that matter: a key in all three languages, a key with only German,
// duplicates of both levels, keys with quotes, formatting white space and markup in a text.
const QByteArray kCatalogue = R"(<?xml version="1.0" encoding="UTF-8"?>
<Kuvero>
  <elements name="Login">
    <element sprache="1">Anmeldung</element>
    <element sprache="2">Connexion</element>
    <element sprache="3">Accesso</element>
    <element sprache="4">Vierte Sprache</element>
    <element sprache="0">Keine Sprache</element>
  </elements>
  <elements name="Passwort">
    <element sprache="1">Passwort</element>
  </elements>
  <elements name="btnJa">
    <element sprache="1">&amp;Ja</element>
    <element sprache="1">Zweites Ja</element>
  </elements>
  <elements name="btnJa">
    <element sprache="1">Drittes Ja</element>
    <element sprache="2">&amp;Oui</element>
  </elements>
  <elements name="Sie müssen Ihr Kennwort ändern">
    <element sprache="1">
        Sie müssen Ihr Kennwort ändern
    </element>
  </elements>
  <elements name="l'apostrophe">
    <element sprache="2">avec apostrophe</element>
  </elements>
  <elements name='a"b'>
    <element sprache="1">doppeltes Anführungszeichen</element>
  </elements>
  <elements name="Markup">
    <element sprache="1">Teil <b>fett</b> Ende<![CDATA[ & mehr]]></element>
  </elements>
</Kuvero>
)";

class CatalogueTest : public test::KvTest {
  protected:
    void SetUp() override {
        KvTest::SetUp();
        ResetCatalogue();
        App().InstallFolder = path("Kuvero") + "\\";
        App().DatabaseFolder = path("Daten") + "\\";
        App().CurrentLanguage = 1;
    }
    void TearDown() override {
        ResetCatalogue();
        KvTest::TearDown();
    }
    static QByteArray single(const char* key, const char* text) {
        return QByteArray("<Kuvero><elements name=\"") + key + "\"><element sprache=\"1\">" + text +
               "</element></elements></Kuvero>";
    }
};

struct LookupCase {
    const char* key;
    int language;
    int currentLanguage;
    const char* expected;
};

class CatalogueLookupTest : public CatalogueTest,
                            public ::testing::WithParamInterface<LookupCase> {};

TEST_P(CatalogueLookupTest, FindsTextOfKeyAndLanguage) {
    const LookupCase& c = GetParam();
    writeFile("Kuvero/SprachWahl.xml", kCatalogue);
    App().CurrentLanguage = static_cast<qint16>(c.currentLanguage);
    EXPECT_EQ(CatalogueText(QString::fromUtf8(c.key), c.language), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogueLookupTest,
    ::testing::Values(
        LookupCase{"Login", 2, 1, "Connexion"},
        LookupCase{"Login", 3, 2, "Accesso"},  // an explicit language beats CurrentLanguage
        LookupCase{"Login", 0, 3, "Accesso"},  // 0 follows CurrentLanguage
        LookupCase{"Login", 0, 1, "Anmeldung"},
        // A text the catalogue lacks is the translation files' text of the key, in the language.
        LookupCase{"Passwort", 2, 1, "Mot de passe"},
        // Only German, French and Italian, whatever else the file holds.
        LookupCase{"Login", 4, 1, ""}, LookupCase{"Login", 0, 0, ""},
        LookupCase{"login", 1, 1, ""},  // keys are case-sensitive
        LookupCase{"Log", 1, 1, ""},    // and compared as a whole
        LookupCase{"Unbekannt", 1, 1, ""},
        LookupCase{"btnJa", 1, 1, "&Ja"},  // first of duplicate entries, across elements too
        LookupCase{"btnJa", 2, 1, "&Oui"},
        LookupCase{"Sie müssen Ihr Kennwort ändern", 1, 1, "Sie müssen Ihr Kennwort ändern"},
        LookupCase{"l'apostrophe", 2, 1, "avec apostrophe"},
        LookupCase{"a\"b", 1, 1, ""},  // a key with a double quote never matches
        // A key crafted to widen the expression selects nothing.
        LookupCase{"x\"] | /Kuvero/elements[@name=\"Login", 1, 1, ""},
        LookupCase{"x' or '1'='1", 1, 1, ""}, LookupCase{"Markup", 1, 1, "Teil fett Ende & mehr"}));

TEST_F(CatalogueTest, PrefersInstallFolderAndFallsBackToDatabaseFolder) {
    writeFile("Daten/SprachWahl.xml", single("Probe", "aus Datenordner"));
    EXPECT_EQ(CatalogueText("Probe"), "aus Datenordner");

    ResetCatalogue();
    writeFile("Kuvero/SprachWahl.xml", single("Probe", "aus Installationsordner"));
    EXPECT_EQ(CatalogueText("Probe"), "aus Installationsordner");
}

TEST_F(CatalogueTest, FindsFileWhateverItsLetterCase) {
    writeFile("Daten/sprachwahl.xml", single("Probe", "klein geschrieben"));
    EXPECT_EQ(CatalogueText("Probe"), "klein geschrieben");
}

TEST_F(CatalogueTest, BadInstallFileFallsBackToDatabaseFolder) {
    writeFile("Kuvero/SprachWahl.xml", "<Kuvero><elements name=\"Login\">");
    writeFile("Daten/SprachWahl.xml", single("Probe", "gut"));
    EXPECT_EQ(CatalogueText("Probe"), "gut");
}

// A key that is not one of the family's (here "Probe") has no text in the translation files.
TEST_F(CatalogueTest, MissingOrBrokenFileIsRetriedAtNextLookup) {
    EXPECT_EQ(CatalogueText("Probe"), "");
    EXPECT_EQ(CatalogueText("Login"), "Anmeldung");
    EXPECT_EQ(CatalogueText("btnNein", 3), "No");

    writeFile("Kuvero/SprachWahl.xml", "<Kuvero><elements name=\"Login\"><element sprache=\"1\">");
    EXPECT_EQ(CatalogueText("Probe"), "");
    writeFile("Kuvero/SprachWahl.xml", QByteArray());
    EXPECT_EQ(CatalogueText("Probe"), "");

    writeFile("Kuvero/SprachWahl.xml", single("Probe", "jetzt da"));
    EXPECT_EQ(CatalogueText("Probe"), "jetzt da");
}

TEST_F(CatalogueTest, LoadedFileIsKeptForTheProcess) {
    writeFile("Kuvero/SprachWahl.xml", single("Probe", "erste Fassung"));
    EXPECT_EQ(CatalogueText("Probe"), "erste Fassung");

    writeFile("Kuvero/SprachWahl.xml", single("Probe", "zweite Fassung"));
    QFile::remove(path("Kuvero/SprachWahl.xml"));
    App().InstallFolder.clear();
    EXPECT_EQ(CatalogueText("Probe"), "erste Fassung");

    ResetCatalogue();
    EXPECT_EQ(CatalogueText("Probe"), "");
}

TEST_F(CatalogueTest, WrongRootOrStructureGivesEmptyText) {
    writeFile("Kuvero/SprachWahl.xml",
              "<Andere><elements name=\"Login\"><element sprache=\"1\">x</element></elements>"
              "</Andere>");
    EXPECT_EQ(CatalogueText("Probe"), "");
}

TEST_F(CatalogueTest, ReadsLatin1DeclaredFile) {
    writeFile("Kuvero/SprachWahl.xml",
              QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>") +
                  QString::fromUtf8(single("Passwort", "Passwort bestätigen")).toLatin1());
    EXPECT_EQ(CatalogueText("Passwort"), QString::fromUtf8("Passwort bestätigen"));
}

// pugixml knows ISO-8859-1 by name but not Windows-1252; its bytes 0x80..0x9F differ from
// Latin-1 (here the euro sign and the typographic quotes).
TEST_F(CatalogueTest, ReadsWindows1252DeclaredFile) {
    const QString text = QString::fromUtf8("Geb\u00fchr \u20ac \u201eJa\u201c");
    for (const char* name : {"windows-1252", "Windows-1252", "cp1252"}) {
        SCOPED_TRACE(name);
        ResetCatalogue();
        QByteArray bytes = QByteArray("<?xml version=\"1.0\" encoding=\"") + name + "\"?>" +
                           single("Passwort", "@");
        bytes.replace("@", "Geb\xFChr \x80 \x84Ja\x93");
        writeFile("Kuvero/SprachWahl.xml", bytes);
        EXPECT_EQ(CatalogueText("Passwort"), text);
    }
}

}  // namespace
}  // namespace kv
