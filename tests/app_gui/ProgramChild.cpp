/*
 * Runs the program's entry point, either in this process or in a child started from the test
 * binary, and prepares an installation for it. RunKuveroStart builds an argv and calls
 * RunApplication, turning an escaped exception into an exit code. RunChildProgram relaunches the
 * test binary with KV_CHILD_PROGRAM set to the child's name and collects its output lines.
 * ChildInstallationTest writes registry values that point at the test folder.
 */
#include "ProgramChild.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <cstdio>
#include <vector>

#include "app/gui/Application.h"
#include "app/gui/UnhandledError.h"
#include "settings/ModRegistry.h"

namespace kv::test {

int RunKuveroStart(const QStringList& arguments) {
    // argv must outlive the application object, which keeps pointers into it.
    static std::vector<QByteArray> words;
    static std::vector<char*> argv;
    // Clearing drops a previous call's arguments. Every word is pushed before argv takes pointers
    // into it, because a later push could reallocate and leave those pointers dangling.
    words.clear();
    argv.clear();
    words.push_back("kuvero-start");
    for (const QString& argument : arguments) words.push_back(argument.toLocal8Bit());
    for (QByteArray& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // argc leaves out the trailing nullptr: with {"autologin"}, argc is 2 and argv has 3 entries.
    int argc = static_cast<int>(words.size());
    int code = 0;
    try {
        code = RunApplication(argc, argv.data());
    } catch (...) {
        code = ReportUnhandledException();
    }
    std::fflush(stdout);
    return code;
}

ProgramRun RunChildProgram(const QString& name, const QString& runtimeFolder,
                           const QMap<QString, QString>& environment) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KV_CHILD_PROGRAM", name);
    env.insert("XDG_RUNTIME_DIR", runtimeFolder);
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        env.insert(it.key(), it.value());
    process.setProcessEnvironment(env);
    process.start(QCoreApplication::applicationFilePath(), {});
    // After 120000 ms the child is killed, so exitStatus reports a crash and endedNormally is
    // false.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
    }
    ProgramRun run;
    run.endedNormally = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    // Empty pieces are dropped, so a final newline adds no entry.
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty()) run.output << QString::fromUtf8(line);
    }
    return run;
}

void ChildInstallationTest::SetUp() {
    KvTest::SetUp();
    const QString key = QStringLiteral("SOFTWARE\\Corvana\\Kuvero");
    databases = path("Kuvero/DB") + "/";
    QDir().mkpath(databases);
    RegWriteValue(RegRoot::LocalMachine, key, "Pfad_N", path("Kuvero") + "/");
    RegWriteValue(RegRoot::LocalMachine, key, "DB_Pfad_N", databases);
    RegWriteValue(RegRoot::CurrentUser, key, "Sprache", "1");
}

QString RepositoryFile(const QString& name) {
    QFile file(QStringLiteral(KUVERO_SOURCE_DIR "/") + name);
    // An unreadable file gives an empty QString rather than a failure.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void Sql(const QString& database, const QString& sql) {
    sqlite3* db = nullptr;
    // ASSERT leaves this void function when the open fails, while a failed exec is only recorded
    // and still closes the handle.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(database).constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

}  // namespace kv::test
