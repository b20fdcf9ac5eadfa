/*
 * Builds the web-update address from the installation's state and opens it in the browser once the
 * user confirms. The program year is one past LastYear, and folder and file names carry that
 * year's predecessor in digits. For each installed canton program the query gets its file version
 * joined to the form-set version from the canton's formset.ini, then the language and KLV parts.
 * ReadIniValue parses the ini file itself, keeping the rules of GetPrivateProfileString.
 */
#include "update/WebUpdate.h"

#include <QFile>
#include <QUrl>

#include "base/AppState.h"
#include "base/SelectionWindowHost.h"
#include "platform/FileSystem.h"
#include "platform/UserInterface.h"
#include "selection/SelectionModel.h"
#include "settings/ModRegistry.h"
#include "storage/Database.h"
#include "system/FileVersion.h"
#include "system/HttpFetch.h"
#include "system/ShellProcess.h"
#include "text/BuiltinText.h"
#include "text/Languages.h"

namespace kv {
namespace {

constexpr int kStyleOkCancelInformation = kStyleOkCancel + kStyleInformation;
constexpr qsizetype kIniBufferCharacters = 128;

int ProgramYear() {
    return YearNumber(App().LastYear) + 1;
}
QString YearDigits() {
    // ProgramYear() - 1 is the year number of LastYear itself.
    return ProgramYearDigits(ProgramYear() - 1);
}

// Query values may hold anything a file or a database delivers.
QString Encoded(const QString& value) {
    // Percent-encodes every byte but the unreserved characters, so an '&' or '=' in a value cannot
    // split the query.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString FormSetPath(const QString& code) {
    // Mode "J" reads from the "_jur" folder; every other mode reads from the plain one, e.g.
    // InstallFolder + "ZH\Bmp" + digits + "\formset.ini".
    const QString folder = App().CurrentMode == QLatin1String("J")
                               ? QStringLiteral("\\Bmp") + YearDigits() + QStringLiteral("_jur\\")
                               : QStringLiteral("\\Bmp") + YearDigits() + QLatin1Char('\\');
    return App().InstallFolder + code + folder + QStringLiteral("formset.ini");
}

QString LanguageParameter() {
    const Language* language = LanguageWithId(App().CurrentLanguage);
    return language ? QStringLiteral("&lang=") + language->code : QString();
}

bool IsSectionLine(const QString& line) {
    return line.startsWith(QLatin1Char('['));
}

QString SectionName(const QString& line) {
    const qsizetype close = line.indexOf(QLatin1Char(']'));
    // "[ formset ]" gives "formset"; a line without ']' takes everything after '['.
    return (close < 0 ? line.mid(1) : line.mid(1, close - 1)).trimmed();
}

}  // namespace

QString ReadIniValue(const QString& key, const QString& section, const QString& defaultValue,
                     const QString& path) {
    QString value = defaultValue;
    QFile file(fsys::NativePath(path));
    if (fsys::FileExists(path) && file.open(QIODevice::ReadOnly)) {
        QByteArray content = file.readAll();
        // Without removing the byte-order mark a first-line section header would not start with
        // '['.
        if (content.startsWith("\xEF\xBB\xBF")) content.remove(0, 3);
        bool inSection = false;
        bool sectionSeen = false;
        // Trimming each line also drops the '\r' of Windows line endings.
        for (const QString& raw : DecodeWindows1252(content).split(QLatin1Char('\n'))) {
            const QString line = raw.trimmed();
            if (IsSectionLine(line)) {
                // Only the first section of the name counts.
                if (inSection) break;
                inSection =
                    !sectionSeen && SectionName(line).compare(section, Qt::CaseInsensitive) == 0;
                // A later section of the same name never matches, since sectionSeen stays set.
                sectionSeen = sectionSeen || inSection;
                continue;
            }
            if (!inSection || line.startsWith(QLatin1Char(';'))) continue;
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            if (equals < 0) continue;
            if (line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) != 0) continue;
            // E.g. "version = \"4.1\"" gives 4.1 after trimming and stripping the quotes.
            value = line.mid(equals + 1).trimmed();
            // Windows takes off one pair of double or single quotes around the value.
            if (value.size() >= 2 && value.front() == value.back() &&
                (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')))
                value = value.mid(1, value.size() - 2);
            break;
        }
    }
    // The Windows call fills a buffer of 128 characters, so 127 of them at most are returned.
    return value.left(kIniBufferCharacters - 1).trimmed();
}

QString BuildKlvParameter() {
    // Any mode other than "N" gets no KLV part.
    if (App().CurrentMode != QLatin1String("N")) return {};
    const QString databasePath = App().DatabaseFolder + QStringLiteral("Kuvero.mdb");
    if (!fsys::FileExists(databasePath)) return {};
    QString part;
    try {
        db::Database database = db::Database::Open(databasePath);
        db::Recordset rows = database.OpenRecordset(
            QStringLiteral("SELECT * FROM Versionsinfo WHERE Kanton = 'KLV' AND Jahr = ?"),
            {ProgramYear()});
        // No row leaves the part empty; a row with the data file present gives its Version,
        // without the file "keine".
        if (!rows.IsEOF()) {
            const QString dataFile =
                App().InstallFolder + QStringLiteral("EKL") + YearDigits() + QStringLiteral(".TAX");
            part = fsys::FileExists(dataFile)
                       ? QStringLiteral("&KLV=") +
                             Encoded(rows.Field(QStringLiteral("Version")).toString())
                       : QStringLiteral("&KLV=keine");
        }
    } catch (const std::exception&) {
        // A database problem leaves the part as far as it was composed.
    }
    return part;
}

QString BuildUpdateQuery() {
    const QString mode = App().CurrentMode;
    QString query = QStringLiteral("NJ=") + mode;
    for (int position = 1; position <= 27; ++position) {
        const QString code = CantonCodeAt(position);
        const QString program = App().InstallFolder + QStringLiteral("pgms\\TAX") + mode + code +
                                YearDigits() + QStringLiteral(".EXE");
        if (!fsys::FileExists(program)) continue;
        const QString version = GetFileVersion(program) + QLatin1Char('.') +
                                ReadIniValue(QStringLiteral("version"), QStringLiteral("formset"),
                                             QStringLiteral("A"), FormSetPath(code));
        query += QLatin1Char('&') + code + QStringLiteral("=D") + Encoded(version);
    }
    // Both parts begin with their own '&' or are empty.
    return query + LanguageParameter() + BuildKlvParameter();
}

QString WebUpdateUrl() {
    return ProductWebServer() + QStringLiteral("/redirect/webupdate.asp?Jahr=") +
           QString::number(ProgramYear()) + QLatin1Char('&') + BuildUpdateQuery();
}

bool StartWebUpdate() {
    if (App().SelectionWindow) App().SelectionWindow->removeWindowHook();
    QString second = BuiltinText(QStringLiteral("Webupdate Start2"));
    // The built-in text holds a literal backslash-n, turned into a carriage return for the message
    // box.
    second.replace(QStringLiteral("\\n"), QStringLiteral("\r"));
    const QString text =
        BuiltinText(QStringLiteral("Webupdate Start1")) + QStringLiteral("\r\n\r\n") + second;
    // Cancel keeps the selection window open by returning false.
    if (ShowMessage(text, kStyleOkCancelInformation, QStringLiteral("Webupdate")) != kAnswerOk)
        return false;
    ShellExecute(QStringLiteral("open"), WebUpdateUrl(), QString());
    return true;
}

}  // namespace kv
