// Opening with repair: every kind of damage either gets repaired (backup kept, file replaced,
// readable rows kept) or is shown and ends the program with the file untouched.
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "base/AppState.h"
#include "common/DamagePatterns.h"
#include "platform/ProgramExit.h"
#include "platform/SupportLog.h"
#include "storage/DBOeffnen.h"
#include "storage/DeferredWalks.h"
#include "storage/StorageTestSupport.h"

namespace kv::test {
namespace {

constexpr int kRows = 600;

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
    QString makeFilled(const QString& name = {}) {
        const QString file = MakeDatabase(name.isEmpty() ? database() : name,
                                          {"product-schema.sql", "product-data.sql"},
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
    QStringList leftovers(const QString& name = "Kuvero.mdb", const QString& folder = {}) const {
        QStringList entries =
            QDir(folder.isEmpty() ? dir.path() : folder)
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

// Every pattern of damage to a table is repaired: the backup keeps the damaged file, and every
// row that can still be read by its row id in the damaged file is in the repaired one, with the
// same values, whatever lies between the damaged pages. Damage the open finds (the file is
// shorter than its header says, a damaged schema) is repaired at once; damage in the table's
// pages by the walk of every page once the window has painted.
class RepairableDamageTest : public DBOeffnenTest,
                             public ::testing::WithParamInterface<damage::Pattern> {};

TEST_P(RepairableDamageTest, IsRepairedWithBackupAndEveryReadableRowKept) {
    // 4000 rows on pages of 1 KiB: some 420 leaves below interior pages below the root.
    ASSERT_TRUE(damage::MakeFilledDatabase(database(), 4000, 1024));
    const std::map<QString, qint64> ranges = damage::RowIdRanges(database());
    ASSERT_TRUE(GetParam().apply(database()));
    const QByteArray damaged = ContentOf(database());
    const damage::Rows readable = damage::RowsReadableById(database(), ranges);
    qint64 all = 0;
    for (const auto& range : ranges) all += range.second;
    ASSERT_LT(qint64(readable.size()), all);  // the damage costs rows
    ASSERT_GT(readable.size(), 0u);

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
    EXPECT_EQ(ContentOf(path("BACKUP/" + saved[0])), damaged);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(" ").toStdString();
    EXPECT_EQ(RawValue(database(), "PRAGMA integrity_check"), "ok");

    const damage::Rows kept = damage::RowsReadableById(database(), ranges);
    const QStringList lost = damage::RowsLost(readable, kept);
    EXPECT_TRUE(lost.isEmpty()) << lost.size() << " of " << readable.size()
                                << " readable rows lost: " << lost.join(" ").toStdString();
    db::Database repaired = DBOeffnen(database(), folder(), false, false);
    EXPECT_EQ(repaired.OpenRecordset("Select * from Kanton").RecordCount(), 27);
}

INSTANTIATE_TEST_SUITE_P(Damage, RepairableDamageTest,
                         ::testing::ValuesIn(damage::RepairPatterns()),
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

    EXPECT_EQ(ContentOf(file), content);
    ASSERT_EQ(backups().size(), 1);
    EXPECT_EQ(ContentOf(path("BACKUP/" + backups()[0])), content);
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
    const QByteArray damaged = ContentOf(file);

    EXPECT_THROW(DBOeffnen(database(), folder(), false, false), ProgramExit);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_TRUE(ui.messages[0].text.endsWith(" DBRepair :" + database().toUpper()))
        << ui.messages[0].text.toStdString();
    EXPECT_EQ(ui.messages[1].title, "DBRepair");
    EXPECT_EQ(ContentOf(file), damaged);
    ASSERT_EQ(backups().size(), 1);
    EXPECT_EQ(ContentOf(path("BACKUP/" + backups()[0])), damaged);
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
    const QByteArray damaged = ContentOf(file);

    EXPECT_THROW(DBOeffnen(file, folder()), ProgramExit);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, "Database already exists. 3204 DBRepair :" + file.toUpper());
    EXPECT_TRUE(ui.messages[1].text.endsWith(" DBOeffnen :" + file));
    EXPECT_EQ(backups(), QStringList{"bkto.tax"});
    EXPECT_EQ(ContentOf(file), damaged);
    QFile log(SupportLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll())
                    .contains(" repair: " + file.toUpper() +
                              ": not repaired: Database already exists. 3204"));
}

// A repair that cannot write leaves the damaged file as it was: whether the backup folder
// cannot be made (nothing is saved) or the file itself is read-only (the backup stays, the file is
// not replaced). Both end with the access error of the repair, then the open's message.
TEST_F(DBOeffnenTest, ARepairThatCannotWriteLeavesTheDamagedFileUnchanged) {
    const struct {
        const char* name;
        QString folder;  // of the database
        mode_t folderMode;
        bool fileReadOnly;
        int backups;
    } cases[] = {
        {"file is read-only", dir.path(), 0777, true, 1},
        {"backup folder cannot be made", path("daten"), 0555, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir().mkpath(c.folder);
        const QString file = makeFilled(c.folder + "/Kuvero.mdb");
        CutOffLastPage(file);
        const QByteArray damaged = ContentOf(file);
        OpenForEveryone(dir.path());
        if (c.fileReadOnly)
            QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        ::chmod(QFile::encodeName(c.folder).constData(), c.folderMode);

        const int result = RunUnprivileged(c.folder, [&] {
            try {
                DBOeffnen(file, c.folder + "/");
                return 1;
            } catch (const ProgramExit&) {
                const bool ordered = ui.messages.size() == 2 &&
                                     ui.messages[0].text ==
                                         "Path/File access error 75 DBRepair :" + file.toUpper() &&
                                     ui.messages[1].text.endsWith(" DBOeffnen :" + file);
                return ordered ? 0 : 2;
            }
        });
        ::chmod(QFile::encodeName(c.folder).constData(), 0755);
        if (result == -1) KV_CANNOT_RUN("cannot drop root privileges to test file permissions");
        EXPECT_EQ(result, 0);
        EXPECT_EQ(ContentOf(file), damaged);
        const QDir saved(c.folder + "/BACKUP");
        EXPECT_EQ(saved.exists(), c.backups > 0);
        EXPECT_EQ(saved.entryList(QDir::Files | QDir::Hidden | QDir::System).size(), c.backups);
        EXPECT_TRUE(leftovers("Kuvero.mdb", c.folder).isEmpty())
            << leftovers("Kuvero.mdb", c.folder).join(" ").toStdString();
    }
}

TEST_F(DBOeffnenTest, NewGuidHexGivesThirtyTwoCapitalHexDigits) {
    const QString first = NewGuidHex();
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{32}$").match(first).hasMatch())
        << first.toStdString();
    EXPECT_NE(first, NewGuidHex());
}

}  // namespace
}  // namespace kv::test
