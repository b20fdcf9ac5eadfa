#pragma once
// The real program in a child process: a test registers a child program (RegisterChildProgram)
// that runs kuvero-start's RunApplication with a stand-in for the person at the screen installed
// first, starts the test binary as that child, and reads what it printed and how it ended.
#include <QMap>
#include <QString>
#include <QStringList>

#include "common/TestSupport.h"

namespace kv::test {

// RunApplication as the program's main runs it ("kuvero-start" and arguments): an exception that
// escapes is reported and gives its exit code. Standard output is flushed at the end.
int RunKuveroStart(const QStringList& arguments);

struct ProgramRun {
    bool endedNormally = false;  // no signal (std::terminate would abort)
    int exitCode = -1;
    QStringList output;  // the lines the child printed
};

// Starts this test binary as the registered child program, with XDG_RUNTIME_DIR set to
// runtimeFolder and the further variables given; waits up to two minutes.
ProgramRun RunChildProgram(const QString& name, const QString& runtimeFolder,
                           const QMap<QString, QString>& environment = {});

// An installation for the program in a child process: the machine settings point at the folder
// Kuvero/ of the test folder and at its database folder Kuvero/DB/; the language is German.
class ChildInstallationTest : public KvTest {
  protected:
    void SetUp() override;
    QString databases;  // the database folder, ending in "/"
};

// The text of a file of the repository (db/product-schema.sql, ...).
QString RepositoryFile(const QString& name);
// Runs SQL on a database file with the plain SQLite library.
void Sql(const QString& database, const QString& sql);

}  // namespace kv::test
