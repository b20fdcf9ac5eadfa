// The migration with Windows programs under Wine: the exporter and the canton imports are the
// Windows stand-in.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cstdio>

#include "migration/ImportRun.h"
#include "migration/MigrationFixture.h"
#include "migration/MigrationState.h"
#include "migration/MigrationTrigger.h"
#include "settings/ModRegistry.h"
#include "system/ProgramRunner.h"

namespace kv::test {
namespace {

// Fixture for migration tests under Wine: SetUp runs the base fixture's setup first, then
// PrepareWine, and any non-empty text it returns becomes the reason the test is skipped.
class WineMigrationTest : public MigrationTest {
  protected:
    void SetUp() override {
        MigrationTest::SetUp();
        const QString problem = PrepareWine();
        if (!problem.isEmpty()) GTEST_SKIP() << qPrintable(problem);
    }
    // Gives the path a Windows program under Wine sees for a native path, through drive Z: with
    // every slash turned into a backslash; e.g. /tmp/x/Abraxas becomes Z:\tmp\x\Abraxas. The
    // parameter is taken by value, so replace changes only the copy.
    static QString driveForm(QString nativePath) {
        return QStringLiteral("Z:") + nativePath.replace(QLatin1Char('/'), QLatin1Char('\\'));
    }
    // installExporter runs first, then Abraxas/ExportKuvero.EXE is written over by InstallStandIn
    // with the given action, so the migration starts a program whose behaviour the test chooses;
    // the returned path is that program's.
    QString installWindowsExporter(const QByteArray& action) {
        installExporter();
        return InstallStandIn(path(QStringLiteral("Abraxas/ExportKuvero.EXE")), action);
    }
};

// The program's record holds its quoted command line in the drive Z: form, followed by the canton
// and flag arguments, then its working folder. After the crash, no Export row may exist in Bez and
// the window's timer must stay enabled.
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
    // The same program, now exiting with 0, must leave exactly one Export row.
    EXPECT_EQ(rowsWithBez(QStringLiteral("Export"), QStringLiteral("Bez")).size(), 1);
}

// An exporter that its 32-bit Windows setup installed on drive C: under "Program Files (x86)" and
// registered in the 32-bit view of Wine's HKEY_LOCAL_MACHINE, and nowhere else. Removed again
// at the end: the prefix is shared by every test.
class ExporterInWine {
  public:
    // top_ takes the unique text, so each test gets its own folder and registry value in the
    // shared prefix. The program goes under drive_c, and its Windows folder is written as
    // ProgramPath with /reg:32. Then system.reg gets the matching Wow6432Node section, so a reader
    // of that file finds the key at once.
    explicit ExporterInWine(const QString& unique)
        : prefix_(qEnvironmentVariable("WINEPREFIX")),
          top_(QStringLiteral("Abraxas ") + unique),
          windowsFolder_(QStringLiteral("C:\\Program Files (x86)\\") + top_ +
                         QStringLiteral("\\ExportKuvero")) {
        program_ = InstallStandIn(prefix_ + QStringLiteral("/drive_c/Program Files (x86)/") + top_ +
                                      QStringLiteral("/ExportKuvero/ExportKuvero.EXE"),
                                  "exit 0");
        registered_ = RunWineReg({QStringLiteral("add"), kKey, QStringLiteral("/v"),
                                  QStringLiteral("ProgramPath"), QStringLiteral("/d"),
                                  windowsFolder_, QStringLiteral("/f"), QStringLiteral("/reg:32")});
        // wineserver writes its registry to system.reg some seconds later; the file is made to
        // hold the key now, as wineserver would write it.
        QFile file(prefix_ + QStringLiteral("/system.reg"));
        // The new content is written to a .test file and then renamed over system.reg, so the file
        // is replaced in one step. The folder's backslashes are doubled to match the file's
        // escaping, e.g. C:\Program Files (x86) becomes C:\\Program Files (x86).
        QFile updated(file.fileName() + QStringLiteral(".test"));
        if (file.open(QIODevice::ReadOnly) && updated.open(QIODevice::WriteOnly)) {
            updated.write(file.readAll() +
                          "\n[Software\\\\Wow6432Node\\\\Abraxas\\\\ExportKuvero] 1700000000\n"
                          "\"ProgramPath\"=\"" +
                          QString(windowsFolder_)
                              .replace(QStringLiteral("\\"), QStringLiteral("\\\\"))
                              .toUtf8() +
                          "\"\n");
            updated.close();
            ::rename(QFile::encodeName(updated.fileName()).constData(),
                     QFile::encodeName(file.fileName()).constData());
        }
    }
    // The 32-bit key is deleted and the whole top_ folder is removed, leaving the shared prefix as
    // it was before the object was made.
    ~ExporterInWine() {
        RunWineReg(
            {QStringLiteral("delete"), kKey, QStringLiteral("/f"), QStringLiteral("/reg:32")});
        QDir(prefix_ + QStringLiteral("/drive_c/Program Files (x86)/") + top_).removeRecursively();
    }
    // A copy would run the destructor twice, removing the key and folder while the other object
    // still relies on them.
    ExporterInWine(const ExporterInWine&) = delete;
    ExporterInWine& operator=(const ExporterInWine&) = delete;

    bool registered() const { return registered_; }
    const QString& program() const { return program_; }
    const QString& windowsFolder() const { return windowsFolder_; }

  private:
    // The key is named without Wow6432Node; /reg:32 makes reg place it in the 32-bit view, which
    // is the Wow6432Node section written to system.reg.
    inline static const QString kKey = QStringLiteral("HKLM\\Software\\Abraxas\\ExportKuvero");
    QString prefix_;
    QString top_;
    QString windowsFolder_;
    QString program_;
    bool registered_ = false;
};

// Reading the key must give back the program's native folder under drive_c, not its C: form. The
// entry must then be visible, and the exporter must run with its C: path rather than through drive
// Z:.
TEST_F(WineMigrationTest, AnExporterKnownOnlyToWinesRegistryIsFoundOfferedAndRun) {
    installImportComponent();
    const ExporterInWine exporter(QFileInfo(dir.path()).fileName());
    ASSERT_TRUE(exporter.registered());
    EXPECT_EQ(RegReadText(RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\Abraxas\\ExportKuvero"),
                          QStringLiteral("ProgramPath"), QString()),
              QFileInfo(exporter.program()).absolutePath());

    // The entry is refreshed only after the key exists, so its visibility depends on the registry
    // lookup alone.
    window.refreshImportEntry();
    EXPECT_TRUE(window.entryVisible);
    ui.answers = {6};
    StartAbxMigration(window);
    // It runs from its folder on drive C:, as it would on Windows.
    EXPECT_EQ(
        AwaitStandInRecord(exporter.program()),
        (QStringList{QLatin1Char('"') + exporter.windowsFolder() +
                         QStringLiteral("\\ExportKuvero.EXE\" /Kanton:CH /NatJur:NP /Aktiv:0"),
                     exporter.windowsFolder()}));
    EXPECT_EQ(rowsWithBez(QStringLiteral("Export"), QStringLiteral("Bez")).size(), 1);
}

TEST_F(WineMigrationTest, AnExporterThatWritesToItsOutputIsRecordedAsDone) {
    installImportComponent();
    // A short and a long write must both count as done. Each round starts from an empty database
    // and a cleared MigrationState, so the first round's Export row cannot make the second pass.
    for (const QByteArray& action : {QByteArray("write 4"), QByteArray("write 200000")}) {
        QFile::remove(path(QStringLiteral("Data/Kuvero.mdb")));
        CreateEmptyDatabase(path(QStringLiteral("Data/Kuvero.mdb")));
        MigrationState() = {};
        installWindowsExporter(action);
        ui.answers = {6};
        StartAbxMigration(window);
        EXPECT_EQ(rowsWithBez(QStringLiteral("Export"), QStringLiteral("Bez")).size(), 1)
            << action.constData();
    }
}

// AG's import crashes while ZH's runs normally. Only the crash may reach the log, as one
// CRLF-separated line naming TAXNAG10.exe, and the log file must exist in the migration folder.
TEST_F(WineMigrationTest, ImportsGetTheirCommandLineAndACrashedOneIsInTheLog) {
    installImportComponent();
    addXml(QStringLiteral("AG"));
    addXml(QStringLiteral("ZH"));
    InstallStandIn(path(QStringLiteral("Kuvero/PGMS/TAXNAG10.exe")), "crash");
    const QString zurich = InstallStandIn(path(QStringLiteral("Kuvero/PGMS/TAXNZH10.exe")));
    ui.answers = {7};

    RunImportAndReport(&window);

    // value(0) gives an empty string when nothing was recorded, so a missing run fails the
    // comparison instead of reading past the list.
    EXPECT_EQ(StandInRecord(zurich).value(0), QLatin1Char('"') + driveForm(zurich) +
                                                  QStringLiteral("\" <0000000000><PEBEIMPORT2>"));
    const QStringList log = ImportLogText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(log.size(), 1) << qPrintable(ImportLogText());
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("Das Importprogramm wurde unerwartet beendet")));
    EXPECT_TRUE(log[0].contains(QStringLiteral("TAXNAG10.exe")));
    EXPECT_TRUE(QFile::exists(migrationPath(QStringLiteral("_IMPORT.LOG"))));
}

// The program runs with the "wait" action until a .release file appears beside it, so it is known
// to be running while the name lookups happen.
TEST_F(WineMigrationTest, ARunningWindowsProgramIsFoundByItsNameInAnyCaseUntilItEnds) {
    const QString name = WatchedExporterName();
    // The program runs until the test lets it end.
    const QString program = InstallStandIn(path(QStringLiteral("Abraxas/") + name), "wait");
    QString noFolder;
    qint64 pid = 0;
    // pid receives the started process's id, which WaitForProcessEnd needs below.
    ASSERT_TRUE(ShellRun(QLatin1Char('"') + program + QStringLiteral("\" /Aktiv:0"), true, 0,
                         noFolder, true, &pid));
    // Waiting for the program's record ensures it has really started before it is looked up by
    // name.
    ASSERT_FALSE(AwaitStandInRecord(program).isEmpty());
    EXPECT_TRUE(IsProcessRunning(name.toLower()));
    EXPECT_TRUE(IsProcessRunning(name.toUpper()));
    // Creating the empty .release file is what lets the waiting program end.
    QFile(program + QStringLiteral(".release")).open(QIODevice::WriteOnly);
    WaitForProcessEnd(pid);
    // Wine reports the end a moment before the process is gone.
    QDeadlineTimer deadline(60000);
    while (IsProcessRunning(name) && !deadline.hasExpired()) QThread::msleep(20);
    // After polling every 20 ms for at most 60 seconds, the name must no longer be found.
    EXPECT_FALSE(IsProcessRunning(name));
}

}  // namespace
}  // namespace kv::test
