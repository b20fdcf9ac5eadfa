#include "platform/Environment.h"

#include <QDir>
#include <QStandardPaths>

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

QString PersonalDocumentsFolder() {
    const QString overridden = qEnvironmentVariable("KUVERO_DOCUMENTS");
    if (!overridden.isEmpty()) return QDir::cleanPath(overridden);
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

}  // namespace kv
