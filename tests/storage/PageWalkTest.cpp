// When damage is found: the open reads the header and the schema of a file whatever its size; the
// walk of every page, which runs once the window has painted, finds the rest. A state of the file
// that passed the walk is remembered, also across starts, and walked again once the file changed.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include "base/AppState.h"
#include "platform/ProgramExit.h"
#include "platform/UserInterface.h"
#include "storage/DBOeffnen.h"
#include "storage/DeferredWalks.h"
#include "storage/StorageTestSupport.h"
#include "storage/WalkRecord.h"

namespace kv::test {
namespace {

using Verdict = db::PageWalk::Verdict;

// Started as a child: opens the file named in KV_DATABASE and exits with 1 when its state has
// passed a walk (in an earlier process), 0 when not, 2 when it does not open.
int TellWhetherWalked(int, char**) {
    try {
        return db::Database::Open(qEnvironmentVariable("KV_DATABASE")).PagesWalked() ? 1 : 0;
    } catch (const db::JetError&) {
        return 2;
    }
}

[[maybe_unused]] const bool registered = RegisterChildProgram("pages-walked", TellWhetherWalked);

QByteArray contentOf(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeContent(const QString& file, const QByteArray& content) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

class PageWalkTest : public StorageTest {
  protected:
    QString folder() const { return dir.path() + "/"; }
    QString database() const { return path("Kuvero.mdb"); }

    // A product database with a table and an index over many pages and some free pages.
    QString makeFilled() {
        const QString file = MakeDatabase(database(), {"product-schema.sql", "product-data.sql"},
                                          "CREATE TABLE Konten (ID INTEGER PRIMARY KEY, Name "
                                          "VARCHAR(50), Kennwort VARCHAR(100));"
                                          "CREATE INDEX Konten_Name ON Konten (Name);");
        FillRows(file, "Konten", 600);
        RawExec(file, "DELETE FROM Konten WHERE ID > 500");
        return file;
    }
    int childSaysWalked() {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KV_CHILD_PROGRAM", "pages-walked");
        env.insert("KV_DATABASE", database());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        return child.waitForFinished(30000) ? child.exitCode() : -1;
    }
    QString recordFile() const { return cacheDir.filePath("kuvero/page-walks"); }
    int walkLines() const { return supportLog().count(": every page walked in "); }
};

// How a damaged file shows: the error number of the open (0: it opens), and whether the walk of
// every page finds damage.
struct DamageCase {
    const char* name;
    std::function<void(QByteArray&, const QString& file)> apply;
    int atOpen;
    bool walkFinds;
};

void setHeaderNumber(QByteArray& bytes, int offset, quint32 value) {
    qToBigEndian(value, reinterpret_cast<uchar*>(bytes.data()) + offset);
}

void overwritePage(QByteArray& bytes, const QString& file, int page) {
    const int pageSize = RawValue(file, "PRAGMA page_size").toInt();
    bytes.replace(qsizetype(page - 1) * pageSize, pageSize, QByteArray(pageSize, '\xAB'));
}

const DamageCase kDamageCases[] = {
    // Found at open: no database at all, a header SQLite cannot use, a damaged schema.
    {"Empty", [](QByteArray& b, const QString&) { b.clear(); }, 3343, true},
    {"RandomBytes",
     [](QByteArray& b, const QString&) {
         for (qsizetype i = 0; i < b.size(); ++i) b[i] = char((i * 7919 + 13) % 251);
     },
     3343, true},
    {"HeaderMagic", [](QByteArray& b, const QString&) { b[0] = 'X'; }, 3343, true},
    {"HeaderPageSize", [](QByteArray& b, const QString&) { b[16] = 0, b[17] = 3; }, 3343, true},
    {"TruncatedBelowTheHeadersPageCount",
     [](QByteArray& b, const QString&) { b.truncate(b.size() * 2 / 3); }, 3197, true},
    {"HeaderPageCountTooSmall", [](QByteArray& b, const QString&) { setHeaderNumber(b, 28, 3); },
     3197, true},
    {"SchemaText",
     [](QByteArray& b, const QString&) {
         const qsizetype at = b.indexOf("CREATE TABLE \"Kanton\"");
         b.replace(at, 6, "CREATX");
     },
     3197, true},
    // Found by the walk: pages the open does not read, and the header's free-page bookkeeping.
    {"TableLeafPage",
     [](QByteArray& b, const QString& f) { overwritePage(b, f, LeafPage(f, "Konten", 4)); }, 0,
     true},
    {"IndexLeafPage",
     [](QByteArray& b, const QString& f) { overwritePage(b, f, LeafPage(f, "Konten_Name", 1)); }, 0,
     true},
    {"HeaderFreePageCount", [](QByteArray& b, const QString&) { setHeaderNumber(b, 36, 99); }, 0,
     true},
    {"HeaderReservedBytes", [](QByteArray& b, const QString&) { b[20] = 16; }, 0, true},
    // No damage: header fields that only count changes.
    {"HeaderChangeCounter", [](QByteArray& b, const QString&) { setHeaderNumber(b, 24, 4711); }, 0,
     false},
};

class DamageFoundTest : public PageWalkTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamageFoundTest, AtOpenOrByTheWalk) {
    const QString file = makeFilled();
    QByteArray bytes = contentOf(file);
    GetParam().apply(bytes, file);
    writeContent(file, bytes);

    int atOpen = 0;
    try {
        db::Database::Open(file).Close();
    } catch (const db::JetError& error) {
        atOpen = error.number;
    }
    EXPECT_EQ(atOpen, GetParam().atOpen);
    const db::PageWalk::Result walked = db::PageWalk(file).Run();
    EXPECT_EQ(walked.verdict == Verdict::Damaged, GetParam().walkFinds)
        << walked.finding.toStdString();
    EXPECT_EQ(walked.finding.isEmpty(), !GetParam().walkFinds);
}

INSTANTIATE_TEST_SUITE_P(Classes, DamageFoundTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PageWalkTest, AWalkThatPassedIsRememberedUntilTheFileChanges) {
    makeFilled();
    EXPECT_FALSE(db::Database::Open(database()).PagesWalked());
    EXPECT_EQ(db::PageWalk(database()).Run().verdict, Verdict::Sound);
    EXPECT_TRUE(db::Database::Open(database()).PagesWalked());
    EXPECT_TRUE(db::Database::Open(database()).PagesWalked());

    // Another program commits a change: the new state has not been walked.
    RawExec(database(), "UPDATE Konten SET Kennwort = 'x' WHERE ID = 7");
    EXPECT_FALSE(db::Database::Open(database()).PagesWalked());
    EXPECT_EQ(db::PageWalk(database()).Run().verdict, Verdict::Sound);
    EXPECT_TRUE(db::Database::Open(database()).PagesWalked());

    // Damage done after the walk, not through SQLite: walked again, and found.
    OverwritePage(database(), LeafPage(database(), "Konten", 4));
    EXPECT_FALSE(db::Database::Open(database()).PagesWalked());
    EXPECT_EQ(db::PageWalk(database()).Run().verdict, Verdict::Damaged);
    EXPECT_FALSE(db::Database::Open(database()).PagesWalked());
}

// Size and modification time do not tell the states of a shared file apart (a change in place
// keeps the size; a file server's time stamps are coarse): the header's change counter does.
TEST_F(PageWalkTest, AWalkIsRememberedAcrossStartsWithTheFilesChangeCounter) {
    makeFilled();
    EXPECT_EQ(childSaysWalked(), 0);
    EXPECT_EQ(db::PageWalk(database()).Run().verdict, Verdict::Sound);
    EXPECT_EQ(childSaysWalked(), 1);

    const QByteArray walked = contentOf(recordFile());
    const auto entry = db::detail::ParseRecordLine(QString::fromUtf8(walked).trimmed());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->first, database());
    db::detail::FileState other = entry->second;
    ++other.changeCounter;
    writeContent(recordFile(), db::detail::RecordLine(database(), other).toUtf8() + '\n');
    EXPECT_EQ(childSaysWalked(), 0);

    // A record that is no record is no walk, and no failure.
    writeContent(recordFile(), "not a record\n" + walked.left(walked.size() / 2));
    EXPECT_EQ(childSaysWalked(), 0);
    writeContent(recordFile(), "not a record\n" + walked);
    EXPECT_EQ(childSaysWalked(), 1);
}

TEST_F(PageWalkTest, AnInterruptedWalkIsNotRemembered) {
    makeFilled();
    db::PageWalk walk(database());
    walk.Interrupt();
    EXPECT_EQ(walk.Run().verdict, Verdict::Interrupted);
    EXPECT_FALSE(db::Database::Open(database()).PagesWalked());
    EXPECT_FALSE(QFile::exists(recordFile()));
}

// --- the walks after the first paint ---------------------------------------------------------

TEST_F(PageWalkTest, DBOeffnenNotesAFileUntilItsStateIsWalked) {
    makeFilled();
    DBOeffnen(database(), folder()).Close();
    DBOeffnen(database(), folder()).Close();
    RunDeferredWalksNow();
    EXPECT_EQ(walkLines(), 1) << supportLog().toStdString();
    DBOeffnen(database(), folder()).Close();
    RunDeferredWalksNow();
    EXPECT_EQ(walkLines(), 1) << supportLog().toStdString();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(QDir(path("BACKUP")).exists());
}

TEST_F(PageWalkTest, TheWorkerWalksAfterItIsStartedAndTheRepairRunsOnTheUserInterfaceThread) {
    makeFilled();
    OverwritePage(database(), LeafPage(database(), "Konten", 4));
    DBOeffnen(database(), folder()).Close();
    EXPECT_FALSE(QDir(path("BACKUP")).exists());

    StartDeferredWalks();
    ASSERT_TRUE(WaitForDeferredWalks(30000));
    EXPECT_FALSE(QDir(path("BACKUP")).exists());  // nothing changes the file off that thread
    QCoreApplication::processEvents();
    StopDeferredWalks();

    EXPECT_EQ(QDir(path("BACKUP")).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(RawValue(database(), "PRAGMA integrity_check"), "ok");
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text.toStdString();
    EXPECT_TRUE(supportLog().contains("found by the walk of every page"))
        << supportLog().toStdString();
}

// A walk that finds damage while a launch waits for its program is repaired after the launch: its
// repair, which takes the exclusive lock and may end the program, is not decided inside the
// launch's nested wait. And an end of the event loops that comes inside such a wait does not cut
// it short: the launch waits for its program's verdict, and starts nothing twice.
TEST_F(PageWalkTest, AWalkThatFinishesUnderALaunchIsRepairedAfterIt) {
    makeFilled();
    OverwritePage(database(), LeafPage(database(), "Konten", 4));
    DBOeffnen(database(), folder()).Close();
    StartDeferredWalks();
    bool repairedUnderTheLaunch = false;
    {
        const OwnedWait launch;
        int looksAfterTheWalk = 0;
        // The walk's outcome is queued before the worker shows idle; 20 more rounds of the wait's
        // event loop would have run it.
        Ui().waitWithoutInput([&] {
            repairedUnderTheLaunch = repairedUnderTheLaunch || QDir(path("BACKUP")).exists();
            return WaitForDeferredWalks(0) && ++looksAfterTheWalk > 20;
        });
    }
    EXPECT_FALSE(repairedUnderTheLaunch);
    EXPECT_FALSE(QDir(path("BACKUP")).exists());
    for (int round = 0; round < 3000 && !QDir(path("BACKUP")).exists(); ++round) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    StopDeferredWalks();
    EXPECT_EQ(QDir(path("BACKUP")).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(RawValue(database(), "PRAGMA integrity_check"), "ok");

    int looks = 0;
    QTimer::singleShot(0, [] { QCoreApplication::exit(1); });
    Ui().waitWithoutInput([&] { return ++looks >= 30; });
    EXPECT_EQ(looks, 30);
}

TEST_F(PageWalkTest, DamageFoundByTheWalkThatCannotBeRepairedEndsTheProgramAsAtOpen) {
    makeFilled();
    OverwritePage(database(), LeafPage(database(), "Konten", 4));
    const QByteArray damaged = contentOf(database());
    writeFile("BACKUP", "a file where the backup folder should be");
    DBOeffnen(database(), folder()).Close();

    EXPECT_THROW(RunDeferredWalksNow(), ProgramExit);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, "Path/File access error 75 DBRepair :" + database().toUpper());
    EXPECT_TRUE(ui.messages[1].text.endsWith(" DBOeffnen :" + database()));
    EXPECT_EQ(ui.messages[1].title, "DBRepair");
    EXPECT_EQ(contentOf(database()), damaged);
}

TEST_F(PageWalkTest, AFileThatCannotBeWalkedNowIsLeftAsItIs) {
    makeFilled();
    DBOeffnen(database(), folder()).Close();
    {
        ShellHolder writer(database(), "BEGIN EXCLUSIVE; UPDATE Kanton SET KantonBez = KantonBez;");
        ASSERT_TRUE(writer.Started());
        RunDeferredWalksNow();
    }
    EXPECT_TRUE(supportLog().contains(": not walked: ")) << supportLog().toStdString();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(QDir(path("BACKUP")).exists());
    EXPECT_FALSE(db::Database::Open(database()).PagesWalked());
}

// A query may meet a damaged page before the walk does: the file is repaired then, and the work
// runs again, so that a start never ends at that query again and again.
TEST_F(PageWalkTest, DamageMetByAQueryIsRepairedAndTheWorkRunsAgain) {
    makeFilled();
    OverwritePage(database(), LeafPage(database(), "Konten", 4));
    int runs = 0;
    int rows = 0;
    WithDatabase(database(), folder(), [&](db::Database& opened) {
        ++runs;
        rows = opened.OpenRecordset("Select * from Konten").RecordCount();
    });
    EXPECT_EQ(runs, 2);
    EXPECT_GT(rows, 400);
    EXPECT_LT(rows, 500);
    EXPECT_EQ(QDir(path("BACKUP")).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text.toStdString();

    // Other failures of the work are the caller's, as before.
    EXPECT_THROW(
        WithDatabase(database(), folder(),
                     [](db::Database& opened) { opened.OpenRecordset("Select * from X"); }),
        db::JetError);
}

}  // namespace
}  // namespace kv::test
