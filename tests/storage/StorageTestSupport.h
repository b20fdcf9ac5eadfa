#pragma once
// Helpers of the storage tests: databases made from the format files in db/ (the same files the
// demo installation uses), raw SQLite access to check what is stored, the bytes of a file.
#include <sqlite3.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariant>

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

// The bytes of a file; "<missing>" when it cannot be read.
QByteArray ContentOf(const QString& file);

// Fills a table with rows of text so that it spans many pages.
void FillRows(const QString& database, const QString& table, int rows);
// Number of a page of the table's b-tree: its leaf pages in key order, the n-th of them.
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
