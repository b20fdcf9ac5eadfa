// The walk of every page of the product database, met through the real program: it runs once the
// selection window has painted, repairs a damaged page it finds, and is not repeated at the next
// start while the file stays unchanged; in the same work after the first paint, old downloads
// leave the user's cache. The test binary runs as kuvero-start in a child process that closes its
// window once the walks have ended (and reports any dialog it met).
#include <sqlite3.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <utility>

#include "ProgramChild.h"
#include "common/TestSupport.h"
#include "dialogs/MessageLabel.h"
#include "dialogs/SkinnedButton.h"
#include "dialogs/frmMsgBoxCV.h"
#include "selection/gui/frmAuswahlKanton.h"
#include "settings/ModRegistry.h"
#include "storage/DeferredWalks.h"

namespace kv {
namespace {

// Closes the selection window once it has shown and no walk is left for two looks in a row (the
// second look lets a finished walk's repair run first); prints and dismisses any message.
void CloseWhenWalksEnded() {
    auto* watch = new QTimer(QCoreApplication::instance());
    auto idleLooks = std::make_shared<int>(0);
    QObject::connect(watch, &QTimer::timeout, [idleLooks] {
        if (auto* message = qobject_cast<frmMsgBoxCV*>(QApplication::activeModalWidget())) {
            std::printf("dialog|%s\n", qUtf8Printable(message->Label1()->text()));
            std::fflush(stdout);
            message->Command1(0)->click();
            return;
        }
        QWidget* window = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (qobject_cast<frmAuswahlKanton*>(top) && top->isVisible()) window = top;
        }
        if (!window) return;
        *idleLooks = WaitForDeferredWalks(0) ? *idleLooks + 1 : 0;
        if (*idleLooks >= 2) window->close();
    });
    watch->start(50);
}

int RunProgramUntilWalksEnded(int, char**) {
    qAddPreRoutine(CloseWhenWalksEnded);
    return test::RunKuveroStart({});
}

[[maybe_unused]] const bool registered =
    test::RegisterChildProgram("kuvero-start-walks", RunProgramUntilWalksEnded);

QVariant Value(const QString& database, const QString& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(database).constData(), &db);
    sqlite3_stmt* statement = nullptr;
    QVariant value;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        value = sqlite3_column_type(statement, 0) == SQLITE_INTEGER
                    ? QVariant(qlonglong(sqlite3_column_int64(statement, 0)))
                    : QVariant(QString::fromUtf8(
                          reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

// Overwrites the n-th leaf page of a table with bytes that are no page.
void DamageLeafPage(const QString& database, const QString& table, int n) {
    const int page = Value(database, QStringLiteral("SELECT pageno FROM dbstat WHERE name = '%1' "
                                                    "AND pagetype = 'leaf' ORDER BY pageno "
                                                    "LIMIT 1 OFFSET %2")
                                         .arg(table)
                                         .arg(n))
                         .toInt();
    const int pageSize = Value(database, "PRAGMA page_size").toInt();
    ASSERT_GT(page, 1);
    QFile file(database);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(qint64(page - 1) * pageSize);
    file.write(QByteArray(pageSize, '\xAB'));
}

class PageWalkAfterPaintTest : public test::ChildInstallationTest {
  protected:
    void SetUp() override {
        ChildInstallationTest::SetUp();
        product = databases + "Kuvero.mdb";
        test::Sql(product,
                  test::RepositoryFile("db/product-schema.sql") +
                      test::RepositoryFile("db/product-data.sql") +
                      "CREATE TABLE Steuerfall (ID INTEGER PRIMARY KEY, Name TEXT, Daten TEXT);"
                      "INSERT INTO Steuerfall (Name, Daten) WITH RECURSIVE c(x) AS (SELECT 1 "
                      "UNION ALL SELECT x + 1 FROM c WHERE x < 800) SELECT 'Fall ' || x, "
                      "hex(randomblob(100)) FROM c;");
    }

    // What the child printed: the dialogs it met.
    test::ProgramRun runProgram() {
        return test::RunChildProgram("kuvero-start-walks", dir.path());
    }
    QString supportLog() const {
        QFile file(stateDir.filePath("kuvero/kuvero-start.log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QStringList backups() const { return QDir(databases + "BACKUP").entryList(QDir::Files); }

    QString product;
};

TEST_F(PageWalkAfterPaintTest, ASoundDatabaseIsWalkedOnceAndNotAgainAtTheNextStart) {
    for (int start = 0; start < 2; ++start) {
        const test::ProgramRun run = runProgram();
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.output.isEmpty()) << run.output.join("\n").toStdString();
    }
    EXPECT_EQ(supportLog().count(product + ": every page walked in "), 1)
        << supportLog().toStdString();
    EXPECT_TRUE(backups().isEmpty());
}

// Parts and setups that downloads left and no try has touched for 30 days go once the window has
// painted; newer ones stay.
TEST_F(PageWalkAfterPaintTest, OldDownloadsLeaveTheCacheAfterTheFirstPaint) {
    const QString downloads = cacheDir.filePath(QStringLiteral("kuvero/downloads"));
    QDir().mkpath(downloads);
    for (const auto& [name, days] :
         {std::pair{"TAXNBE26setup.exe", 40}, std::pair{"TAXNLU26setup.exe.part", 31},
          std::pair{"TAXNGE26setup.exe", 5}}) {
        QFile file(downloads + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("MZ");
        file.flush();
        file.setFileTime(QDateTime::currentDateTime().addDays(-days),
                         QFileDevice::FileModificationTime);
    }
    EXPECT_EQ(runProgram().exitCode, 0);
    EXPECT_EQ(QDir(downloads).entryList(QDir::Files),
              QStringList{QStringLiteral("TAXNGE26setup.exe")});
}

// A page the start does not read: found by the walk after the window has painted.
TEST_F(PageWalkAfterPaintTest, ADamagedPageFoundByTheWalkIsRepairedWhileTheWindowIsOpen) {
    DamageLeafPage(product, "Steuerfall", 5);

    const test::ProgramRun run = runProgram();

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.output.isEmpty()) << run.output.join("\n").toStdString();
    EXPECT_EQ(backups().size(), 1);
    EXPECT_EQ(Value(product, "PRAGMA integrity_check"), "ok");
    EXPECT_GT(Value(product, "SELECT count(*) FROM Steuerfall").toInt(), 700);
    EXPECT_TRUE(supportLog().contains(product + ": damaged (found by the walk of every page"))
        << supportLog().toStdString();
}

// A page the start reads (the canton table): the query meets the damage before the first paint,
// and the file is repaired then, so that the start does not end there at every start.
TEST_F(PageWalkAfterPaintTest, ADamagedPageThatTheStartReadsIsRepairedBeforeTheWindowShows) {
    DamageLeafPage(product, "Kanton", 0);

    const test::ProgramRun run = runProgram();

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.output.isEmpty()) << run.output.join("\n").toStdString();
    EXPECT_EQ(backups().size(), 1);
    EXPECT_EQ(Value(product, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(Value(product, "SELECT count(*) FROM Steuerfall"), 800);
}

}  // namespace
}  // namespace kv
