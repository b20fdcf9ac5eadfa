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
#include <functional>

#include "admin/InstallationCheck.h"
#include "common/PackageServer.h"
#include "common/TestSupport.h"
#include "selection/SelectionModel.h"
#include "settings/WineSettings.h"

namespace kv::test {
namespace {

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Exec(const QString& database, const QByteArray& sql) {
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(database).constData(), &handle), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(handle, sql.constData(), nullptr, nullptr, &error);
    const QString message = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(handle);
    ASSERT_EQ(rc, SQLITE_OK) << message.toStdString();
}

const CheckItem* Find(const std::vector<CheckItem>& items, const QString& id) {
    for (const CheckItem& item : items) {
        if (item.id == id) return &item;
    }
    return nullptr;
}

class InstallationCheckTest : public KvTest {
  protected:
    void SetUp() override {
        KvTest::SetUp();
        savedPath_ = qgetenv("PATH");
        const QString year = QString::number(QDate::currentDate().year() - 1);
        programsYear_ = year.toInt();
        writeFile("inst/TaxBmps/ZHNC.gif", "GIF89a");
        writeFile("inst/SprachWahl.xml", "<Kuvero><elements name=\"x\"/></Kuvero>");
        writeFile("inst/PGMS/TAXNZH" + ProgramYearDigits(programsYear_) + ".exe", "#!/bin/sh\n");
        QDir().mkpath(path("db"));
        for (const char* name : {"db/Kuvero.mdb", "db/KuveroJur.mdb"})
            Exec(path(name), ReadFile(KUVERO_SOURCE_DIR "/db/product-schema.sql"));
        writeMachine({});
        writeUser("1");
    }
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
            text += QByteArray("\"") + name + "\"=\"" + QFile::encodeName(path("inst")) + "/\"\n";
        for (const char* name : {"DB_Pfad_N", "DB_Pfad_J"})
            text += QByteArray("\"") + name + "\"=\"" + QFile::encodeName(path("db")) + "/\"\n";
        writeFile("registry/machine.reg", text + extra);
    }
    // The user's file: language, remembered year and the server list (by default on a port of
    // this machine where nothing listens, so that the list is not answered, quickly).
    void writeUser(const QByteArray& language, const QString& serverList = {}) {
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

    std::vector<CheckItem> check() {
        CheckOptions options;
        options.serverTimeoutSeconds = 1;
        return RunInstallationCheck(options);
    }

    QByteArray savedPath_;
    int programsYear_ = 0;
};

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
    EXPECT_TRUE(Find(items, "programs.N")->detail.contains("ZH"));
    // Each item is one line of the text form; the German texts follow "Sprache" 1.
    const QString text = FormatCheckText(items);
    EXPECT_EQ(text.count('\n'), static_cast<qsizetype>(items.size()));
    EXPECT_TRUE(text.contains("OK      Maschineneinstellungen: " + path("registry/machine.reg")));
}

// The values the family's Windows setups write: from the machine file, or from the user's Wine
// prefix where the machine file lacks them. The prefix here is files only.
TEST_F(InstallationCheckTest, TellsWhereEachValueOfTheWindowsSetupsComesFrom) {
    const QString prefix = path("wine-prefix");
    QDir().mkpath(prefix + "/dosdevices");
    QDir().mkpath(prefix + "/drive_c/Program Files (x86)/Abraxas");
    QFile::link("../drive_c", prefix + "/dosdevices/c:");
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
    writeWine("C:\\\\Program Files (x86)\\\\Abraxas");
    const std::vector<CheckItem> items = check();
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
    const CheckItem* item = Find(check(), "origin.ProgramPath");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->level, CheckLevel::Warning);
    EXPECT_TRUE(item->detail.contains("Q:\\Abraxas")) << item->detail.toStdString();
}

TEST_F(InstallationCheckTest, FindsEachFaultOfABrokenInstallation) {
    struct Case {
        const char* name;
        std::function<void()> breakIt;
        const char* item;
        CheckLevel level;
        const char* detail;  // part of what the item says
    };
    const QString programName = "TAXNZH" + ProgramYearDigits(programsYear_) + ".exe";
    const std::vector<Case> cases = {
        {"installation folder missing", [&] { QDir(path("inst")).removeRecursively(); },
         "folder.install.N", CheckLevel::Error, "inst"},
        {"database folder missing", [&] { QDir(path("db")).removeRecursively(); },
         "folder.database.N", CheckLevel::Error, "db"},
        {"pictures missing", [&] { QDir(path("inst/TaxBmps")).removeRecursively(); },
         "folder.pictures.N", CheckLevel::Warning, "inst/Tax_Bmps"},
        {"unreadable settings line",
         [&] { writeMachine("Pfad_X=C:\\kaputt\n[HKEY_CURRENT_USER\\x]\n"); }, "settings.machine",
         CheckLevel::Warning, "8, 9"},
        {"machine settings missing", [&] { QFile::remove(path("registry/machine.reg")); },
         "settings.machine", CheckLevel::Error, "machine.reg"},
        {"damaged database",
         [&] {
             QFile file(path("db/Kuvero.mdb"));
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             file.write(QByteArray(100, 'x'));
         },
         "database.N", CheckLevel::Error, "Kuvero.mdb"},
        {"missing table", [&] { Exec(path("db/KuveroJur.mdb"), "DROP TABLE Kanton;"); },
         "database.J", CheckLevel::Error, "Kanton"},
        {"user database without its lock table",
         [&] {
             Exec(path("db/BKTO.tax"), ReadFile(KUVERO_SOURCE_DIR "/db/user-schema.sql"));
             Exec(path("db/BKTO.tax"), "DROP TABLE Gesperrt;");
         },
         "users.database", CheckLevel::Error, "Gesperrt"},
        {"program locked",
         [&] {
             Exec(path("db/BKTO.tax"), ReadFile(KUVERO_SOURCE_DIR "/db/user-schema.sql"));
             Exec(path("db/BKTO.tax"), "INSERT INTO Gesperrt VALUES (-1);");
         },
         "users", CheckLevel::Warning, "0 Benutzer, Programm gesperrt: ja"},
        {"no catalogue", [&] { QFile::remove(path("inst/SprachWahl.xml")); }, "catalogue",
         CheckLevel::Warning, "SprachWahl.xml"},
        {"Windows canton program and no Wine",
         [&] {
             QFile::remove(path("inst/PGMS/" + programName));
             QFile::copy(KUVERO_PE_FIXTURES "/pe64_10.0.3.1.exe", path("inst/PGMS/" + programName));
             QDir().mkpath(path("emptybin"));
             qputenv("PATH", QFile::encodeName(path("emptybin")));
         },
         "wine", CheckLevel::Error, "1"},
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
         "wine", CheckLevel::Error, "could not exec the wine loader"},
        {"server list not answering", [] {}, "serverlist", CheckLevel::Warning, "127.0.0.1:9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        for (const QFileInfo& entry :
             QDir(dir.path()).entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries)) {
            if (entry.isDir())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
        SetUp();
        c.breakIt();
        const std::vector<CheckItem> items = check();
        const CheckItem* item = Find(items, QString::fromLatin1(c.item));
        ASSERT_NE(item, nullptr) << FormatCheckText(items).toStdString();
        EXPECT_EQ(item->level, c.level) << item->detail.toStdString();
        EXPECT_TRUE(item->detail.contains(QString::fromUtf8(c.detail)))
            << item->detail.toStdString();
        EXPECT_FALSE(item->advice.isEmpty());
        EXPECT_EQ(CheckExitCode(items), c.level == CheckLevel::Error ? 1 : 0);
    }
}

TEST_F(InstallationCheckTest, AsksEachDownloadServerAndNamesTheSilentOne) {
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
    EXPECT_TRUE(servers[1]->subject.endsWith("/b"));
    // An enquiry, never a download.
    for (const QString& request : server.requestPaths())
        EXPECT_FALSE(request.startsWith("/download/"));
}

TEST_F(InstallationCheckTest, SpeaksTheUserLanguageAndJsonForScripts) {
    writeUser("2");
    QFile::remove(path("db/Kuvero.mdb"));
    const std::vector<CheckItem> items = check();
    EXPECT_EQ(Find(items, "settings.machine")->subject, "Paramètres de la machine");
    EXPECT_TRUE(FormatCheckText(items).contains("ERROR   Base de données Kuvero.mdb:"));
    EXPECT_TRUE(FormatCheckText(items).contains(" — Que faire: "));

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
