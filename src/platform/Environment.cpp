#include "platform/Environment.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <mutex>

namespace kv {

QString GetEnvVar(const QString& name) {
    const QString value = qEnvironmentVariable(name.toLocal8Bit().constData());
    // The Windows call fills a buffer of 255 characters and reports the needed size when the
    // value does not fit; such a value comes back empty.
    if (value.size() >= 255) return {};
    return value;
}

QString CommonAppDataFolder() {
    const QString overridden = qEnvironmentVariable("KUVERO_COMMON_APPDATA");
    if (!overridden.isEmpty()) return QDir::cleanPath(overridden);
    return QStringLiteral("/var/lib");
}

QString PrivateFolder(const QString& folder) {
    if (folder.isEmpty()) return {};
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return {};
    struct stat info {};
    // lstat: a link is never followed into a folder that someone else chose.
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid())
        return {};
    if ((info.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0) return {};
    return folder;
}

QString PrivateTemporaryFolder() {
    return PrivateFolder(
        QDir(QDir::tempPath()).filePath(QStringLiteral("kuvero-start-%1").arg(::getuid())));
}

QString UserCacheFolder() {
    // XDG: a relative XDG_CACHE_HOME is invalid and must be ignored.
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache))
        cache = QDir::homePath() + QStringLiteral("/.cache");
    // Asked for every picture and database of the start: the folder is made and checked once
    // (per cache folder; the walk of the databases asks from its own thread).
    static std::mutex mutex;
    static QHash<QString, QString> made;
    const std::lock_guard<std::mutex> lock(mutex);
    const auto found = made.constFind(cache);
    if (found != made.cend()) return *found;
    const QString folder =
        QDir().mkpath(cache) ? PrivateFolder(cache + QStringLiteral("/kuvero")) : QString();
    if (!folder.isEmpty()) made.insert(cache, folder);
    return folder;
}

QString PersonalDocumentsFolder() {
    const QString overridden = qEnvironmentVariable("KUVERO_DOCUMENTS");
    if (!overridden.isEmpty()) return QDir::cleanPath(overridden);
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

namespace {

// Windows language identifiers (LANGID) of the locales the program family meets; a language
// without territory maps to its entry "xx".
const QHash<QString, int>& languageIds() {
    static const QHash<QString, int> ids = {
        {QStringLiteral("de"), 1031},    {QStringLiteral("de_DE"), 1031},
        {QStringLiteral("de_CH"), 2055}, {QStringLiteral("de_AT"), 3079},
        {QStringLiteral("de_LU"), 4103}, {QStringLiteral("de_LI"), 5127},
        {QStringLiteral("fr"), 1036},    {QStringLiteral("fr_FR"), 1036},
        {QStringLiteral("fr_BE"), 2060}, {QStringLiteral("fr_CA"), 3084},
        {QStringLiteral("fr_CH"), 4108}, {QStringLiteral("fr_LU"), 5132},
        {QStringLiteral("fr_MC"), 6156}, {QStringLiteral("it"), 1040},
        {QStringLiteral("it_IT"), 1040}, {QStringLiteral("it_CH"), 2064},
        {QStringLiteral("rm"), 1047},    {QStringLiteral("rm_CH"), 1047},
        {QStringLiteral("en"), 1033},    {QStringLiteral("en_US"), 1033},
        {QStringLiteral("en_GB"), 2057}, {QStringLiteral("en_AU"), 3081},
        {QStringLiteral("en_CA"), 4105}, {QStringLiteral("en_NZ"), 5129},
        {QStringLiteral("en_IE"), 6153}, {QStringLiteral("es"), 3082},
        {QStringLiteral("es_ES"), 3082}, {QStringLiteral("es_MX"), 2058},
        {QStringLiteral("pt"), 2070},    {QStringLiteral("pt_PT"), 2070},
        {QStringLiteral("pt_BR"), 1046}, {QStringLiteral("nl"), 1043},
        {QStringLiteral("nl_NL"), 1043}, {QStringLiteral("nl_BE"), 2067},
        {QStringLiteral("da"), 1030},    {QStringLiteral("sv"), 1053},
        {QStringLiteral("nb"), 1044},    {QStringLiteral("fi"), 1035},
        {QStringLiteral("pl"), 1045},    {QStringLiteral("cs"), 1029},
        {QStringLiteral("hu"), 1038},    {QStringLiteral("ru"), 1049},
        {QStringLiteral("tr"), 1055},    {QStringLiteral("el"), 1032},
        {QStringLiteral("sq"), 1052},    {QStringLiteral("hr"), 1050},
        {QStringLiteral("sr"), 2074},    {QStringLiteral("ja"), 1041},
        {QStringLiteral("zh"), 2052},    {QStringLiteral("zh_CN"), 2052},
        {QStringLiteral("zh_TW"), 1028},
    };
    return ids;
}

}  // namespace

int LanguageIdFromLocale(const QString& locale) {
    // language[_territory][.codeset][@modifier]
    QString name = locale.trimmed();
    name = name.section(QLatin1Char('@'), 0, 0).section(QLatin1Char('.'), 0, 0);
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    const QString language = name.section(QLatin1Char('_'), 0, 0).toLower();
    const QString territory = name.section(QLatin1Char('_'), 1, 1).toUpper();
    if (language.isEmpty()) return 0;
    const QHash<QString, int>& ids = languageIds();
    if (!territory.isEmpty()) {
        const auto found = ids.constFind(language + QLatin1Char('_') + territory);
        if (found != ids.constEnd()) return found.value();
    }
    return ids.value(language, 0);
}

int SystemLanguageId() {
    // The POSIX order of precedence for message texts.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty()) return LanguageIdFromLocale(value);
    }
    return 0;
}

QString ApplicationTitle() {
    return QStringLiteral("Kuvero");
}

}  // namespace kv
