// Opening and repairing a database that other processes use at the same time, as the
// workstations of a shared installation do: a busy file is waited for, a repair holds the file
// for itself from start to end and writes the result into the file, so that nothing another
// process commits is lost.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <chrono>
#include <thread>

#include "platform/ProgramExit.h"
#include "storage/DBOeffnen.h"
#include "storage/DeferredWalks.h"
#include "storage/SqliteSupport.h"
#include "storage/StorageTestSupport.h"

namespace kv::test {
namespace {

// Another program of the family: keeps one connection and adds numbered rows to "Protokoll",
// one transaction each, printing every number once it is committed, until the stop file exists.
// It writes as fast as a busy workstation does, fifty rows a second; faster than that, the
// writer's own locks starve every other process, which SQLite's locking does not queue.
int WriteRowsUntilStopped(int, char**) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(qgetenv("KV_DATABASE").constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 60000);
    const QString stop = qEnvironmentVariable("KV_STOP");
    for (int n = 1; !QFile::exists(stop); ++n) {
        const QByteArray sql = "INSERT INTO Protokoll (n) VALUES (" + QByteArray::number(n) + ")";
        if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK) {
            std::printf("%d\n", n);
        } else {
            std::printf("error %s\n", sqlite3_errmsg(db));
        }
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    sqlite3_close(db);
    return 0;
}

[[maybe_unused]] const bool registered =
    RegisterChildProgram("protokoll-writer", WriteRowsUntilStopped);

class RowWriter {
  public:
    RowWriter(const QString& database, const QString& stop) : stop_(stop) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KV_CHILD_PROGRAM", "protokoll-writer");
        env.insert("KV_DATABASE", database);
        env.insert("KV_STOP", stop);
        process_.setProcessEnvironment(env);
        process_.start(QCoreApplication::applicationFilePath(), {});
    }
    ~RowWriter() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    // Waits until `count` more rows have been committed since the last call.
    bool WaitForRows(int count) {
        const int wanted = committed_.size() + count;
        while (committed_.size() < wanted) {
            if (!process_.canReadLine() && !process_.waitForReadyRead(30000)) return false;
            readLines();
        }
        return true;
    }
    void Stop() {
        QFile(stop_).open(QIODevice::WriteOnly);
        process_.waitForFinished(30000);
        readLines();
    }
    QList<int> committed_;
    QStringList errors_;

  private:
    void readLines() {
        while (process_.canReadLine()) {
            const QString line = QString::fromUtf8(process_.readLine()).trimmed();
            bool number = false;
            const int n = line.toInt(&number);
            number ? committed_.append(n) : errors_.append(line);
        }
    }
    QProcess process_;
    QString stop_;
};

class SharedRepairTest : public StorageTest {
  protected:
    QString folder() const { return dir.path() + "/"; }
    QString database() const { return path("Kuvero.mdb"); }
    QStringList backups() const { return QDir(path("BACKUP")).entryList(QDir::Files); }
    // A product database with a table spread over many pages, one of whose pages is damaged.
    QString makeDamaged() {
        MakeDatabase(
            database(), {"product-schema.sql", "product-data.sql"},
            "CREATE TABLE Konten (ID INTEGER PRIMARY KEY, Name VARCHAR(50), Kennwort VARCHAR(100));"
            "CREATE TABLE Protokoll (n INTEGER);");
        FillRows(database(), "Konten", 600);
        OverwritePage(database(), LeafPage(database(), "Konten", 4));
        return database();
    }
    // DBOeffnen; when it ends the program after all, the failure names the message it showed.
    db::Database openExpectingNoEnd() {
        try {
            return DBOeffnen(database(), folder());
        } catch (const ProgramExit&) {
            ADD_FAILURE() << ui.messages.back().text.toStdString();
            throw;
        }
    }
    // The walk of every page that follows the first paint, which finds the damaged page and
    // repairs it.
    void walkExpectingNoEnd() {
        try {
            RunDeferredWalksNow();
        } catch (const ProgramExit&) {
            ADD_FAILURE() << ui.messages.back().text.toStdString();
        }
    }
    QByteArray content() const {
        QFile file(database());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(SharedRepairTest, ARepairWhileAnotherProcessWritesLosesNoCommittedRow) {
    makeDamaged();
    db::SetBusyTimeout(3000);  // the workstation's wait, not the short one of the lock tests
    RowWriter writer(database(), path("stop"));
    ASSERT_TRUE(writer.WaitForRows(20));

    openExpectingNoEnd().Close();
    walkExpectingNoEnd();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text.toStdString();
    EXPECT_EQ(backups().size(), 1);
    // The writer's connection goes on in the repaired file, not in a replaced one.
    ASSERT_TRUE(writer.WaitForRows(20));
    writer.Stop();

    EXPECT_TRUE(writer.errors_.isEmpty()) << writer.errors_.join("\n").toStdString();
    EXPECT_EQ(RawValue(database(), "SELECT count(*) FROM Protokoll"),
              qlonglong(writer.committed_.size()));
    EXPECT_EQ(RawValue(database(), "SELECT max(n) FROM Protokoll"),
              qlonglong(writer.committed_.last()));
    EXPECT_EQ(RawValue(database(), "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(QDir(dir.path()).entryList({"*.mdb", ".*compacting*"}, QDir::Files | QDir::Hidden),
              QStringList{"Kuvero.mdb"});
}

TEST_F(SharedRepairTest, ARepairOfAFileThatOthersKeepOpenIsGivenUpSilentlyAndTouchesNothing) {
    makeDamaged();
    const QByteArray damaged = content();
    ShellHolder reader(database(), "BEGIN; SELECT count(*) FROM Kanton;");
    ASSERT_TRUE(reader.Started());

    openExpectingNoEnd().Close();
    EXPECT_THROW(RunDeferredWalksNow(), ProgramExit);
    ASSERT_EQ(ui.messages.size(), 1u);  // the repair's own 3356 is not shown
    EXPECT_EQ(ui.messages[0].title, "DBRepair");
    EXPECT_TRUE(ui.messages[0].text.endsWith(" DBOeffnen :" + database()));
    EXPECT_EQ(content(), damaged);
    EXPECT_TRUE(backups().isEmpty());
}

// Another process that uses the file for a while (here a read that ends after four of the tests'
// busy timeouts) holds off the repair only for that while: it is tried again and done, and the
// program goes on.
TEST_F(SharedRepairTest, ARepairOfAFileInUseForAWhileIsTriedAgainAndDone) {
    makeDamaged();
    ShellHolder reader(database(), "BEGIN; SELECT count(*) FROM Kanton;");
    ASSERT_TRUE(reader.Started());
    reader.ReleaseAfter(2.0);
    openExpectingNoEnd().Close();
    walkExpectingNoEnd();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text.toStdString();
    EXPECT_EQ(backups().size(), 1);
    EXPECT_EQ(RawValue(database(), "PRAGMA integrity_check"), "ok");
}

// The walk of the same file holds its shared lock for the whole walk of a large file: the repair
// of damage that a query meets meanwhile stops that walk first, rather than wait for the lock and
// end the program.
TEST_F(SharedRepairTest, ARepairStopsTheWalkOfTheSameFileFirst) {
    MakeDatabase(database(), {"product-schema.sql", "product-data.sql"},
                 "CREATE TABLE Konten (ID INTEGER PRIMARY KEY, Name VARCHAR(50), Kennwort "
                 "VARCHAR(100)); CREATE TABLE Dokumente (Inhalt BLOB);");
    FillRows(database(), "Konten", 600);
    // 60 MB: the walk takes a while.
    RawExec(database(),
            "INSERT INTO Dokumente WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT "
            "x + 1 FROM c WHERE x < 30000) SELECT randomblob(2000) FROM c");
    OverwritePage(database(), LeafPage(database(), "Konten", 4));
    db::SetBusyTimeout(20);
    openExpectingNoEnd().Close();
    StartDeferredWalks();
    bool ended = false;
    try {
        RepairDamagedOrEnd(database(), folder(), "met by a query");
    } catch (const ProgramExit&) {
        ended = true;
    }
    StopDeferredWalks();
    EXPECT_FALSE(ended) << ui.messages.back().text.toStdString();
    EXPECT_EQ(backups().size(), 1);
    EXPECT_EQ(RawValue(database(), "PRAGMA integrity_check"), "ok");
}

TEST_F(SharedRepairTest, ABusyDatabaseIsWaitedForAndOnlyThenShownAsHeldElsewhere) {
    MakeDatabase(database(), {"product-schema.sql", "product-data.sql"});
    {
        // A long write that ends after several busy timeouts: the open waits for it.
        ShellHolder writer(database(), "BEGIN EXCLUSIVE; UPDATE Kanton SET KantonBez = KantonBez;");
        ASSERT_TRUE(writer.Started());
        writer.ReleaseAfter(2.0);
        db::Database opened = openExpectingNoEnd();
        EXPECT_TRUE(opened.IsOpen());
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text.toStdString();
        EXPECT_GT(ui.busyCalls, 0);
    }
    {
        // One that does not end: after the bounded wait the file counts as held elsewhere.
        ShellHolder writer(database(), "BEGIN EXCLUSIVE; UPDATE Kanton SET KantonBez = KantonBez;");
        ASSERT_TRUE(writer.Started());
        EXPECT_THROW(DBOeffnen(database(), folder()), ProgramExit);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_TRUE(ui.messages[0].text.endsWith(" 3356 DBOeffnen :" + database()));
    }
    EXPECT_FALSE(QDir(path("BACKUP")).exists());
}

// Only damage starts a repair: an I/O error may pass and is reported as what it is.
TEST(DamageClassTest, OnlyCorruptAndNotADatabaseAreDamage) {
    using db::detail::Activity;
    const std::pair<int, bool> cases[] = {
        {SQLITE_CORRUPT, true},      {SQLITE_CORRUPT_INDEX, true}, {SQLITE_NOTADB, true},
        {SQLITE_IOERR, false},       {SQLITE_IOERR_READ, false},   {SQLITE_IOERR_SHORT_READ, false},
        {SQLITE_IOERR_FSYNC, false}, {SQLITE_BUSY, false},         {SQLITE_FULL, false},
        {SQLITE_CANTOPEN, false},
    };
    for (const auto& [code, damage] : cases) {
        try {
            db::detail::Fail(db::detail::Classify(code, QString(), Activity::Open));
        } catch (const db::JetError& error) {
            EXPECT_EQ(error.isDamage(), damage) << code << " gave " << error.number;
        }
    }
}

}  // namespace
}  // namespace kv::test
