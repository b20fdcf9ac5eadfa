/*
 * Finds the values the family's Windows setups wrote into the Wine prefix's machine registry, and
 * gathers the family's own settings to copy into Wine. WineSetupValue reads system.reg through a
 * mutex-guarded cache filled by readMachineRegistry, which keeps only the setup keys in both
 * views. The cache reloads when the prefix path changes or after ForgetWineSettings. A value that
 * WrittenToWine records as ours is passed over. FamilySettingsForWine walks the machine and user
 * files below FamilyKeys, takes each key and name once, and sets aside whatever the registry's
 * rules or the limits refuse; LeftOutText describes each of these for the log.
 */
#include "settings/WineSettings.h"

#include <QSet>
#include <memory>
#include <mutex>

#include "base/AppState.h"
#include "platform/WinePrefix.h"
#include "platform/WineRegistry.h"
#include "settings/WrittenToWine.h"

namespace kv {
namespace {

constexpr QLatin1String kDefaultProductKey("SOFTWARE\\Corvana\\Kuvero");
constexpr QLatin1String kDefaultLegacyProductKey("SOFTWARE\\Corvana\\Kuvero\\2003");
constexpr QLatin1String kExporterKey("SOFTWARE\\Abraxas\\ExportKuvero");
constexpr QLatin1String kSoftware("SOFTWARE\\");

QString productKey() {
    return App().ProductKey.isEmpty() ? QString(kDefaultProductKey) : App().ProductKey;
}

// The key as 32-bit programs see it in a 64-bit prefix: "SOFTWARE\Wow6432Node\...".
QString view32(const QString& key) {
    if (!key.startsWith(kSoftware, Qt::CaseInsensitive)) return key;
    return key.left(kSoftware.size()) + QStringLiteral("Wow6432Node\\") + key.mid(kSoftware.size());
}

bool holdsSetupPath(const QString& name) {
    // These names are translated to Linux paths in WineSetupValue.
    return name.compare(QLatin1String("ProgramPath"), Qt::CaseInsensitive) == 0 ||
           HoldsOurPath(name);
}

// Wine's machine registry, read once (once for each prefix, when WINEPREFIX changes): only the
// keys of the setup values are kept; with it, what we wrote into it.
struct WineMachineRegistry {
    // The mutex guards all three fields. Callers receive shared_ptr copies, so a later reset or
    // reload never frees data a caller still uses.
    std::mutex mutex;
    std::shared_ptr<const wine::RegistryText> text;
    std::shared_ptr<const WrittenToWine> written;
    QString prefix;
};

WineMachineRegistry& machineRegistry() {
    static WineMachineRegistry registry;
    return registry;
}

struct MachineRegistry {
    std::shared_ptr<const wine::RegistryText> text;
    std::shared_ptr<const WrittenToWine> written;
    QString prefix;
};

MachineRegistry readMachineRegistry() {
    WineMachineRegistry& registry = machineRegistry();
    const std::lock_guard lock(registry.mutex);
    // The file is reloaded on first use, after ForgetWineSettings, or when the prefix path
    // changes.
    if (!registry.text || registry.prefix != wine::PrefixPath()) {
        registry.prefix = wine::PrefixPath();
        QStringList keys;
        // Both views of each setup key are kept, so either view can be searched without a second
        // read.
        for (const auto& [key, name] : SetupValues()) keys << key << view32(key);
        registry.text = std::make_shared<const wine::RegistryText>(
            wine::ReadRegistryFile(registry.prefix + QStringLiteral("/system.reg"), keys));
        registry.written =
            std::make_shared<const WrittenToWine>(WrittenToWine::Read(registry.prefix));
    }
    return {registry.text, registry.written, registry.prefix};
}

// The value in the view's key, unless it is one we wrote: only a setup's value is read back.
std::optional<wine::Value> setupsValue(const MachineRegistry& registry, const QString& viewKey,
                                       const QString& key, const QString& name) {
    // The plain key, not the view key, is checked against what we wrote. holds also compares the
    // type and bytes, so a value we wrote that a setup later changed still reads as the setup's.
    std::optional<wine::Value> found = registry.text->value(viewKey, name);
    if (found &&
        registry.written->holds(WrittenValue::Root::Machine, key, name, found->type, found->bytes))
        return std::nullopt;
    return found;
}

// The registry's limit for a part of a key path, which we keep for value names as well: settings
// have short names.
constexpr qsizetype kMaxNamePart = 255;

bool registryName(const QString& text) {
    // This refuses overlong text, broken surrogates and control characters, NUL and tab included.
    if (text.size() > kMaxNamePart || !text.isValidUtf16()) return false;
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20; });
}

bool registryKey(const QString& key) {
    // A leading, trailing or doubled backslash yields an empty part, so the key is refused.
    const QStringList parts = key.split(QLatin1Char('\\'));
    return std::all_of(parts.begin(), parts.end(),
                       [](const QString& part) { return !part.isEmpty() && registryName(part); });
}

std::optional<LeftOutReason> whyLeftOut(const reg::StoredValue& value) {
    if (!registryKey(value.key) || !registryName(value.name)) return LeftOutReason::Name;
    // The name is checked first, so an oversized value with a bad name is reported as Name.
    if (value.bytes.size() > kMaxWineSettingBytes) return LeftOutReason::Size;
    return std::nullopt;
}

// Every value below the family's keys of the hive's file, each once (the older key lies below the
// product key), those the registry can take apart from the others.
void collect(reg::Hive hive, std::vector<reg::StoredValue>& taken,
             std::vector<LeftOutSetting>& leftOut) {
    // Each hive's file is read once; the key list only filters it.
    const reg::RegistryDocument document = reg::RegistryFile::ForHive(hive).read();
    QSet<QString> done;
    for (const QString& key : FamilyKeys()) {
        for (reg::StoredValue& value : document.valuesBelow(key)) {
            // Case folding merges spellings of the same value. The NUL separator keeps key "ab"
            // with name "c" apart from key "a" with name "bc".
            const QString identity =
                value.key.toCaseFolded() + QChar(0) + value.name.toCaseFolded();
            if (done.contains(identity)) continue;
            done.insert(identity);
            std::optional<LeftOutReason> reason = whyLeftOut(value);
            // Only values that are otherwise acceptable count against the limit, and the limit
            // applies to each file's vector: the first 1000 are taken and later ones get Count.
            if (!reason && taken.size() >= size_t(kMaxWineSettings)) reason = LeftOutReason::Count;
            if (reason)
                leftOut.push_back({hive, value.key, value.name, *reason});
            else
                taken.push_back(std::move(value));
        }
    }
}

QString visible(const QString& text) {
    QString shown;
    for (const QChar c : text) {
        // A tab shows as "\x09"; printable characters pass through unchanged.
        shown += c.unicode() < 0x20
                     ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                     : QString(c);
    }
    return shown;
}

}  // namespace

FamilySettings FamilySettingsForWine() {
    FamilySettings settings;
    // The machine file is collected first, so leftOut lists machine entries before user ones.
    collect(reg::Hive::Machine, settings.machine, settings.leftOut);
    collect(reg::Hive::User, settings.user, settings.leftOut);
    return settings;
}

QString LeftOutName(const LeftOutSetting& setting) {
    // The name is cut to 255 characters for the log; the key is not cut.
    return reg::HiveRootName(setting.hive) + QLatin1Char('\\') + visible(setting.key) +
           QLatin1Char('\\') + visible(setting.name.left(kMaxNamePart));
}

QString LeftOutText(const LeftOutSetting& setting) {
    // These texts are indexed by int(reason), so their order must follow LeftOutReason.
    const QString reasons[] = {
        QStringLiteral("a name the registry refuses"),
        QStringLiteral("larger than %1 bytes").arg(kMaxWineSettingBytes),
        QStringLiteral("more than %1 values in its file").arg(kMaxWineSettings)};
    return LeftOutName(setting) + QStringLiteral(": ") + reasons[int(setting.reason)];
}

std::vector<std::pair<QString, QString>> SetupValues() {
    // The list has seven pairs: the exporter's first, then Pfad_, DB_Pfad_ and AllUsers_ for N and
    // then for J. productKey() is evaluated on each call.
    std::vector<std::pair<QString, QString>> values{{kExporterKey, QStringLiteral("ProgramPath")}};
    for (const char* mode : {"N", "J"}) {
        for (const char* part : {"Pfad_", "DB_Pfad_", "AllUsers_"})
            values.emplace_back(productKey(), QLatin1String(part) + QLatin1String(mode));
    }
    return values;
}

bool IsSetupValue(const QString& key, const QString& name) {
    // This is a linear, case-insensitive search over a list rebuilt on each call.
    for (const auto& [setupKey, setupName] : SetupValues()) {
        if (key.compare(setupKey, Qt::CaseInsensitive) == 0 &&
            name.compare(setupName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

WineSetting WineSetupValue(const QString& key, const QString& name) {
    WineSetting setting;
    // A value that is not a setup value returns origin None and usable false without reading any
    // file.
    if (!IsSetupValue(key, name)) return setting;
    const MachineRegistry registry = readMachineRegistry();
    const QString& prefix = registry.prefix;
    // In a prefix of 32-bit Windows the key itself is the 32-bit view.
    const bool only32 = registry.text->is32BitPrefix();
    // Origin is set to Wine32 before the lookup; when nothing is found, the return of {} below
    // resets it to None.
    std::optional<wine::Value> found = setupsValue(registry, only32 ? key : view32(key), key, name);
    setting.origin = SettingOrigin::Wine32;
    if (!found && !only32) {
        found = setupsValue(registry, key, key, name);
        setting.origin = SettingOrigin::Wine64;
    }
    if (!found) return {};
    setting.value = wine::AsData(*found);
    setting.usable = true;
    if (const QString* text = std::get_if<QString>(&setting.value)) {
        setting.windowsText = *text;
        // A blank path text is kept as text and counts as usable. A path naming no Linux file
        // leaves value empty and usable false, while windowsText keeps the Windows form.
        if (holdsSetupPath(name) && !text->trimmed().isEmpty()) {
            const std::optional<QString> native = wine::LinuxPathOf(*text, prefix);
            setting.usable = native.has_value();
            setting.value = native.value_or(QString());
        }
    } else {
        // A dword's windowsText is its decimal digits.
        setting.windowsText = RegValueText(setting.value);
    }
    return setting;
}

void ForgetWineSettings() {
    WineMachineRegistry& registry = machineRegistry();
    const std::lock_guard lock(registry.mutex);
    // prefix is kept; the null text alone forces the next read to reload.
    registry.text.reset();
    registry.written.reset();
}

QStringList FamilyKeys() {
    const QString legacy = App().LegacyProductKey.isEmpty() ? QString(kDefaultLegacyProductKey)
                                                            : App().LegacyProductKey;
    // The product key comes first, so collect meets the older key's values under it before it
    // reaches the older key itself.
    return {productKey(), legacy};
}

bool HoldsOurPath(const QString& name) {
    for (const char* path : {"Pfad_N", "Pfad_J", "DB_Pfad_N", "DB_Pfad_J", "Pfad", "DB_Pfad",
                             "NEW_DB_PFAD_N", "NEW_DB_PFAD_J"}) {
        // Only exact names match, ignoring case: "Pfad_X" or "Pfad_N2" do not.
        if (name.compare(QLatin1String(path), Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

}  // namespace kv
