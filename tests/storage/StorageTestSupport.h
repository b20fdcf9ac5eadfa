#pragma once
// Helpers of the storage tests: databases made from the format files in db/ (the same files the
// demo installation uses), raw SQLite access to check what is stored, lock-holding child
// processes (the sqlite3 shell, standing in for another program of the family), and running a
// check as an unprivileged user where file permissions must bite.
#include <sqlite3.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

#include "common/TestSupport.h"

namespace kv::test {

// Text of a file in the repository's db/ folder.
QString FormatFile(const QString& name);

// Runs SQL against a file with the plain SQLite library (as another program would).
void RawExec(const QString& database, const QString& sql);
// First column of the first row of a query, run with the plain SQLite library.
QVariant RawValue(const QString& database, const QString& sql);

// Makes a database from format files (e.g. "user-schema.sql", "user-demo.sql") plus extra SQL.
QString MakeDatabase(const QString& path, const QStringList& formatFiles,
                     const QString& extraSql = QString());

// A sqlite3 shell on the database that has run the statements and keeps its transaction or lock
// open until Release(); Start() returns once the shell has answered.
class ShellHolder {
  public:
    ShellHolder(const QString& database, const QString& statements);
    ~ShellHolder();
    bool Started() const { return started_; }
    void Release();  // commits and ends the shell
    // Commits after the given time without waiting for it: a long write that ends by itself.
    void ReleaseAfter(double seconds);

  private:
    QProcess process_;
    bool started_ = false;
};

// Runs check in a child process under an unprivileged user id when running as root (where file
// permissions would not apply), else directly; returns check's result, or -1 when the child
// could not drop its privileges or cannot reach folder as that user (the test then skips).
int RunUnprivileged(const QString& folder, const std::function<int()>& check);
// Opens a folder for the unprivileged user of RunUnprivileged (the test folder is private).
void OpenForEveryone(const QString& folder);

// Fills a table with rows of text so that it spans many pages.
void FillRows(const QString& database, const QString& table, int rows);
// Number of a page of the table's b-tree: its leaf pages in file order, the n-th of them.
int LeafPage(const QString& database, const QString& table, int n);
// Overwrites page (numbered from 1) with bytes that are no b-tree page.
void OverwritePage(const QString& database, int page);

// Every case starts without noted or finished walks of every page (storage/DeferredWalks.h).
class StorageTest : public KvTest {
  protected:
    void SetUp() override;
    void TearDown() override;
    // The support log the case wrote so far.
    QString supportLog() const;
};

}  // namespace kv::test
