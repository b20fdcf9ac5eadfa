/*
 * Runs the --check diagnosis: a Checker walks the installation's settings files, both modes'
 * folders, programs and databases, then Wine, the display, setup values, package servers and the
 * support log, appending one CheckItem per finding in a fixed order. Earlier steps leave state
 * that later ones read: the mode loop records mode N's folders for the user and catalogue checks,
 * and counts Windows programs for the Wine check. Along the way it writes the mode, language,
 * install folder and last year into App() as the start-up would. The items are then rendered as
 * aligned text or as JSON with error and warning totals, and any Error makes the exit code 1.
 */
#include "admin/InstallationCheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <chrono>
#include <pugixml.hpp>

#include "admin/CheckTexts.h"
#include "admin/DisplayPlatform.h"
#include "base/AppState.h"
#include "platform/FileSystem.h"
#include "platform/LaunchTokenVariables.h"
#include "platform/RegistryFile.h"
#include "platform/SupportLog.h"
#include "platform/WineInstallation.h"
#include "selection/CantonLaunch.h"
#include "selection/SelectionModel.h"
#include "settings/ModRegistry.h"
#include "settings/WineSettings.h"
#include "startup/StartUp.h"
#include "storage/Database.h"
#include "system/FileVersion.h"
#include "system/HttpFetch.h"
#include "text/BuiltinText.h"
#include "text/Languages.h"

namespace kv {
namespace {

// checkMode runs for N and then J, which leaves App().CurrentMode at "J" until checkServers sets
// "N" again.
const QString kModes[] = {QStringLiteral("N"), QStringLiteral("J")};

enum class PeKind { NotPe, Bits32, Bits64 };

// The machine field of a PE file's header, read as a Windows start reads it: Wine runs 64-bit
// programs on every machine, 32-bit ones only where its 32-bit part is installed.
PeKind peKind(const QString& path) {
    const QString native = fsys::NativePath(path);
    QFile file(native);
    // An unreadable file counts as not PE, so it adds nothing to windowsPrograms_ and cannot
    // become program32_.
    if (!file.open(QIODevice::ReadOnly)) return PeKind::NotPe;
    // Only the first 0x40 bytes are read; a shorter file, or one not starting with "MZ", is not
    // counted as a Windows program.
    const QByteArray head = file.read(0x40);
    if (head.size() < 0x40 || !head.startsWith("MZ")) return PeKind::NotPe;
    // An MZ file without a readable PE header is one Wine will try: assume the usual kind.
    return ReadPeFileHeader(native).machine == kPeMachineI386 ? PeKind::Bits32 : PeKind::Bits64;
}

// "ZH 1.2.0.7": a canton program found, with the product version of its file when it has one.
QString ProgramWithVersion(const QString& code, const QString& path) {
    const std::optional<ProductVersion> version = ReadProductVersion(fsys::NativePath(path));
    // When no product version can be read, only the code is shown, e.g. "ZH".
    return version ? code + QLatin1Char(' ') + ProductVersionText(*version) : code;
}

// Collects the items of one check; the private members below carry findings from earlier checks to
// later ones within a single run().
class Checker {
  public:
    explicit Checker(const CheckOptions& options) : options_(options) {}

    // The order below is load-bearing: checkMode fills installFolderN_, databaseFolderN_,
    // windowsPrograms_ and program32_, which checkUsers, checkCatalogue and checkWine read. Those
    // three must therefore stay after the mode loop.
    std::vector<CheckItem> run() {
        InitRegistryKeys();
        App().CurrentMode = QStringLiteral("N");
        ChooseInterfaceLanguage();
        // The language is captured once, so every text of this run uses it even while later steps
        // change App()'s mode.
        language_ = App().CurrentLanguage;
        // The level passed applies to a missing machine file and to an unreadable file of either
        // hive; a missing user file is always reported Ok.
        checkSettingsFile(reg::Hive::Machine, "settings.machine", CheckLevel::Error);
        checkSettingsFile(reg::Hive::User, "settings.user", CheckLevel::Warning);
        for (const QString& mode : kModes) checkMode(mode);
        checkUsers();
        checkCatalogue();
        checkWine();
        checkDisplay();
        checkSetupValues();
        checkLeftOutSettings();
        checkServers();
        checkLog();
        return std::move(items_);
    }

  private:
    // Texts are looked up in the language captured by run(), not in whatever App() holds at the
    // moment.
    QString t(const char* id) const { return CheckText(id, language_); }
    QString modeName(const QString& mode) const {
        return t(mode == QLatin1String("N") ? "mode.N" : "mode.J");
    }
    void add(const QString& id, CheckLevel level, const QString& subject, const QString& detail,
             const QString& advice = {}) {
        // Advice is dropped for Ok items, so callers may pass it unconditionally, as checkUsers
        // does whether or not the lock is set.
        items_.push_back(
            {id, level, subject, detail, level == CheckLevel::Ok ? QString() : advice});
    }

    void checkSettingsFile(reg::Hive hive, const char* id, CheckLevel missingLevel) {
        const QString path = reg::HiveFilePath(hive);
        const QString subject = t(id);
        QFile file(path);
        if (!file.exists()) {
            if (hive == reg::Hive::User)
                add(id, CheckLevel::Ok, subject, t("settings.user.new").arg(path));
            else
                add(id, missingLevel, subject, t("file.missing").arg(path),
                    t("advice.machine.missing"));
            return;
        }
        if (!file.open(QIODevice::ReadOnly)) {
            add(id, missingLevel, subject, t("file.unreadable").arg(path), t("advice.readable"));
            return;
        }
        // unreadableLines gives the numbers of lines the parser could not read. The file still
        // counts, but as a Warning listing them, e.g. "3, 17".
        const std::vector<int> bad =
            reg::RegistryDocument(file.readAll(), reg::HiveRootName(hive)).unreadableLines();
        if (bad.empty()) {
            add(id, CheckLevel::Ok, subject, path);
            return;
        }
        QStringList numbers;
        for (const int line : bad) numbers << QString::number(line);
        add(id, CheckLevel::Warning, subject,
            t("settings.badlines").arg(path, numbers.join(QStringLiteral(", "))),
            t("advice.badlines"));
    }

    // A folder setting of the mode: set, taken from the other mode, or missing; and present.
    // Returns whether the folder can be used.
    bool checkFolder(const QString& id, const QString& subject, const QString& namePart,
                     const QString& alternative, const QString& mode, const QString& folder) {
        const QString name = namePart + mode;
        // The folder itself comes from the caller (FindInstallationFolders); this setting only
        // decides between Ok and the fallback Warning below.
        const QString own = ReadMachineSetting(App().ProductKey, name, QString(), alternative);
        // An empty or missing folder returns false, and checkMode then skips every check that
        // needs that folder.
        if (folder.isEmpty()) {
            add(id, CheckLevel::Error, subject, t("folder.notset").arg(name),
                t("advice.folder.set").arg(name));
            return false;
        }
        if (!fsys::FolderExists(folder)) {
            add(id, CheckLevel::Error, subject, t("folder.missing").arg(fsys::NativePath(folder)),
                t("advice.folder.missing").arg(name));
            return false;
        }
        // A usable folder without the mode's own setting is only a Warning and still returns true,
        // so the dependent checks run.
        if (own.isEmpty()) {
            add(id, CheckLevel::Warning, subject,
                t("folder.fallback").arg(name, fsys::NativePath(folder)),
                t("advice.folder.set").arg(name));
        } else {
            add(id, CheckLevel::Ok, subject, fsys::NativePath(folder));
        }
        return true;
    }

    void checkMode(const QString& mode) {
        // The mode, install folder and last year are written to App() as the start-up would;
        // checkPictures and checkPrograms read InstallFolder and LastYear from there.
        App().CurrentMode = mode;
        const QString name = modeName(mode);
        const InstallationFolders folders = FindInstallationFolders(mode);
        const bool install =
            checkFolder(QStringLiteral("folder.install.") + mode, t("folder.install").arg(name),
                        QStringLiteral("Pfad_"), QStringLiteral("Pfad"), mode, folders.install);
        const bool database = checkFolder(
            QStringLiteral("folder.database.") + mode, t("folder.database").arg(name),
            QStringLiteral("DB_Pfad_"), QStringLiteral("DB_Pfad"), mode, folders.database);
        App().InstallFolder = folders.install;
        // Only mode N's folders are remembered for later checks, and only when they passed; mode
        // J's folders are checked but not reused.
        if (mode == QLatin1String("N") && install) installFolderN_ = folders.install;
        // The user's last year for this mode (setting "Jahr_N" or "Jahr_J"), trimmed of blanks,
        // chooses the picture folder and the default program year.
        App().LastYear = TrimBlanks(
            ReadUserSetting(App().ProductKey, QStringLiteral("Jahr_") + mode, QString()));
        if (install) {
            checkPictures(mode);
            checkPrograms(mode);
        }
        if (!database) return;
        // A non-empty personal folder replaces the common one for the product database check; an
        // empty one means the common folder is used.
        const QString personal = PersonalDatabaseFolder(folders.database, mode);
        checkPersonalCopy(mode, folders.database, personal);
        const QString databaseFolder = personal.isEmpty() ? folders.database : personal;
        if (mode == QLatin1String("N")) databaseFolderN_ = databaseFolder;
        checkProductDatabase(mode, databaseFolder, folders.databaseFallback);
    }

    void checkPictures(const QString& mode) {
        const QString folder = ChooseBitmapFolder(App().InstallFolder, App().LastYear);
        const QString id = QStringLiteral("folder.pictures.") + mode;
        const QString subject = t("folder.pictures").arg(modeName(mode));
        if (fsys::FolderExists(folder))
            add(id, CheckLevel::Ok, subject, fsys::NativePath(folder));
        else
            add(id, CheckLevel::Warning, subject, t("folder.missing").arg(fsys::NativePath(folder)),
                t("advice.pictures"));
    }

    void checkPrograms(const QString& mode) {
        const QDate today = QDate::currentDate();
        // The year is --year when given, else the user's last year. A year outside kFirstTaxYear
        // up to the current year is replaced by the newest installed year for this mode.
        int year = options_.year > 0 ? options_.year : YearNumber(App().LastYear);
        if (year < kFirstTaxYear || year > today.year())
            year = NewestInstalledYear(App().InstallFolder, mode, today.year());
        QStringList found;
        for (int i = 1; i <= kCantonSlots; ++i) {
            const QString code = CantonCodeAt(i);
            const QString path = CantonProgramPath(year, mode, code);
            if (!fsys::FileExists(path)) continue;
            found << ProgramWithVersion(code, path);
            const PeKind kind = peKind(path);
            // Every PE program, 32- or 64-bit, counts toward windowsPrograms_, summed over both
            // modes. Only the first 32-bit program found is kept, for the Wine message.
            if (kind != PeKind::NotPe) ++windowsPrograms_;
            if (kind == PeKind::Bits32 && program32_.isEmpty()) program32_ = fsys::NativePath(path);
        }
        const QString id = QStringLiteral("programs.") + mode;
        const QString subject = t("programs").arg(QString::number(year), modeName(mode));
        // No program for the year is only a Warning; the message names the PGMS folder under the
        // install folder.
        if (found.isEmpty()) {
            add(id, CheckLevel::Warning, subject,
                t("programs.none")
                    .arg(fsys::NativePath(App().InstallFolder + QStringLiteral("PGMS"))),
                t("advice.programs"));
        } else {
            add(id, CheckLevel::Ok, subject,
                t("programs.found")
                    .arg(QString::number(found.size()), found.join(QStringLiteral(", "))));
        }
    }

    void checkPersonalCopy(const QString& mode, const QString& common, const QString& personal) {
        const QString id = QStringLiteral("usercopy.") + mode;
        const QString subject =
            t("usercopy") + QStringLiteral(" (") + modeName(mode) + QLatin1Char(')');
        // Every outcome here is Ok: a personal copy that does not exist yet is reported as new,
        // not as a problem.
        if (personal.isEmpty()) {
            add(id, CheckLevel::Ok, subject, t("usercopy.unused").arg(fsys::NativePath(common)));
        } else if (fsys::FolderExists(personal)) {
            add(id, CheckLevel::Ok, subject, t("usercopy.used").arg(fsys::NativePath(personal)));
        } else {
            add(id, CheckLevel::Ok, subject, t("usercopy.new").arg(fsys::NativePath(personal)));
        }
    }

    void checkProductDatabase(const QString& mode, const QString& folder, bool fallback) {
        const QString file = mode == QLatin1String("N") ? QStringLiteral("Kuvero.mdb")
                                                        : QStringLiteral("KuveroJur.mdb");
        const QString id = QStringLiteral("database.") + mode;
        const QString subject = t("database").arg(file);
        const QString path = folder + file;
        if (!fsys::FileExists(path)) {
            // Without its own database folder the mode works on the other mode's databases.
            add(id, fallback ? CheckLevel::Warning : CheckLevel::Error, subject,
                t("database.missing").arg(fsys::NativePath(path)), t("advice.database.missing"));
            return;
        }
        // These three tables must exist, in any letter case, for the database to count as usable.
        checkDatabase(
            id, subject, path,
            {QStringLiteral("Sprache"), QStringLiteral("Kanton"), QStringLiteral("Versionsinfo")});
    }

    // Opens, checks the structure and the tables; returns whether the database can be used.
    bool checkDatabase(const QString& id, const QString& subject, const QString& path,
                       const QStringList& tables) {
        const QString native = fsys::NativePath(path);
        // Read permission is tested before the engine opens the file, so a permission problem is
        // reported with owner and mode bits rather than as an engine error.
        if (::access(QFile::encodeName(native).constData(), R_OK) != 0) {
            addDatabaseProblem(id, subject, native, {DatabaseState::Unreadable, {}});
            return false;
        }
        try {
            db::Database database = db::Database::Open(path, false, true);
            // The page walk runs only after the open succeeded. A JetError thrown anywhere in this
            // block is classified by engineProblem instead.
            const DatabaseProblem problem = structureProblem(path);
            if (problem.state != DatabaseState::Sound) {
                addDatabaseProblem(id, subject, native, problem);
                return false;
            }
            const QStringList present = database.TableNames();
            // The first missing table ends the check with one Error; the remaining tables are not
            // looked at.
            for (const QString& table : tables) {
                if (!present.contains(table, Qt::CaseInsensitive)) {
                    add(id, CheckLevel::Error, subject, t("database.table").arg(native, table),
                        t("advice.database.table"));
                    return false;
                }
            }
        } catch (const db::JetError& error) {
            addDatabaseProblem(id, subject, native, engineProblem(error));
            return false;
        }
        // Ok needs both the file and its folder to be writable. Otherwise the result is a Warning,
        // and the database still counts as usable.
        if (!QFileInfo(native).isWritable() ||
            !QFileInfo(QFileInfo(native).absolutePath()).isWritable()) {
            add(id, CheckLevel::Warning, subject, t("database.readonly").arg(native),
                t("advice.database.readonly"));
            return true;
        }
        add(id, CheckLevel::Ok, subject, t("database.ok").arg(native));
        return true;
    }

    // What keeps a database from being used. Only a damaged file is repaired when the program
    // starts; a file it may not read, or one another program holds, stays as it is.
    enum class DatabaseState { Sound, Damaged, Busy, Unreadable, Failed };
    // The default, Sound with empty text, means no problem; structureProblem returns it for a walk
    // that passes.
    struct DatabaseProblem {
        DatabaseState state = DatabaseState::Sound;
        QString engineText;  // what the engine said
    };

    static DatabaseProblem engineProblem(const db::JetError& error) {
        // The text keeps the engine's description followed by its error number, for the message
        // shown to the user.
        const QString text = error.description + QLatin1Char(' ') + QString::number(error.number);
        // Damage is tested before the lock numbers, so a damaging error counts as Damaged whatever
        // its number.
        if (error.isDamage()) return {DatabaseState::Damaged, text};
        switch (error.number) {
            case db::jet::ExclusiveElsewhere:
            case db::jet::FileInUse:
            case db::jet::TableLocked:
            case db::jet::RecordLocked:
                return {DatabaseState::Busy, text};
            // Any other engine error is Failed and is reported as an Error with generic advice.
            default:
                return {DatabaseState::Failed, text};
        }
    }

    void addDatabaseProblem(const QString& id, const QString& subject, const QString& native,
                            const DatabaseProblem& problem) {
        switch (problem.state) {
            // Sound adds no item, so callers may pass a problem without testing it first.
            case DatabaseState::Sound:
                return;
            case DatabaseState::Damaged:
                add(id, CheckLevel::Error, subject,
                    t("database.damaged").arg(native, problem.engineText),
                    t("advice.database.damaged"));
                return;
            case DatabaseState::Busy:
                add(id, CheckLevel::Warning, subject,
                    t("database.busy").arg(native, problem.engineText), t("advice.database.busy"));
                return;
            case DatabaseState::Unreadable: {
                const QFileInfo info(native);
                // When the owner's name cannot be resolved, the numeric user id is shown instead.
                const QString owner =
                    info.owner().isEmpty() ? QString::number(info.ownerId()) : info.owner();
                add(id, CheckLevel::Error, subject,
                    t("database.unreadable").arg(native, owner, fileMode(native)),
                    t("advice.database.unreadable"));
                return;
            }
            case DatabaseState::Failed:
                add(id, CheckLevel::Error, subject,
                    t("database.error").arg(native, problem.engineText),
                    t("advice.database.error"));
                return;
        }
    }

    // "0640": the permission bits of a file, as chmod takes them.
    static QString fileMode(const QString& native) {
        struct stat status {};
        // A file that stat cannot read shows "?" instead of a mode.
        if (::stat(QFile::encodeName(native).constData(), &status) != 0) return QStringLiteral("?");
        // Masks st_mode to the permission, setuid, setgid and sticky bits and prints them in
        // octal, padded to four digits: st_mode 0100640 becomes "0640".
        return QStringLiteral("%1").arg(uint(status.st_mode & 07777), 4, 8, QLatin1Char('0'));
    }

    // The walk of every page, read-only. A file that passes is remembered, so that the program's
    // next start does not walk it again.
    static DatabaseProblem structureProblem(const QString& path) {
        const db::PageWalk::Result walked = db::PageWalk(path, true).Run();
        if (walked.verdict == db::PageWalk::Verdict::Sound) return {};
        // The walk's finding takes the place of the engine text in the Damaged report.
        return {DatabaseState::Damaged, walked.finding};
    }

    void checkUsers() {
        // This needs mode N's database folder from checkMode; without a usable one, no users item
        // is added at all.
        if (databaseFolderN_.isEmpty()) return;
        const QString path = databaseFolderN_ + QStringLiteral("BKTO.tax");
        const QString subject = t("users");
        // Without BKTO.tax the installation runs with a single user, which is reported as Ok.
        if (!fsys::FileExists(path)) {
            add(QStringLiteral("users"), CheckLevel::Ok, subject, t("users.single"));
            return;
        }
        // The structure and tables are checked first under their own item id. If that fails, the
        // users item is left out entirely.
        if (!checkDatabase(QStringLiteral("users.database"),
                           t("database").arg(QStringLiteral("BKTO.tax")), path,
                           {QStringLiteral("U_BENUTZER"), QStringLiteral("Gesperrt")}))
            return;
        try {
            db::Database database = db::Database::Open(path, false, true);
            const int users =
                database.OpenRecordset(QStringLiteral("SELECT ID FROM U_BENUTZER")).RecordCount();
            db::Recordset lock =
                database.OpenRecordset(QStringLiteral("SELECT Gesperrt FROM Gesperrt"));
            // An empty Gesperrt table counts as unlocked; otherwise the flag of the first row
            // decides.
            const bool locked =
                !lock.IsEOF() && db::AsYesNo(lock.Field(QStringLiteral("Gesperrt")));
            // Locked is a Warning with advice; when unlocked, add() drops the advice.
            add(QStringLiteral("users"), locked ? CheckLevel::Warning : CheckLevel::Ok, subject,
                t("users.state")
                    .arg(fsys::NativePath(path), QString::number(users), t(locked ? "yes" : "no")),
                t("advice.users.locked"));
        } catch (const db::JetError&) {
            // Already reported by the database item.
        }
    }

    void checkCatalogue() {
        const QString subject = t("catalogue");
        // Mode N's install folder is tried before its database folder. The first folder holding
        // SprachWahl.xml decides, even when that file does not parse.
        for (const QString& folder : {installFolderN_, databaseFolderN_}) {
            if (folder.isEmpty() || !fsys::FileExists(folder + QStringLiteral("SprachWahl.xml")))
                continue;
            const QString native = fsys::NativePath(folder + QStringLiteral("SprachWahl.xml"));
            pugi::xml_document document;
            const pugi::xml_parse_result parsed =
                document.load_file(QFile::encodeName(native).constData());
            if (parsed)
                add(QStringLiteral("catalogue"), CheckLevel::Ok, subject, native);
            else
                add(QStringLiteral("catalogue"), CheckLevel::Warning, subject,
                    t("catalogue.broken").arg(native, QString::fromUtf8(parsed.description())),
                    t("advice.catalogue"));
            return;
        }
        // This is reached when neither folder holds the file, including when checkMode recorded no
        // folder at all.
        add(QStringLiteral("catalogue"), CheckLevel::Warning, subject,
            t("catalogue.missing")
                .arg(fsys::NativePath(installFolderN_), fsys::NativePath(databaseFolderN_)),
            t("advice.catalogue"));
    }

    void checkWine() {
        const QString subject = t("wine");
        const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
        if (wine.isEmpty()) {
            // Missing Wine is an Error only when a PE program was found in either mode; otherwise
            // it is a Warning.
            if (windowsPrograms_ > 0)
                add(QStringLiteral("wine"), CheckLevel::Error, subject,
                    t("wine.needed").arg(windowsPrograms_), t("advice.wine"));
            else
                add(QStringLiteral("wine"), CheckLevel::Warning, subject, t("wine.missing"),
                    t("advice.wine.optional"));
            return;
        }
        QProcess version;
        version.setProcessEnvironment(EnvironmentWithoutLaunchTokens());
        version.start(wine, {QStringLiteral("--version")});
        QString versionText = wine;
        // The wait is at most five seconds. A Wine that does not finish is killed, and the check
        // goes on with its path as the version text.
        if (version.waitForFinished(5000)) {
            versionText = QString::fromLocal8Bit(version.readAllStandardOutput()).trimmed();
            // A Wine that cannot even say its version starts no program either: its loader is
            // missing or damaged, or it is the 32-bit one on a system that runs no 32-bit code.
            if (version.exitStatus() != QProcess::NormalExit || version.exitCode() != 0 ||
                versionText.isEmpty()) {
                // Only the first line of stderr is kept; when stderr is empty, QProcess's error
                // string explains the failure.
                const QString reason = QString::fromLocal8Bit(version.readAllStandardError())
                                           .trimmed()
                                           .section(QLatin1Char('\n'), 0, 0);
                add(QStringLiteral("wine"),
                    windowsPrograms_ > 0 ? CheckLevel::Error : CheckLevel::Warning, subject,
                    t("wine.broken").arg(wine, reason.isEmpty() ? version.errorString() : reason),
                    t("advice.wine.broken"));
                return;
            }
        } else {
            version.kill();
        }
        const bool bits64 = !QStandardPaths::findExecutable(QStringLiteral("wine64")).isEmpty() ||
                            QFileInfo::exists(QStringLiteral("/usr/lib/wine/wine64"));
        // The finding a Windows start is judged by (platform/WineInstallation.h).
        const wine::Bits32 bits32 = wine::ThirtyTwoBitSupport();
        // The three-way finding maps to the shared yes/no texts or to a separate text for an
        // installed 32-bit part that cannot run.
        const char* bits32Text = bits32 == wine::Bits32::Runs      ? "yes"
                                 : bits32 == wine::Bits32::Missing ? "no"
                                                                   : "wine.bits32.cannotRun";
        // The prefix follows Wine's own rule, WINEPREFIX or else ~/.wine. A prefix that does not
        // exist yet is marked as new.
        QString prefix = qEnvironmentVariable("WINEPREFIX");
        if (prefix.isEmpty()) prefix = QDir::homePath() + QStringLiteral("/.wine");
        if (!QFileInfo::exists(prefix)) prefix = t("wine.prefix.new").arg(prefix);
        const QString state =
            t("wine.state").arg(versionText, t(bits64 ? "yes" : "no"), t(bits32Text), prefix);
        // A 32-bit program without working 32-bit support takes precedence over a missing 64-bit
        // part; both are Errors.
        if (!program32_.isEmpty() && bits32 != wine::Bits32::Runs)
            add(QStringLiteral("wine"), CheckLevel::Error, subject,
                t("wine.no32").arg(state, program32_),
                t(bits32 == wine::Bits32::Missing ? "advice.wine32" : "advice.wine32.cannotRun"));
        else if (!bits64 && windowsPrograms_ > 0)
            add(QStringLiteral("wine"), CheckLevel::Error, subject, state, t("advice.wine"));
        else
            add(QStringLiteral("wine"), CheckLevel::Ok, subject, state);
    }

    // The display platform the window takes (DisplayPlatform.h). A Wayland session without Qt's
    // Wayland plugin still shows the window through XWayland, but a later start cannot bring it
    // to the front there.
    void checkDisplay() {
        const QString id = QStringLiteral("display");
        const DisplayPlatform platform = DisplayPlatformInUse();
        // Every kind reports and returns here except None, which falls through and is judged by
        // whether the session is Wayland.
        switch (platform.kind) {
            case DisplayPlatformKind::Chosen:
                add(id, CheckLevel::Ok, t("display"), t("display.chosen").arg(platform.name));
                return;
            case DisplayPlatformKind::Wayland:
                add(id, CheckLevel::Ok, t("display"), t("display.wayland").arg(platform.display));
                return;
            case DisplayPlatformKind::X11:
                add(id, CheckLevel::Ok, t("display"), t("display.x11").arg(platform.display));
                return;
            case DisplayPlatformKind::XWayland:
                add(id, CheckLevel::Warning, t("display"),
                    t("display.xwayland").arg(platform.display), t("advice.display.wayland"));
                return;
            case DisplayPlatformKind::None:
                break;
        }
        // No platform in a Wayland session is an Error with the Wayland advice; outside a Wayland
        // session, having no display is reported as Ok.
        if (platform.waylandSession)
            add(id, CheckLevel::Error, t("display"), t("display.nowayland"),
                t("advice.display.wayland"));
        else
            add(id, CheckLevel::Ok, t("display"), t("display.none"));
    }

    // The values the family's Windows setups write: from our machine file, or from the Wine
    // prefix's registry where our file lacks them.
    void checkSetupValues() {
        const reg::RegistryFile machine = reg::RegistryFile::ForHive(reg::Hive::Machine);
        // Each pair gives at most one item; a value found neither in our file nor in Wine's
        // registry is skipped.
        for (const auto& [key, name] : SetupValues()) {
            const std::optional<reg::Data> ours = machine.value(key, name);
            const WineSetting wine = WineSetupValue(key, name);
            if (!ours && wine.origin == SettingOrigin::None) continue;
            const QString id = QStringLiteral("origin.") + name;
            const QString subject = t("origin").arg(name);
            // The view names the side of Wine's registry the value came from: 32-bit for Wine32,
            // 64-bit for any other origin.
            const QString view = t(wine.origin == SettingOrigin::Wine32 ? "view.32" : "view.64");
            if (ours && wine.origin == SettingOrigin::None) {
                add(id, CheckLevel::Ok, subject, t("origin.ours").arg(RegValueText(*ours)));
            } else if (ours) {
                // When both exist, our value is shown alongside Wine's Windows form of it.
                add(id, CheckLevel::Ok, subject,
                    t("origin.both").arg(RegValueText(*ours), view, wine.windowsText));
            } else if (wine.usable) {
                // The Windows form is named only where it differs from the value used.
                const QString used = RegValueText(wine.value);
                add(id, CheckLevel::Ok, subject,
                    used == wine.windowsText
                        ? t("origin.wine").arg(used, view)
                        : t("origin.wine.path").arg(used, view, wine.windowsText));
            } else {
                // Only Wine's value exists and it cannot be used, which gives a Warning.
                add(id, CheckLevel::Warning, subject,
                    t("origin.unusable").arg(view, wine.windowsText), t("advice.origin.unusable"));
            }
        }
    }

    // The values of our files that a Windows start leaves out of Wine's registry.
    void checkLeftOutSettings() {
        const FamilySettings settings = FamilySettingsForWine();
        // When nothing is left out, no item is added at all, not even an Ok one.
        if (settings.leftOut.empty()) return;
        QStringList names;
        for (const LeftOutSetting& leftOut : settings.leftOut) names << LeftOutName(leftOut);
        add(QStringLiteral("leftout"), CheckLevel::Warning, t("leftout"),
            t("leftout.values").arg(names.join(QStringLiteral(", "))), t("advice.leftout"));
    }

    void checkServers() {
        const QString networkProblem = NetworkLibraryProblem();
        // A missing network library ends the server checks with one Error, before any fetch is
        // tried.
        if (!networkProblem.isEmpty()) {
            add(QStringLiteral("network"), CheckLevel::Error, t("network"),
                t("network.missing").arg(networkProblem), t("advice.network"));
            return;
        }
        // Mode N is set again because the mode loop left "J" current.
        App().CurrentMode = QStringLiteral("N");
        // The list address is the user's ServerInterface_N setting, falling back to the redirect
        // page on the product web server.
        const QString listUrl = TrimBlanks(
            ReadUserSetting(App().ProductKey, QStringLiteral("ServerInterface_N"),
                            ProductWebServer() + QStringLiteral("/redirect/PackageServer.asp")));
        const long seconds = options_.serverTimeoutSeconds;
        // The limits are set before the list is fetched, so the list and every server query run
        // under the same per-server values.
        SetFetchLimits({seconds, seconds, 1024 * 1024, seconds});
        // The list and every server share one time limit, as a download enquiry does: a long
        // list of servers that keep silent would otherwise hold the check for each in turn.
        const FetchDeadline deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(options_.serversTotalSeconds);
        // A failed fetch gives empty text, which leads to the empty-list Warning below.
        const QString list = FetchUrlText(listUrl, 0, deadline);
        QStringList servers;
        // Entries are separated by semicolons, and blank pieces are dropped: "a; ;b;" gives the
        // two servers "a" and "b".
        for (const QString& entry : list.split(QLatin1Char(';'))) {
            if (!entry.trimmed().isEmpty()) servers << entry.trimmed();
        }
        if (servers.isEmpty()) {
            add(QStringLiteral("serverlist"), CheckLevel::Warning, t("serverlist"),
                t("serverlist.empty").arg(listUrl), t("advice.server"));
            return;
        }
        add(QStringLiteral("serverlist"), CheckLevel::Ok, t("serverlist"),
            t("serverlist.ok").arg(listUrl, QString::number(servers.size())));
        // The enquiry a launch would make for Zurich in the newest year: it only asks whether a
        // package is ready.
        LaunchRequest enquiry;
        enquiry.canton = QStringLiteral("ZH");
        // The year asked for is one below the current calendar year.
        enquiry.year = QString::number(QDate::currentDate().year() - 1);
        enquiry.mode = QStringLiteral("N");
        enquiry.languageCode = App().CurrentLanguageCode;
        QStringList notAsked;
        for (const QString& server : servers) {
            // Once the shared deadline has passed, the remaining servers are only listed, not
            // asked.
            if (std::chrono::steady_clock::now() >= deadline) {
                notAsked << server;
                continue;
            }
            const bool answered =
                !FetchUrlText(StatusQueryUrl(enquiry, server, false), 0, deadline).isEmpty();
            // A server cut short by the limit has not had its time to answer.
            if (!answered && std::chrono::steady_clock::now() >= deadline) {
                notAsked << server;
                continue;
            }
            // A server that stayed silent within the deadline is a Warning; when it answered,
            // add() drops the advice.
            add(QStringLiteral("server"), answered ? CheckLevel::Ok : CheckLevel::Warning,
                t("server").arg(server),
                answered ? t("server.ok") : t("server.silent").arg(seconds), t("advice.server"));
        }
        // All servers skipped because of the deadline appear together in one Warning, which names
        // the total seconds.
        if (!notAsked.isEmpty()) {
            add(QStringLiteral("servers.notasked"), CheckLevel::Warning, t("servers.notasked"),
                t("servers.notasked.detail")
                    .arg(QString::number(options_.serversTotalSeconds),
                         notAsked.join(QStringLiteral("; "))),
                t("advice.servers.notasked"));
        }
    }

    void checkLog() {
        const QString path = SupportLogPath();
        const QFileInfo info(path);
        // This item is always Ok: it shows the log with its size, or as not yet written.
        add(QStringLiteral("log"), CheckLevel::Ok, t("log"),
            info.exists() ? t("log.state").arg(path, QString::number(info.size()))
                          : t("log.new").arg(path));
    }

    CheckOptions options_;
    // Holds 1 only until run() captures App().CurrentLanguage.
    int language_ = 1;
    std::vector<CheckItem> items_;
    QString installFolderN_;
    QString databaseFolderN_;
    // Counts PE programs across both modes; a nonzero count raises a missing or broken Wine to an
    // Error.
    int windowsPrograms_ = 0;
    // The native path of the first 32-bit program found, or empty when there is none; checkWine
    // reports it when 32-bit support is missing.
    QString program32_;
};

// Error, and any value outside the enum, both end at "ERROR".
QString levelName(CheckLevel level) {
    switch (level) {
        case CheckLevel::Ok:
            return QStringLiteral("OK");
        case CheckLevel::Warning:
            return QStringLiteral("WARNING");
        case CheckLevel::Error:
            break;
    }
    return QStringLiteral("ERROR");
}

}  // namespace

void ChooseInterfaceLanguage() {
    // An unset Sprache setting defaults to "0". When LanguageWithId finds no language for the
    // stored id, the system language's code chooses instead.
    const qint16 stored = SettingNumber(
        ReadUserSetting(App().ProductKey, QStringLiteral("Sprache"), QStringLiteral("0")));
    const Language* language = LanguageWithId(stored);
    UseLanguage(language ? *language : LanguageWithCode(SystemLanguageCode()));
}

std::vector<CheckItem> RunInstallationCheck(const CheckOptions& options) {
    // Each call builds a fresh Checker, so no Checker state carries from one check to the next;
    // App() keeps what the run wrote.
    return Checker(options).run();
}

QString FormatCheckText(const std::vector<CheckItem>& items) {
    QString text;
    // The advice label uses App()'s current language, the same one run() captured for the item
    // texts.
    const QString advice = CheckText("advice", App().CurrentLanguage);
    for (const CheckItem& item : items) {
        // The status is padded to eight columns so subjects line up. Any advice follows on the
        // same line after a dash and the localized label.
        text += levelName(item.level).leftJustified(8) + item.subject + QStringLiteral(": ") +
                item.detail;
        if (!item.advice.isEmpty())
            text += QStringLiteral(" — ") + advice + QStringLiteral(": ") + item.advice;
        text += QLatin1Char('\n');
    }
    return text;
}

QByteArray FormatCheckJson(const std::vector<CheckItem>& items) {
    QJsonArray list;
    int errors = 0;
    int warnings = 0;
    for (const CheckItem& item : items) {
        // Each bool adds 0 or 1, so errors and warnings are counted in the same pass that builds
        // the list.
        errors += item.level == CheckLevel::Error;
        warnings += item.level == CheckLevel::Warning;
        // Advice is always present in the JSON, as an empty string for Ok items.
        list.append(QJsonObject{{QStringLiteral("item"), item.id},
                                {QStringLiteral("status"), levelName(item.level)},
                                {QStringLiteral("subject"), item.subject},
                                {QStringLiteral("detail"), item.detail},
                                {QStringLiteral("advice"), item.advice}});
    }
    const QJsonObject root{{QStringLiteral("language"), App().CurrentLanguageCode},
                           {QStringLiteral("errors"), errors},
                           {QStringLiteral("warnings"), warnings},
                           {QStringLiteral("items"), list}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Warnings alone give 0; the first Error found gives 1.
int CheckExitCode(const std::vector<CheckItem>& items) {
    for (const CheckItem& item : items) {
        if (item.level == CheckLevel::Error) return 1;
    }
    return 0;
}

}  // namespace kv
