/*
 * Tests the migration run from the click to the final report. StartAbxMigration asks a question,
 * runs the exporter, records the export and hands over to the timer. TimerAbxTick counts ticks
 * without the exporter and then starts the import. RunImportAndReport runs each canton program
 * that has both an XML and a program, gathers their logs through CollectCantonLog and passes the
 * combined text to WriteImportLog. WriteImportLog archives an earlier log, writes the new one or a
 * private fallback copy, and offers to open it. Each test compares the peer journal, the window
 * events, the shown messages and the opener's record.
 */
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "base/AppState.h"
#include "migration/ImportRun.h"
#include "migration/MigrationFixture.h"
#include "migration/MigrationState.h"
#include "migration/MigrationTrigger.h"
#include "platform/SupportLog.h"
#include "storage/Database.h"
#include "text/Catalogue.h"
#include "text/CodePage.h"

namespace kv::test {
namespace {

// Expected texts in German, the language SetUp selects; the exact match catches any change in
// wording.
const QString kQuestion =
    QStringLiteral("Möchten Sie die Datenmigration von abx-tax.pro in Kuvero durchführen?");
const QString kSuccess =
    QStringLiteral("Die Datenmigration von abx-tax.pro in Kuvero wurde erfolgreich abgeschlossen.");
const QString kErrors = QStringLiteral(
    "Bei der Datenmigration von abx-tax.pro in Kuvero sind Fehler aufgetreten. Möchten Sie das "
    "Fehlerprotokoll einsehen?");
// The argument string expected after each canton program in the journal.
const QString kImportArguments = QStringLiteral("<0000000000><PEBEIMPORT2>");

class MigrationRunTest : public MigrationTest {
  protected:
    // The program part of each journal line.
    QStringList programsRun() const {
        QStringList programs;
        // Journal lines are program|working folder|arguments, and section 0 is the program's file
        // name.
        for (const QString& line : journal()) programs << line.section(u'|', 0, 0);
        return programs;
    }

    // KUVERO_OPEN_COMMAND pointed at a script that records what it was asked to open (beside
    // the record and renamed into place, so that the record is whole once it is there).
    QString recordOpenedFiles() {
        const QString record = path(QStringLiteral("opened.txt"));
        // printf puts each argument on its own line, and cat keeps earlier entries, so several
        // openings in one test add up in the record.
        const QString script =
            writeFile(QStringLiteral("bin/open-recorder"),
                      QStringLiteral("#!/bin/sh\n{ cat '%1' 2>/dev/null; printf '%s\\n' \"$@\"; } "
                                     "> '%1.part' && mv '%1.part' '%1'\n")
                          .arg(record)
                          .toUtf8());
        QFile(script).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                     QFileDevice::ExeOwner);
        // TearDown unsets this variable, so only tests that call this helper use the script.
        qputenv("KUVERO_OPEN_COMMAND", QFile::encodeName(script));
        return record;
    }

    // The opener may run detached: wait for its record to appear.
    QString waitForRecord(const QString& record) const {
        // Waits up to 60 seconds, polling every 20 ms. A record that never appears reads as empty
        // text, so the comparison fails instead of hanging.
        const QDeadlineTimer deadline(60000);
        while (!QFile::exists(record) && !deadline.hasExpired()) QThread::msleep(20);
        return QString::fromUtf8(readBytes(record)).trimmed();
    }

    void tick(int times) {
        // Calls the timer handler directly, as many times as given; no real timer runs.
        for (int i = 0; i < times; ++i) TimerAbxTick(window);
    }
};

TEST_F(MigrationRunTest, ClickRunsTheExporterRecordsItAndStartsTheTimer) {
    installImportComponent();
    const QString xml = writeFile(QStringLiteral("export/BE.xml"), "<Steuer/>");
    // The exporter's script copies a prepared XML into the migration folder for BE.
    installExporter(
        QStringLiteral("copy\t%1\t%2\n").arg(xml, migrationPath(QStringLiteral("BE/BE.xml"))));
    // One answer for each question, in order; 6 lets the migration go on, as against 7 in
    // AnswerNoStartsNothing.
    ui.answers = {6};

    StartAbxMigration(window);

    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, kQuestion);
    EXPECT_EQ(ui.messages[0].style, 4);
    EXPECT_EQ(ui.messages[0].title, QString());
    // The exporter runs in its own folder, with NatJur:NP for mode N.
    EXPECT_EQ(journal(),
              QStringList({QStringLiteral("ExportKuvero.EXE|%1|/Kanton:CH /NatJur:NP /Aktiv:0")
                               .arg(path(QStringLiteral("Abraxas")))}));
    ASSERT_FALSE(window.events.isEmpty());
    EXPECT_EQ(window.events.first(), QStringLiteral("hide"));
    EXPECT_EQ(window.events.last(), QStringLiteral("timer on"));
    EXPECT_FALSE(window.events.contains(QStringLiteral("show")));  // the timer shows it again
    // The busy state was set at least once during the export.
    EXPECT_GT(ui.busyCalls, 0);
    // The Export row's Datum is the fixed clock's time in text form.
    EXPECT_EQ(rowsWithBez(QStringLiteral("Export"), QStringLiteral("Datum")),
              QStringList({QStringLiteral("16.12.2026 05:03:07")}));
    EXPECT_TRUE(QFile::exists(migrationPath(QStringLiteral("BE/BE.xml"))));

    // A second click: the export is recorded, so nothing is started again; the timer takes over.
    window.events.clear();
    ui.answers = {6};
    StartAbxMigration(window);
    // Still one journal line, so the exporter did not run a second time.
    EXPECT_EQ(journal().size(), 1);
    EXPECT_EQ(window.events, QStringList({QStringLiteral("hide"), QStringLiteral("timer on")}));
    EXPECT_EQ(rowsWithBez(QStringLiteral("Export"), QStringLiteral("Bez")).size(), 1);
}

TEST_F(MigrationRunTest, AnswerNoStartsNothing) {
    installImportComponent();
    installExporter();
    // 7 declines; nothing is run and the window gets no request.
    ui.answers = {7};
    StartAbxMigration(window);
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(journal().isEmpty());
    EXPECT_TRUE(window.events.isEmpty());
}

TEST_F(MigrationRunTest, ClickWithoutImportComponentDoesNothing) {
    installExporter();
    // The entry shows without the import component, yet a click returns before it asks anything.
    EXPECT_TRUE(MigrationEntryVisible());
    StartAbxMigration(window);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(journal().isEmpty());
}

TEST_F(MigrationRunTest, ExporterThatCannotStartIsReportedAndNotRecorded) {
    installImportComponent();
    installExporter();
    // Present by name, but not a program.
    writeFile(QStringLiteral("Abraxas/ExportKuvero.EXE"), "kein Programm");
    // Read-only with no execute bit, so the start fails.
    QFile(path(QStringLiteral("Abraxas/ExportKuvero.EXE"))).setPermissions(QFileDevice::ReadOwner);
    ui.answers = {6};

    StartAbxMigration(window);

    ASSERT_EQ(ui.messages.size(), 2u);
    // The second message is the start failure. It gives the command line in parentheses, followed
    // by a blank line.
    EXPECT_TRUE(ui.messages[1].text.contains(QStringLiteral(" (") + ExporterCommandLine() +
                                             QStringLiteral(")\r\n\r\n")))
        << ui.messages[1].text.toStdString();
    EXPECT_TRUE(rowsWithBez(QStringLiteral("Export"), QStringLiteral("Bez")).isEmpty());
    EXPECT_TRUE(window.timerEnabled);  // the import stage still follows
}

TEST_F(MigrationRunTest, ExporterThatCrashesEndsTheExportStage) {
    installImportComponent();
    // The crash ends the export stage like a normal end: one question, no error message, and the
    // timer still starts.
    installExporter(QStringLiteral("crash\n"));
    ui.answers = {6};
    StartAbxMigration(window);
    EXPECT_EQ(programsRun(), QStringList({QStringLiteral("ExportKuvero.EXE")}));
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(window.timerEnabled);
    // A crashed exporter has exported nothing: it is not recorded, so the next run starts it again.
    ASSERT_FALSE(ReadMigrationState().has_value());
    EXPECT_FALSE(MigrationState().ExportDone);
}

TEST_F(MigrationRunTest, ImportDoneGoesStraightToTheImport) {
    installImportComponent();
    installExporter();
    // A recorded Import row skips the exporter. Only the canton program runs, the timer stays off
    // and the last event is the entry refresh.
    addRow(QStringLiteral("Import"));
    addXml(QStringLiteral("BE"));
    installCantonProgram(QStringLiteral("BE"));
    ui.answers = {6};

    StartAbxMigration(window);

    EXPECT_EQ(programsRun(), QStringList({QStringLiteral("TAXNBE10.exe")}));
    EXPECT_FALSE(window.timerEnabled);
    EXPECT_EQ(shownTexts(), QStringList({kQuestion, kSuccess}));
    EXPECT_EQ(window.events.last(), QStringLiteral("check"));
}

TEST_F(MigrationRunTest, TimerStartsTheImportAfterFiveTicksWithoutTheExporter) {
    installImportComponent();
    addXml(QStringLiteral("AG"));
    installCantonProgram(QStringLiteral("AG"));
    // The timer is switched on by hand, as after an export, and the events are cleared so only the
    // ticks' requests remain.
    window.setAbxTimerEnabled(true);
    window.events.clear();

    // Ticks one to four only count; with no exporter running nothing else happens.
    tick(4);
    EXPECT_EQ(window.counter, 4);
    EXPECT_TRUE(journal().isEmpty());
    EXPECT_TRUE(window.events.isEmpty());

    // The fifth tick switches the timer off, shows and hides the window, runs the import and
    // reports success.
    tick(1);
    EXPECT_EQ(window.counter, 5);
    EXPECT_FALSE(window.timerEnabled);
    ASSERT_GE(window.events.size(), 4);
    EXPECT_EQ(
        window.events.mid(0, 3),
        QStringList({QStringLiteral("timer off"), QStringLiteral("show"), QStringLiteral("hide")}));
    EXPECT_EQ(window.events.last(), QStringLiteral("check"));
    EXPECT_EQ(
        journal(),
        QStringList(
            {QStringLiteral("TAXNAG10.exe|%1|%2").arg(QDir::currentPath(), kImportArguments)}));
    EXPECT_EQ(shownTexts(), QStringList({kSuccess}));

    // A second run in the same session: the counter was never reset, so the first tick that
    // does not see the exporter starts the import.
    window.setAbxTimerEnabled(true);
    tick(1);
    EXPECT_FALSE(window.timerEnabled);
    EXPECT_EQ(journal().size(), 2);
}

TEST_F(MigrationRunTest, TickThatSeesTheExporterStartsCountingAgain) {
    installImportComponent();
    addXml(QStringLiteral("AG"));
    installCantonProgram(QStringLiteral("AG"));
    // The exporter runs from another folder under the watched name, so only the name matters for
    // detection.
    const QString exporter = installPeer(QStringLiteral("elsewhere/") + WatchedExporterName(),
                                         QStringLiteral("sleep\t60000\n"));
    // The counter starts at 4, one tick short of the import, so a reset shows clearly.
    window.counter = 4;
    window.setAbxTimerEnabled(true);
    QProcess running;
    running.start(exporter, {});
    ASSERT_TRUE(running.waitForStarted());
    // The peer notes its start in the journal once it runs; a loaded machine may take a while.
    QDeadlineTimer noted(60000);
    while (programsRun().isEmpty() && !noted.hasExpired()) QThread::msleep(20);

    // Each tick that sees the exporter puts the counter back to 0 and keeps the timer on.
    tick(3);
    EXPECT_EQ(window.counter, 0);
    EXPECT_TRUE(window.timerEnabled);

    running.kill();
    running.waitForFinished();
    // After the kill, four ticks count up to 4 without starting anything, and the fifth starts the
    // import.
    tick(4);
    EXPECT_EQ(window.counter, 4);
    EXPECT_EQ(programsRun(), QStringList({WatchedExporterName()}));
    tick(1);
    EXPECT_FALSE(window.timerEnabled);
    EXPECT_EQ(programsRun().last(), QStringLiteral("TAXNAG10.exe"));
}

TEST_F(MigrationRunTest, ImportsRunInCantonOrderAndTheirLogsAreCombined) {
    installImportComponent();
    // FL has an XML and a program yet is not run, and GE has no program. The other five run in the
    // order AG, BE, SG, SH, ZH, whatever order they were created in.
    for (const char* code : {"ZH", "SH", "AG", "SG", "BE", "FL", "GE"})
        addXml(QString::fromUtf8(code));
    for (const char* code : {"ZH", "SH", "AG", "SG", "FL"})
        installCantonProgram(QString::fromUtf8(code));
    // BE and SH are installed a second time with a script that leaves a log; installPeer removes
    // the earlier copy first.
    installCantonProgram(
        QStringLiteral("BE"),
        leaveCantonLog(QStringLiteral("BE"), "Zeile eins\r\nZeile zwei, mit Komma\r\n"));
    // SH's log has a quoted field that holds a comma, and bytes above 127 that are read as
    // Windows-1252.
    installCantonProgram(QStringLiteral("SH"), leaveCantonLog(QStringLiteral("SH"),
                                                              "\"Fall 3, Jahr 2009\",Gr\xF6\xDF"
                                                              "e\r\n"));
    const QString record = recordOpenedFiles();
    ui.answers = {6};

    RunImportAndReport(&window);

    EXPECT_EQ(programsRun(),
              QStringList({QStringLiteral("TAXNAG10.exe"), QStringLiteral("TAXNBE10.exe"),
                           QStringLiteral("TAXNSG10.exe"), QStringLiteral("TAXNSH10.exe"),
                           QStringLiteral("TAXNZH10.exe")}));
    for (const QString& line : journal())
        EXPECT_TRUE(line.endsWith(u'|' + kImportArguments)) << line.toStdString();
    // Each field becomes one CRLF line: the unquoted comma in BE's second line splits it, while
    // the quoted comma in SH's first field does not.
    const QString combined =
        QStringLiteral("Zeile eins\r\nZeile zwei\r\nmit Komma\r\nFall 3, Jahr 2009\r\nGröße\r\n");
    EXPECT_EQ(ImportLogText(), combined);
    // On disk, the combined text is encoded back to Windows-1252.
    EXPECT_EQ(readBytes(migrationPath(QStringLiteral("_IMPORT.LOG"))), EncodeWindows1252(combined));
    ASSERT_EQ(ui.messages.size(), 1u);
    // Lines were gathered, so the report asks whether to open the log; answer 6 opens it through
    // the recording opener.
    EXPECT_EQ(ui.messages[0].text, kErrors);
    EXPECT_EQ(ui.messages[0].style, 4);
    EXPECT_EQ(window.events.first(), QStringLiteral("hide"));
    // The run ends by showing the window, setting its normal state and refreshing the entry.
    EXPECT_EQ(
        window.events.mid(window.events.size() - 3),
        QStringList({QStringLiteral("show"), QStringLiteral("normal"), QStringLiteral("check")}));
    EXPECT_EQ(waitForRecord(record), migrationPath(QStringLiteral("_IMPORT.LOG")));
}

TEST_F(MigrationRunTest, CrashedCantonImportIsReportedAsAnError) {
    installImportComponent();
    addXml(QStringLiteral("AG"));
    addXml(QStringLiteral("ZH"));
    // AG's program crashes. The run goes on with ZH, and the crash itself becomes a log line that
    // names the program.
    installCantonProgram(QStringLiteral("AG"), QStringLiteral("crash\n"));
    installCantonProgram(QStringLiteral("ZH"));
    ui.answers = {7};

    RunImportAndReport(&window);

    EXPECT_EQ(programsRun(),
              QStringList({QStringLiteral("TAXNAG10.exe"), QStringLiteral("TAXNZH10.exe")}));
    EXPECT_TRUE(ImportLogText().startsWith(QStringLiteral("Das Importprogramm wurde unerwartet")))
        << ImportLogText().toStdString();
    EXPECT_TRUE(ImportLogText().contains(QStringLiteral("TAXNAG10.exe")));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, kErrors);
    // Each step in the support log, the crash named.
    QFile log(SupportLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    // Each import step writes a support-log line ending in crashed or ended, and a last line
    // counts the error lines.
    EXPECT_TRUE(
        logged.contains(QRegularExpression(" migration: import AG .*TAXNAG10.exe.*: crashed\n")))
        << logged.toStdString();
    EXPECT_TRUE(
        logged.contains(QRegularExpression(" migration: import ZH .*TAXNZH10.exe.*: ended\n")));
    EXPECT_TRUE(
        logged.contains(QRegularExpression(" migration: import log .*: \\d+ lines of errors\n")));
}

TEST_F(MigrationRunTest, NothingCollectedIsSuccessAndTheEarlierLogIsArchived) {
    installImportComponent();
    addXml(QStringLiteral("AG"));
    addXml(QStringLiteral("BE"));
    installCantonProgram(QStringLiteral("AG"));
    // BE leaves an empty log and AG none, so nothing is gathered.
    installCantonProgram(QStringLiteral("BE"), leaveCantonLog(QStringLiteral("BE"), ""));
    // A combined log from an earlier run is in place; it must be kept under a name built from the
    // clock's time.
    writeFile(QStringLiteral("Data/abx-tax.pro/NP/_IMPORT.LOG"), "alter Bericht\r\n");

    RunImportAndReport(&window);

    EXPECT_EQ(programsRun(),
              QStringList({QStringLiteral("TAXNAG10.exe"), QStringLiteral("TAXNBE10.exe")}));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, kSuccess);
    // No errors gives a plain message with no question, and no new combined log.
    EXPECT_EQ(ui.messages[0].style, 0);
    EXPECT_FALSE(QFile::exists(migrationPath(QStringLiteral("_IMPORT.LOG"))));
    EXPECT_EQ(readBytes(migrationPath(QStringLiteral("2026-12-16-05-03-07_Kopie_IMPORT.LOG"))),
              QByteArray("alter Bericht\r\n"));
}

TEST_F(MigrationRunTest, EveryEarlierCombinedLogIsKept) {
    // Three writes within one clock second: the first archive takes the time name, and the second
    // gets -2 added so it does not overwrite the first.
    writeFile(QStringLiteral("Data/abx-tax.pro/NP/_IMPORT.LOG"), "erster\r\n");
    // Each write that has text asks about opening the log; both answers decline.
    ui.answers = {7, 7};
    WriteImportLog(QStringLiteral("zweiter\r\n"));
    WriteImportLog(QStringLiteral("dritter\r\n"));  // within the same second
    EXPECT_EQ(readBytes(migrationPath(QStringLiteral("2026-12-16-05-03-07_Kopie_IMPORT.LOG"))),
              QByteArray("erster\r\n"));
    EXPECT_EQ(readBytes(migrationPath(QStringLiteral("2026-12-16-05-03-07-2_Kopie_IMPORT.LOG"))),
              QByteArray("zweiter\r\n"));
    EXPECT_EQ(readBytes(migrationPath(QStringLiteral("_IMPORT.LOG"))), QByteArray("dritter\r\n"));
    EXPECT_EQ(shownTexts(), QStringList({kErrors, kErrors}));
}

// A canton log's bytes, whether the report should be a success, and the text CollectCantonLog
// should gather from it.
struct CantonLogCase {
    const char* name;
    QByteArray content;
    bool success;
    QString collected;
};

void PrintTo(const CantonLogCase& c, std::ostream* os) {
    *os << c.name;
}

class CantonLogTest : public MigrationTest, public ::testing::WithParamInterface<CantonLogCase> {};

TEST_P(CantonLogTest, DecidesTheReport) {
    const CantonLogCase& c = GetParam();
    // CollectCantonLog adds the canton's log to ImportLogText. WriteImportLog then reports success
    // only when the gathered text is empty and leaves no combined log behind.
    writeFile(QStringLiteral("Data/abx-tax.pro/NP/BE/_IMPORT.LOG"), c.content);
    ui.answers = {7};
    CollectCantonLog(QStringLiteral("BE"));
    EXPECT_EQ(ImportLogText(), c.collected) << c.name;
    WriteImportLog(ImportLogText());
    ASSERT_EQ(ui.messages.size(), 1u) << c.name;
    EXPECT_EQ(ui.messages[0].text, c.success ? kSuccess : kErrors) << c.name;
    EXPECT_EQ(QFile::exists(migrationPath(QStringLiteral("_IMPORT.LOG"))), !c.success) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, CantonLogTest,
                         ::testing::Values(CantonLogCase{"zero length", "", true, ""},
                                           CantonLogCase{"only a line end", "\r\n", false, "\r\n"},
                                           CantonLogCase{"only blanks", "   \r\n", false, "\r\n"},
                                           CantonLogCase{"unbalanced quote", "\"Fehler, offen\r\n",
                                                         false, "Fehler, offen\r\n"},
                                           CantonLogCase{"byte above 127", "Z\xFCrich \x80", false,
                                                         QStringLiteral("Zürich €\r\n")}));

TEST_F(MigrationRunTest, CantonsWithoutProgramOrXmlAreSkippedSilently) {
    installImportComponent();
    addXml(QStringLiteral("GE"));
    // VD has a program but only a notes file, and GE has only an XML. Neither runs, and the report
    // is a success.
    installCantonProgram(QStringLiteral("VD"));
    writeFile(QStringLiteral("Data/abx-tax.pro/NP/VD/notes.txt"), "keine Daten");

    RunImportAndReport(&window);

    EXPECT_TRUE(journal().isEmpty());
    EXPECT_EQ(shownTexts(), QStringList({kSuccess}));
}

TEST_F(MigrationRunTest, CantonProgramThatCannotStartIsReportedAndTheRunGoesOn) {
    installImportComponent();
    addXml(QStringLiteral("AG"));
    addXml(QStringLiteral("BE"));
    // Present by name, but not a program.
    QFile(writeFile(QStringLiteral("Kuvero/PGMS/TAXNAG10.exe"), "kein Programm"))
        .setPermissions(QFileDevice::ReadOwner);
    writeFile(QStringLiteral("Data/abx-tax.pro/NP/AG/_IMPORT.LOG"), "alter Eintrag AG\r\n");
    installCantonProgram(QStringLiteral("BE"));
    // The catalogue is installed and then reset before the run, and TearDown resets it again.
    installTestCatalogue(QStringLiteral("Kuvero"));
    ResetCatalogue();
    // 1 answers the start-failure message, and 7 declines opening the log.
    ui.answers = {1, 7};

    RunImportAndReport(&window);

    EXPECT_EQ(programsRun(), QStringList({QStringLiteral("TAXNBE10.exe")}));
    ASSERT_EQ(ui.messages.size(), 2u);
    // The path joins the install folder and the file name with a backslash, is quoted, and is
    // followed by the arguments.
    const QString failed = QStringLiteral("Die Datei fehlt (\"") + path(QStringLiteral("Kuvero")) +
                           QStringLiteral("/PGMS\\TAXNAG10.exe\" ") + kImportArguments +
                           QStringLiteral(")");
    // The message says why the program did not start.
    EXPECT_EQ(ui.messages[0].text,
              failed +
                  QStringLiteral("\r\n\r\nDas Programm kann nicht gestartet "
                                 "werden: ") +
                  path(QStringLiteral("Kuvero")) + QStringLiteral("/PGMS\\TAXNAG10.exe (") +
                  // the system's words, in the language of the test's locale
                  QString::fromLocal8Bit(std::strerror(EACCES)) + QLatin1Char(')'));
    // The failed start goes into the log, so the run is not reported as a success; the log the
    // canton left earlier is still collected.
    EXPECT_EQ(ImportLogText(), failed + QStringLiteral("\r\nalter Eintrag AG\r\n"));
    EXPECT_EQ(ui.messages[1].text, kErrors);
}

TEST_F(MigrationRunTest, ModeJUsesItsFolderExporterArgumentsAndPrograms) {
    App().CurrentMode = QStringLiteral("J");
    useInstallFolder(QStringLiteral("Kuvero Programme"));  // program paths go unquoted
    // Mode J needs its own database, where the export is recorded.
    CreateEmptyDatabase(path(QStringLiteral("Data/KuveroJur.mdb")));
    installImportComponent();
    const QString xml = writeFile(QStringLiteral("export/ZH.xml"), "<Steuer/>");
    installExporter(QStringLiteral("copy\t%1\t%2\n")
                        .arg(xml, migrationPath(QStringLiteral("ZH/ZH.xml"), QStringLiteral("J"))));
    // A mode N program for ZH is installed too; only the J program must run.
    installCantonProgram(QStringLiteral("ZH"), QString(), QStringLiteral("N"));
    installCantonProgram(
        QStringLiteral("ZH"),
        leaveCantonLog(QStringLiteral("ZH"), "Firma 7 fehlt\r\n", QStringLiteral("J")),
        QStringLiteral("J"));
    // 6 agrees to the migration, and 7 declines opening the log.
    ui.answers = {6, 7};

    StartAbxMigration(window);
    // Five ticks without the exporter start the import right after the click.
    tick(5);

    // Section 2 onwards of the first journal line holds the exporter's arguments, with JP for mode
    // J.
    EXPECT_EQ(journal().value(0).section(u'|', 2),
              QStringLiteral("/Kanton:CH /NatJur:JP /Aktiv:0"));
    EXPECT_EQ(programsRun(),
              QStringList({QStringLiteral("ExportKuvero.EXE"), QStringLiteral("TAXJZH10.exe")}));
    EXPECT_EQ(readBytes(migrationPath(QStringLiteral("_IMPORT.LOG"), QStringLiteral("J"))),
              QByteArray("Firma 7 fehlt\r\n"));
    EXPECT_EQ(shownTexts(), QStringList({kQuestion, kErrors}));
    // The export is recorded in the juristic persons' database.
    EXPECT_TRUE(db::Database::Open(path(QStringLiteral("Data/Kuvero.mdb"))).TableNames().isEmpty());
    // The state comes from the J database, so ExportDone is true there while the N database has no
    // table at all.
    ASSERT_FALSE(ReadMigrationState().has_value());
    EXPECT_TRUE(MigrationState().ExportDone);
}

// The log names taxpayers: its other place is a folder only the user may enter, in the
// documents, else in the temporary folder.
TEST_F(MigrationRunTest, UnwritableMigrationFolderKeepsTheLogElsewhereInPrivate) {
    // A file where the migration folder belongs makes writing the log there impossible.
    writeFile(QStringLiteral("Data/abx-tax.pro"), "a file where the folder should be");
    // TMPDIR points into the test folder, so the temporary fallback can be checked; it is restored
    // after the loop.
    const QByteArray savedTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(path(QStringLiteral("tmp"))));
    QDir().mkpath(path(QStringLiteral("tmp")));
    const QString record = recordOpenedFiles();
    const QString name = QStringLiteral("Kuvero_2026-12-16-05-03-07_IMPORT.LOG");
    const QString inTemp = path(QStringLiteral("tmp/kuvero-start-%1/").arg(::getuid()) + name);
    const struct {
        const char* name;
        bool documents;
        QString fallback;
    } cases[] = {
        {"documents", true, path(QStringLiteral("Documents/Kuvero/")) + name},
        {"no documents folder", false, inTemp},
    };
    // The loop runs once with a documents folder and once without one. The messages, answers and
    // record are shared, so each pass resets them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.documents)
            QDir().mkpath(path(QStringLiteral("Documents")));
        else
            QDir(path(QStringLiteral("Documents"))).removeRecursively();
        ui.messages.clear();
        // 1 answers the message that names the fallback, and 6 opens the log.
        ui.answers = {1, 6};
        QFile::remove(record);

        WriteImportLog(QStringLiteral("Fall 1 fehlerhaft\r\n"));

        EXPECT_EQ(readBytes(c.fallback), QByteArray("Fall 1 fehlerhaft\r\n"));
        // Read and write for the owner only, and nothing for group or others, since the comparison
        // is exact.
        EXPECT_EQ(QFileInfo(c.fallback).permissions(),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                      QFileDevice::WriteUser);
        // The folder that holds the log is owner-only too, with execute so the owner can enter it.
        EXPECT_EQ(QFileInfo(QFileInfo(c.fallback).path()).permissions(),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                      QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
        ASSERT_EQ(ui.messages.size(), 2u);
        EXPECT_TRUE(ui.messages[0].text.contains(c.fallback)) << ui.messages[0].text.toStdString();
        EXPECT_EQ(ui.messages[1].text, kErrors);
        EXPECT_EQ(waitForRecord(record), c.fallback);
    }
    qputenv("TMPDIR", savedTemp);
    // qgetenv returns an empty value for an unset variable, so an empty saved value unsets TMPDIR
    // again.
    if (savedTemp.isEmpty()) qunsetenv("TMPDIR");
}

TEST_F(MigrationRunTest, OpenWithShellQuotesPathsWithBlanks) {
    // A blank in the folder name must reach the opener as part of one argument, so the record
    // holds the whole path on one line.
    const QString log = writeFile(QStringLiteral("mit Blank/_IMPORT.LOG"), "x\r\n");
    const QString record = recordOpenedFiles();
    OpenWithShell(QStringLiteral("Notepad"), log, 1);
    EXPECT_EQ(waitForRecord(record), log);
}

}  // namespace
}  // namespace kv::test
