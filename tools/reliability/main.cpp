// The fault runs behind RELIABILITY.md: many rounds of what the tests show a few times, printed as
// figures. Every run uses the real parts (settings files, SQLite files, child processes, file-size
// limits) and checks the state that is left, not what a call returned.
//
//   kv-reliability [rounds]     all runs; rounds scales them (default 1000); exit 1 on any fault
//   kv-reliability --open-cost  what the damage check at open costs on a 50 MB file
//
// The program starts itself as the other process of a run ("--child ...").
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "common/DamagePatterns.h"
#include "platform/ProgramExit.h"
#include "platform/RegistryFile.h"
#include "platform/SupportLog.h"
#include "platform/UserInterface.h"
#include "storage/DBOeffnen.h"
#include "storage/Database.h"
#include "storage/DeferredWalks.h"
#include "text/Texts.h"

namespace kv {
namespace {

// The settings key that every settings run writes its values under; each run uses a file of its
// own, so values never meet across runs.
const QString kKey = QStringLiteral("SOFTWARE\\Corvana\\Kuvero");
// A value of 200000 characters makes each write span many bytes, so a kill at a random moment can
// land inside one; the loop child appends "0" or "1", and anything else read back is a torn value.
const QString kPadding(200000, QLatin1Char('p'));

// Records messages instead of showing them; answers with the first button.
class RecordingUi final : public UserInterface {
  public:
    // Keeps the text so that openDamaged can count the messages on a refusal; the button set and
    // title arguments are ignored.
    int presentMessage(const QString& text, int, const QString&) override {
        messages << text;
        return 1;
    }
    void presentPlainBox(const QString& text, const QString&, PlainBoxIcon) override {
        messages << text;
    }
    // Both do nothing, as no window or event loop runs in this program.
    void setBusy(bool) override {}
    void processEvents() override {}
    QStringList messages;
};

// Every run opens its settings files the same way: the root name HKEY_CURRENT_USER and the file
// mode 0600 (read and write for the owner only).
reg::RegistryFile settingsFile(const QString& path) {
    return reg::RegistryFile(path, QStringLiteral("HKEY_CURRENT_USER"), 0600);
}

// Gives an empty string both for a missing value and for one of another type, so callers that must
// tell "absent" from "empty" ask value() directly, as the Counter and Neu checks do.
QString text(const std::optional<reg::Data>& data) {
    return data && std::holds_alternative<QString>(*data) ? std::get<QString>(*data) : QString();
}

// --- SQLite helpers ---------------------------------------------------------------------------

void rawExec(const QString& database, const QString& sql) {
    // Goes straight to the SQLite C API, past db::Database, to build and change test files;
    // sqlite3_exec runs each statement of the string in turn, and the 10 s busy timeout waits out
    // locks held by other processes.
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(database).constData(), &db);
    sqlite3_busy_timeout(db, 10000);
    sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The first column of the first row as text, or an empty string when the open, the prepare or the
// step fails or no row comes back, so any comparison with "ok" then counts as a fault; without
// SQLITE_OPEN_CREATE a missing file is never created.
QString rawValue(const QString& database, const QString& sql) {
    sqlite3* db = nullptr;
    QString value;
    // Read-write, as the next user of the file opens it: a journal left by a write that failed
    // half-way is rolled back first.
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READWRITE,
                        nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 10000);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            value =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
        sqlite3_finalize(statement);
    }
    // Called on every path, as a failed open can still leave a handle to release; a null handle is
    // a no-op.
    sqlite3_close(db);
    return value;
}

// Reads a script from the db folder of the source directory the build names; an unreadable file
// gives an empty script, which rawExec runs as nothing.
QString formatFile(const QString& name) {
    QFile file(QStringLiteral(KUVERO_SOURCE_DIR "/db/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A product database with a table of 600 rows over many pages and an empty log table.
QString makeProductDatabase(const QString& path) {
    // Removing the file first makes the scripts build a fresh database instead of adding to an
    // older one.
    QFile::remove(path);
    rawExec(path, formatFile(QStringLiteral("product-schema.sql")));
    rawExec(path, formatFile(QStringLiteral("product-data.sql")));
    // The recursive CTE counts 1 to 600; hex(randomblob(40)) gives 80 characters a row, so Konten
    // spans many pages, and Protokoll starts empty for the row-writer child.
    rawExec(path, QStringLiteral(
                      "CREATE TABLE Konten (ID INTEGER PRIMARY KEY, Name VARCHAR(50), Kennwort "
                      "VARCHAR(100)); CREATE TABLE Protokoll (n INTEGER);"
                      "INSERT INTO Konten (Name, Kennwort) WITH RECURSIVE c(x) AS (SELECT 1 UNION "
                      "ALL SELECT x + 1 FROM c WHERE x < 600) SELECT 'user' || x, "
                      "hex(randomblob(40)) FROM c"));
    return path;
}

// A missing file and an empty one both give empty bytes here, so they compare equal.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeContent(const QString& path, const QByteArray& content) {
    QFile file(path);
    // Truncate drops the tail of a longer earlier file, so the file holds exactly content
    // afterwards.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(content);
}

// --- child processes --------------------------------------------------------------------------

QProcess* startChild(QObject* parent, const QStringList& arguments) {
    // The child is this same program with "--child" in front, which main hands to runChild; the
    // parent QObject deletes any process not deleted before it.
    auto* process = new QProcess(parent);
    process->start(QCoreApplication::applicationFilePath(), QStringList{"--child"} + arguments);
    process->waitForStarted(30000);
    return process;
}

// Writes until it is killed and never returns: each pass rewrites Padding with i % 2 appended,
// then Counter with i; "ready" comes after the file is opened, so the parent's waitForReadyRead
// returns only once writing is about to start.
int childSettingsLoop(const QString& file) {
    reg::RegistryFile settings = settingsFile(file);
    std::puts("ready");
    std::fflush(stdout);
    for (int i = 0;; ++i) {
        settings.setString(kKey, QStringLiteral("Padding"), kPadding + QString::number(i % 2));
        settings.setString(kKey, QStringLiteral("Counter"), QString::number(i));
    }
}

int childSettingsValues(const QString& file, const QString& prefix, int count) {
    reg::RegistryFile settings = settingsFile(file);
    // Prints the values whose write was refused (the lock was not had in time); the others must
    // all be there.
    for (int i = 0; i < count; ++i) {
        // The index alone is printed, one per line, which the parent parses with toInt into its
        // refused set.
        if (!settings.setString(kKey, prefix + QString::number(i), QString::number(i))) {
            std::printf("%d\n", i);
        }
    }
    return 0;
}

// Inserts n = 1, 2, … into Protokoll every 2 ms until the stop file exists, printing each
// committed n or "error …"; the 60 s busy timeout lets an insert wait for the repair's locks
// instead of failing, and the flush makes each line reach the parent at once.
int childRowWriter(const QString& database, const QString& stop) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 60000);
    for (int n = 1; !QFile::exists(stop); ++n) {
        const QByteArray sql = "INSERT INTO Protokoll (n) VALUES (" + QByteArray::number(n) + ")";
        if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK) {
            std::printf("%d\n", n);
        } else {
            std::printf("error %s\n", sqlite3_errmsg(db));
        }
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    sqlite3_close(db);
    return 0;
}

// One write of a write path under a file-size limit: prints "ok" or "failed".
int childWriteUnderLimit(const QString& path, const QString& file, qint64 limit) {
    ::signal(SIGXFSZ, SIG_IGN);  // writes past the limit fail with EFBIG instead
    // Soft and hard limit are both set, so the process can't raise the limit again; a limit of 0
    // refuses the first byte written past any file's current size.
    const rlimit size{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    ::setrlimit(RLIMIT_FSIZE, &size);
    // Messages are recorded, so no dialog waits for a user in the child.
    RecordingUi ui;
    SetUserInterface(&ui);
    bool ok = false;
    // The path word matches a WritePath kind of diskFullOnEachWritePath; an unknown word leaves ok
    // false and prints "failed".
    try {
        if (path == QLatin1String("settings")) {
            ok = settingsFile(file).setString(kKey, QStringLiteral("Neu"),
                                              QString(50000, QLatin1Char('n')));
        } else if (path == QLatin1String("row")) {
            db::Database database = db::Database::Open(file);
            database.Execute(QStringLiteral("INSERT INTO Konten (Name, Kennwort) VALUES (?, ?)"),
                             {QStringLiteral("neu"), QString(3000, QLatin1Char('k'))});
            ok = true;
        } else if (path == QLatin1String("schema")) {
            db::Database database = db::Database::Open(file);
            database.AppendField(QStringLiteral("Konten"),
                                 {QStringLiteral("LoginDatum"), db::dbDate, 0, 0, false});
            ok = true;
        } else if (path == QLatin1String("repair")) {
            DBOeffnen(file, QFileInfo(file).absolutePath() + QLatin1Char('/'));
            ok = true;
        }
    } catch (const ProgramExit&) {
    } catch (const db::JetError&) {
    }
    // The parent reads standard output as a whole and compares it, trimmed, with "ok".
    std::puts(ok ? "ok" : "failed");
    std::fflush(stdout);
    SetUserInterface(nullptr);
    return 0;
}

// The support-log rounds: one line per round on standard output ("ready"), then waits for a line
// on standard input, then writes its lines into the log of that round's state folder.
constexpr qint64 kLogLimit = 100000;
// Four writers times 200 lines give 800 lines per round, each some 75 characters before the log's
// own prefix.
constexpr int kLogLinesPerRound = 200;

// Writer, round and number make each line unique, so the parent can look up every line it expects;
// 50 'x' characters pad it.
QString logLine(const QString& writer, int round, int number) {
    return QStringLiteral("writer %1 round %2 line %3 ")
               .arg(writer, QString::number(round), QString::number(number)) +
           QString(50, QLatin1Char('x'));
}

// XDG_STATE_HOME is set before "ready", so the lines of a round go to the log under base/<round>,
// where the parent has just written the full log.
int childLogWriter(const QString& base, const QString& writer, int rounds) {
    SetSupportLogLimit(kLogLimit);
    char go[16];
    for (int round = 0; round < rounds; ++round) {
        qputenv("XDG_STATE_HOME",
                QFile::encodeName(base + QLatin1Char('/') + QString::number(round)));
        std::puts("ready");
        std::fflush(stdout);
        // Blocks until the parent sends a line; end of input before all rounds are done returns 1,
        // which the parent counts as a fault.
        if (!std::fgets(go, sizeof go, stdin)) return 1;
        for (int i = 0; i < kLogLinesPerRound; ++i)
            SupportLog(QStringLiteral("event"), logLine(writer, round, i));
    }
    return 0;
}

// value() gives an empty string for a missing argument, and toInt then gives 0; an unknown mode
// ends with exit code 2.
int runChild(const QStringList& arguments) {
    const QString mode = arguments.value(0);
    if (mode == QLatin1String("settings-loop")) return childSettingsLoop(arguments.value(1));
    if (mode == QLatin1String("settings-values")) {
        return childSettingsValues(arguments.value(1), arguments.value(2),
                                   arguments.value(3).toInt());
    }
    if (mode == QLatin1String("row-writer")) {
        return childRowWriter(arguments.value(1), arguments.value(2));
    }
    if (mode == QLatin1String("log-writer")) {
        return childLogWriter(arguments.value(1), arguments.value(2), arguments.value(3).toInt());
    }
    if (mode == QLatin1String("write-under-limit")) {
        return childWriteUnderLimit(arguments.value(1), arguments.value(2),
                                    arguments.value(3).toLongLong());
    }
    return 2;
}

// --- the runs ---------------------------------------------------------------------------------

struct Figure {
    QString run;
    QString count;
    QString outcome;
    int faults = 0;
};

// Filled by report in the order the runs finish and printed by runAll.
std::vector<Figure> figures;

// Printed to standard error at once as well, so figures appear while later runs still go.
void report(const Figure& figure) {
    figures.push_back(figure);
    std::fprintf(stderr, "reliability: %s: %s, %s, faults %d\n", qUtf8Printable(figure.run),
                 qUtf8Printable(figure.count), qUtf8Printable(figure.outcome), figure.faults);
}

// Each round starts a fresh writer on the same file, waits for "ready", sleeps a random time,
// kills it and reads what is left; a write with a new RegistryFile afterwards must still succeed.
void killsDuringSettingsWrites(const QString& folder, int rounds) {
    const QString file = folder + QStringLiteral("/kill.reg");
    int oldValue = 0, newValue = 0, faults = 0;
    bool everWritten = false;
    QObject parent;
    for (int round = 0; round < rounds; ++round) {
        QProcess* writer = startChild(&parent, {QStringLiteral("settings-loop"), file});
        writer->waitForReadyRead(30000);
        // bounded(60000) gives 0 to 59999 microseconds, so the kill comes up to 60 ms into the
        // writing.
        QThread::usleep(QRandomGenerator::global()->bounded(60000));
        // A pid of 0 would signal the whole process group, this program included.
        if (const auto pid = static_cast<pid_t>(writer->processId()); pid > 0) {
            ::kill(pid, SIGKILL);
        }
        writer->waitForFinished(30000);
        delete writer;
        const reg::RegistryFile settings = settingsFile(file);
        const QString padding = text(settings.value(kKey, QStringLiteral("Padding")));
        const std::optional<reg::Data> counter = settings.value(kKey, QStringLiteral("Counter"));
        // True while Counter is absent; otherwise toInt sets it, so a torn number or a value that
        // isn't a string fails.
        bool numeric = !counter;  // not written yet, or a number
        if (counter) text(counter).toInt(&numeric);
        // A second RegistryFile writing after the kill shows whether anything the killed process
        // held still stands in the way.
        const bool written =
            settingsFile(file).setString(kKey, QStringLiteral("After"), QString::number(round));
        // everWritten makes a later empty Padding a loss: the file is shared across rounds, so
        // once a value was seen, one must stay.
        if (padding == kPadding + QLatin1Char('0')) {
            ++oldValue;
            everWritten = true;
        } else if (padding == kPadding + QLatin1Char('1')) {
            ++newValue;
            everWritten = true;
        } else if (!padding.isEmpty() || everWritten) {
            ++faults;  // a torn or lost value (kills before the first write leave none)
        }
        if (!numeric || !written) {
            ++faults;
            std::fprintf(stderr, "reliability: kill %d: counter %s, next write %s\n", round,
                         numeric ? "whole" : "torn", written ? "done" : "refused");
        }
    }
    report({QStringLiteral("Kill (SIGKILL) at a random moment of a settings write"),
            QStringLiteral("%1 kills").arg(rounds),
            QStringLiteral("%1 left the one value whole, %2 the other, the rest no value yet; "
                           "the next write never blocked")
                .arg(oldValue)
                .arg(newValue),
            faults});
}

// The "Before" value is written first to show that a value already in the file survives both
// writers.
void twoProcessesWritingSettings(const QString& folder, int rounds) {
    const QString file = folder + QStringLiteral("/two.reg");
    settingsFile(file).setString(kKey, QStringLiteral("Before"), QStringLiteral("kept"));
    QObject parent;
    QElapsedTimer clock;
    clock.start();
    // Both children write names A0, A1, … and B0, B1, … at once and print the indices refused to
    // them.
    QProcess* first = startChild(&parent, {"settings-values", file, "A", QString::number(rounds)});
    QProcess* second = startChild(&parent, {"settings-values", file, "B", QString::number(rounds)});
    int faults = 0;
    std::map<QString, QSet<int>> refused;
    for (const auto& [process, prefix] : {std::pair{first, "A"}, std::pair{second, "B"}}) {
        // Waits up to 10 minutes for each in turn; a timeout or a non-zero exit is a fault, and
        // the second child keeps running while the first is awaited.
        if (!process->waitForFinished(600000) || process->exitCode() != 0) ++faults;
        for (const QByteArray& line : process->readAllStandardOutput().split('\n')) {
            if (!line.isEmpty()) refused[QLatin1String(prefix)].insert(line.toInt());
        }
    }
    // All 2 × rounds names are checked in one read of the document: present with their number,
    // else in that writer's refused set, else lost.
    const reg::RegistryDocument document = settingsFile(file).read();
    int present = 0, refusedWrites = 0;
    for (int i = 0; i < rounds; ++i) {
        for (const char* prefix : {"A", "B"}) {
            const QString name = QLatin1String(prefix) + QString::number(i);
            if (text(document.value(kKey, name)) == QString::number(i)) {
                ++present;
            } else if (refused[QLatin1String(prefix)].contains(i)) {
                ++refusedWrites;
            } else {
                ++faults;  // reported as written, not there
            }
        }
    }
    if (text(document.value(kKey, QStringLiteral("Before"))) != QLatin1String("kept")) ++faults;
    report({QStringLiteral("Two processes writing settings into one file at once"),
            QStringLiteral("2 x %1 writes").arg(rounds),
            QStringLiteral("%1 of %2 values present afterwards, %3 writes refused (lock not had "
                           "within 10 s), none lost; the older value kept (%4 s)")
                .arg(present)
                .arg(2 * rounds)
                .arg(refusedWrites)
                .arg(clock.elapsed() / 1000.0, 0, 'f', 1),
            faults});
}

// Rows that a lookup by row id could read in the damaged files, and how many of them the repaired
// files hold with the same values.
struct RowTally {
    // Summed over every repaired file of one damage class or pattern.
    qint64 readable = 0;
    qint64 kept = 0;
};

// One damaged file as the program meets it: DBOeffnen and the first query (WithDatabase, which
// repairs damage the query meets), then the walk of every page that follows the first paint.
// Outcomes: "opened", "repaired before the first paint", "repaired after the walk", "query 3078",
// "refused at open" or "refused after the walk" (message, end, file untouched, backup kept);
// anything else is a fault, and so is a repaired file that lacks a row a lookup by its row id
// could read in the damaged file (the rows of ranges, counted in rows).
QString openDamaged(const QString& folder, const QByteArray& damaged, bool expectTables,
                    int& faults, const std::map<QString, qint64>& ranges, RowTally& rows) {
    // The backup folder is cleared before each file, so any entry found afterwards comes from this
    // file's repair.
    const QString database = folder + QStringLiteral("/Kuvero.mdb");
    const QString backups = folder + QStringLiteral("/BACKUP");
    QDir(backups).removeRecursively();
    writeContent(database, damaged);
    // Rows readable by row id are taken from the damaged bytes before anything opens them, as the
    // measure the repair is held to.
    const damage::Rows readable = damage::RowsReadableById(database, ranges);
    RecordingUi ui;
    SetUserInterface(&ui);
    ForgetDeferredWalks();
    QString outcome;
    bool painted = false;
    try {
        bool usable = true;
        try {
            WithDatabase(database, folder + QLatin1Char('/'), [](db::Database& opened) {
                opened.OpenRecordset(QStringLiteral("Select * from Sprache")).RecordCount();
            });
        } catch (const db::JetError& error) {
            usable = false;
            // A missing table is expected only for a file of other tables; any other error, or any
            // error where the tables should exist, is a fault.
            if (expectTables || error.number != db::jet::NoSuchTable) ++faults;
        }
        const bool repairedBefore = !QDir(backups).isEmpty();
        // Set before the walk, so a program exit raised by the walk is reported as "refused after
        // the walk".
        painted = true;
        RunDeferredWalksNow();
        // Counts only a backup that first appeared during the walk, so one repair is never counted
        // twice.
        const bool repairedAfter = !repairedBefore && !QDir(backups).isEmpty();
        // Every outcome that isn't a refusal must leave a file passing the integrity check; a file
        // that can't be opened gives an empty answer and fails it too.
        if (rawValue(database, QStringLiteral("PRAGMA integrity_check")) != QLatin1String("ok")) {
            ++faults;
        }
        if (repairedBefore || repairedAfter) {
            // Comparing the readable rows before and after the repair gives the rows lost; a
            // single one is a fault.
            const qint64 lost =
                damage::RowsLost(readable, damage::RowsReadableById(database, ranges)).size();
            rows.readable += qint64(readable.size());
            rows.kept += qint64(readable.size()) - lost;
            if (lost > 0) ++faults;
        }
        outcome = repairedBefore  ? QStringLiteral("repaired before the first paint")
                  : repairedAfter ? QStringLiteral("repaired after the walk")
                  : usable        ? QStringLiteral("opened")
                                  : QStringLiteral("query 3078");
    } catch (const ProgramExit&) {
        // On a refusal the damaged bytes must be left as they were, exactly one file must sit in
        // the backup folder and exactly two messages must have been recorded.
        const bool untouched = contentOf(database) == damaged;
        const bool backupKept = QDir(backups).entryList(QDir::Files).size() == 1;
        if (!untouched || !backupKept || ui.messages.size() != 2) ++faults;
        outcome =
            painted ? QStringLiteral("refused after the walk") : QStringLiteral("refused at open");
    } catch (const db::JetError&) {
        ++faults;
        outcome = QStringLiteral("escaped");
    }
    SetUserInterface(nullptr);
    return outcome;
}

// One healthy product file is the source of every damaged file; the generator seeded with 12 makes
// the same sequence of damages for the same rounds.
void damagedDatabaseClasses(const QString& folder, int rounds) {
    const QString healthy = makeProductDatabase(folder + QStringLiteral("/healthy.mdb"));
    const QByteArray good = contentOf(healthy);
    const int pageSize = rawValue(healthy, QStringLiteral("PRAGMA page_size")).toInt();
    // SQLite files are whole pages, so size divided by page size is the page count.
    const int pages = static_cast<int>(good.size() / pageSize);
    const std::map<QString, qint64> ranges = damage::RowIdRanges(healthy);
    QRandomGenerator random(12);
    auto randomBytes = [&](int size) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (char& byte : bytes) byte = static_cast<char>(random.bounded(256));
        return bytes;
    };
    struct DamageClass {
        QString name;
        std::function<QByteArray()> make;
        bool tables;
    };
    const DamageClass classes[] = {
        {QStringLiteral("random bytes"),
         [&] { return randomBytes(4096 * (1 + random.bounded(16))); }, true},
        {QStringLiteral("header (1-8 bytes of the first 100)"),
         [&] {
             QByteArray bytes = good;
             for (int i = 0, n = 1 + random.bounded(8); i < n; ++i) {
                 // Positions 0 to 99 fall in the SQLite header; a position may be hit twice, so
                 // fewer bytes can change than were drawn.
                 bytes[random.bounded(100)] = static_cast<char>(random.bounded(256));
             }
             return bytes;
         },
         true},
        {QStringLiteral("damaged page (one page after the first)"),
         [&] {
             QByteArray bytes = good;
             // Page indices 1 to pages - 1 counted from zero, so the first page, with the header
             // and the schema, is never replaced; page × pageSize is its offset.
             const int page = 1 + random.bounded(pages - 1);
             bytes.replace(page * pageSize, pageSize, randomBytes(pageSize));
             return bytes;
         },
         true},
        {QStringLiteral("truncated"),
         [&] { return good.left(1 + random.bounded(static_cast<int>(good.size()) - 1)); }, true},
        {QStringLiteral("empty (zero bytes)"), [] { return QByteArray(); }, true},
        {QStringLiteral("foreign schema (healthy file of other tables)"),
         [&] {
             // A sound SQLite file without the product tables; its class has tables false, so the
             // query's missing-table error is expected.
             const QString other = folder + QStringLiteral("/other.mdb");
             QFile::remove(other);
             rawExec(other, QStringLiteral("CREATE TABLE Fremd (x INTEGER); INSERT INTO Fremd "
                                           "VALUES (1);"));
             return contentOf(other);
         },
         false},
    };
    // One tenth of the rounds, at least one: the default 1000 rounds give 100 files for each of
    // the six classes.
    const int perClass = std::max(1, rounds / 10);
    for (const DamageClass& damage : classes) {
        int faults = 0;
        std::map<QString, int> outcomes;
        RowTally rows;
        for (int round = 0; round < perClass; ++round) {
            // Each file overwrites the same database path; faults and rows accumulate over the
            // whole class.
            ++outcomes[openDamaged(folder, damage.make(), damage.tables, faults, ranges, rows)];
        }
        QStringList parts;
        // The map orders outcomes by their text, so the outcome column lists them alphabetically,
        // such as "43 opened, 57 repaired after the walk".
        for (const auto& [outcome, count] : outcomes) {
            parts << QStringLiteral("%1 %2").arg(count).arg(outcome);
        }
        if (rows.readable > 0) {
            parts << QStringLiteral("%1 of the %2 rows readable by id kept")
                         .arg(rows.kept)
                         .arg(rows.readable);
        }
        report({QStringLiteral("Damaged database: ") + damage.name,
                QStringLiteral("%1 files").arg(perClass), parts.join(QStringLiteral(", ")),
                faults});
    }
}

// Each damage pattern once on a product database with 4000 rows on pages of 1 KiB: the rows a
// lookup by row id could read in the damaged file, and how many of them the repair kept.
void repairDamagePatterns(const QString& folder) {
    // Each pattern gets a freshly built file of 4000 rows on 1024-byte pages; the row ranges are
    // taken before the damage, and all is their sum.
    const QString healthy = folder + QStringLiteral("/patterns.mdb");
    for (const damage::Pattern& pattern : damage::RepairPatterns()) {
        int faults = 0;
        QString outcome;
        if (!damage::MakeFilledDatabase(healthy, 4000, 1024)) {
            ++faults;
        } else {
            const std::map<QString, qint64> ranges = damage::RowIdRanges(healthy);
            qint64 all = 0;
            for (const auto& range : ranges) all += range.second;
            if (!pattern.apply(healthy)) ++faults;
            RowTally rows;
            outcome = openDamaged(folder, contentOf(healthy), true, faults, ranges, rows);
            // rows.readable stays 0 when no repair ran or nothing was readable, and -1 is printed
            // for it then.
            outcome = QStringLiteral("%1; %2 of %3 rows readable by id, %4 of them kept")
                          .arg(outcome)
                          .arg(rows.readable > 0 ? rows.readable : -1)
                          .arg(all)
                          .arg(rows.kept);
        }
        report(
            {QStringLiteral("Repair of a table of 4000 rows: ") + QString::fromUtf8(pattern.what),
             QStringLiteral("1 file"), outcome, faults});
    }
}

// Four processes write the support log at once, and in each round it becomes full while they
// write (40 KB below the limit when they start; they write some 85 KB): the log is rotated once,
// the full log is the older file afterwards, and every line of the round is in one of the two.
void logRotationWithConcurrentWriters(const QString& folder, int rounds) {
    // One tenth of the rounds, at least one; the same four children live through every round.
    const int logRounds = std::max(1, rounds / 10);
    constexpr int writers = 4;
    const QString base = folder + QStringLiteral("/log");
    QObject parent;
    std::vector<QProcess*> children;
    for (int w = 0; w < writers; ++w) {
        children.push_back(startChild(&parent, {QStringLiteral("log-writer"), base,
                                                QString::number(w), QString::number(logRounds)}));
    }
    // The first line names the round and 'p' padding fills it up: with the closing newline the
    // content is kLogLimit - 40000 = 60000 bytes.
    const auto full = [](int round) {
        const QByteArray first = "previous log of round " + QByteArray::number(round) + '\n';
        return first + QByteArray(kLogLimit - 40000 - first.size() - 1, 'p') + '\n';
    };
    int faults = 0, keptLogs = 0;
    qint64 lines = 0, linesFound = 0;
    for (int round = 0; round < logRounds; ++round) {
        // The full log is written before the children are released; each prints "ready" only after
        // setting this round's folder.
        const QString logFolder = base + QStringLiteral("/%1/kuvero").arg(round);
        QDir().mkpath(logFolder);
        writeContent(logFolder + QStringLiteral("/kuvero-start.log"), full(round));
        for (QProcess* child : children) {
            // Reads until a whole line is buffered, or 30 s pass with no new data.
            while (!child->canReadLine() && child->waitForReadyRead(30000)) {
            }
            child->readLine();
        }
        // "go" goes to all four only once all are ready, so they write at the same time.
        for (QProcess* child : children) child->write("go\n");
        for (QProcess* child : children) child->waitForBytesWritten(30000);
    }
    for (QProcess* child : children) {
        // Closing standard input ends a child still waiting for a round with exit code 1, counted
        // as a fault.
        child->closeWriteChannel();
        if (!child->waitForFinished(120000) || child->exitCode() != 0) ++faults;
    }
    for (int round = 0; round < logRounds; ++round) {
        const QString logFolder = base + QStringLiteral("/%1/kuvero/").arg(round);
        const QByteArray older = contentOf(logFolder + QStringLiteral("kuvero-start.log.1"));
        // The rotated file must begin with the exact full log; lines written before the rotation
        // may follow it.
        const bool kept = older.startsWith(full(round));
        keptLogs += kept;
        QSet<QString> written;
        for (const QByteArray& line :
             (older + contentOf(logFolder + QStringLiteral("kuvero-start.log"))).split('\n'))
            written.insert(QString::fromUtf8(line).section(QStringLiteral(" event: "), 1));
        int missing = 0;
        for (int w = 0; w < writers; ++w) {
            for (int i = 0; i < kLogLinesPerRound; ++i)
                missing += !written.contains(logLine(QString::number(w), round, i));
        }
        lines += writers * kLogLinesPerRound;
        linesFound += writers * kLogLinesPerRound - missing;
        // One fault per round, whether the full log was lost or lines were.
        if (!kept || missing > 0) ++faults;
    }
    report({QStringLiteral("Support log: four processes writing at once while it becomes full"),
            QStringLiteral("%1 rounds, 4 x %2 lines each").arg(logRounds).arg(kLogLinesPerRound),
            QStringLiteral("%1 of %2 rounds kept the full log as the older file; %3 of %4 lines "
                           "in the log or the older file")
                .arg(keptLogs)
                .arg(logRounds)
                .arg(linesFound)
                .arg(lines),
            faults});
}

// One repair per 50 rounds, at least one: 20 by default.
void repairWhileAnotherProcessWrites(const QString& folder, int rounds) {
    const int repairs = std::max(1, rounds / 50);
    int faults = 0, rows = 0;
    QObject parent;
    for (int round = 0; round < repairs; ++round) {
        const QString database = makeProductDatabase(folder + QStringLiteral("/shared.mdb"));
        QDir(folder + QStringLiteral("/BACKUP")).removeRecursively();
        QByteArray bytes = contentOf(database);
        const int pageSize = rawValue(database, QStringLiteral("PRAGMA page_size")).toInt();
        // The dbstat table gives the 1-based page number of the fourth leaf page of Konten, hence
        // (page - 1) × pageSize as its offset below.
        const int page =
            rawValue(database, QStringLiteral("SELECT pageno FROM dbstat WHERE name = 'Konten' "
                                              "AND pagetype = 'leaf' LIMIT 1 OFFSET 3"))
                .toInt();
        bytes.replace((page - 1) * pageSize, pageSize, QByteArray(pageSize, '\x5a'));
        writeContent(database, bytes);
        const QString stop = folder + QStringLiteral("/stop");
        QFile::remove(stop);
        QProcess* writer = startChild(&parent, {QStringLiteral("row-writer"), database, stop});
        QList<int> committed;
        QStringList errors;
        // Reads until more further committed numbers arrived, or 30 s pass with no data; numbers
        // go to committed and other lines to errors, so readRows(0) returns at once.
        auto readRows = [&](int more) {
            const int wanted = committed.size() + more;
            while (committed.size() < wanted &&
                   (writer->canReadLine() || writer->waitForReadyRead(30000))) {
                while (writer->canReadLine()) {
                    const QString line = QString::fromUtf8(writer->readLine()).trimmed();
                    bool number = false;
                    const int n = line.toInt(&number);
                    number ? committed.append(n) : errors.append(line);
                }
            }
        };
        // Ten committed rows first, so the writer holds a working connection before the repair
        // begins.
        readRows(10);
        RecordingUi ui;
        SetUserInterface(&ui);
        ForgetDeferredWalks();
        try {
            // The damaged page is found by the walk that follows the first paint.
            DBOeffnen(database, folder + QLatin1Char('/')).Close();
            RunDeferredWalksNow();
            if (QDir(folder + QStringLiteral("/BACKUP")).isEmpty()) ++faults;
        } catch (...) {
            ++faults;
        }
        SetUserInterface(nullptr);
        readRows(10);
        // Creating the file ends the writer's loop at its next check; the temporary QFile closes
        // as the statement ends.
        QFile(stop).open(QIODevice::WriteOnly);
        writer->waitForFinished(30000);
        readRows(0);
        // Lines still buffered after the writer ended are collected here.
        while (writer->canReadLine()) {
            const QString line = QString::fromUtf8(writer->readLine()).trimmed();
            bool number = false;
            const int n = line.toInt(&number);
            number ? committed.append(n) : errors.append(line);
        }
        delete writer;
        rows += committed.size();
        const int stored =
            rawValue(database, QStringLiteral("SELECT count(*) FROM Protokoll")).toInt();
        // Every insert the writer reported committed must be in the repaired file and no other;
        // any error line is a fault.
        if (stored != committed.size() || !errors.isEmpty() ||
            rawValue(database, QStringLiteral("PRAGMA integrity_check")) != QLatin1String("ok")) {
            ++faults;
        }
    }
    report({QStringLiteral("Repair while another process keeps a connection and writes"),
            QStringLiteral("%1 repairs").arg(repairs),
            QStringLiteral("%1 rows committed by the other process, all of them in the repaired "
                           "file")
                .arg(rows),
            faults});
}

// Each write path under file-size limits from 0 to past the size of the write: afterwards the
// file holds the old state or the new one, and a write reported as done is there.
void diskFullOnEachWritePath(const QString& folder) {
    // Byte limits from 0 up to 16 MiB, past the size of each write.
    const QList<qint64> limits = {0, 1, 512, 4096, 16384, 65536, 131072, 262144, 1 << 20, 1 << 24};
    struct WritePath {
        QString name;
        QString kind;
        std::function<QString()> prepare;                               // the file, fresh
        std::function<bool(const QString&, bool& isNew)> stateIsWhole;  // old or new state
    };
    const QString settings = folder + QStringLiteral("/limit.reg");
    const QString database = folder + QStringLiteral("/limit.mdb");
    const WritePath paths[] = {
        {QStringLiteral("settings value (50 KB)"), QStringLiteral("settings"),
         [&] {
             QFile::remove(settings);
             settingsFile(settings).setString(kKey, QStringLiteral("Alt"), QStringLiteral("1"));
             return settings;
         },
         [&](const QString& file, bool& isNew) {
             const reg::RegistryFile values = settingsFile(file);
             isNew = text(values.value(kKey, QStringLiteral("Neu"))).size() == 50000;
             const bool isOld = !values.value(kKey, QStringLiteral("Neu"));
             return text(values.value(kKey, QStringLiteral("Alt"))) == QLatin1String("1") &&
                    (isNew || isOld);
         }},
        {QStringLiteral("database row"), QStringLiteral("row"),
         [&] { return makeProductDatabase(database); },
         [&](const QString& file, bool& isNew) {
             // 601 rows means the new row is in, on top of the 600 the file was built with.
             isNew = rawValue(file, QStringLiteral("SELECT count(*) FROM Konten")) ==
                     QLatin1String("601");
             return rawValue(file, QStringLiteral("PRAGMA integrity_check")) == QLatin1String("ok");
         }},
        {QStringLiteral("table definition (field added)"), QStringLiteral("schema"),
         [&] { return makeProductDatabase(database); },
         [&](const QString& file, bool& isNew) {
             isNew = rawValue(file, QStringLiteral("SELECT count(*) FROM pragma_table_info("
                                                   "'Konten') WHERE name = 'LoginDatum'")) ==
                     QLatin1String("1");
             return rawValue(file, QStringLiteral("PRAGMA integrity_check")) == QLatin1String("ok");
         }},
        {QStringLiteral("repair (backup, compaction, write-back)"), QStringLiteral("repair"),
         [&] {
             // Cutting the file to two thirds makes the child's open repair it; a broken result is
             // judged against the damaged bytes.
             makeProductDatabase(database);
             QDir(folder + QStringLiteral("/BACKUP")).removeRecursively();
             QByteArray bytes = contentOf(database);
             bytes.truncate(bytes.size() * 2 / 3);
             writeContent(database, bytes);
             return database;
         },
         [&](const QString& file, bool& isNew) {
             isNew =
                 rawValue(file, QStringLiteral("PRAGMA integrity_check")) == QLatin1String("ok");
             return true;  // checked against the damaged bytes below
         }},
    };
    QObject parent;
    for (const WritePath& path : paths) {
        int faults = 0, done = 0, refused = 0;
        for (const qint64 limit : limits) {
            const QString file = path.prepare();
            const QByteArray before = contentOf(file);
            QProcess* child = startChild(&parent, {QStringLiteral("write-under-limit"), path.kind,
                                                   file, QString::number(limit)});
            // Waits up to 2 minutes for each child.
            child->waitForFinished(120000);
            const bool reportedOk = child->readAllStandardOutput().trimmed() == "ok";
            delete child;
            bool isNew = false;
            bool whole = path.stateIsWhole(file, isNew);
            if (path.kind == QLatin1String("repair") && !isNew) whole = contentOf(file) == before;
            // A fault when the state is broken or when the report disagrees with it: "ok" must
            // mean the new state and "failed" the old.
            if (!whole || reportedOk != isNew) {
                ++faults;
                std::fprintf(stderr, "reliability: %s at %lld bytes: reported %s, %s state\n",
                             qUtf8Printable(path.name), static_cast<long long>(limit),
                             reportedOk ? "done" : "refused",
                             !whole ? "broken" : (isNew ? "new" : "old"));
            }
            reportedOk ? ++done : ++refused;
        }
        report({QStringLiteral("File size limit (RLIMIT_FSIZE) on a write: ") + path.name,
                QStringLiteral("%1 limits, 0 B to 16 MB").arg(limits.size()),
                QStringLiteral("%1 written whole, %2 refused with the old state kept")
                    .arg(done)
                    .arg(refused),
                faults});
    }
}

// What the damage check costs on a 50 MB file: an open reads the header and the schema, whatever
// the file's size; the walk of every page runs apart from it. An open without any check is the
// floor.
int measureOpenCost() {
    // The cache folder points into the temporary folder; 330000 more rows of 120 hex characters
    // bring the file to some 50 MB.
    QTemporaryDir dir;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.path()));
    const QString database = dir.filePath(QStringLiteral("Gross.mdb"));
    makeProductDatabase(database);
    rawExec(database,
            QStringLiteral("INSERT INTO Konten (Name, Kennwort) WITH RECURSIVE c(x) AS (SELECT 1 "
                           "UNION ALL SELECT x + 1 FROM c WHERE x < 330000) SELECT 'gross' || x, "
                           "hex(randomblob(60)) FROM c"));
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        // The element at size / 2 of the sorted values: with 15 runs the 8th, the middle one.
        return values[values.size() / 2];
    };
    auto timeMs = [](const std::function<void()>& action) {
        QElapsedTimer clock;
        clock.start();
        action();
        // nsecsElapsed / 1e6 gives milliseconds with their fractions.
        return static_cast<double>(clock.nsecsElapsed()) / 1e6;
    };
    std::vector<double> open, bare, walk;
    for (int i = 0; i < 15; ++i) {
        open.push_back(timeMs([&] { db::Database::Open(database).Close(); }));
        bare.push_back(timeMs([&] {
            sqlite3* db = nullptr;
            sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READWRITE,
                            nullptr);
            // Only opens and reads the journal mode: an open with no check.
            sqlite3_exec(db, "PRAGMA journal_mode", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }));
        walk.push_back(timeMs([&] { db::PageWalk(database).Run(); }));
    }
    std::printf(
        "| File size | Open (header and schema) | Open without any check | The walk of every "
        "page |\n|---|---|---|---|\n");
    std::printf("| %.1f MB | %.2f ms | %.2f ms | %.1f ms |\n",
                static_cast<double>(QFileInfo(database).size()) / 1e6, median(open), median(bare),
                median(walk));
    return 0;
}

// The temporary folder and every file of the runs are removed when dir leaves scope.
int runAll(int rounds) {
    QTemporaryDir dir;
    if (!dir.isValid()) return 2;
    // The repairs and messages of the runs go to a support log of their own, not the user's.
    qputenv("XDG_STATE_HOME", QFile::encodeName(dir.path()));
    db::SetBusyTimeout(3000);
    // KV_RELIABILITY_RUNS picks runs by name (kills, settings, damage, patterns, repair, limits,
    // log).
    const QString only = qEnvironmentVariable("KV_RELIABILITY_RUNS");
    // Matches by substring, such as "damage,log"; an empty variable selects every run, and the
    // runs keep this fixed order.
    auto wanted = [&](const char* name) {
        return only.isEmpty() || only.contains(QLatin1String(name));
    };
    if (wanted("kills")) killsDuringSettingsWrites(dir.path(), rounds);
    if (wanted("settings")) twoProcessesWritingSettings(dir.path(), rounds);
    if (wanted("damage")) damagedDatabaseClasses(dir.path(), rounds);
    if (wanted("patterns")) repairDamagePatterns(dir.path());
    if (wanted("repair")) repairWhileAnotherProcessWrites(dir.path(), rounds);
    if (wanted("limits")) diskFullOnEachWritePath(dir.path());
    if (wanted("log")) logRotationWithConcurrentWriters(dir.path(), rounds);

    int faults = 0;
    std::puts("| Fault run | Count | Outcome | Faults |");
    std::puts("|---|---|---|---|");
    for (const Figure& figure : figures) {
        std::printf("| %s | %s | %s | %d |\n", qUtf8Printable(figure.run),
                    qUtf8Printable(figure.count), qUtf8Printable(figure.outcome), figure.faults);
        faults += figure.faults;
    }
    // Exit code 1 when any figure has a fault.
    return faults == 0 ? 0 : 1;
}

}  // namespace
}  // namespace kv

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    kv::InstallTexts();  // the messages of the runs read as the program's
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.value(0) == QLatin1String("--child")) return kv::runChild(arguments.mid(1));
    if (arguments.value(0) == QLatin1String("--open-cost")) return kv::measureOpenCost();
    // A first argument that isn't a number gives 0, which is raised to 10; with "50" the runs get
    // 5 damaged files per class, 5 log rounds and 1 repair.
    const int rounds = arguments.isEmpty() ? 1000 : arguments.value(0).toInt();
    return kv::runAll(std::max(rounds, 10));
}
