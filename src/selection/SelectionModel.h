#pragma once
// The state behind the selection window frmAuswahlKanton: the two year lists, the selected year
// and mode, the canton slots with their installed programs, and the folder of the pictures.
// The model never draws: it calls the window through SelectionView. It lives in the core so that
// it can be driven without widgets.
// Errors: nothing here reports a failure; missing files and rows simply leave slots empty, as the
// window shows them. DBOeffnen and LocateInstallation end the program themselves.
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace kv {

// Two capital letters (A-Z). Codes from the product database steer file paths (program and
// picture names), so anything else is refused before it reaches a path.
class CantonCode {
  public:
    static std::optional<CantonCode> FromText(const QString& text);
    static bool IsValid(const QString& text);
    const QString& text() const { return text_; }

  private:
    explicit CantonCode(QString text) : text_(std::move(text)) {}
    QString text_;
};

enum class PointerState { Normal = 0, Hover = 1, Pressed = 2 };

constexpr int kCantonSlots = 27;  // 26 cantons and Liechtenstein
constexpr int kLiechtensteinSlot = 26;
constexpr int kYearRows = 22;  // rows 0..10 natural persons, 11..21 juristic persons
constexpr int kRowsPerList = 11;
constexpr int kFirstTaxYear = 2002;

// The last two digits of the program year (tax year + 1), two digits: 2010 gives "11".
QString ProgramYearDigits(int taxYear);
// InstallFolder + "PGMS\TAX" + mode + code + yy + ".exe".
QString CantonProgramPath(int taxYear, const QString& mode, const QString& code);
// "TaxBmps\" when it exists, else "Tax_Bmps" + yy + "\" for lastYear ("Tax_Bmps\" for 2002).
QString ChooseBitmapFolder(const QString& installFolder, const QString& lastYear);
// Newest tax year from currentYear down to 2002 with any canton program of the mode installed;
// currentYear when there is none.
int NewestInstalledYear(const QString& installFolder, const QString& mode, int currentYear);
// The years of one list: currentYear downwards while 2002 or later, at most 11.
QList<int> ListedYears(int currentYear);
// The numeric value of a year text (leading decimal number, 16-bit; otherwise 0).
qint16 YearNumber(const QString& text);

struct LanguageRow {
    QString name;   // SpracheBez
    qint16 id = 0;  // SpracheID
};

// What the window load reads from the product database (tables Sprache and Kanton).
struct ProductTables {
    QList<LanguageRow> languages;
    QStringList cantonCodes;  // valid codes other than "FL", at most 26, in delivered order
};
// The product database of the load: "Kuvero.mdb" for mode "N" when present, else
// "KuveroJur.mdb", else "Kuvero.mdb"; empty when neither exists.
QString ProductDatabasePath(const QString& databaseFolder, const QString& mode);
// Reads both tables through DBOeffnen; no database file gives empty tables.
ProductTables ReadProductTables(const QString& databaseFolder, const QString& mode);

// The drawing the model asks of the window.
class SelectionView {
  public:
    virtual ~SelectionView() = default;
    virtual void RenderYearRow(int row, PointerState state, bool force) = 0;
    virtual void RenderCanton(int slot, PointerState state) = 0;
    virtual void BuildYearListAndCaptions() = 0;
    virtual void Check_migration_Status() = 0;
};

class SelectionModel {
  public:
    // Today, for the year lists; tests fix it.
    std::function<QDate()> today = [] { return QDate::currentDate(); };
    // Re-reads the folders of the current mode (LocateInstallation of the start-up); the window
    // installs it, since the start-up sits above this library.
    std::function<void()> relocateInstallation;

    // Window state (the window's public members).
    qint16 hoverKT = -1;
    qint16 selectJahr = 0;
    qint16 selectJahrID = -1;
    qint16 hoverJahrID = -1;
    QString strPaketShortName;

    std::array<QString, kCantonSlots> slotTag{};  // canton code of each slot, "" when unfilled
    std::array<bool, kCantonSlots + 1> CantonInstalled{};
    std::array<QString, kYearRows> yearTag{};  // year of each row as text, "" when unused
    QList<LanguageRow> languages;
    bool liechtensteinIconFound = false;

    int currentYear() const { return today().year(); }

    // Load steps in their order; the window runs its own steps between them.
    void ResetPointerIndices();                    // no hover, no selected row
    void LoadProductTables();                      // languages and canton codes of the database
    void ChooseRememberedYear();                   // else the newest installed year
    void ChooseYearAndBitmapFolder();              // selectJahr and BitmapFolder
    void CheckLiechtenstein();                     // its icon decides (the window hides the slot)
    void MarkRememberedYear(SelectionView& view);  // the remembered year's row pressed
    void BuildAndRefresh(SelectionView& view);     // the grid of the selected year

    void RefreshSelectionModel(SelectionView& view);
    // Year pick on row r (the window has shown the cover and drawn the row pressed).
    void PickYear(int row, SelectionView& view);
    // Timer1; returns whether a new program made it rebuild.
    bool Timer1Tick(SelectionView& view);

    // Whether the slot's program exists for selectJahr and CurrentMode. The answer of the last
    // rebuild or tick is kept for the program it tested (a pointer move redraws with it and
    // touches no file); a slot whose program path has changed since is tested afresh.
    bool ProgramPresent(int slot) const;
    // The slot's icon (tag + ".ico") in BitmapFolder.
    bool IconPresent(int slot) const;
    // Rows of the list of a mode: first row and the years they carry.
    static int FirstRowOf(const QString& mode) {
        return mode == QStringLiteral("J") ? kRowsPerList : 0;
    }

  private:
    // Tests the slot's program file now and keeps the answer.
    bool TestProgram(int slot) const;

    struct ProgramAnswer {
        QString path;  // the program tested; empty: none yet
        bool present = false;
    };
    mutable std::array<ProgramAnswer, kCantonSlots> programAnswers_{};
};

}  // namespace kv
