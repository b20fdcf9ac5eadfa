/*
 * Holds the selection window's state and fills it from files, the registry and the product
 * database. Canton programs, picture folders and year lists are found by building paths from the
 * install folder, the mode, the canton code and the two-digit program year. The window runs the
 * load steps in their declared order, because each step reads what the one before stored in App()
 * or in the slots. The refresh tests each slot's program once and keeps the answer for
 * ProgramPresent. Timer1Tick and PickYear rebuild through that same refresh.
 */
#include "selection/SelectionModel.h"

#include "base/AppState.h"
#include "platform/FileSystem.h"
#include "settings/ModRegistry.h"
#include "storage/DBOeffnen.h"
#include "text/Languages.h"

namespace kv {

namespace {

bool IsCapitalLetter(QChar c) {
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

}  // namespace

std::optional<CantonCode> CantonCode::FromText(const QString& text) {
    if (!IsValid(text)) return std::nullopt;
    return CantonCode(text);
}

bool CantonCode::IsValid(const QString& text) {
    return text.size() == 2 && IsCapitalLetter(text[0]) && IsCapitalLetter(text[1]);
}

QString ProgramYearDigits(int taxYear) {
    // Adding 100 before the second modulo keeps the result non-negative: 2010 gives 11, so "11";
    // 1998 gives -1, then 99, so "99"; 2099 gives 100, so "00".
    const int digits = ((taxYear + 1 - 2000) % 100 + 100) % 100;
    return QStringLiteral("%1").arg(digits, 2, 10, QLatin1Char('0'));
}

QString CantonProgramPath(int taxYear, const QString& mode, const QString& code) {
    return App().InstallFolder + QStringLiteral("PGMS\\TAX") + mode + code +
           ProgramYearDigits(taxYear) + QStringLiteral(".exe");
}

QString ChooseBitmapFolder(const QString& installFolder, const QString& lastYear) {
    const QString taxBmps = installFolder + QStringLiteral("TaxBmps\\");
    // A shared "TaxBmps" folder wins over any year folder. Otherwise 2002 uses the unnumbered
    // "Tax_Bmps\", and a lastYear of "2010" gives "Tax_Bmps11\".
    if (fsys::FolderExists(taxBmps)) return taxBmps;
    const int year = YearNumber(lastYear);
    if (year == kFirstTaxYear) return installFolder + QStringLiteral("Tax_Bmps\\");
    return installFolder + QStringLiteral("Tax_Bmps") + ProgramYearDigits(year) +
           QStringLiteral("\\");
}

int NewestInstalledYear(const QString& installFolder, const QString& mode, int currentYear) {
    const QString programs = installFolder + QStringLiteral("PGMS");
    for (int year = currentYear; year >= kFirstTaxYear; --year) {
        const QString pattern = QStringLiteral("TAX") + mode + QStringLiteral("??") +
                                ProgramYearDigits(year) + QStringLiteral(".exe");
        if (!fsys::ListFolder(programs, pattern, fsys::ListFiles).isEmpty()) return year;
    }
    return currentYear;
}

QList<int> ListedYears(int currentYear) {
    QList<int> years;
    // With currentYear 2024 the list runs from 2024 down to 2014; with 2005 it holds only 2005
    // down to 2002.
    for (int year = currentYear; year >= kFirstTaxYear && years.size() < kRowsPerList; --year)
        years.append(year);
    return years;
}

qint16 YearNumber(const QString& text) {
    return SettingNumber(text);
}

QString ProductDatabasePath(const QString& databaseFolder, const QString& mode) {
    const QString natural = databaseFolder + QStringLiteral("Kuvero.mdb");
    const QString juristic = databaseFolder + QStringLiteral("KuveroJur.mdb");
    // Mode "N" prefers the natural-person file. Every other mode prefers the juristic file, and
    // each mode falls back to whichever file exists.
    if (mode == QStringLiteral("N") && fsys::FileExists(natural)) return natural;
    if (fsys::FileExists(juristic)) return juristic;
    if (fsys::FileExists(natural)) return natural;
    return {};
}

ProductTables ReadProductTables(const QString& databaseFolder, const QString& mode) {
    ProductTables tables;
    const QString path = ProductDatabasePath(databaseFolder, mode);
    // The start-up has found a database before the window loads; without one the window still
    // opens, with an empty language list and an empty grid.
    if (path.isEmpty()) return tables;
    WithDatabase(path, databaseFolder, [&tables](db::Database& database) {
        tables = {};
        {
            db::Recordset rows = database.OpenRecordset(QStringLiteral("Select * from Sprache"));
            for (; !rows.IsEOF(); rows.MoveNext()) {
                const qint16 id = SettingNumber(rows.Field(QStringLiteral("SpracheID")).toString());
                // Only the languages of the language table can be offered.
                if (!LanguageWithId(id)) continue;
                tables.languages.append({rows.Field(QStringLiteral("SpracheBez")).toString(), id});
            }
            rows.Close();
        }
        db::Recordset rows = database.OpenRecordset(
            QStringLiteral("Select * from Kanton where KantonBez <> 'FL' order by KantonBez"));
        // Reading stops once 26 valid codes are stored, one for each slot before Liechtenstein's.
        // Invalid codes use no slot. The query leaves out "FL", because its slot is filled from
        // its icon.
        for (; !rows.IsEOF() && tables.cantonCodes.size() < kLiechtensteinSlot; rows.MoveNext()) {
            const QString code = rows.Field(QStringLiteral("KantonBez")).toString();
            if (CantonCode::IsValid(code)) tables.cantonCodes.append(code);
        }
        rows.Close();
        database.Close();
    });
    return tables;
}

void SelectionModel::ResetPointerIndices() {
    hoverKT = -1;
    selectJahrID = -1;
    hoverJahrID = -1;
}

void SelectionModel::LoadProductTables() {
    const ProductTables tables = ReadProductTables(App().DatabaseFolder, App().CurrentMode);
    languages = tables.languages;
    // Slots beyond the delivered codes are cleared, so codes from an earlier load cannot remain.
    // The Liechtenstein slot is left to CheckLiechtenstein.
    for (int slot = 0; slot < kLiechtensteinSlot; ++slot)
        slotTag[slot] = slot < tables.cantonCodes.size() ? tables.cantonCodes[slot] : QString();
}

void SelectionModel::ChooseRememberedYear() {
    AppState& app = App();
    // A remembered text that is no year at all is treated as no remembered year.
    if (!app.LastYear.isEmpty() && YearNumber(app.LastYear) > 0) return;
    // If no year is remembered, the newest year with an installed program of the current mode is
    // stored; when there is none, the current year is stored.
    app.LastYear =
        QString::number(NewestInstalledYear(app.InstallFolder, app.CurrentMode, currentYear()));
}

void SelectionModel::ChooseYearAndBitmapFolder() {
    AppState& app = App();
    selectJahr = YearNumber(app.LastYear);
    app.BitmapFolder = ChooseBitmapFolder(app.InstallFolder, app.LastYear);
}

void SelectionModel::CheckLiechtenstein() {
    liechtensteinIconFound = fsys::FileExists(App().BitmapFolder + QStringLiteral("FL.ICO"));
    // This depends on BitmapFolder, so ChooseYearAndBitmapFolder must run first.
    slotTag[kLiechtensteinSlot] = liechtensteinIconFound ? QStringLiteral("FL") : QString();
}

void SelectionModel::MarkRememberedYear(SelectionView& view) {
    const AppState& app = App();
    const QList<int> years = ListedYears(currentYear());
    // Example: mode "J", current year 2024 and LastYear "2022" match at i = 2, so row 13 is drawn
    // pressed. The match compares text, so LastYear must be in the form QString::number produces.
    const int first = FirstRowOf(app.CurrentMode);
    for (int i = 0; i < years.size(); ++i) {
        if (QString::number(years[i]) != app.LastYear) continue;
        view.RenderYearRow(first + i, PointerState::Pressed, false);
        selectJahr = static_cast<qint16>(years[i]);
        selectJahrID = static_cast<qint16>(first + i);
    }
}

void SelectionModel::BuildAndRefresh(SelectionView& view) {
    view.BuildYearListAndCaptions();
    RefreshSelectionModel(view);
}

void SelectionModel::RefreshSelectionModel(SelectionView& view) {
    // One look at each folder for the whole rebuild: the registry files, the program and picture
    // folders and the pictures are each stat'ed once.
    const fsys::FileTestScope scope;
    InitRegistryKeys();
    // Relocation comes before any slot test, because it re-reads the folders that the program and
    // icon paths are built from.
    if (relocateInstallation) relocateInstallation();
    for (int slot = 0; slot < kCantonSlots; ++slot) {
        // Every slot's program is tested once; drawing the slot uses that answer.
        const bool program = TestProgram(slot);
        CantonInstalled[slot] = IconPresent(slot) && program;
        view.RenderCanton(slot, PointerState::Normal);
    }
    view.Check_migration_Status();
}

void SelectionModel::PickYear(int row, SelectionView& view) {
    if (row < 0 || row >= kYearRows || yearTag[row].isEmpty()) return;
    AppState& app = App();
    selectJahr = YearNumber(yearTag[row]);
    app.LastYear = yearTag[row];
    // Rows 11 and above form the juristic list: row 13 sets mode "J" and stores the year under
    // "Jahr_J".
    app.CurrentMode = row >= kRowsPerList ? QStringLiteral("J") : QStringLiteral("N");
    RegWriteValue(RegRoot::CurrentUser, app.ProductKey, QStringLiteral("Jahr_") + app.CurrentMode,
                  app.LastYear);
    BuildAndRefresh(view);
}

bool SelectionModel::Timer1Tick(SelectionView& view) {
    const fsys::FileTestScope scope;
    bool appeared = false;
    // Only slots not yet installed are tested, and the loop stops at the first program that has
    // appeared. A program that is removed is not noticed here.
    for (int slot = 0; slot < kCantonSlots && !appeared; ++slot)
        appeared = !CantonInstalled[slot] && TestProgram(slot);
    if (appeared) BuildAndRefresh(view);
    return appeared;
}

bool SelectionModel::ProgramPresent(int slot) const {
    if (slot < 0 || slot >= kCantonSlots || slotTag[slot].isEmpty()) return false;
    const ProgramAnswer& kept = programAnswers_[slot];
    // The kept answer counts only while its path equals the current one. If selectJahr changes
    // from 2010 to 2011, "...11.exe" becomes "...12.exe" and the program is tested again.
    if (kept.path == CantonProgramPath(selectJahr, App().CurrentMode, slotTag[slot]))
        return kept.present;
    return TestProgram(slot);
}

bool SelectionModel::TestProgram(int slot) const {
    if (slot < 0 || slot >= kCantonSlots || slotTag[slot].isEmpty()) return false;
    ProgramAnswer& answer = programAnswers_[slot];
    answer.path = CantonProgramPath(selectJahr, App().CurrentMode, slotTag[slot]);
    answer.present = fsys::FileExists(answer.path);
    return answer.present;
}

bool SelectionModel::IconPresent(int slot) const {
    if (slot < 0 || slot >= kCantonSlots || slotTag[slot].isEmpty()) return false;
    return fsys::FileExists(App().BitmapFolder + slotTag[slot] + QStringLiteral(".ico"));
}

}  // namespace kv
