#pragma once
// The database engine interface: what the program needs of DAO over Jet, built on SQLite.
// Error convention of this layer: every engine failure is thrown as JetError carrying the Jet
// error number and its description, the engine's English one (the mapping table is in JetErrors.cpp,
// the descriptions in the translation files).
// Values are QVariant; a NULL field is an invalid (null) QVariant. Select texts take "?"
// placeholders whose values are bound, never spliced into the text.
// The files are SQLite 3 (docs/database-format.md): Jet SQL texts of the program run as written
// (Jet's True and False literals are -1 and 0), text compares without regard to letter case as
// in Jet, umlauts included; Yes/No fields read as bool, Date/Time fields as QDateTime.
// Opening checks the file's header and schema, so that a file that is no database or whose header
// or schema is damaged fails at open (3343, 3197) as with Jet, at a cost that does not grow with
// the file. A damaged page of a table is found by a query that reads it (3197) or by the walk of
// every page (PageWalk), which runs apart from the open, once per state of the file.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace kv::db {

// The error numbers of Jet (and of the Basic run-time for file statements) that the program
// raises or decides on; the values are the engine's and must not change.
namespace jet {
enum Number : int {
    OutOfMemory = 7,
    BasicFileNotFound = 53,      // "File not found"
    BasicFileExists = 58,        // "File already exists"
    BasicPermissionDenied = 70,  // "Permission denied"
    BasicPathFileAccess = 75,    // "Path/File access error"
    BasicObjectNotSet = 91,      // "Object variable or With block variable not set"
    ReservedError = 3000,
    Other = 3001,
    TableExists = 3010,
    FieldNotFound = 3018,
    UpdateWithoutEdit = 3020,
    NoCurrentRecord = 3021,
    Duplicate = 3022,
    CouldNotFindFile = 3024,
    DiskFull = 3026,
    ReadOnly = 3027,
    ReadError = 3040,
    DiskError = 3043,
    InvalidPath = 3044,
    FileInUse = 3045,
    CannotOpen = 3051,
    TooFewParameters = 3061,
    Syntax = 3075,
    NoSuchTable = 3078,
    FieldTooSmall = 3163,
    RecordDeleted = 3167,
    RecordLocked = 3186,
    FieldExists = 3191,
    Damaged = 3197,
    DatabaseExists = 3204,
    InvalidFieldType = 3259,
    TableLocked = 3262,
    NoSuchItem = 3265,
    IndexExists = 3284,
    NullValue = 3314,
    ValidationRule = 3317,
    UnrecognizedFormat = 3343,
    ExclusiveElsewhere = 3356,
    ObjectInvalid = 3420,
    TypeMismatch = 3464,
};
}  // namespace jet

struct JetError : std::exception {
    JetError(int number, QString description);
    const char* what() const noexcept override;
    // One of the numbers with which Jet reports a damaged or unrecognised file (3000, 3018,
    // 3020, 3021, 3040, 3167, 3197, 3343): DBOeffnen repairs the file for these.
    bool isDamage() const;
    int number;
    QString description;

  private:
    QByteArray utf8_;
};

// The JetError of a Jet or Basic run-time error number, with the engine's description in the
// current language and its %1 filled with subject; a number without a description of its own gets
// that of 3001 ("Invalid argument").
JetError JetErrorOf(int number, const QString& subject = QString());

// DAO field types and attributes.
enum DaoType { dbBoolean = 1, dbLong = 4, dbDate = 8, dbText = 10 };
constexpr int dbAutoIncrField = 16;

struct FieldDef {
    QString name;
    int type = dbText;
    int size = 0;  // text size; 0 means the engine's default (255)
    int attributes = 0;
    bool allowZeroLength = false;
};

struct IndexDef {
    QString name;
    QStringList fields;
    bool primary = false;
    bool unique = false;
};

struct TableDef {
    QString name;
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;
};

class Recordset;

class Database {
  public:
    // Opens the file; throws JetError. Shared opens keep the file only as long as the object.
    static Database Open(const QString& path, bool exclusive = false, bool readOnly = false);

    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;
    ~Database();  // closes

    void Close();
    bool IsOpen() const;
    QString Path() const;
    // Whether the state in which the open found the file has passed a walk of every page
    // (PageWalk), in this process or an earlier one on this workstation.
    bool PagesWalked() const;

    Recordset OpenRecordset(const QString& sql, const QVariantList& params = {});
    // Runs a statement that returns no rows; returns the number of rows changed.
    int Execute(const QString& sql, const QVariantList& params = {});

    QStringList TableNames();
    TableDef TableDefinition(const QString& table);  // throws 3265 when missing
    void CreateTable(const TableDef& table);
    void AppendField(const QString& table, const FieldDef& field);  // 3191 when defined
    void CreateIndex(const QString& table, const IndexDef& index);

    struct Impl;

  private:
    friend class PageWalk;
    explicit Database(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

class Recordset {
  public:
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;
    ~Recordset();

    bool IsEOF() const;
    void MoveNext();
    QVariant Field(const QString& name) const;  // throws 3265 for an unknown field
    int RecordCount() const;                    // all rows: the set is read when it is opened
    void Edit();
    void AddNew();
    void SetField(const QString& name, const QVariant& value);
    void Update();
    void Close();

    struct Impl;
    explicit Recordset(std::unique_ptr<Impl> impl);

  private:
    Impl& checked() const;  // throws 3420 when closed or moved from
    std::unique_ptr<Impl> impl_;
};

// The walk of every page of a database file (SQLite's quick_check) under a shared lock, which
// finds the damaged pages that an open does not read. A state of the file that passes is
// remembered (Database::PagesWalked), in the process and in the user's cache folder, so that an
// unchanged file is walked once. Run on any thread; Interrupt from another one.
class PageWalk {
  public:
    enum class Verdict { Sound, Damaged, Interrupted };
    struct Result {
        Verdict verdict = Verdict::Sound;
        QString finding;  // what SQLite found first, for Damaged
    };

    // readOnly: walks over a read-only connection (for a check that must not need write access).
    explicit PageWalk(QString path, bool readOnly = false);
    ~PageWalk();
    PageWalk(const PageWalk&) = delete;
    PageWalk& operator=(const PageWalk&) = delete;

    // Walks every page, under a shared lock held throughout: writers of other processes wait
    // until it ends. Damage anywhere, header and schema included, is a Damaged result; a file that
    // cannot be walked for another reason (missing, no access, held exclusively: 3356) throws
    // JetError.
    Result Run();
    // Ends a walk in progress (or the next one) soon, as Interrupted; from any thread.
    void Interrupt();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// How long an operation that meets another process's lock waits before it reports 3186, 3262
// (or 3356 at open); 3000 ms unless changed (tests shorten it).
void SetBusyTimeout(int milliseconds);
int BusyTimeout();

// A Yes/No value as stored by any program of the family (-1, 1, "True", ...) read as a flag.
bool AsYesNo(const QVariant& value);

// Compacts source into destination, which must not exist; repairs while compacting (a damaged
// file is salvaged row by row). Throws JetError; a failure leaves no destination file behind.
void CompactDatabase(const QString& source, const QString& destination);

// Repairs a damaged file in place while nobody else can use it: takes the file's exclusive lock
// (waiting up to the busy timeout; 3356 when others keep using it), copies the untouched file to
// backupPath() (58 when that exists, 75 when it cannot be written; also when the file could not
// be locked for another reason), compacts it into work (which must not exist: 3204) and writes
// the result back into the file under the same lock (75 for a read-only file). Connections that
// other processes keep open stay valid and nothing they committed is lost; work is gone
// afterwards. Throws JetError; on a failure the file is as it was.
void RepairInPlace(const QString& database, const QString& work,
                   const std::function<QString()>& backupPath);

}  // namespace kv::db
