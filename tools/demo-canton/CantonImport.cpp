/*
 * RunCantonImport finds the canton's folder in the migration folder and checks each XML file for
 * dossiers flagged with an import error. It then moves every file to 'importiert', whether or not
 * the file had problems. Problems from all files go into one list, so one log covers the run. The
 * database is marked only when files were present.
 */
#include "CantonImport.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QXmlStreamReader>
#include <cstdio>

#include "DemoInstallation.h"
#include "platform/FileSystem.h"
#include "text/CodePage.h"

namespace kv::demo {
namespace {

QStringList ProblemsOfFile(const QString& path, const QString& cantonName) {
    QStringList problems;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // An unreadable file yields this single problem and is not parsed; the caller still moves
        // it.
        return {cantonName + QStringLiteral(": Datei ") + QFileInfo(path).fileName() +
                QStringLiteral(" kann nicht gelesen werden.")};
    }
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        // Every start element is inspected, so an 'Importfehler' attribute at any depth is
        // reported.
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const QXmlStreamAttributes attributes = xml.attributes();
        const QString error = attributes.value(QStringLiteral("Importfehler")).toString();
        if (!error.isEmpty()) {
            problems << QStringLiteral("%1: Dossier %2 %3 %4 - %5")
                            .arg(cantonName, attributes.value(QStringLiteral("Nummer")),
                                 attributes.value(QStringLiteral("Vorname")),
                                 attributes.value(QStringLiteral("Name")), error);
        }
    }
    // Problems found before the XML error are kept, and this line adds the line where parsing
    // stopped.
    if (xml.hasError()) {
        problems << QStringLiteral("%1: Datei %2 ist keine gültige Exportdatei (Zeile %3).")
                        .arg(cantonName, QFileInfo(path).fileName(),
                             QString::number(xml.lineNumber()));
    }
    return problems;
}

void MoveToImported(const QString& folder, const QString& name) {
    const QString target = folder + QStringLiteral("importiert/");
    QDir().mkpath(target);
    // The earlier copy is removed first, since QFile::rename fails when the target exists.
    QFile::remove(target + name);
    QFile::rename(folder + name, target + name);
}

// A log line with a comma is quoted, so that the start program's field reader keeps it whole.
QString LogLine(QString line) {
    // Inner double quotes become single quotes, so nothing inside ends a quoted line early.
    line.replace(u'"', u'\'');
    return line.contains(u',') ? u'"' + line + u'"' : line;
}

bool WriteLog(const QString& path, const QStringList& problems) {
    QString text;
    for (const QString& problem : problems) {
        text += LogLine(problem) + QStringLiteral("\r\n");
    }
    QSaveFile log(path);
    // QSaveFile only replaces the log on commit, so a failed write leaves any earlier log as it
    // was.
    return log.open(QIODevice::WriteOnly) && log.write(kv::EncodeWindows1252(text)) >= 0 &&
           log.commit();
}

void RecordImportDone(const QString& databasePath) {
    sqlite3* db = nullptr;
    // The database is opened without create, so a missing database stays missing. The handle is
    // closed even after a failed open.
    if (sqlite3_open_v2(databasePath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    sqlite3_busy_timeout(db, 5000);
    const QDateTime now = QDateTime::currentDateTime();
    const QByteArray date = now.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")).toUtf8();
    sqlite3_stmt* insert = nullptr;
    // The NOT EXISTS guard keeps the first 'Import' row and its date across repeated imports.
    // Without the table, prepare fails and nothing is written.
    const char* sql =
        "INSERT INTO ImportDataAbx (Bez, Datum) SELECT 'Import', ?1 WHERE NOT EXISTS "
        "(SELECT 1 FROM ImportDataAbx WHERE Bez = 'Import')";
    if (sqlite3_prepare_v2(db, sql, -1, &insert, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(insert, 1, date.constData(), static_cast<int>(date.size()),
                          SQLITE_TRANSIENT);
        sqlite3_step(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

}  // namespace

int RunCantonImport(const CantonIdentity& identity) {
    const QString migrationFolder = MigrationFolder(identity.mode);
    if (migrationFolder.isEmpty()) {
        std::fprintf(stderr, "The installation's database folder is not in the settings.\n");
        return 2;
    }
    const QString folder = fsys::NativePath(migrationFolder + identity.canton) + u'/';
    const QString cantonName = CantonName(identity.canton);
    const QStringList files = fsys::ListFolder(folder, QStringLiteral("*.xml"), fsys::ListFiles);
    if (files.isEmpty()) {
        // With no XML files, nothing is moved, an old log stays and the database is not touched.
        return 0;
    }
    QStringList problems;
    for (const QString& name : files) {
        problems << ProblemsOfFile(folder + name, cantonName);
        MoveToImported(folder, name);
    }
    const QString logPath = folder + QStringLiteral("_IMPORT.LOG");
    if (problems.isEmpty()) {
        QFile::remove(logPath);
    } else if (!WriteLog(logPath, problems)) {
        // A failed log write is only reported on stderr; the exit code stays 0 and the database is
        // still marked.
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(logPath));
    }
    RecordImportDone(MigrationDatabase(identity.mode));
    return 0;
}

}  // namespace kv::demo
