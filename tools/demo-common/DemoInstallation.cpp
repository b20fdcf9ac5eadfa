/*
 * Finds the installation's database and exporter folders from machine settings in a registry
 * export file, whose path comes from the KUVERO_MACHINE_REGISTRY environment variable.
 * ReadRegistryFileValue finds one quoted string value in that file. ModeFolderSetting and
 * DatabaseFolder add fallbacks and the per-user redirect on top of it, and MigrationFolder and
 * MigrationDatabase build their paths from DatabaseFolder. Each lookup reads the file again, so no
 * state is kept between calls.
 */
#include "DemoInstallation.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>

#include "platform/Environment.h"
#include "platform/FileSystem.h"

namespace kv::demo {
namespace {

const QString kProductKey = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvana\\Kuvero");
// Subkey of the product key, read under the plain setting name without a mode suffix whenever the
// suffixed setting is missing or empty.
const QString kLegacyKey = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvana\\Kuvero\\2003");

// The text of a quoted registry string ("..." with \\ and \" escapes); empty when not one.
QString UnquoteRegistryString(const QString& text) {
    // A value that is not a quoted string, such as a dword: entry, has no leading quote and gives
    // an empty result.
    if (text.size() < 2 || !text.startsWith(u'"') || !text.endsWith(u'"')) {
        return {};
    }
    QString value;
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == u'\\' && i + 2 < text.size()) {
            ++i;
        }
        value += text[i];
    }
    return value;
}

QString MachineValue(const QString& key, const QString& name) {
    return ReadRegistryFileValue(qEnvironmentVariable("KUVERO_MACHINE_REGISTRY"), key, name)
        .trimmed();
}

// Example for mode J: DB_Pfad_J under the product key, then DB_Pfad under the legacy key, then
// DB_Pfad_N, then the legacy DB_Pfad again; the first non-empty value wins.
QString ModeFolderSetting(const QString& namePart, QChar mode) {
    const QChar other = mode == u'J' ? u'N' : u'J';
    for (const QChar m : {mode, other}) {
        QString value = MachineValue(kProductKey, namePart + u'_' + m);
        if (value.isEmpty()) {
            value = MachineValue(kLegacyKey, namePart);
        }
        if (!value.isEmpty()) {
            return value;
        }
    }
    return {};
}

// Empty input stays empty, so callers can still test for "no folder"; "C:\\Data" becomes
// "C:/Data/".
QString AsLinuxFolder(QString folder) {
    folder.replace(u'\\', u'/');
    if (!folder.isEmpty() && !folder.endsWith(u'/')) {
        folder += u'/';
    }
    return folder;
}

}  // namespace

// Trimming each line also removes the carriage return of CRLF files. A bracketed line turns inKey
// on or off, so only lines between a matching header and the next header count, and the first
// match is returned. The quoted name must be followed directly by "=".
QString ReadRegistryFileValue(const QString& file, const QString& key, const QString& name) {
    QFile in(file);
    if (file.isEmpty() || !in.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QStringList lines = QString::fromUtf8(in.readAll()).split(u'\n');
    const QString wantedName = u'"' + name + u'"';
    bool inKey = false;
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            inKey = line.mid(1, line.size() - 2).compare(key, Qt::CaseInsensitive) == 0;
        } else if (inKey && line.startsWith(wantedName + u'=', Qt::CaseInsensitive)) {
            return UnquoteRegistryString(line.mid(wantedName.size() + 1));
        }
    }
    return {};
}

QString DatabaseFolder(QChar mode) {
    const QString configured = ModeFolderSetting(QStringLiteral("DB_Pfad"), mode);
    if (configured.isEmpty()) {
        return {};
    }
    const QString folder = AsLinuxFolder(fsys::NativePath(configured));
    const QString common =
        AsLinuxFolder(QDir::cleanPath(CommonAppDataFolder() + QStringLiteral("/Corvana/Kuvero")));
    const QString allUsers = MachineValue(kProductKey, QStringLiteral("AllUsers_") + mode);
    // Only the exact text "1" keeps the shared folder. Any other value, or none, sends a folder
    // equal to the common product folder (ignoring case) to the same subfolder of personal
    // documents, unless no documents folder is known.
    if (allUsers != QStringLiteral("1") && folder.compare(common, Qt::CaseInsensitive) == 0) {
        const QString documents = PersonalDocumentsFolder();
        if (!documents.isEmpty()) {
            return AsLinuxFolder(QDir::cleanPath(documents + QStringLiteral("/Corvana/Kuvero")));
        }
    }
    return folder;
}

QString MigrationFolder(QChar mode) {
    const QString database = DatabaseFolder(mode);
    if (database.isEmpty()) {
        return {};
    }
    return AsLinuxFolder(fsys::NativePath(database + QStringLiteral("abx-tax.pro/") + mode + u'P'));
}

QString MigrationDatabase(QChar mode) {
    const QString folder = DatabaseFolder(mode);
    const QString natural = fsys::NativePath(folder + QStringLiteral("Kuvero.mdb"));
    const QString juristic = fsys::NativePath(folder + QStringLiteral("KuveroJur.mdb"));
    // Mode N prefers the natural-person database. Otherwise, and always for mode J, the juristic
    // one is used if it exists, and the natural path is returned even when neither file exists.
    if (mode == u'N' && fsys::FileExists(natural)) {
        return natural;
    }
    return fsys::FileExists(juristic) ? juristic : natural;
}

QString CantonName(const QString& code) {
    static const QHash<QString, QString> kNames = {{"AG", "Aargau"},
                                                   {"AI", "Appenzell I.Rh."},
                                                   {"AR", "Appenzell A.Rh."},
                                                   {"BE", "Bern"},
                                                   {"BL", "Basel-Land"},
                                                   {"BS", "Basel-Stadt"},
                                                   {"FR", "Freiburg"},
                                                   {"GE", "Genf"},
                                                   {"GL", "Glarus"},
                                                   {"GR", "Graubünden"},
                                                   {"JU", "Jura"},
                                                   {"LU", "Luzern"},
                                                   {"NE", "Neuenburg"},
                                                   {"NW", "Nidwalden"},
                                                   {"OW", "Obwalden"},
                                                   {"SG", "St.Gallen"},
                                                   {"SH", "Schaffhausen"},
                                                   {"SO", "Solothurn"},
                                                   {"SZ", "Schwyz"},
                                                   {"TG", "Thurgau"},
                                                   {"TI", "Tessin"},
                                                   {"UR", "Uri"},
                                                   {"VD", "Waadt"},
                                                   {"VS", "Wallis"},
                                                   {"ZG", "Zug"},
                                                   {"ZH", "Zürich"},
                                                   {"FL", "Liechtenstein"}};
    // Lookup ignores case ("zh" gives "Zürich"), but an unknown code comes back exactly as passed,
    // so "xx" stays lower case.
    return kNames.value(code.toUpper(), code);
}

}  // namespace kv::demo
