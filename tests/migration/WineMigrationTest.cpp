// The migration with Windows programs under Wine: the exporter and the canton imports are the
// Windows stand-in.
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include "migration/ImportRun.h"
#include "migration/MigrationFixture.h"
#include "migration/MigrationState.h"
#include "migration/MigrationTrigger.h"
#include "system/ProgramRunner.h"

namespace kv::test {
namespace {

class WineMigrationTest : public MigrationTest {
  protected:
    void SetUp() override {
        MigrationTest::SetUp();
        const QString problem = PrepareWine();
        if (!problem.isEmpty()) GTEST_SKIP() << qPrintable(problem);
    }
    static QString driveForm(QString nativePath) {
        return QStringLiteral("Z:") + nativePath.replace(QLatin1Char('/'), QLatin1Char('\\'));
    }
    QString installWindowsExporter(const QByteArray& action) {
        installExporter();
        return InstallStandIn(path(QStringLiteral("Abraxas/ExportKuvero.EXE")), action);
    }
};

TEST_F(WineMigrationTest, TheExporterGetsItsArgumentsAndACrashIsNotRecordedAsDone) {
    installImportComponent();
    const QString exporter = installWindowsExporter("crash");
    ui.answers = {6};
    StartAbxMigration(window);
    EXPECT_EQ(AwaitStandInRecord(exporter),
              (QStringList{QLatin1Char('"') + driveForm(exporter) +
                               QStringLiteral("\" /Kanton:CH /NatJur:NP /Aktiv:0"),
                           driveForm(path(QStringLiteral("Abraxas")))}));
    EXPECT_TRUE(rowsWithBez(QStringLiteral("Export"), QStringLiteral("Bez")).isEmpty());
    EXPECT_TRUE(window.timerEnabled);

    // Run again, ending normally: now the export is done.
    InstallStandIn(exporter, "exit 0");
    ui.answers = {6};
    StartAbxMigration(window);
    EXPECT_EQ(rowsWithBez(QStringLiteral("Export"), QStringLiteral("Bez")).size(), 1);
}

TEST_F(WineMigrationTest, ImportsGetTheirCommandLineAndACrashedOneIsInTheLog) {
    installImportComponent();
    addXml(QStringLiteral("AG"));
    addXml(QStringLiteral("ZH"));
    InstallStandIn(path(QStringLiteral("Kuvero/PGMS/TAXNAG10.exe")), "crash");
    const QString zurich = InstallStandIn(path(QStringLiteral("Kuvero/PGMS/TAXNZH10.exe")));
    ui.answers = {7};

    RunImportAndReport(&window);

    EXPECT_EQ(StandInRecord(zurich).value(0), QLatin1Char('"') + driveForm(zurich) +
                                                  QStringLiteral("\" <0000000000><PEBEIMPORT2>"));
    const QStringList log = ImportLogText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(log.size(), 1) << qPrintable(ImportLogText());
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("Das Importprogramm wurde unerwartet beendet")));
    EXPECT_TRUE(log[0].contains(QStringLiteral("TAXNAG10.exe")));
    EXPECT_TRUE(QFile::exists(migrationPath(QStringLiteral("_IMPORT.LOG"))));
}

TEST_F(WineMigrationTest, ARunningWindowsProgramIsFoundByItsNameInAnyCaseUntilItEnds) {
    const QString name = WatchedExporterName();
    // The program runs until the test lets it end.
    const QString program = InstallStandIn(path(QStringLiteral("Abraxas/") + name), "wait");
    QString noFolder;
    qint64 pid = 0;
    ASSERT_TRUE(ShellRun(QLatin1Char('"') + program + QStringLiteral("\" /Aktiv:0"), true, 0,
                         noFolder, true, &pid));
    ASSERT_FALSE(AwaitStandInRecord(program).isEmpty());
    EXPECT_TRUE(IsProcessRunning(name.toLower()));
    EXPECT_TRUE(IsProcessRunning(name.toUpper()));
    QFile(program + QStringLiteral(".release")).open(QIODevice::WriteOnly);
    WaitForProcessEnd(pid);
    // Wine reports the end a moment before the process is gone.
    QDeadlineTimer deadline(60000);
    while (IsProcessRunning(name) && !deadline.hasExpired()) QThread::msleep(20);
    EXPECT_FALSE(IsProcessRunning(name));
}

}  // namespace
}  // namespace kv::test
