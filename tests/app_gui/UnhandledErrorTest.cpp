// Errors that nothing below the top of the program handles, met through the real program: the
// test binary runs as kuvero-start in a child process, where a stand-in for the person at the
// screen reads every modal dialog aloud on standard output and presses its default button.
#include <sqlite3.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <cstdio>

#include "app/gui/Application.h"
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
    static char name[] = "kuvero-start";
    static char autologin[] = "autologin";
    static char* argv[] = {name, autologin, nullptr};
    int argc = 2;
    int code = 0;
    try {
        code = RunApplication(argc, argv);
    } catch (...) {
        code = ReportUnhandledException();
    }
    std::fflush(stdout);
    return code;
}

[[maybe_unused]] const bool registered =
    test::RegisterChildProgram("kuvero-start", RunProgramWithDialogReader);

const QString PK = QStringLiteral("SOFTWARE\\Corvana\\Kuvero");

QString RepositoryFile(const QString& name) {
    QFile file(QStringLiteral(KUVERO_SOURCE_DIR "/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void Sql(const QString& database, const QString& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(database).constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

struct ProgramRun {
    bool endedNormally = false;  // no signal (std::terminate would abort)
    int exitCode = -1;
    QStringList dialogs;  // "<title>|<text>" in the order shown
};

class UnhandledErrorTest : public test::KvTest {
  protected:
    void SetUp() override {
        KvTest::SetUp();
        databases = path("Kuvero/DB") + "/";
        QDir().mkpath(databases);
        RegWriteValue(RegRoot::LocalMachine, PK, "Pfad_N", path("Kuvero") + "/");
        RegWriteValue(RegRoot::LocalMachine, PK, "DB_Pfad_N", databases);
        RegWriteValue(RegRoot::CurrentUser, PK, "Sprache", "1");
        writeFile("Kuvero/SprachWahl.xml",
                  "<Kuvero><elements name=\"msgReperatur\"><element sprache=\"1\">Die Datenbank "
                  "konnte nicht repariert werden.</element></elements></Kuvero>");
    }

    ProgramRun runProgram() {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KV_CHILD_PROGRAM", "kuvero-start");
        env.insert("USERNAME", "Admin");
        env.insert("XDG_RUNTIME_DIR", dir.path());
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationFilePath(), {});
        ProgramRun run;
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
        }
        run.endedNormally = process.exitStatus() == QProcess::NormalExit;
        run.exitCode = process.exitCode();
        for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
            if (!line.isEmpty()) run.dialogs << QString::fromUtf8(line);
        }
        return run;
    }

    QString databases;
};

TEST_F(UnhandledErrorTest, AZeroByteProductDatabaseIsAFailedRepairNotAnAbort) {
    writeFile("Kuvero/DB/Kuvero.mdb", "");

    const ProgramRun run = runProgram();

    EXPECT_TRUE(run.endedNormally);
    EXPECT_EQ(run.exitCode, 1);
    const QString database = databases + "Kuvero.mdb";
    ASSERT_EQ(run.dialogs.size(), 2) << run.dialogs.join("\n").toStdString();
    EXPECT_TRUE(run.dialogs[0].endsWith("3343 DBRepair :" + database.toUpper()))
        << run.dialogs[0].toStdString();
    EXPECT_EQ(run.dialogs[1],
              "DBRepair|Die Datenbank konnte nicht repariert werden.  DBOeffnen :" + database);
    EXPECT_EQ(QFileInfo(database).size(), 0);
    EXPECT_EQ(QDir(databases + "BACKUP").entryList(QDir::Files).size(), 1);
}

TEST_F(UnhandledErrorTest, AQueryErrorAtStartUpIsShownWithItsJetNumberAndEndsTheProgram) {
    // Another program of the family gave the lock table other columns: the lock query fails.
    const QString users = databases + "BKTO.tax";
    Sql(users, RepositoryFile("db/user-schema.sql") + RepositoryFile("db/user-demo.sql") +
                   "DROP TABLE Gesperrt; CREATE TABLE Gesperrt (Sperre BOOLEAN);");
    writeFile("Kuvero/DB/Kuvero.mdb", "not reached");

    const ProgramRun run = runProgram();

    EXPECT_TRUE(run.endedNormally);
    EXPECT_EQ(run.exitCode, ExitUnhandledError);
    ASSERT_EQ(run.dialogs.size(), 1) << run.dialogs.join("\n").toStdString();
    EXPECT_TRUE(run.dialogs[0].endsWith("|Too few parameters. Expected 1. 3061"))
        << run.dialogs[0].toStdString();
}

}  // namespace
}  // namespace kv
