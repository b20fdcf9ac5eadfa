// The demo installation that scripts/make-demo writes, and its stand-ins for the exporter and
// the canton programs, run as the real programs do: as child processes on real files. (The
// folder is a _gui one because that test executable links the whole program, whose settings
// store reads the demo's registry files here.)
#include <sqlite3.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <pugixml.hpp>

#include "common/TestSupport.h"
#include "settings/ModRegistry.h"

namespace kv::test {
namespace {

// Result of one child process. exitCode stays -1, with out and err empty, when the process timed
// out or did not exit normally.
struct ProcessResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program to its end with the given environment, waiting at most 600000 ms. On a timeout or
// a crash the process is killed and reaped, and the default result with exitCode -1 is returned,
// so the callers' exit-code checks fail instead of hanging. Output is read only after the process
// has finished and is decoded as UTF-8.
ProcessResult RunProgram(
    const QString& program, const QStringList& arguments,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProcessResult run;
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The installation with the Linux demo programs, which these tests run directly.
ProcessResult MakeDemo(const QString& folder, QStringList options = {}) {
    // The fixed options come after the caller's, so the target folder is always the last argument.
    options << QStringLiteral("--native") << QStringLiteral("--build-dir")
            << QStringLiteral(KUVERO_BUILD_DIR) << folder;
    return RunProgram(QStringLiteral(KUVERO_SOURCE_DIR "/scripts/make-demo"), options);
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    // An unreadable or missing file gives an empty array, which compares equal to empty output.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool IsExecutableFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// Tax year and its two-digit program year, the newest first: the demo stays fresh.
QList<QPair<int, QString>> DemoYears() {
    // Starts at the tax year before the current one and steps back until three pairs exist. The
    // program year is the tax year plus one, modulo 100, padded to two digits: a tax year ending
    // in 08 gives "09", and one ending in 99 gives "00".
    QList<QPair<int, QString>> years;
    for (int taxYear = QDate::currentDate().year() - 1; years.size() < 3; --taxYear) {
        years.append({taxYear, QStringLiteral("%1").arg((taxYear + 1) % 100, 2, 10, QChar(u'0'))});
    }
    return years;
}

// Returns the first column of every row as text. If the read-only open or the prepare fails, the
// list is empty.
QStringList Column(const QString& database, const char* query) {
    QStringList values;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, query, -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                values << QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
            }
        }
        // sqlite3_finalize is a no-op on a null statement, so it runs whether or not prepare
        // succeeded.
        sqlite3_finalize(statement);
    }
    // Closing happens outside the success branch because sqlite3_open_v2 can hand back a handle
    // even when the open fails; sqlite3_close on null is a no-op.
    sqlite3_close(db);
    return values;
}

void Execute(const QString& database, const char* sql) {
    sqlite3* db = nullptr;
    // ASSERT_EQ in a void helper returns only from this helper, not from the calling test. The
    // test goes on and fails at its later checks.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(database).constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The keys the demo catalogue must hold, each once per language. The catalogue test also requires
// exactly this many elements entries, so any key the demo adds must be listed here as well.
const QStringList kCatalogueKeys = {"msgGesperrt",
                                    "Meldung nicht mehr anzeigen",
                                    "btnAbbrechen",
                                    "btnAbbruch",
                                    "btnWiederholen",
                                    "btnIgnorieren",
                                    "btnJa",
                                    "btnNein",
                                    "btnJaAlle",
                                    "btnNeinAlle",
                                    "btnSendeBericht",
                                    "msgReperatur",
                                    "Login",
                                    "Benutzername",
                                    "Passwort",
                                    "Altes Passwort",
                                    "Neues Passwort",
                                    "Sie haben nicht das richtige Password eingegeben!",
                                    "Anzahl der verbleibenden Versuche:",
                                    "Sie müssen einen Benutzernamen eingeben",
                                    "Es sind nur Kennwörter mit mindestens 6 Zeichen zugelassen",
                                    "Sie müssen Ihr Kennwort ändern",
                                    "Es gibt keinen Benutzer mit dem Namen",
                                    "Das Benutzerkonto wurde deaktiviert.",
                                    "Das Benutzerkonto wurde gesperrt.",
                                    "Falsches Passwort",
                                    "Passwort bestätigen",
                                    "Passwort erneut eingeben",
                                    "AchtungPasswort!",
                                    "Datei nicht gefunden",
                                    "NotAvailable"};

// One demo installation with every option, made once for all tests of the suite: under ctest
// once for the whole run by the setup test demo_gui.make_demo, which names it in
// KUVERO_TEST_DEMO and keeps what make-demo printed beside it; else by the test program itself.
class DemoInstallationTest : public KvTest {
  protected:
    // With KUVERO_TEST_DEMO set, the shared installation is reused and its printed output is read
    // from "<folder>.printed". The exit code is 0 only when that file has content, and err is
    // filled in beforehand so SetUp's assertion explains a missing installation. Otherwise a
    // private installation is made in a temporary folder whose name holds a space, which the
    // quoting checks below depend on.
    static void SetUpTestSuite() {
        const QString shared = qEnvironmentVariable("KUVERO_TEST_DEMO");
        if (!shared.isEmpty()) {
            demo_ = shared;
            made_.out = QString::fromUtf8(ReadAll(shared + QStringLiteral(".printed")));
            made_.exitCode = made_.out.isEmpty() ? -1 : 0;
            made_.err = QStringLiteral("the setup test demo_gui.make_demo made no installation");
            return;
        }
        suiteDir_ = new QTemporaryDir;
        demo_ = suiteDir_->filePath(QStringLiteral("demo with blank"));
        made_ = MakeDemo(demo_, {QStringLiteral("--multi-user"), QStringLiteral("--migration")});
    }
    // suiteDir_ is set only for a private installation. Deleting it removes that installation; a
    // shared one is left untouched.
    static void TearDownTestSuite() {
        delete suiteDir_;
        suiteDir_ = nullptr;
    }
    void SetUp() override {
        KvTest::SetUp();
        // Each test stops at once when the installation could not be made, instead of failing on
        // missing files.
        ASSERT_EQ(made_.exitCode, 0) << made_.err.toStdString();
    }

    static QString demo(const QString& name) { return demo_ + u'/' + name; }

    // The environment the demo's programs get from the start program.
    static QProcessEnvironment DemoEnvironment() {
        // Starts from the test's own environment and points the registry, common data and
        // documents locations into the installation. KUVERO_COMMAND_LINE is removed so that a
        // value set for the test run does not reach the child programs.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KUVERO_MACHINE_REGISTRY"), demo("machine.reg"));
        environment.insert(QStringLiteral("KUVERO_USER_REGISTRY"), demo("user.reg"));
        environment.insert(QStringLiteral("KUVERO_COMMON_APPDATA"), demo("common"));
        environment.insert(QStringLiteral("KUVERO_DOCUMENTS"), demo("documents"));
        environment.insert(QStringLiteral("KUVERO_DEMO_EXPORT_SECONDS"), QStringLiteral("0"));
        environment.remove(QStringLiteral("KUVERO_COMMAND_LINE"));
        return environment;
    }

    // Static members shared by all tests of the suite and set up once in SetUpTestSuite.
    static inline QTemporaryDir* suiteDir_ = nullptr;
    static inline QString demo_;
    static inline ProcessResult made_;
};

TEST_F(DemoInstallationTest, PrintsTheEnvironmentThatPointsTheProgramAtIt) {
    // quoted opens with a single quote, and each expected line ends with the closing quote. A path
    // printed unquoted, which would break on the folder name's space, fails these checks.
    const QString quoted = u'\'' + demo_;
    EXPECT_TRUE(made_.out.contains("export KUVERO_MACHINE_REGISTRY=" + quoted + "/machine.reg'"))
        << made_.out.toStdString();
    EXPECT_TRUE(made_.out.contains("export KUVERO_USER_REGISTRY=" + quoted + "/user.reg'"));
    EXPECT_TRUE(made_.out.contains("export KUVERO_COMMON_APPDATA=" + quoted + "/common'"));
    EXPECT_TRUE(made_.out.contains("export KUVERO_DOCUMENTS=" + quoted + "/documents'"));
    EXPECT_TRUE(made_.out.contains("XDG_RUNTIME_DIR=" + quoted + "/runtime'"));
    // The environment file must hold exactly what make-demo printed.
    EXPECT_EQ(QString::fromUtf8(ReadAll(demo("environment"))), made_.out);

    // The settings store of the program finds the installation through these files.
    qputenv("KUVERO_MACHINE_REGISTRY", QFile::encodeName(demo("machine.reg")));
    const QString product = QStringLiteral("SOFTWARE\\Corvana\\Kuvero");
    // Each of the four path settings must read back as the installation folder with a trailing
    // slash.
    for (const char* name : {"Pfad_N", "Pfad_J", "DB_Pfad_N", "DB_Pfad_J"}) {
        EXPECT_EQ(ReadMachineSetting(product, name, QString(), QStringLiteral("Pfad")),
                  demo_ + u'/')
            << name;
    }
    EXPECT_EQ(RegReadText(RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\Abraxas\\ExportKuvero"),
                          QStringLiteral("ProgramPath"), QString()),
              demo("Abraxas/ExportKuvero"));
    // user.reg must be readable by neither group nor others.
    EXPECT_EQ(QFileInfo(demo("user.reg")).permissions() & (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions());
}

TEST_F(DemoInstallationTest, HoldsCantonProgramsOfThreeRecentYearsInBothModesWithTheirPictures) {
    // Captures the mode letter, the two-letter canton and the program year. Group 2 is collected
    // to find the cantons whose icons must exist.
    const QRegularExpression programName(QStringLiteral("^TAX([NJ])([A-Z]{2})(\\d\\d)\\.exe$"));
    QSet<QString> cantons;
    for (const auto& [taxYear, yy] : DemoYears()) {
        for (const QString& mode : {QStringLiteral("N"), QStringLiteral("J")}) {
            const QStringList programs =
                QDir(demo("PGMS")).entryList({"TAX" + mode + "??" + yy + ".exe"}, QDir::Files);
            EXPECT_FALSE(programs.isEmpty()) << taxYear << " " << mode.toStdString();
            for (const QString& program : programs) {
                EXPECT_TRUE(IsExecutableFile(demo("PGMS/" + program)));
                cantons << programName.match(program).captured(2);
            }
        }
    }
    // Across all years and modes at least six distinct cantons must appear, and each one needs its
    // own icon below.
    EXPECT_GE(cantons.size(), 6);
    for (const QString& canton : cantons) {
        EXPECT_TRUE(QFile::exists(demo("TaxBmps/" + canton + ".ico"))) << canton.toStdString();
    }
    // The FL icon is accepted with either case of extension.
    EXPECT_TRUE(QFile::exists(demo("TaxBmps/FL.ICO")) || QFile::exists(demo("TaxBmps/FL.ico")));
    EXPECT_TRUE(QFile::exists(demo("TaxBmps/bttnup1.bmp")));
    EXPECT_TRUE(
        IsExecutableFile(demo("PGMS/NV_Support_Participant_Qe7tBmw2XoLfNs9RcyHpZdUv3G_LDE.exe")));
}

TEST_F(DemoInstallationTest, CatalogueHasEveryKeyInThreeLanguages) {
    pugi::xml_document catalogue;
    // Loading fails on a missing or malformed file, and the test then stops.
    ASSERT_TRUE(catalogue.load_file(QFile::encodeName(demo("SprachWahl.xml")).constData()));
    for (const QString& key : kCatalogueKeys) {
        for (int language = 1; language <= 3; ++language) {
            // The program's own selection expression.
            const QString path =
                QStringLiteral("/Kuvero/elements[@name=\"%1\"]/element[@sprache=\"%2\"]")
                    .arg(key, QString::number(language));
            // Each key must match exactly once for each language id 1 to 3, and its text must not
            // be blank after trimming.
            const pugi::xpath_node_set nodes = catalogue.select_nodes(path.toUtf8().constData());
            ASSERT_EQ(nodes.size(), 1u) << path.toStdString();
            EXPECT_FALSE(QString::fromUtf8(nodes.first().node().text().get()).trimmed().isEmpty())
                << path.toStdString();
        }
    }
    // The number of elements entries equals the key count, so the catalogue holds no entries
    // beyond the listed keys.
    EXPECT_EQ(catalogue.select_nodes("/Kuvero/elements").size(), size_t(kCatalogueKeys.size()));
}

TEST_F(DemoInstallationTest, HoldsTheProductAndUserDatabases) {
    for (const char* file : {"Kuvero.mdb", "KuveroJur.mdb"}) {
        const QString database = demo(file);
        // Both databases, the one for natural persons and the one for legal persons, must list 27
        // cantons, including FL and ZH.
        const QStringList cantons = Column(database, "SELECT KantonBez FROM Kanton");
        EXPECT_EQ(cantons.size(), 27) << file;
        EXPECT_TRUE(cantons.contains("FL") && cantons.contains("ZH")) << file;
        EXPECT_EQ(Column(database, "SELECT SpracheID FROM Sprache ORDER BY SpracheID"),
                  QStringList({"1", "2", "3"}))
            << file;
        // The versions the web update reports, as the format files give them.
        EXPECT_EQ(Column(database,
                         "SELECT Kanton || ' ' || Jahr || ' ' || Version FROM "
                         "Versionsinfo WHERE Kanton <> 'KLV' ORDER BY Kanton"),
                  QStringList({"AG 2026 26.1.3", "BE 2026 26.1.4", "ZH 2026 26.2.0"}))
            << file;
    }
    // The natural persons' file has a KLV version for the newest program year (this year).
    const QByteArray klv = "SELECT Version FROM Versionsinfo WHERE Kanton = 'KLV' AND Jahr = " +
                           QByteArray::number(QDate::currentDate().year());
    // Jahr is compared with the current calendar year, so this check follows the clock just as
    // DemoYears does.
    EXPECT_EQ(Column(demo("Kuvero.mdb"), klv.constData()).size(), 1);
    // The user database must hold at least two accounts.
    EXPECT_GE(Column(demo("BKTO.tax"), "SELECT Name FROM U_BENUTZER").size(), 2);
}

TEST_F(DemoInstallationTest, CheckFindsNoErrorInIt) {
    // Runs the start program's check with the environment its child programs would get. The output
    // must contain no "ERROR" and must report the user database.
    const ProcessResult check = RunProgram(QStringLiteral(KUVERO_BUILD_DIR "/kuvero-start"),
                                           {"--check"}, DemoEnvironment());
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    EXPECT_FALSE(check.out.contains("ERROR")) << check.out.toStdString();
    EXPECT_TRUE(check.out.contains("Datenbank BKTO.tax")) << check.out.toStdString();
}

TEST_F(DemoInstallationTest, MigrationStateOffersTheImport) {
    // Only the migration option writes these: the crypto library, the exporter, the old canton
    // programs of program year 10, and Jahr_N 2009 in user.reg.
    EXPECT_TRUE(QFile::exists(demo("PGMS/VBCrypto.dll")));
    EXPECT_TRUE(IsExecutableFile(demo("Abraxas/ExportKuvero/ExportKuvero.EXE")));
    for (const char* program : {"TAXNZH10.exe", "TAXNBE10.exe", "TAXJZH10.exe"}) {
        EXPECT_TRUE(IsExecutableFile(demo(QStringLiteral("PGMS/") + program))) << program;
    }
    EXPECT_TRUE(ReadAll(demo("user.reg")).contains("\"Jahr_N\"=\"2009\""));
}

TEST_F(DemoInstallationTest, ExporterAndCantonImportsLeaveFilesAndLogs) {
    const QProcessEnvironment environment = DemoEnvironment();
    const QString exporter = demo("Abraxas/ExportKuvero/ExportKuvero.EXE");
    const QString natural = demo("abx-tax.pro/NP/");
    // Exports every canton for natural persons, then for legal persons. Each listed canton folder
    // then holds exactly one XML file.
    ASSERT_EQ(RunProgram(exporter, {"/Kanton:CH", "/NatJur:NP", "/Aktiv:0"}, environment).exitCode,
              0);
    for (const char* canton : {"AG", "BE", "GE", "ZH"}) {
        EXPECT_EQ(QDir(natural + canton).entryList({"*.xml"}, QDir::Files).size(), 1) << canton;
    }
    ASSERT_EQ(RunProgram(exporter, {"/Kanton:CH", "/NatJur:JP", "/Aktiv:0"}, environment).exitCode,
              0);
    EXPECT_EQ(QDir(demo("abx-tax.pro/JP/ZH")).entryList({"*.xml"}, QDir::Files).size(), 1);

    // The start program's bookkeeping table, as it creates it when it is missing.
    Execute(
        demo("Kuvero.mdb"),
        "CREATE TABLE IF NOT EXISTS ImportDataAbx (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, "
        "Bez TEXT(50), Datum TEXT(19))");
    // Plants a stale log in ZH, which a clean import must delete, and a truncated XML file in GE,
    // which the GE import must report in its log.
    QFile stale(natural + "ZH/_IMPORT.LOG");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("old problem\r\n");
    stale.close();
    QFile broken(natural + "GE/zweite.xml");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<AbxExport><Steuerpflichtiger");
    broken.close();

    // The same command argument is given to each of the three natural-person canton programs.
    const QString importCommand = QStringLiteral("<0000000000><PEBEIMPORT2>");
    for (const char* program : {"TAXNBE10.exe", "TAXNZH10.exe", "TAXNGE10.exe"}) {
        EXPECT_EQ(RunProgram(demo(QStringLiteral("PGMS/") + program), {importCommand}, environment)
                      .exitCode,
                  0)
            << program;
    }
    // BE reports its faulty dossier in Windows-1252; the line holds a comma and so is quoted.
    EXPECT_EQ(ReadAll(natural + "BE/_IMPORT.LOG"),
              QByteArray("\"Bern: Dossier 1002 Hans M\xfcller - Die AHV-Nummer fehlt, das Dossier "
                         "wurde ohne Wertschriftenverzeichnis \xfc"
                         "bernommen.\"\r\n"));
    EXPECT_FALSE(QFile::exists(natural + "ZH/_IMPORT.LOG")) << "a clean import removes an old log";
    EXPECT_TRUE(ReadAll(natural + "GE/_IMPORT.LOG").contains("zweite.xml ist keine g\xfcltige"));
    // Every XML file is moved out of the imported cantons' folders; BE's export ends up under
    // importiert.
    for (const char* canton : {"BE", "ZH", "GE"}) {
        EXPECT_TRUE(QDir(natural + canton).entryList({"*.xml"}, QDir::Files).isEmpty()) << canton;
    }
    EXPECT_TRUE(QFile::exists(natural + "BE/importiert/abx_export_BE.xml"));
    // AG is not imported here, so its export file stays where it is.
    EXPECT_EQ(QDir(natural + "AG").entryList({"*.xml"}, QDir::Files).size(), 1)
        << "only the imported cantons are taken over";
    // The imports add exactly one bookkeeping row, with Bez "Import".
    EXPECT_EQ(Column(demo("Kuvero.mdb"), "SELECT Bez FROM ImportDataAbx"), QStringList({"Import"}));
}

TEST_F(DemoInstallationTest, CantonProgramKnowsItselfFromItsFileName) {
    QProcessEnvironment environment = DemoEnvironment();
    const QString report = path("report.txt");
    environment.insert(QStringLiteral("KUVERO_DEMO_REPORT"), report);
    // DemoYears lists the newest year first, so this is the current program year's legal-person ZH
    // program.
    const auto [taxYear, yy] = DemoYears().first();
    const QString program = demo("PGMS/TAXJZH" + yy + ".exe");
    ASSERT_EQ(RunProgram(program, {"<0000000000><  >"}, environment).exitCode, 0);
    // The report lists, one per line, the program path, the working directory, the canton, the
    // mode and the tax year taken from the file name, and then the argument.
    EXPECT_EQ(
        QString::fromUtf8(ReadAll(report)).split(u'\n', Qt::SkipEmptyParts),
        QStringList({"program=" + program, "cwd=" + QDir::currentPath(), "canton=ZH", "mode=J",
                     "taxyear=" + QString::number(taxYear), "arg=<0000000000><  >"}));

    const QString support = demo("PGMS/NV_Support_Participant_Qe7tBmw2XoLfNs9RcyHpZdUv3G_LFR.exe");
    // The support program reports only its path, the working directory and its argument: no
    // canton, mode or year.
    ASSERT_EQ(RunProgram(support, {"_vadm"}, environment).exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(ReadAll(report)).split(u'\n', Qt::SkipEmptyParts),
              QStringList({"program=" + support, "cwd=" + QDir::currentPath(), "arg=_vadm"}));
}

TEST_F(DemoInstallationTest, RerunRewritesTheInstallationButNeverTouchesAForeignFolder) {
    const QString plain = path("plain");
    // After a first run with --migration, a plain second run must remove every migration-only file
    // and registry entry but keep the product database.
    ASSERT_EQ(MakeDemo(plain, {"--migration"}).exitCode, 0);
    ASSERT_TRUE(QFile::exists(plain + "/PGMS/VBCrypto.dll"));
    const ProcessResult again = MakeDemo(plain);
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_FALSE(QFile::exists(plain + "/PGMS/VBCrypto.dll"));
    EXPECT_FALSE(QFile::exists(plain + "/PGMS/TAXNZH10.exe"));
    EXPECT_FALSE(QFile::exists(plain + "/BKTO.tax"));
    EXPECT_FALSE(ReadAll(plain + "/machine.reg").contains("Abraxas"));
    EXPECT_FALSE(ReadAll(plain + "/user.reg").contains("Jahr_N"));
    EXPECT_TRUE(QFile::exists(plain + "/Kuvero.mdb"));

    // A folder with content make-demo did not write is refused. The run fails, and the folder
    // keeps its single file with the same bytes.
    const QString foreign = writeFile("foreign/notes.txt", "keep me");
    const ProcessResult refused = MakeDemo(path("foreign"));
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_EQ(ReadAll(foreign), QByteArray("keep me"));
    EXPECT_EQ(QDir(path("foreign")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 1);
}

}  // namespace
}  // namespace kv::test
