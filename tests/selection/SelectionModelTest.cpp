/*
 * Exercises the selection model's year, program and canton logic against a temporary installation
 * and real SQLite product databases. RecordingView stands in for the window: it records every year
 * row and canton slot it is asked to render. It also fills the model's year captions the way the
 * window does, so model calls that rebuild the list see real tags. The fixture fixes today's date
 * so the year lists are stable. Helpers create program files under inst/PGMS and databases built
 * from the schema file plus test rows.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <vector>

#include "base/AppState.h"
#include "common/TestSupport.h"
#include "selection/SelectionModel.h"
#include "settings/ModRegistry.h"

namespace kv {
namespace {

// The window as the model sees it: records what it is asked to draw and fills the year rows as
// the real window does.
struct RecordingView final : SelectionView {
    explicit RecordingView(SelectionModel& m) : model(m) {}
    // Only the row and state are kept; the third argument is ignored.
    void RenderYearRow(int row, PointerState state, bool) override {
        yearRows.push_back({row, state});
    }
    void RenderCanton(int slot, PointerState state) override { cantons.push_back({slot, state}); }
    void BuildYearListAndCaptions() override {
        ++builds;
        // Each row's position is row % kRowsPerList, so rows at the same position in each list
        // show the same year. Rows past the listed years get an empty tag.
        const QList<int> years = ListedYears(model.currentYear());
        for (int row = 0; row < kYearRows; ++row) {
            const int i = row % kRowsPerList;
            model.yearTag[row] = i < years.size() ? QString::number(years[i]) : QString();
        }
    }
    void Check_migration_Status() override { ++migrationChecks; }

    SelectionModel& model;
    std::vector<std::pair<int, PointerState>> yearRows;
    std::vector<std::pair<int, PointerState>> cantons;
    int builds = 0;
    int migrationChecks = 0;
};

// The 26 codes in alphabetical order, which is also the order expected back from the product
// tables.
const QStringList kCodes{"AG", "AI", "AR", "BE", "BL", "BS", "FR", "GE", "GL",
                         "GR", "JU", "LU", "NE", "NW", "OW", "SG", "SH", "SO",
                         "SZ", "TG", "TI", "UR", "VD", "VS", "ZG", "ZH"};

class SelectionModelTest : public test::KvTest {
  protected:
    void SetUp() override {
        KvTest::SetUp();
        App().ProductKey = QStringLiteral("SOFTWARE\\Corvana\\Kuvero");
        App().CurrentMode = QStringLiteral("N");
        App().InstallFolder = path(QStringLiteral("inst")) + QStringLiteral("\\");
        App().DatabaseFolder = path(QStringLiteral("db")) + QStringLiteral("\\");
        // A fixed today makes every year list below start at 2026.
        model.today = [] { return QDate(2026, 12, 16); };
    }

    void program(const QString& name) { writeFile(QStringLiteral("inst/PGMS/") + name, "MZ"); }

    // A product database made the way the installation makes it: the schema file, then rows.
    void database(const QString& name, const QString& rows) {
        QFile schema(QStringLiteral(KUVERO_SOURCE_DIR "/db/product-schema.sql"));
        ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
        const QString file = writeFile(QStringLiteral("db/") + name, {});
        // Removing the file that writeFile made means sqlite3_open starts an empty database.
        QFile::remove(file);
        sqlite3* db = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open(file.toUtf8().constData(), &db));
        // Schema and rows run as one script, so the rows may use any table the schema defines.
        const QByteArray script = schema.readAll() + rows.toUtf8();
        char* error = nullptr;
        const int rc = sqlite3_exec(db, script.constData(), nullptr, nullptr, &error);
        const QString message = QString::fromUtf8(error ? error : "");
        // The error text is copied before sqlite3_free, and the handle is closed before asserting,
        // so a failing script still closes the database. An ASSERT here ends only this helper.
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(SQLITE_OK, rc) << message.toStdString();
    }

    static QString kantonRows(const QStringList& codes) {
        QString sql;
        for (const QString& code : codes)
            sql += QStringLiteral("INSERT INTO Kanton (KantonBez) VALUES ('%1');\n").arg(code);
        return sql;
    }

    SelectionModel model;
    // view is declared after model, which it references, so model is constructed first.
    RecordingView view{model};
};

TEST(SelectionModelPaths, ProgramYearDigitsAndProgramPath) {
    // The digits are the year minus 1999 as two digits: 2010 - 1999 = 11, 1999 gives 00 and 2098
    // gives 99. Year 0 is expected to give 01.
    const std::vector<std::pair<int, QString>> cases{{2010, "11"}, {2009, "10"}, {2002, "03"},
                                                     {1999, "00"}, {2098, "99"}, {0, "01"}};
    for (const auto& [year, digits] : cases) EXPECT_EQ(digits, ProgramYearDigits(year)) << year;
    ResetApp();
    App().InstallFolder = QStringLiteral("C:\\Kuvero\\");
    // The program path is the install folder, then PGMS, then TAX + mode + canton + year digits +
    // .exe.
    EXPECT_EQ(QStringLiteral("C:\\Kuvero\\PGMS\\TAXNZH11.exe"),
              CantonProgramPath(2010, QStringLiteral("N"), QStringLiteral("ZH")));
}

TEST(SelectionModelPaths, CantonCodesAreTwoCapitalLetters) {
    // Exactly two ASCII capital letters pass. FL shows that a code outside the listed cantons is
    // allowed.
    for (const QString& good : {QStringLiteral("ZH"), QStringLiteral("FL"), QStringLiteral("AA")})
        EXPECT_TRUE(CantonCode::FromText(good).has_value()) << good.toStdString();
    for (const QString& bad : {QString(), QStringLiteral("Z"), QStringLiteral("zh"),
                               QStringLiteral("ZHX"), QStringLiteral("Z1"), QStringLiteral(".."),
                               QStringLiteral("\\Z"), QString::fromUtf8("ÄB")})
        EXPECT_FALSE(CantonCode::IsValid(bad)) << bad.toStdString();
}

TEST(SelectionModelPaths, YearListsRunFromThisYearDownTo2002AtMostEleven) {
    // The list runs down from the given year, stops at 2002 and holds at most eleven years. So
    // 2026 ends at 2016, and 2001 gives no years.
    EXPECT_EQ(QList<int>({2011, 2010, 2009, 2008, 2007, 2006, 2005, 2004, 2003, 2002}),
              ListedYears(2011));
    EXPECT_EQ(11, ListedYears(2026).size());
    EXPECT_EQ(2016, ListedYears(2026).last());
    EXPECT_EQ(QList<int>({2002}), ListedYears(2002));
    EXPECT_TRUE(ListedYears(2001).isEmpty());
}

TEST_F(SelectionModelTest, BitmapFolderFallsBackToTheYearsFolder) {
    const QString inst = App().InstallFolder;
    // With no bitmap folder present, 2009 uses Tax_Bmps plus its digits 10, while 2002 uses plain
    // Tax_Bmps.
    EXPECT_EQ(inst + "Tax_Bmps10\\", ChooseBitmapFolder(inst, "2009"));
    EXPECT_EQ(inst + "Tax_Bmps\\", ChooseBitmapFolder(inst, "2002"));
    writeFile("inst/taxbmps/ZH.ico", "x");  // found in any letter case
    // Once a TaxBmps folder holds an icon, it is chosen over the year's folder.
    EXPECT_EQ(inst + "TaxBmps\\", ChooseBitmapFolder(inst, "2009"));
}

TEST_F(SelectionModelTest, NewestInstalledYearIsTheNewestWithAnyCanton) {
    // With no program installed, the given current year comes back.
    EXPECT_EQ(2026, NewestInstalledYear(App().InstallFolder, "N", 2026));
    program("TAXNZH11.exe");
    program("TAXNBE09.exe");
    program("TAXJAG13.exe");
    program("TAXNZH15.txt");  // not a program
    // TAXNZH11 is the newest N program, and 11 gives 2010. The J program's 13 gives 2012 for mode
    // J. The .txt file is not counted.
    EXPECT_EQ(2010, NewestInstalledYear(App().InstallFolder, "N", 2026));
    EXPECT_EQ(2012, NewestInstalledYear(App().InstallFolder, "J", 2026));
}

TEST_F(SelectionModelTest, RememberedYearIsKeptOrFound) {
    program("TAXNZH11.exe");
    const std::vector<std::pair<QString, QString>> cases{
        {"", "2010"}, {"2008", "2008"}, {"1999", "1999"}, {"kein Jahr", "2010"}};
    for (const auto& [remembered, expected] : cases) {
        App().LastYear = remembered;
        model.ChooseRememberedYear();
        EXPECT_EQ(expected, App().LastYear) << remembered.toStdString();
    }
}

TEST_F(SelectionModelTest, ProductDatabaseFollowsTheMode) {
    // With no database file the path is empty.
    EXPECT_TRUE(ProductDatabasePath(App().DatabaseFolder, "N").isEmpty());
    database("KuveroJur.mdb", {});
    // Mode N falls back to the Jur database until its own file exists. Mode J keeps using the Jur
    // file.
    EXPECT_EQ(App().DatabaseFolder + "KuveroJur.mdb",
              ProductDatabasePath(App().DatabaseFolder, "N"));
    database("Kuvero.mdb", {});
    EXPECT_EQ(App().DatabaseFolder + "Kuvero.mdb", ProductDatabasePath(App().DatabaseFolder, "N"));
    EXPECT_EQ(App().DatabaseFolder + "KuveroJur.mdb",
              ProductDatabasePath(App().DatabaseFolder, "J"));
}

TEST_F(SelectionModelTest, TablesKeepOnlyValidCodesAndKnownLanguages) {
    QStringList codes = kCodes;
    codes << "FL"
          << "zz"
          << "X"
          << "A1"
          << "../"
          << "ZZ";
    database("Kuvero.mdb",
             kantonRows(codes) +
                 "INSERT INTO Kanton (KantonBez) VALUES (NULL);\n"
                 "INSERT INTO Sprache VALUES (1, 'Deutsch'), (4, 'English'), (2, 'Français'), "
                 "(3, 'Italiano');\n");
    const ProductTables tables = ReadProductTables(App().DatabaseFolder, "N");
    EXPECT_EQ(kCodes, tables.cantonCodes);  // at most 26 slots; "ZZ" finds no place
    ASSERT_EQ(3, tables.languages.size());
    EXPECT_EQ(QString::fromUtf8("Français"), tables.languages[1].name);
    EXPECT_EQ(2, tables.languages[1].id);
}

TEST_F(SelectionModelTest, FewerCantonsLeaveTheLastSlotsEmpty) {
    // The lower-case ag is rejected. BE and ZH fill slots 0 and 1 in alphabetical order, and slot
    // 2 stays empty.
    database("Kuvero.mdb", kantonRows({"ZH", "BE", "ag"}));
    model.LoadProductTables();
    EXPECT_EQ("BE", model.slotTag[0]);
    EXPECT_EQ("ZH", model.slotTag[1]);
    EXPECT_TRUE(model.slotTag[2].isEmpty());
    // TAXN11.exe is what mode N, an empty code and 2010 would name. An empty slot still reports no
    // program.
    program("TAXN11.exe");  // what an empty code would name
    model.selectJahr = 2010;
    EXPECT_FALSE(model.ProgramPresent(2));
}

TEST_F(SelectionModelTest, RememberedYearMarksItsRowInTheModesList) {
    struct Case {
        QString mode, year;
        int row;
    };
    // Counting down from 2026, N rows start at 0 and J rows at 11. So N 2020 is row 6 and J 2020
    // is row 17 = 11 + 6. 2010 lies below the list, which gives -1 and no row drawn.
    for (const Case& c : {Case{"N", "2026", 0}, Case{"N", "2020", 6}, Case{"J", "2020", 17},
                          Case{"N", "2010", -1}}) {
        App().CurrentMode = c.mode;
        App().LastYear = c.year;
        model.ResetPointerIndices();
        model.ChooseYearAndBitmapFolder();
        view.yearRows.clear();
        // A listed year is drawn once as Pressed. selectJahr takes the remembered year even when
        // that year is not listed.
        model.MarkRememberedYear(view);
        EXPECT_EQ(c.row, model.selectJahrID) << c.mode.toStdString() << c.year.toStdString();
        EXPECT_EQ(c.year.toInt(), model.selectJahr);
        if (c.row >= 0) {
            ASSERT_EQ(1u, view.yearRows.size());
            EXPECT_EQ(std::make_pair(c.row, PointerState::Pressed), view.yearRows[0]);
        } else {
            EXPECT_TRUE(view.yearRows.empty());
        }
    }
}

TEST_F(SelectionModelTest, RefreshNeedsIconAndProgramForInstalled) {
    App().BitmapFolder = App().InstallFolder + "TaxBmps\\";
    model.slotTag[0] = "AG";
    model.slotTag[1] = "AI";
    model.slotTag[2] = "AR";
    model.selectJahr = 2010;
    writeFile("inst/TaxBmps/AG.ico", "i");
    writeFile("inst/TaxBmps/AI.ico", "i");
    program("TAXNAG11.exe");
    // AR has a program but no icon; AI has an icon but no program.
    program("TAXNAR11.exe");  // no icon
    int located = 0;
    model.relocateInstallation = [&] { ++located; };
    // Installed needs both the icon and the program, while ProgramPresent asks only for the
    // program.
    model.RefreshSelectionModel(view);
    EXPECT_EQ(1, located);
    EXPECT_TRUE(model.CantonInstalled[0]);
    EXPECT_FALSE(model.CantonInstalled[1]);
    EXPECT_FALSE(model.CantonInstalled[2]);
    EXPECT_TRUE(model.ProgramPresent(2));
    // There is one render per slot, 27 calls ending with slot 26 in Normal state, plus one
    // relocation and one migration check for the refresh.
    ASSERT_EQ(27u, view.cantons.size());
    EXPECT_EQ(std::make_pair(26, PointerState::Normal), view.cantons.back());
    EXPECT_EQ(1, view.migrationChecks);
}

TEST_F(SelectionModelTest, YearPickSwitchesModeAndRemembersTheYear) {
    view.BuildYearListAndCaptions();
    // Row 13 is the third row of the J list: 2026, 2025, 2024.
    model.PickYear(13, view);  // juristic persons, third year
    EXPECT_EQ("J", App().CurrentMode);
    EXPECT_EQ("2024", App().LastYear);
    EXPECT_EQ(2024, model.selectJahr);
    // The year is stored only under the picked mode's key; the "-" default shows that Jahr_N is
    // untouched.
    EXPECT_EQ("2024", ReadUserSetting(App().ProductKey, "Jahr_J", "-"));
    EXPECT_EQ("-", ReadUserSetting(App().ProductKey, "Jahr_N", "-"));
    // One build comes from the test's own call and one from the pick.
    EXPECT_EQ(2, view.builds);
    EXPECT_EQ(1, view.migrationChecks);

    model.PickYear(1, view);
    EXPECT_EQ("N", App().CurrentMode);
    // Row 1 is the second year of the N list, 2025, and it switches the mode back.
    EXPECT_EQ("2025", ReadUserSetting(App().ProductKey, "Jahr_N", "-"));
}

TEST_F(SelectionModelTest, TimerRebuildsOnlyWhenAProgramAppears) {
    App().BitmapFolder = App().InstallFolder + "TaxBmps\\";
    model.slotTag[25] = "ZH";
    model.selectJahr = 2010;
    writeFile("inst/TaxBmps/ZH.ico", "i");
    model.RefreshSelectionModel(view);
    // Nothing has changed since the refresh, so the tick returns false and skips the rebuild.
    EXPECT_FALSE(model.Timer1Tick(view));
    EXPECT_EQ(0, view.builds);

    program("TAXNZH11.exe");
    // The new program, with its icon present, changes ZH's state. The tick rebuilds once, and the
    // next tick is quiet again.
    EXPECT_TRUE(model.Timer1Tick(view));
    EXPECT_EQ(1, view.builds);
    EXPECT_TRUE(model.CantonInstalled[25]);
    EXPECT_FALSE(model.Timer1Tick(view));

    // A program without its icon never counts as installed, so every tick rebuilds.
    model.slotTag[24] = "ZG";
    program("TAXNZG11.exe");
    EXPECT_TRUE(model.Timer1Tick(view));
    EXPECT_TRUE(model.Timer1Tick(view));
    EXPECT_FALSE(model.CantonInstalled[24]);
}

// The watch finds a program installed meanwhile at its next tick, also when the folder's listing
// is kept between ticks; until then a redraw uses the answers of the last test.
TEST_F(SelectionModelTest, AProgramInstalledMeanwhileShowsAtTheNextTick) {
    App().BitmapFolder = App().InstallFolder + "TaxBmps\\";
    model.slotTag[0] = "AG";
    model.slotTag[25] = "ZH";
    model.selectJahr = 2010;
    writeFile("inst/TaxBmps/AG.ico", "i");
    writeFile("inst/TaxBmps/ZH.ico", "i");
    program("TAXNAG11.exe");
    // The folder times are set back so that the later additions can leave the modification times
    // unchanged.
    for (const char* folder : {"inst/PGMS", "inst/TaxBmps", "inst"}) setTimeBack(folder);
    model.RefreshSelectionModel(view);
    EXPECT_FALSE(model.Timer1Tick(view));
    EXPECT_TRUE(model.ProgramPresent(0));

    program("TAXNZH11.exe");
    setTimeBack("inst/PGMS");  // the same time as before: only the change time tells
    // Before the tick, ProgramPresent still gives the kept answer.
    EXPECT_FALSE(model.ProgramPresent(25));
    // The tick looks at the folder again and finds the new program.
    EXPECT_TRUE(model.Timer1Tick(view));
    EXPECT_TRUE(model.CantonInstalled[25]);
    EXPECT_TRUE(model.ProgramPresent(25));

    // Another year is another program: tested afresh, not taken from the kept answer.
    model.selectJahr = 2011;
    // No TAXNZH12.exe exists.
    EXPECT_FALSE(model.ProgramPresent(25));
}

}  // namespace
}  // namespace kv
