/*
 * Tests the building of the web update address and its hand-off to the browser. Each test lays out
 * an installation: PE fixtures under PGMS, formset.ini files beside them, and a Versionsinfo table
 * in the product database. It then checks the query that WebUpdateUrl, BuildUpdateQuery and
 * BuildKlvParameter make from that installation, or the message StartWebUpdate shows first.
 * ReadIniValue, which reads the formset version, gets its own case table.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QFile>

#include "selection/LaunchTestSupport.h"
#include "settings/ModRegistry.h"
#include "update/WebUpdate.h"

namespace kv {
namespace {

class WebUpdateTest : public test::LaunchInstallationTest {
  protected:
    void SetUp() override {
        LaunchInstallationTest::SetUp();
        // The host of every expected address comes from this value.
        RegWriteValue(RegRoot::LocalMachine, App().ProductKey, QStringLiteral("ProductWebServer"),
                      QStringLiteral("https://update.example"));
        // The expected addresses carry Jahr=2010 and the 2010 row of Versionsinfo, one year after
        // this value.
        App().LastYear = QStringLiteral("2009");
    }
    void install(const char* fixture, const QString& name) const {
        const QString target = path(QStringLiteral("Kuvero Install/PGMS/") + name);
        QFile::copy(QStringLiteral(KUVERO_PE_FIXTURES "/") + QLatin1String(fixture), target);
    }
    // The natural-persons database with a Versionsinfo table.
    void writeVersionsinfo(const QList<std::tuple<QString, int, QString>>& rows) const {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path("db/Kuvero.mdb")).constData(), &db),
                  SQLITE_OK);
        // The table is created fresh in each test, so rows from another test never show.
        QByteArray sql = "CREATE TABLE Versionsinfo (Kanton TEXT, Jahr INTEGER, Version TEXT);";
        for (const auto& [kanton, jahr, version] : rows) {
            sql += "INSERT INTO Versionsinfo VALUES ('" + kanton.toUtf8() + "', " +
                   QByteArray::number(jahr) + ", '" + version.toUtf8() + "');";
        }
        EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
};

TEST_F(WebUpdateTest, DescribesTheInstallationInTheAddress) {
    install("pe32_1.5.0.3.exe", QStringLiteral("TAXNAG10.EXE"));
    // A lower-case name is found as well, while TAXNBE10.EXE below lies outside PGMS and adds no
    // BE part.
    install("pe64_1.5.9.2.exe", QStringLiteral("taxnzh10.exe"));
    writeFile(QStringLiteral("Kuvero Install/ZH/Bmp10/formset.ini"), "[formset]\r\nversion=B\r\n");
    writeFile(QStringLiteral("Kuvero Install/TAXNBE10.EXE"), "in the wrong folder");
    writeVersionsinfo({{"KLV", 2010, "3.1"}, {"KLV", 2009, "2.9"}, {"ZH", 2010, "9"}});

    const QString base = QStringLiteral(
        "https://update.example/redirect/"
        "webupdate.asp?Jahr=2010&NJ=N&AG=D1.5.3.A&ZH=D1.5.2.B&lang=de");
    // Without EKL10.TAX the KLV part reads "keine"; once the file exists it takes the version of
    // the program year's row.
    EXPECT_EQ(WebUpdateUrl(), base + QStringLiteral("&KLV=keine"));
    writeFile(QStringLiteral("Kuvero Install/EKL10.TAX"), "");
    EXPECT_EQ(WebUpdateUrl(), base + QStringLiteral("&KLV=3.1"));

    // No row for the program year: no KLV part at all.
    App().LastYear = QStringLiteral("2011");
    EXPECT_EQ(BuildKlvParameter(), QString());
}

TEST_F(WebUpdateTest, FollowsTheNumberedCantonOrderAndTheMode) {
    for (const char* code : {"FL", "ZH", "SG", "SH"}) {
        install("pe32_1.5.0.3.exe",
                QStringLiteral("TAXN%1%2.EXE").arg(QLatin1String(code), QStringLiteral("10")));
        install("pe32_1.5.0.3.exe",
                QStringLiteral("TAXJ%1%2.EXE").arg(QLatin1String(code), QStringLiteral("10")));
    }
    writeFile(QStringLiteral("Kuvero Install/ZH/Bmp10_jur/formset.ini"), "[formset]\nversion=J1\n");
    writeFile(QStringLiteral("Kuvero Install/ZH/Bmp10/formset.ini"), "[formset]\nversion=N1\n");
    writeVersionsinfo({{"KLV", 2010, "3.1"}});
    App().CurrentLanguage = 3;
    // The programs are installed as FL, ZH, SG, SH, yet the query lists them as SH, SG, ZH, FL. In
    // mode N, ZH's suffix comes from Bmp10.
    EXPECT_EQ(
        BuildUpdateQuery(),
        QStringLiteral("NJ=N&SH=D1.5.3.A&SG=D1.5.3.A&ZH=D1.5.3.N1&FL=D1.5.3.A&lang=it&KLV=keine"));

    App().CurrentMode = QStringLiteral("J");
    App().CurrentLanguage = 0;
    // Mode J reads Bmp10_jur instead. With language 0 the query has neither a lang part nor a KLV
    // part.
    EXPECT_EQ(BuildUpdateQuery(),
              QStringLiteral("NJ=J&SH=D1.5.3.A&SG=D1.5.3.A&ZH=D1.5.3.J1&FL=D1.5.3.A"));
}

TEST_F(WebUpdateTest, OddValuesArePercentEncodedAndDatabaseTroubleLeavesKlvOut) {
    install("pe32_1.5.0.3.exe", QStringLiteral("TAXNAG10.EXE"));
    writeFile(QStringLiteral("Kuvero Install/AG/Bmp10/formset.ini"),
              "[formset]\nversion=1 & x=2#\n");
    writeFile(QStringLiteral("db/Kuvero.mdb"), "this is no database");
    // Space, ampersand, equals sign and hash are encoded as %20, %26, %3D and %23. A file that is
    // no database drops the KLV part without failing the query.
    EXPECT_EQ(BuildUpdateQuery(), QStringLiteral("NJ=N&AG=D1.5.3.1%20%26%20x%3D2%23&lang=de"));
    QFile::remove(path("db/Kuvero.mdb"));
    EXPECT_EQ(BuildKlvParameter(), QString());
}

TEST_F(WebUpdateTest, ReadIniValueFollowsTheWindowsReader) {
    const QString ini = writeFile(
        QStringLiteral("formset.ini"),
        "; comment\n[Other]\nversion=other\n[ FormSet ]\n"
        "  Version =  7.1  \nVERSION=second\nempty=\nquoted=\"q v\"\nsingle='7.2'\nmixed='7.3\"\n"
        "lone='\ninner=7.'4'\nlong=" +
            QByteArray(200, 'x') + "\n[formset]\nextra=later section\n");
    // The cases show the rules. Section names and keys are trimmed and matched without regard to
    // case, and the first key of a name wins. Only a matching pair of quotes is removed. Values
    // are cut to 127 characters. A missing key or section gives the default.
    const struct {
        const char* key;
        const char* section;
        QString expected;
    } cases[] = {
        {"version", "formset", "7.1"},
        {"VERSION", "FORMSET", "7.1"},
        {"quoted", "formset", "q v"},
        {"single", "formset", "7.2"},  // single quotes come off like double ones
        {"mixed", "formset", "'7.3\""},
        {"lone", "formset", "'"},
        {"inner", "formset", "7.'4'"},
        {"empty", "formset", ""},
        {"long", "formset", QString(127, QLatin1Char('x'))},
        {"missing", "formset", "A"},
        {"version", "nosection", "A"},
        {"extra", "formset", "A"},  // only the first section of a name is read
        {"version", "other", "other"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            ReadIniValue(QLatin1String(c.key), QLatin1String(c.section), QStringLiteral("A"), ini),
            c.expected)
            << c.key << " in " << c.section;
    }
    EXPECT_EQ(ReadIniValue("version", "formset", "A", path("missing.ini")), QStringLiteral("A"));
}

TEST_F(WebUpdateTest, AsksBeforeHandingTheAddressToTheBrowser) {
    const QString expectedText = QStringLiteral(
        "Kuvero wird jetzt geschlossen, um mit der Aktualisierung zu beginnen.\r\n\r\nFalls Sie "
        "Kuvero im Netzwerk verwenden, stellen Sie bitte sicher, dass keine weiteren Benutzer "
        "aktiv sind. ");
    // The first answer is Cancel: the dialog is shown, StartWebUpdate returns false and the
    // browser opener writes nothing.
    ui.answers = {2};  // Cancel
    EXPECT_FALSE(StartWebUpdate());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, expectedText);
    EXPECT_EQ(ui.messages[0].style, 65);
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("Webupdate"));
    EXPECT_EQ(window.unhookCalls, 1);
    EXPECT_TRUE(lines(QStringLiteral("opened.txt")).isEmpty());

    ui.answers = {1};
    EXPECT_TRUE(StartWebUpdate());
    // The opener may write its line after StartWebUpdate returns, so the test waits for the line
    // rather than reading it once.
    EXPECT_EQ(awaitLines(QStringLiteral("opened.txt")),
              QStringList{QStringLiteral(
                  "https://update.example/redirect/webupdate.asp?Jahr=2010&NJ=N&lang=de")});
}

}  // namespace
}  // namespace kv
