// Two processes using the user database at once, as the workstations of a multi-user
// installation do: each reads and writes accounts while the other one does; no operation fails
// and no message is shown.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdio>
#include <iostream>
#include <string>

#include "base/AppState.h"
#include "storage/Database.h"
#include "storage/StorageTestSupport.h"
#include "storage/UserStore.h"

namespace kv::test {
namespace {

constexpr int kRounds = 40;
constexpr const char* kChildDatabase = "KUVERO_STORAGE_CHILD_DATABASE";

// One round of what the start program does with the user database, plus a change of the kind
// the login makes.
void useUserDatabase(const QString& user) {
    ASSERT_TRUE(UserExists(user));
    App().CurrentUser = user;
    ClearLoginDate();
    EXPECT_FALSE(IsProgramLocked());
    EXPECT_EQ(IsGroupOneUser(), user == "Admin");
    db::Database database = db::Database::Open(App().UserDatabasePath);
    db::Recordset account =
        database.OpenRecordset("Select Check2, LoginDatum from U_BENUTZER where Name = ?", {user});
    ASSERT_FALSE(account.IsEOF());
    account.Edit();
    account.SetField("Check2", !account.Field("Check2").toBool());
    account.SetField("LoginDatum", QDateTime::currentDateTime());
    account.Update();
}

// The other process: the same test binary, running only this case. It says "kv-ready" and
// starts its rounds when it is told "go", so that both processes work at the same time.
TEST(SharedUserDatabaseChild, DISABLED_Run) {
    const QString file = qEnvironmentVariable(kChildDatabase);
    ASSERT_FALSE(file.isEmpty());
    App().UserDatabasePath = file;
    App().DatabaseFolder = QFileInfo(file).absolutePath() + "/";
    ScriptedUi ui;
    SetUserInterface(&ui);
    std::printf("kv-ready\n");
    std::fflush(stdout);
    std::string go;
    ASSERT_TRUE(std::getline(std::cin, go) && go == "go");
    for (int round = 0; round < kRounds && !HasFailure(); ++round) useUserDatabase("Müller");
    EXPECT_TRUE(ui.messages.empty());
    SetUserInterface(nullptr);
}

class SharedUserDatabaseTest : public KvTest {};

TEST_F(SharedUserDatabaseTest, TwoProcessesReadAndWriteAtOnce) {
    const QString file = MakeDatabase(path("BKTO.tax"), {"user-schema.sql", "user-demo.sql"});
    App().UserDatabasePath = file;
    App().DatabaseFolder = dir.path() + "/";

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kChildDatabase, file);
    child.setProcessEnvironment(environment);
    child.start(
        QCoreApplication::applicationFilePath(),
        {"--gtest_also_run_disabled_tests", "--gtest_filter=SharedUserDatabaseChild.DISABLED_Run"});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray output;
    while (!output.contains("kv-ready\n") && child.waitForReadyRead(60000))
        output += child.readAllStandardOutput();
    ASSERT_TRUE(output.contains("kv-ready\n")) << output.toStdString();
    child.write("go\n");
    ASSERT_TRUE(child.waitForBytesWritten(60000));

    for (int round = 0; round < kRounds && !HasFailure(); ++round) useUserDatabase("Admin");

    ASSERT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitCode(), 0) << (output + child.readAllStandardOutput()).toStdString()
                                   << child.readAllStandardError().toStdString();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(RawValue(file, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(RawValue(file, "SELECT count(*) FROM U_BENUTZER WHERE LoginDatum IS NOT NULL"),
              qlonglong(2));
}

}  // namespace
}  // namespace kv::test
