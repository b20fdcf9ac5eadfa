// kuvero-start --check over real installations in the test folder: a sound one, and one broken
// in each of the ways a tax office meets.
#include <sqlite3.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <cstdio>
#include <functional>

#include "admin/InstallationCheck.h"
#include "common/PackageServer.h"
#include "common/TestSupport.h"
#include "common/WineStandIns.h"
#include "platform/SupportLog.h"
#include "platform/WineInstallation.h"
#include "selection/SelectionModel.h"
#include "settings/WineSettings.h"

namespace kv::test {
namespace {

// Gives an empty byte array when the file cannot be opened, so a missing schema file reaches Exec
// as an empty script, which sqlite3_exec runs as no statements and reports as success.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs a whole SQL script against a database file, creating the file if it is absent
// (sqlite3_open's default), though not its folder. The error text is copied before sqlite3_free
// and the handle is closed before the final assertion. A failing ASSERT here returns only from
// this helper, not from the calling test.
void Exec(const QString& database, const QByteArray& sql) {
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(database).constData(), &handle), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(handle, sql.constData(), nullptr, nullptr, &error);
    // sqlite3_exec sets error only on failure; on success the message stays empty and is never
    // shown.
    const QString message = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(handle);
    ASSERT_EQ(rc, SQLITE_OK) << message.toStdString();
}

// Linear search that returns the first item with the id, or nullptr. With duplicate ids only the
// first is found, which is why the server test collects its "server" items itself. The pointer
// points into the vector and is valid only while that vector lives unchanged.
const CheckItem* Find(const std::vector<CheckItem>& items, const QString& id) {
    for (const CheckItem& item : items) {
        if (item.id == id) return &item;
    }
    return nullptr;
}

// Builds a sound installation under the test folder before each test and lets a test break it,
// rebuild it (reset) or move it below another root. The checks then read this installation through
// the machine and user settings files that point at it.
class InstallationCheckTest : public KvTest {
  protected:
    // Where the installation and its databases lie below the test folder.
    QString at(const QString& name) const { return path(root_ + name); }
    // Order matters: PATH is saved first so TearDown can undo tests that replace it, and
    // programsYear_ must be set before writeUser, which writes it as the remembered year. The
    // databases are created before the settings files that name their folder.
    void SetUp() override {
        KvTest::SetUp();
        savedPath_ = qgetenv("PATH");
        // The remembered year is the current calendar year minus one; the program file name and
        // the {yy} digits of the broken-installation cases are both derived from it.
        const QString year = QString::number(QDate::currentDate().year() - 1);
        programsYear_ = year.toInt();
        writeFile(root_ + "inst/TaxBmps/ZHNC.gif", "GIF89a");
        writeFile(root_ + "inst/SprachWahl.xml", "<Kuvero><elements name=\"x\"/></Kuvero>");
        // The program file is a shell script, not a Windows executable, so the sound installation
        // needs no Wine; the Wine cases put a Windows program in its place.
        writeFile(root_ + "inst/PGMS/TAXNZH" + ProgramYearDigits(programsYear_) + ".exe",
                  "#!/bin/sh\n");
        // The database folder must exist beforehand, since sqlite3_open creates the file but not
        // its folder.
        QDir().mkpath(at("db"));
        // Both databases get the same product schema; cases later drop a table from one or
        // overwrite the start of the other.
        for (const char* name : {"db/Kuvero.mdb", "db/KuveroJur.mdb"})
            Exec(at(name), ReadFile(KUVERO_SOURCE_DIR "/db/product-schema.sql"));
        // Language "1" is the one whose German texts the text assertions expect; the language test
        // rewrites it as "2" for French.
        writeMachine({});
        writeUser("1");
    }
    // PATH is restored before the base teardown. Because reset() runs TearDown before SetUp,
    // savedPath_ is taken again from the restored PATH, not from a case's replaced one.
    void TearDown() override {
        qputenv("PATH", savedPath_);
        KvTest::TearDown();
    }

    // The machine file of the installation, with further lines.
    void writeMachine(const QByteArray& extra) {
        QByteArray text =
            "Windows Registry Editor Version "
            "5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvana\\Kuvero]\n";
        for (const char* name : {"Pfad_N", "Pfad_J"})
            text += QByteArray("\"") + name + "\"=\"" + QFile::encodeName(at("inst")) + "/\"\n";
        for (const char* name : {"DB_Pfad_N", "DB_Pfad_J"})
            text += QByteArray("\"") + name + "\"=\"" + QFile::encodeName(at("db")) + "/\"\n";
        writeFile("registry/machine.reg", text + extra);
    }
    // The user's file: language, remembered year and the server list (by default on a port of
    // this machine where nothing listens, so that the list is not answered, quickly).
    void writeUser(const QByteArray& language, const QString& serverList = {}) {
        // With no serverList the default loopback address is written; the "server list not
        // answering" case breaks nothing and relies on it.
        writeFile("registry/user.reg",
                  "Windows Registry Editor Version "
                  "5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Corvana\\Kuvero]\n"
                  "\"Sprache\"=\"" +
                      language + "\"\n\"Jahr_N\"=\"" + QByteArray::number(programsYear_) +
                      "\"\n\"ServerInterface_N\"=\"" +
                      (serverList.isEmpty() ? QByteArray("http://127.0.0.1:9/list")
                                            : serverList.toUtf8()) +
                      "\"\n");
    }

    // A one-second wait per server keeps the unanswered default list from slowing every test; the
    // other options keep their defaults.
    std::vector<CheckItem> check() {
        CheckOptions options;
        options.serverTimeoutSeconds = 1;
        return RunInstallationCheck(options);
    }

    // Starts again from a sound installation below root.
    void reset(const QString& root = {}) {
        // TearDown first restores PATH, then every entry of the test folder is removed, subfolders
        // recursively. root_ must change after that and before SetUp, because at() and the
        // settings files SetUp writes are built from it.
        TearDown();
        for (const QFileInfo& entry :
             QDir(dir.path()).entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries)) {
            if (entry.isDir())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
        root_ = root;
        SetUp();
    }

    // Empty by default, so the installation lies directly in the test folder; one test sets a name
    // with a space, an umlaut and percent signs.
    QString root_;
    QByteArray savedPath_;
    int programsYear_ = 0;
};

// The exit code is 0, and every listed item is present and Ok; on failure the whole text form is
// printed.
TEST_F(InstallationCheckTest, SoundInstallationHasNoError) {
    const std::vector<CheckItem> items = check();
    EXPECT_EQ(CheckExitCode(items), 0) << FormatCheckText(items).toStdString();
    for (const char* id : {"settings.machine", "settings.user", "folder.install.N",
                           "folder.database.N", "folder.pictures.N", "database.N", "database.J",
                           "users", "catalogue", "programs.N", "usercopy.N", "log"}) {
        const CheckItem* item = Find(items, QString::fromLatin1(id));
        ASSERT_NE(item, nullptr) << id;
        EXPECT_EQ(item->level, CheckLevel::Ok) << id << ": " << item->detail.toStdString();
    }
    // "ZH" comes from the program file name written in SetUp.
    EXPECT_TRUE(Find(items, "programs.N")->detail.contains("ZH"));
    // Each item is one line of the text form; the German texts follow "Sprache" 1.
    const QString text = FormatCheckText(items);
    EXPECT_EQ(text.count('\n'), static_cast<qsizetype>(items.size()));
    // The level word is padded to eight columns: "OK" plus six spaces here, "ERROR" plus three in
    // the French test.
    EXPECT_TRUE(text.contains("OK      Maschineneinstellungen: " + path("registry/machine.reg")));
}

// The values the family's Windows setups write: from the machine file, or from the user's Wine
// prefix where the machine file lacks them. The prefix here is files only.
TEST_F(InstallationCheckTest, TellsWhereEachValueOfTheWindowsSetupsComesFrom) {
    const QString prefix = path("wine-prefix");
    QDir().mkpath(prefix + "/dosdevices");
    QDir().mkpath(prefix + "/drive_c/Program Files (x86)/Abraxas");
    QFile::link("../drive_c", prefix + "/dosdevices/c:");
    // Wine's registry file doubles each backslash, both in section names and in values.
    // Wow6432Node sections hold the 32-bit view and the plain Software section the 64-bit view, as
    // the expected "32 Bit" and "64 Bit" details show.
    const auto writeWine = [&](const QByteArray& programPath) {
        writeFile("wine-prefix/system.reg",
                  "WINE REGISTRY Version 2\n\n#arch=win64\n\n"
                  "[Software\\\\Wow6432Node\\\\Abraxas\\\\ExportKuvero] 1700000000\n"
                  "\"ProgramPath\"=\"" +
                      programPath +
                      "\"\n\n"
                      "[Software\\\\Wow6432Node\\\\Corvana\\\\Kuvero] 1700000000\n"
                      "\"Pfad_N\"=\"C:\\\\Kuvero\\\\\"\n\n"
                      "[Software\\\\Corvana\\\\Kuvero] 1700000000\n\"AllUsers_N\"=\"1\"\n");
    };
    // The C++ escapes leave double backslashes in the file, which read back as single ones:
    // C:\Program Files (x86)\… in the detail, mapped through c: to the prefix folder.
    writeWine("C:\\\\Program Files (x86)\\\\Abraxas");
    const std::vector<CheckItem> items = check();
    // These are the four source cases: ProgramPath only in Wine, Pfad_N in both (the machine file
    // wins and the Wine value is named as unused), Pfad_J only in the machine file, and AllUsers_N
    // only in the 64-bit view.
    const struct {
        const char* id;
        QString detail;
    } cases[] = {
        {"origin.ProgramPath",
         "aus der Wine-Registry (32 Bit): C:\\Program Files (x86)\\Abraxas, das ist " + prefix +
             "/drive_c/Program Files (x86)/Abraxas"},
        {"origin.Pfad_N", "aus den Maschineneinstellungen: " + path("inst") +
                              "/ (die Wine-Registry, 32 Bit, hat C:\\Kuvero\\; nicht verwendet)"},
        {"origin.Pfad_J", "aus den Maschineneinstellungen: " + path("inst") + "/"},
        {"origin.AllUsers_N", "aus der Wine-Registry (64 Bit): 1"},
    };
    for (const auto& c : cases) {
        const CheckItem* item = Find(items, QString::fromLatin1(c.id));
        ASSERT_NE(item, nullptr) << c.id;
        EXPECT_EQ(item->level, CheckLevel::Ok) << c.id;
        EXPECT_EQ(item->detail, c.detail) << c.id;
    }
    EXPECT_EQ(Find(items, "origin.AllUsers_J"), nullptr);  // on neither side

    // A path on a drive the prefix does not have names nothing: not used, and said so.
    writeWine("Q:\\\\Abraxas");
    ForgetWineSettings();
    const std::vector<CheckItem> unusable = check();
    const CheckItem* item = Find(unusable, "origin.ProgramPath");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->level, CheckLevel::Warning);
    EXPECT_TRUE(item->detail.contains("Q:\\Abraxas")) << item->detail.toStdString();
}

// Each case starts from a freshly reset installation, breaks one thing and expects the named
// item's level, its exact detail, non-empty advice, and exit code 1 only for an Error. Warnings
// alone leave the exit code at 0.
TEST_F(InstallationCheckTest, FindsEachFaultOfABrokenInstallation) {
    struct Case {
        const char* name;
        std::function<void()> breakIt;
        const char* item;
        CheckLevel level;
        const char* detail;  // what the item says; {dir} is the test folder, {yy} the program year
    };
    // This is the same name SetUp wrote; the Wine cases remove that file and copy a Windows
    // program in its place.
    const QString programName = "TAXNZH" + ProgramYearDigits(programsYear_) + ".exe";
    // The program year is the tax year after the one remembered: its last two digits.
    const QString yy = QString::number((programsYear_ + 1) % 100).rightJustified(2, u'0');
    // reset() leaves root_ empty, so {dir} stands for dir.path() directly.
    const std::vector<Case> cases = {
        {"installation folder missing", [&] { QDir(path("inst")).removeRecursively(); },
         "folder.install.N", CheckLevel::Error, "{dir}/inst/ fehlt"},
        {"database folder missing", [&] { QDir(path("db")).removeRecursively(); },
         "folder.database.N", CheckLevel::Error, "{dir}/db/ fehlt"},
        {"pictures missing", [&] { QDir(path("inst/TaxBmps")).removeRecursively(); },
         "folder.pictures.N", CheckLevel::Warning, "{dir}/inst/Tax_Bmps{yy}/ fehlt"},
        {"unreadable settings line",
         [&] { writeMachine("Pfad_X=C:\\kaputt\n[HKEY_CURRENT_USER\\x]\n"); }, "settings.machine",
         CheckLevel::Warning,
         "{dir}/registry/machine.reg: Zeile(n) 8, 9 können nicht gelesen werden und werden "
         "übergangen"},
        {"machine settings missing", [&] { QFile::remove(path("registry/machine.reg")); },
         "settings.machine", CheckLevel::Error, "{dir}/registry/machine.reg fehlt"},
        {"damaged database",
         [&] {
             QFile file(path("db/Kuvero.mdb"));
             // ASSERT_TRUE inside the lambda ends only the lambda, not the loop over cases.
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             // ReadWrite neither truncates nor appends, so the 100 bytes overwrite exactly the
             // SQLite file header and the rest of the file stays.
             file.write(QByteArray(100, 'x'));
         },
         "database.N", CheckLevel::Error,
         "{dir}/db/Kuvero.mdb ist beschädigt: Unrecognized database format "
         "'{dir}/db/Kuvero.mdb'. 3343"},
        {"missing table", [&] { Exec(path("db/KuveroJur.mdb"), "DROP TABLE Kanton;"); },
         "database.J", CheckLevel::Error, "{dir}/db/KuveroJur.mdb: Tabelle Kanton fehlt"},
        {"user database without its lock table",
         [&] {
             // The user database does not exist in the sound installation; the case creates it
             // from the user schema before breaking it.
             Exec(path("db/BKTO.tax"), ReadFile(KUVERO_SOURCE_DIR "/db/user-schema.sql"));
             Exec(path("db/BKTO.tax"), "DROP TABLE Gesperrt;");
         },
         "users.database", CheckLevel::Error, "{dir}/db/BKTO.tax: Tabelle Gesperrt fehlt"},
        {"program locked",
         [&] {
             Exec(path("db/BKTO.tax"), ReadFile(KUVERO_SOURCE_DIR "/db/user-schema.sql"));
             // A row in Gesperrt makes the users item report the program as locked, with zero
             // users in the fresh database.
             Exec(path("db/BKTO.tax"), "INSERT INTO Gesperrt VALUES (-1);");
         },
         "users", CheckLevel::Warning, "{dir}/db/BKTO.tax: 0 Benutzer, Programm gesperrt: ja"},
        {"no catalogue", [&] { QFile::remove(path("inst/SprachWahl.xml")); }, "catalogue",
         CheckLevel::Warning, "SprachWahl.xml fehlt in {dir}/inst/ und {dir}/db/"},
        {"Windows canton program and no Wine",
         [&] {
             // QFile::copy does not overwrite an existing file, so the stub is removed first.
             QFile::remove(path("inst/PGMS/" + programName));
             QFile::copy(KUVERO_PE_FIXTURES "/pe64_10.0.3.1.exe", path("inst/PGMS/" + programName));
             QDir().mkpath(path("emptybin"));
             // PATH then holds only an empty folder, so no wine can be found; reset() or TearDown
             // puts the saved PATH back.
             qputenv("PATH", QFile::encodeName(path("emptybin")));
         },
         "wine", CheckLevel::Error,
         "nicht installiert; 1 Kantonsprogramm(e) sind Windows-Programme"},
        {"Wine that does not start",
         [&] {
             QFile::remove(path("inst/PGMS/" + programName));
             QFile::copy(KUVERO_PE_FIXTURES "/pe64_10.0.3.1.exe", path("inst/PGMS/" + programName));
             const QString wine =
                 writeFile("brokenbin/wine",
                           "#!/bin/sh\necho 'wine: could not exec the wine loader' >&2\nexit 1\n");
             QFile::setPermissions(wine, QFile::permissions(wine) | QFileDevice::ExeOwner);
             qputenv("PATH", QFile::encodeName(path("brokenbin")));
         },
         "wine", CheckLevel::Error,
         "{dir}/brokenbin/wine startet nicht: wine: could not exec the wine loader"},
        {"server list not answering", [] {}, "serverlist", CheckLevel::Warning,
         "http://127.0.0.1:9/list antwortet nicht"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without reset, a break from an earlier case would remain and could make this case's item
        // report the wrong fault.
        reset();
        c.breakIt();
        const std::vector<CheckItem> items = check();
        const CheckItem* item = Find(items, QString::fromLatin1(c.item));
        ASSERT_NE(item, nullptr) << FormatCheckText(items).toStdString();
        EXPECT_EQ(item->level, c.level) << item->detail.toStdString();
        EXPECT_EQ(item->detail, QString::fromUtf8(c.detail)
                                    .replace(QStringLiteral("{dir}"), dir.path())
                                    .replace(QStringLiteral("{yy}"), yy));
        EXPECT_FALSE(item->advice.isEmpty());
        EXPECT_EQ(CheckExitCode(items), c.level == CheckLevel::Error ? 1 : 0);
    }
}

// A 32-bit canton program: the check judges Wine's 32-bit support by the finding a start is
// judged by (the 32-bit loader, and whether the kernel runs it), and its advice is the whole step.
TEST_F(InstallationCheckTest, JudgesWinesThirtyTwoBitSupportAsAStartDoes) {
    const QString program = path("inst/PGMS/TAXNZH" + ProgramYearDigits(programsYear_) + ".exe");
    QFile::remove(program);
    ASSERT_TRUE(QFile::copy(test::WindowsStandIn(32), program));
    test::WriteRefusingWine(path("bin"), {});
    QFile::copy(path("bin/wine"), path("bin/wine64"));
    qputenv("PATH", QFile::encodeName(path("bin")) + ':' + savedPath_);
    const struct {
        wine::Bits32 wine32;
        CheckLevel level;
        const char* state;  // of the 32-bit support
        const char* advice;
    } cases[] = {
        {wine::Bits32::Missing, CheckLevel::Error, "32 Bit: nein",
         "wine32 als Administrator (root) installieren: dpkg --add-architecture i386 && apt-get "
         "update && apt-get install wine32"},
        {wine::Bits32::CannotRun, CheckLevel::Error, "32 Bit: installiert, läuft aber nicht",
         "wine32 ist installiert, aber der Linux-Kernel führt keine 32-Bit-Programme aus: Linux "
         "mit einem Kernel starten, der 32-Bit-Programme ausführt, oder die 64-Bit-Ausgabe des "
         "Kantonsprogramms installieren"},
        {wine::Bits32::Runs, CheckLevel::Ok, "32 Bit: ja", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        // Each case points the loader variable at a loader written for that case's state, for the
        // loop body only.
        const test::ScopedVariable loader(
            "KUVERO_WINE32_LOADER",
            QFile::encodeName(test::WriteWine32Loader(path("wine32"), c.wine32)));
        const std::vector<CheckItem> items = check();
        const CheckItem* item = Find(items, "wine");
        ASSERT_NE(item, nullptr) << FormatCheckText(items).toStdString();
        EXPECT_EQ(item->level, c.level) << item->detail.toStdString();
        EXPECT_TRUE(item->detail.startsWith(QStringLiteral("wine-8.0, 64 Bit: ja, ") +
                                            QString::fromUtf8(c.state) + ", "))
            << item->detail.toStdString();
        // The closing sentence about the 32-bit program must appear in exactly the two Error
        // cases; in the Runs case the advice must be empty.
        EXPECT_EQ(item->detail.endsWith("; " + program +
                                        " ist ein 32-Bit-Programm, das hier "
                                        "nicht laufen kann"),
                  c.level == CheckLevel::Error)
            << item->detail.toStdString();
        EXPECT_EQ(item->advice, QString::fromUtf8(c.advice));
    }
}

// Wine and its 32-bit loader, asked for their version, get no launch token: like every program
// started from here, they must not take the launch's right to come to the front.
TEST_F(InstallationCheckTest, WinesProbesInheritNoLaunchTokens) {
    const test::ScopedVariable token("XDG_ACTIVATION_TOKEN", "token-of-the-launch");
    const test::ScopedVariable startupId("DESKTOP_STARTUP_ID", "launcher-1_TIME42");
    const QByteArray tokens = "${XDG_ACTIVATION_TOKEN-}${DESKTOP_STARTUP_ID-}";
    // A leaked token would be glued to the version ("wine-8.0token-of-the-launch…") and break the
    // startsWith check below.
    writeFile(QStringLiteral("bin/wine"), "#!/bin/sh\necho \"wine-8.0" + tokens + "\"\n");
    QFile::setPermissions(path("bin/wine"),
                          QFile::permissions(path("bin/wine")) | QFileDevice::ExeOwner);
    QFile::copy(path("bin/wine"), path("bin/wine64"));
    qputenv("PATH", QFile::encodeName(path("bin")) + ':' + savedPath_);
    // The loader writes what it saw into a file next to itself ($0.tokens); that the file exists
    // also shows the loader was run.
    const QString loader = writeFile(QStringLiteral("wine32/loader"),
                                     "#!/bin/sh\necho \"" + tokens + "\" > \"$0.tokens\"\n");
    QFile::setPermissions(loader, QFile::permissions(loader) | QFileDevice::ExeOwner);
    const test::ScopedVariable loaderVariable("KUVERO_WINE32_LOADER", QFile::encodeName(loader));

    const std::vector<CheckItem> items = check();
    const CheckItem* item = Find(items, "wine");
    ASSERT_NE(item, nullptr) << FormatCheckText(items).toStdString();
    EXPECT_TRUE(item->detail.startsWith(QStringLiteral("wine-8.0, 64 Bit: ja, 32 Bit: ja")))
        << item->detail.toStdString();
    QFile tokensSeen(loader + QStringLiteral(".tokens"));
    ASSERT_TRUE(tokensSeen.open(QIODevice::ReadOnly));
    // echo adds a newline, so a file holding only "\n" means neither token reached the loader.
    EXPECT_EQ(QString::fromUtf8(tokensSeen.readAll()), QStringLiteral("\n"));
}

TEST_F(InstallationCheckTest, AsksEachDownloadServerAndNamesTheSilentOne) {
    // The list names two servers with a trailing ";". Server a answers and b never does; the count
    // of two shows that the empty part after the last ";" yields no server item.
    PackageServer server(R"({"list": "{base}/a;{base}/b;",
        "servers": {"a": "bereit|1.1|-|-|x", "b": {"reply": "x", "never_answer": true}}})");
    writeUser("1", server.base() + "/list");
    const std::vector<CheckItem> items = check();
    std::vector<const CheckItem*> servers;
    for (const CheckItem& item : items) {
        if (item.id == "server") servers.push_back(&item);
    }
    ASSERT_EQ(servers.size(), 2u) << FormatCheckText(items).toStdString();
    EXPECT_EQ(Find(items, "serverlist")->level, CheckLevel::Ok);
    EXPECT_EQ(servers[0]->level, CheckLevel::Ok);
    EXPECT_EQ(servers[1]->level, CheckLevel::Warning);
    // Server items are expected in list order, so the second item is the silent b.
    EXPECT_TRUE(servers[1]->subject.endsWith("/b"));
    // An enquiry, never a download.
    for (const QString& request : server.requestPaths())
        EXPECT_FALSE(request.startsWith("/download/"));
}

// A database that cannot be used is named for what it is: damaged (the program repairs it at
// its start), held by another program, or not readable for this user (the program repairs
// neither, and says so), each with its own advice.
TEST_F(InstallationCheckTest, TellsDamagedBusyAndUnreadableDatabasesApart) {
    // Three states are checked, each from a fresh installation: overwritten header, exclusive lock
    // held by another process, and a file readable only by its owner.
    const QString database = at("db/Kuvero.mdb");
    {
        QFile file(database);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.write(QByteArray(100, 'x'));
    }
    const std::vector<CheckItem> damaged = check();
    const CheckItem* item = Find(damaged, "database.N");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->level, CheckLevel::Error);
    EXPECT_TRUE(item->detail.startsWith(database + " ist beschädigt: "))
        << item->detail.toStdString();
    EXPECT_TRUE(item->advice.contains("repariert")) << item->advice.toStdString();

    reset();
    // In EXCLUSIVE locking mode SQLite keeps the lock after COMMIT, so the other process keeps
    // holding it until Release.
    ShellHolder other(database, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;");
    ASSERT_TRUE(other.Started());
    const std::vector<CheckItem> busy = check();
    other.Release();
    item = Find(busy, "database.N");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->level, CheckLevel::Warning);
    EXPECT_TRUE(item->detail.startsWith(database + " wird von einem anderen Programm gesperrt: "))
        << item->detail.toStdString();
    EXPECT_TRUE(item->detail.endsWith(" 3356")) << item->detail.toStdString();
    EXPECT_FALSE(item->advice.contains("repariert")) << item->advice.toStdString();
    // The other database is not locked and must stay Ok.
    EXPECT_EQ(Find(busy, "database.J")->level, CheckLevel::Ok);

    reset();
    ASSERT_TRUE(QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner));
    OpenForEveryone(dir.path());
    // The owner is read here, while privileged, for the exact expected detail.
    const QString owner = QFileInfo(database).owner();
    // The lambda reports through its return value: 0 matches, 2 means no item, 3 a wrong item (its
    // text then goes to stderr). A result of -1 means privileges could not be dropped, and the
    // test is skipped.
    const int result = RunUnprivileged(at("db"), [&] {
        const std::vector<CheckItem> items = check();
        const CheckItem* found = Find(items, "database.N");
        if (!found) return 2;
        const bool named = found->detail == database + " kann nicht gelesen werden (Besitzer " +
                                                owner + ", Rechte 0600)" &&
                           found->level == CheckLevel::Error && found->advice.contains("chmod") &&
                           !found->advice.contains("repariert");
        if (!named) std::fprintf(stderr, "%s\n", qPrintable(FormatCheckText(items)));
        return named ? 0 : 3;
    });
    if (result == -1) GTEST_SKIP() << "cannot drop root privileges to test file permissions";
    EXPECT_EQ(result, 0);
}

// Paths and addresses with what looks like placeholders ("%1", "%2F") are shown as they are.
TEST_F(InstallationCheckTest, ShowsPathsAndAddressesUnchanged) {
    // With a root like this, every detail that holds a path carries "%2" and "%1", which a Qt
    // arg() substitution would replace.
    reset(QStringLiteral("Büro %2 %1/"));
    Exec(at("db/BKTO.tax"), ReadFile(KUVERO_SOURCE_DIR "/db/user-schema.sql"));
    // The route is the literal "/list%2Ftxt" and its body names one server, hence ": 1 Server"
    // below.
    PackageServer server(R"({"routes": {"/list%2Ftxt": {"body": "{base}/a"}},
                            "servers": {"a": "bereit|1.1|-|-|x"}})");
    ASSERT_TRUE(server.running());
    writeUser("1", server.base() + "/list%2Ftxt");
    const QString state = path("state %1%2");
    // The state folder name also carries placeholders; the log item's detail must start with the
    // log path under it.
    qputenv("XDG_STATE_HOME", QFile::encodeName(state));
    SupportLog("check", "before");

    const std::vector<CheckItem> items = check();
    const QString text = FormatCheckText(items);
    for (const char* id : {"folder.install.N", "folder.database.N", "database.N", "users"})
        EXPECT_TRUE(Find(items, id)->detail.contains(at(""))) << id << "\n" << text.toStdString();
    EXPECT_TRUE(Find(items, "users")->detail.startsWith(at("db/BKTO.tax") + ": 0 "))
        << text.toStdString();
    EXPECT_EQ(Find(items, "serverlist")->detail.toStdString(),
              (server.base() + "/list%2Ftxt: 1 Server").toStdString());
    EXPECT_TRUE(Find(items, "log")->detail.startsWith(state + "/kuvero/kuvero-start.log ("))
        << text.toStdString();
}

// A long server list of servers that keep silent: the check asks them until its time for all of
// them is up, and names the ones it did not ask.
TEST_F(InstallationCheckTest, EndsWithinItsLimitAndNamesTheServersNotAsked) {
    // This builds 40 silent servers, s0 to s39, as JSON by hand, with a comma before every entry
    // but the first.
    QByteArray list, servers;
    for (int i = 0; i < 40; ++i) {
        const QByteArray name = "s" + QByteArray::number(i);
        list += "{base}/" + name + ";";
        servers += (i ? ", \"" : "\"") + name + "\": {\"never_answer\": true}";
    }
    PackageServer server("{\"list\": \"" + list + "\", \"servers\": {" + servers + "}}");
    ASSERT_TRUE(server.running());
    writeUser("1", server.base() + "/list");
    CheckOptions options;
    options.serverTimeoutSeconds = 1;
    // With one second per server and three in all, only a few servers can be asked, so at least 30
    // not asked is a loose bound.
    options.serversTotalSeconds = 3;
    const std::vector<CheckItem> items = RunInstallationCheck(options);

    QStringList asked;
    for (const CheckItem& item : items) {
        // The server address is the last space-separated word of the subject.
        if (item.id == "server") asked << item.subject.section(' ', -1);
    }
    const CheckItem* notAsked = Find(items, "servers.notasked");
    ASSERT_NE(notAsked, nullptr) << FormatCheckText(items).toStdString();
    EXPECT_EQ(notAsked->level, CheckLevel::Warning);
    // The names follow the last ": ". Addresses contain ":" but not ": ", so they are not cut.
    const QString named = notAsked->detail.section(": ", -1);
    EXPECT_TRUE(
        notAsked->detail.startsWith("die Zeit für alle Server (3 s) ist um; nicht gefragt: "))
        << notAsked->detail.toStdString();
    // Every server is either reported on or named as not asked, and most could not be asked.
    const QStringList names = named.split("; ");
    EXPECT_EQ(asked.size() + names.size(), 40) << FormatCheckText(items).toStdString();
    EXPECT_GE(names.size(), 30);
    // The last server in the list is expected among those not asked.
    EXPECT_TRUE(names.contains(server.base() + "/s39"));
    EXPECT_FALSE(notAsked->advice.isEmpty());
}

TEST_F(InstallationCheckTest, SpeaksTheUserLanguageAndJsonForScripts) {
    writeUser("2");
    // Removing the database should give exactly one Error, which the JSON "errors" count of 1
    // checks.
    QFile::remove(path("db/Kuvero.mdb"));
    const std::vector<CheckItem> items = check();
    EXPECT_EQ(Find(items, "settings.machine")->subject, "Paramètres de la machine");
    EXPECT_TRUE(FormatCheckText(items).contains("ERROR   Base de données Kuvero.mdb:"));
    EXPECT_TRUE(FormatCheckText(items).contains(" — Que faire: "));

    // In the JSON form, "item" holds the id, "status" the level word, and "items" one entry per
    // check item.
    const QJsonObject json = QJsonDocument::fromJson(FormatCheckJson(items)).object();
    EXPECT_EQ(json["language"].toString(), "fr");
    EXPECT_EQ(json["errors"].toInt(), 1);
    const QJsonArray list = json["items"].toArray();
    ASSERT_EQ(list.size(), static_cast<qsizetype>(items.size()));
    bool found = false;
    for (const QJsonValue& value : list) {
        const QJsonObject item = value.toObject();
        if (item["item"].toString() != "database.N") continue;
        found = true;
        EXPECT_EQ(item["status"].toString(), "ERROR");
        EXPECT_FALSE(item["advice"].toString().isEmpty());
    }
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace kv::test
