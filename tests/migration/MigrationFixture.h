#pragma once
// Shared set-up of the migration tests: an installation, a database folder and a migration
// folder in the test's temporary folder, the test peer installed under the names of the
// exporter and the canton programs, and a stand-in for the selection window.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "base/SelectionWindowHost.h"
#include "common/TestSupport.h"

namespace kv::test {

// Stands for frmAuswahlKanton: records what the migration asks of the window.
class FakeSelectionWindow final : public SelectionWindowHost {
  public:
    void removeWindowHook() override { events << QStringLiteral("unhook"); }
    void closeWindow() override { events << QStringLiteral("close"); }
    void hideWindow() override { events << QStringLiteral("hide"); }
    void showWindow() override { events << QStringLiteral("show"); }
    void setNormalWindowState() override { events << QStringLiteral("normal"); }
    void setAbxTimerEnabled(bool enabled) override;
    qint16& abxAppCounter() override { return counter; }
    void refreshImportEntry() override;

    QStringList events;
    bool timerEnabled = false;
    qint16 counter = 0;
    bool entryVisible = false;
};

class MigrationTest : public KvTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    static QDateTime FixedNow();
    // What TimerAbx watches for in these tests: a name of this test process's own, so that an
    // exporter that another test runs at the same time is not seen.
    static QString WatchedExporterName();

    // The peer program copied to name (relative to the temporary folder) with its script.
    QString installPeer(const QString& name, const QString& script = QString());
    // "ProgramPath" set to the folder Abraxas, which holds the exporter.
    QString installExporter(const QString& script = QString());
    void installImportComponent();
    QString installCantonProgram(const QString& code, const QString& script = QString(),
                                 const QString& mode = QStringLiteral("N"));
    void addXml(const QString& code, const QString& mode = QStringLiteral("N"));
    // A peer script line that leaves content as the canton's "_IMPORT.LOG".
    QString leaveCantonLog(const QString& code, const QByteArray& content,
                           const QString& mode = QStringLiteral("N"));
    QString migrationPath(const QString& name, const QString& mode = QStringLiteral("N")) const;

    // The runs of the peer: "program|working folder|arguments".
    QStringList journal() const;
    QByteArray readBytes(const QString& file) const;
    QStringList shownTexts() const;

    // Rows of ImportDataAbx in the database of mode N.
    void addRow(const QString& bez);
    QStringList rowsWithBez(const QString& bez, const QString& field);
    static void CreateEmptyDatabase(const QString& file);

    // The installation folder below the temporary folder ("Kuvero" unless a test moves it).
    void useInstallFolder(const QString& name);

    FakeSelectionWindow window;

  private:
    QString savedWorkingFolder_;
    QString installName_;
};

}  // namespace kv::test
