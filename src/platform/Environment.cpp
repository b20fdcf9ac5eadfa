#include "platform/Environment.h"

#include <QDir>
#include <QFile>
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

QString SystemLocale() {
    // The POSIX order of precedence for message texts.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty()) return value;
    }
    return {};
}

QString ApplicationTitle() {
    return QStringLiteral("Kuvero");
}

}  // namespace kv
