// Opening with repair: every kind of damage either gets repaired (backup kept, file replaced,
// readable rows kept) or is shown and ends the program with the file untouched.
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "base/AppState.h"
#include "platform/ProgramExit.h"
#include "platform/SupportLog.h"
#include "storage/DBOeffnen.h"
#include "storage/DeferredWalks.h"
#include "storage/StorageTestSupport.h"

namespace kv::test {
namespace {

constexpr int kRows = 600;

QByteArray contentOf(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Damage that the open finds: the file ends a page before the page count in its header.
void CutOffLastPage(const QString& file) {
    const int pageSize = RawValue(file, "PRAGMA page_size").toInt();
    QFile f(file);
    f.resize(f.size() - pageSize);
}

class DBOeffnenTest : public StorageTest {
  protected:
    QString folder() const { return dir.path() + "/"; }
    QString database() const { return path("Kuvero.mdb"); }

    // A product database whose U_BENUTZER-like table spans many pages.
    QString makeFilled() {
        const QString file = MakeDatabase(database(), {"product-schema.sql", "product-data.sql"},
                                          "CREATE TABLE \"Konten\" (\"ID\" INTEGER PRIMARY KEY, "
                                          "\"Name\" VARCHAR(50) COLLATE NOCASE, \"Kennwort\" "
                                          "VARCHAR(100) COLLATE NOCASE);");
        FillRows(file, "Konten", kRows);
        return file;
    }
    QStringList backups() const {
        return QDir(path("BACKUP")).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    // Everything in the database folder besides the database and the backup folder: work files.
    QStringList leftovers(const QString& name = "Kuvero.mdb") const {
        QStringList entries =
            QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        entries.removeAll(name);
        entries.removeAll("BACKUP");
        entries.removeAll("registry");
        return entries;
    }
};

TEST_F(DBOeffnenTest, AHealthyDatabaseOpensAtOnce) {
    makeFilled();
    db::Database opened = DBOeffnen(database(), folder(), false, false);
    EXPECT_TRUE(opened.IsOpen());
    EXPECT_EQ(App().ErrorSourceName, "DBOeffnen");
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(QDir(path("BACKUP")).exists());
}

struct Damage {
    const char* name;
    std::function<void(const QString&)> apply;
    int minimumRows;   // rows of Konten that must survive (-1: the table itself may be lost)
    bool foundAtOpen;  // else by the walk of every page, once the window has painted
};

class RepairableDamageTest : public DBOeffnenTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(RepairableDamageTest, IsRepairedWithBackupAndReadableRowsKept) {
    const QString file = makeFilled();
    GetParam().apply(file);
    const QByteArray damaged = contentOf(file);

    {
        db::Database opened = DBOeffnen(database(), folder(), false, false);
        EXPECT_TRUE(opened.IsOpen());
        EXPECT_EQ(backups().size(), GetParam().foundAtOpen ? 1 : 0);
    }
    // What the program does once its window has painted.
    RunDeferredWalksNow();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text.toStdString();
    EXPECT_EQ(App().ErrorSourceName, "DBRepair");

    const QStringList saved = backups();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(QRegularExpression("^kuvero_[0-9a-f]{32}\\.mdb$").match(saved[0]).hasMatch())
        << saved[0].toStdString();
    EXPECT_EQ(contentOf(path("BACKUP/" + saved[0])), damaged);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(" ").toStdString();
    EXPECT_EQ(RawValue(file, "PRAGMA integrity_check"), "ok");

    if (GetParam().minimumRows >= 0) {
        db::Database opened = DBOeffnen(database(), folder(), false, false);
        const int rows = opened.OpenRecordset("Select ID from Konten").RecordCount();
        EXPECT_GE(rows, GetParam().minimumRows);
        EXPECT_LT(rows, kRows);  // the damaged page's rows are gone, the others stay
        EXPECT_EQ(
            opened.OpenRecordset("Select * from Konten where Name = ?", {"USER1"}).RecordCount(),
            1);
        EXPECT_EQ(opened.OpenRecordset("Select * from Kanton").RecordCount(), 27);
    }
}

const Damage kRepairable[] = {
    // Rows of a damaged leaf page in the middle are lost; the rows before and after it are read
    // from both ends and from the gap between.
    {"OverwrittenPage",
     [](const QString& file) { OverwritePage(file, LeafPage(file, "Konten", 4)); }, kRows - 80,
     false},
    {"TwoOverwrittenPages",
     [](const QString& file) {
         const int first = LeafPage(file, "Konten", 3), second = LeafPage(file, "Konten", 9);
         OverwritePage(file, first);
         OverwritePage(file, second);
     },
     kRows - 160, false},
    {"Truncated",
     [](const QString& file) {
         QFile f(file);
         f.resize(f.size() * 2 / 3);
     },
     kRows / 3, true},
    // Cut off just inside a leaf page: the rest of the page reads as zeros, cells of row id 0
    // without values, which the scan must neither copy nor take for a row to go on from (it
    // probed the same place for ever).
    {"TruncatedInsideALeafPage",
     [](const QString& file) {
         const int pageSize = RawValue(file, "PRAGMA page_size").toInt();
         QFile f(file);
         f.resize(qint64(LeafPage(file, "Konten", 3) - 1) * pageSize + 100);
     },
     kRows / 10, true},
};

INSTANTIATE_TEST_SUITE_P(Damage, RepairableDamageTest, ::testing::ValuesIn(kRepairable),
                         [](const auto& info) { return std::string(info.param.name); });

// A file without any readable table cannot be repaired: a "repaired" empty database would only
// fail later in every query that the program makes of it.
class NoDatabaseTest : public DBOeffnenTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NoDatabaseTest, IsShownAndEndsTheProgramUntouched) {
    QByteArray content;
    if (QByteArray(GetParam()) == "RandomBytes") {
        for (int i = 0; i < 20000; ++i) content.append(char((i * 7919 + 13) % 251));
    }
    const QString file = writeFile("Kuvero.mdb", content);

    EXPECT_THROW(DBOeffnen(database(), folder(), false, false), ProgramExit);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, "Unrecognized database format '" + database() +
                                       "'. 3343 DBRepair :" + database().toUpper());
    EXPECT_EQ(ui.messages[0].title, "");
    EXPECT_TRUE(ui.messages[1].text.endsWith(" DBOeffnen :" + database()));
    EXPECT_EQ(ui.messages[1].title, "DBRepair");
    EXPECT_EQ(ui.messages[1].style, 0);

    EXPECT_EQ(contentOf(file), content);
    ASSERT_EQ(backups().size(), 1);
    EXPECT_EQ(contentOf(path("BACKUP/" + backups()[0])), content);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(" ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Damage, NoDatabaseTest, ::testing::Values("RandomBytes", "EmptyFile"),
                         [](const auto& info) { return std::string(info.param); });

// The first page lists the tables: a file cut off inside it cannot say which tables it had, and
// a "repaired" copy of the rest would lack them.
TEST_F(DBOeffnenTest, AFileCutOffInsideItsFirstPageIsNotPassedOffAsRepaired) {
    const QString file = makeFilled();
    const int pageSize = RawValue(file, "PRAGMA page_size").toInt();
    QFile(file).resize(pageSize * 5 / 6);
    const QByteArray damaged = contentOf(file);

    EXPECT_THROW(DBOeffnen(database(), folder(), false, false), ProgramExit);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_TRUE(ui.messages[0].text.endsWith(" DBRepair :" + database().toUpper()))
        << ui.messages[0].text.toStdString();
    EXPECT_EQ(ui.messages[1].title, "DBRepair");
    EXPECT_EQ(contentOf(file), damaged);
    ASSERT_EQ(backups().size(), 1);
    EXPECT_EQ(contentOf(path("BACKUP/" + backups()[0])), damaged);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(" ").toStdString();
}

TEST_F(DBOeffnenTest, OtherFailuresShowTheEngineErrorAndEndTheProgram) {
    QDir().mkpath(database());  // a folder named like the database
    try {
        DBOeffnen(database(), folder(), false, false);
        ADD_FAILURE() << "no end of the program";
    } catch (const ProgramExit& exit) {
        EXPECT_NE(exit.code, 0);
    }
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "The database engine cannot open the file '" + database() +
                                       "'. It is already opened exclusively by another user, or "
                                       "you need permission to view its data. 3051 DBOeffnen :" +
                                       database());
    EXPECT_EQ(ui.messages[0].title, "DBOeffnen");
    EXPECT_FALSE(QDir(path("BACKUP")).exists());

    ui.messages.clear();
    EXPECT_THROW(DBOeffnen(path("Fehlt.mdb"), folder()), ProgramExit);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.endsWith(" 3024 DBOeffnen :" + path("Fehlt.mdb")));
}

TEST_F(DBOeffnenTest, ADatabaseOpenedExclusivelyElsewhereIsShownWithItsNumber) {
    makeFilled();
    ShellHolder other(database(), "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;");
    ASSERT_TRUE(other.Started());
    EXPECT_THROW(DBOeffnen(database(), folder()), ProgramExit);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.endsWith(" 3356 DBOeffnen :" + database()));
}

TEST_F(DBOeffnenTest, TheRepairedFileKeepsItsNameAndTheLockFileGoes) {
    const QString file = makeFilled();
    CutOffLastPage(file);
    writeFile("Kuvero.ldb", "lock");
    // The program writes names in any letter case; the file keeps the name it is stored under.
    db::Database opened = DBOeffnen(dir.path() + "\\KUVERO.MDB", folder());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Kuvero.mdb"});
    EXPECT_EQ(RawValue(file, "PRAGMA integrity_check"), "ok");
    // The support log tells the supporter what happened and where the damaged file is.
    QFile log(SupportLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logged.contains(" repair: " + dir.path() + "\\KUVERO.MDB: damaged ("))
        << logged.toStdString();
    EXPECT_TRUE(logged.contains(" repair: " + file + ": repaired; the damaged file is kept as " +
                                path("BACKUP/kuvero_")))
        << logged.toStdString();
}

TEST_F(DBOeffnenTest, TwoRepairsLeaveTwoBackups) {
    for (int round = 0; round < 2; ++round) {
        const QString file = makeFilled();
        CutOffLastPage(file);
        DBOeffnen(database(), folder());
    }
    const QStringList saved = backups();
    ASSERT_EQ(saved.size(), 2);
    EXPECT_NE(saved[0], saved[1]);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(DBOeffnenTest, AUserDatabaseWithoutMdbInItsNameCannotBeCompactedOntoItself) {
    // The work name of "BKTO.tax" is the file itself, so the compaction is refused; the damaged
    // file stays as it was and the backup copy keeps the plain lower-case name.
    const QString file = MakeDatabase(path("BKTO.tax"), {"user-schema.sql", "user-demo.sql"});
    FillRows(file, "U_BENUTZER", kRows);
    CutOffLastPage(file);
    const QByteArray damaged = contentOf(file);

    EXPECT_THROW(DBOeffnen(file, folder()), ProgramExit);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, "Database already exists. 3204 DBRepair :" + file.toUpper());
    EXPECT_TRUE(ui.messages[1].text.endsWith(" DBOeffnen :" + file));
    EXPECT_EQ(backups(), QStringList{"bkto.tax"});
    EXPECT_EQ(contentOf(file), damaged);
    QFile log(SupportLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll())
                    .contains(" repair: " + file.toUpper() +
                              ": not repaired: Database already exists. 3204"));
}

TEST_F(DBOeffnenTest, ARepairThatCannotWriteItsBackupLeavesTheFileUnchanged) {
    const QString sub = path("daten");
    QDir().mkpath(sub);
    const QString file = sub + "/Kuvero.mdb";
    MakeDatabase(file, {"product-schema.sql", "product-data.sql"},
                 "CREATE TABLE Konten (ID INTEGER PRIMARY KEY, Name VARCHAR(50), Kennwort TEXT);");
    FillRows(file, "Konten", kRows);
    CutOffLastPage(file);
    const QByteArray damaged = contentOf(file);
    OpenForEveryone(dir.path());
    ::chmod(QFile::encodeName(sub).constData(), 0555);

    const int result = RunUnprivileged(sub, [&] {
        try {
            DBOeffnen(file, sub + "/");
            return 1;
        } catch (const ProgramExit&) {
            const bool ordered =
                ui.messages.size() == 2 &&
                ui.messages[0].text == "Path/File access error 75 DBRepair :" + file.toUpper() &&
                ui.messages[1].text.endsWith(" DBOeffnen :" + file);
            return ordered ? 0 : 2;
        }
    });
    ::chmod(QFile::encodeName(sub).constData(), 0755);
    if (result == -1) GTEST_SKIP() << "cannot drop root privileges to test file permissions";
    EXPECT_EQ(result, 0);
    EXPECT_EQ(contentOf(file), damaged);
    EXPECT_FALSE(QDir(sub + "/BACKUP").exists());
}

TEST_F(DBOeffnenTest, ADamagedReadOnlyFileKeepsItsBackupButIsNotReplaced) {
    const QString file = makeFilled();
    CutOffLastPage(file);
    const QByteArray damaged = contentOf(file);
    OpenForEveryone(dir.path());
    QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    ::chmod(QFile::encodeName(dir.path()).constData(), 0777);

    const int result = RunUnprivileged(dir.path(), [&] {
        try {
            DBOeffnen(file, folder());
            return 1;
        } catch (const ProgramExit&) {
            return ui.messages.size() == 2 &&
                           ui.messages[0].text.endsWith(" 75 DBRepair :" + file.toUpper())
                       ? 0
                       : 2;
        }
    });
    if (result == -1) GTEST_SKIP() << "cannot drop root privileges to test file permissions";
    EXPECT_EQ(result, 0);
    EXPECT_EQ(contentOf(file), damaged);
    EXPECT_EQ(backups().size(), 1);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(" ").toStdString();
}

TEST_F(DBOeffnenTest, NewGuidHexGivesThirtyTwoCapitalHexDigits) {
    const QString first = NewGuidHex();
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{32}$").match(first).hasMatch())
        << first.toStdString();
    EXPECT_NE(first, NewGuidHex());
}

}  // namespace
}  // namespace kv::test
