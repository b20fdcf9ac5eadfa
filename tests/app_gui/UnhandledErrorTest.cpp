// Errors that nothing below the top of the program handles, met through the real program: the
// test binary runs as kuvero-start in a child process, where a stand-in for the person at the
// screen reads every modal dialog aloud on standard output and presses its default button.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

#include "ProgramChild.h"
#include "app/gui/UnhandledError.h"
#include "common/TestSupport.h"
#include "dialogs/MessageLabel.h"
#include "dialogs/SkinnedButton.h"
#include "dialogs/frmMsgBoxCV.h"
#include "settings/ModRegistry.h"

namespace kv {
namespace {

// Prints "<title>|<text>" of the open modal dialog and closes it as a click on its first button
// would.
void AnswerModalDialog() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    QString text;
    if (auto* message = qobject_cast<frmMsgBoxCV*>(modal)) {
        text = message->Label1()->text();
        std::printf("%s|%s\n", qUtf8Printable(modal->windowTitle()), qUtf8Printable(text));
        std::fflush(stdout);
        message->Command1(0)->click();
        return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal)) text = box->text();
    std::printf("%s|%s\n", qUtf8Printable(modal->windowTitle()), qUtf8Printable(text));
    std::fflush(stdout);
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
}

void StartDialogReader() {
    auto* reader = new QTimer(QCoreApplication::instance());
    QObject::connect(reader, &QTimer::timeout, AnswerModalDialog);
    reader->start(20);
}

int RunProgramWithDialogReader(int, char**) {
    qAddPreRoutine(StartDialogReader);
    return test::RunKuveroStart({"autologin"});
}

[[maybe_unused]] const bool registered =
    test::RegisterChildProgram("kuvero-start", RunProgramWithDialogReader);

class UnhandledErrorTest : public test::ChildInstallationTest {
  protected:
    void SetUp() override {
        ChildInstallationTest::SetUp();
        writeFile("Kuvero/SprachWahl.xml",
                  "<Kuvero><elements name=\"msgReperatur\"><element sprache=\"1\">Die Datenbank "
                  "konnte nicht repariert werden.</element></elements></Kuvero>");
    }

    // The dialogs the program showed, "<title>|<text>" in the order shown.
    test::ProgramRun runProgram() {
        return test::RunChildProgram("kuvero-start", dir.path(), {{"USERNAME", "Admin"}});
    }
};

TEST_F(UnhandledErrorTest, AZeroByteProductDatabaseIsAFailedRepairNotAnAbort) {
    writeFile("Kuvero/DB/Kuvero.mdb", "");

    const test::ProgramRun run = runProgram();

    EXPECT_TRUE(run.endedNormally);
    EXPECT_EQ(run.exitCode, 1);
    const QString database = databases + "Kuvero.mdb";
    ASSERT_EQ(run.output.size(), 2) << run.output.join("\n").toStdString();
    EXPECT_TRUE(run.output[0].endsWith("3343 DBRepair :" + database.toUpper()))
        << run.output[0].toStdString();
    EXPECT_EQ(run.output[1],
              "DBRepair|Die Datenbank konnte nicht repariert werden.  DBOeffnen :" + database);
    EXPECT_EQ(QFileInfo(database).size(), 0);
    EXPECT_EQ(QDir(databases + "BACKUP").entryList(QDir::Files).size(), 1);
}

TEST_F(UnhandledErrorTest, AQueryErrorAtStartUpIsShownWithItsJetNumberAndEndsTheProgram) {
    // Another program of the family gave the lock table other columns: the lock query fails.
    const QString users = databases + "BKTO.tax";
    test::Sql(users, test::RepositoryFile("db/user-schema.sql") +
                         test::RepositoryFile("db/user-demo.sql") +
                         "DROP TABLE Gesperrt; CREATE TABLE Gesperrt (Sperre BOOLEAN);");
    writeFile("Kuvero/DB/Kuvero.mdb", "not reached");

    const test::ProgramRun run = runProgram();

    EXPECT_TRUE(run.endedNormally);
    EXPECT_EQ(run.exitCode, ExitUnhandledError);
    ASSERT_EQ(run.output.size(), 1) << run.output.join("\n").toStdString();
    EXPECT_TRUE(run.output[0].endsWith("|Too few parameters. Expected 1. 3061"))
        << run.output[0].toStdString();
}

}  // namespace
}  // namespace kv
