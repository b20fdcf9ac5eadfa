#pragma once
// The family's settings on both sides of Wine.
//
// Kuvero Start's own registry files come first for every setting. The family's Windows setups,
// run in the user's Wine prefix, write a few machine values into Wine's registry instead (the
// setup values below). When the machine file lacks one of them, the settings store takes it from
// the prefix's system.reg: the 32-bit view (Software\Wow6432Node) first, as the family's 32-bit
// setups write it, then the 64-bit view. A path there is a Windows path of the prefix and reads as
// the Linux path it names ("C:\Program Files (x86)\Abraxas\" -> "<prefix>/drive_c/Program Files
// (x86)/Abraxas/").
//
// A value that Wine's registry holds as Kuvero Start wrote it there is ours, not a setup's, and is
// never read back (settings/WrittenToWine.h).
//
// Wine's file is read without starting Wine, at most once per process (and prefix): at the first
// read of a setup value that the machine file lacks.
//
// The other way round, the values that hold a folder or file of ours go to the Windows programs
// in their Wine drive form ("Z:\srv\kuvero\"), see system/WineStart.h.
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "platform/RegistryFile.h"
#include "settings/ModRegistry.h"

namespace kv {

enum class SettingOrigin { None, Ours, Wine32, Wine64 };

// A setup value as Wine's registry holds it.
struct WineSetting {
    SettingOrigin origin = SettingOrigin::None;  // Wine32 or Wine64 when found
    QString windowsText;                         // its text as Wine holds it
    RegValue value;       // as Kuvero Start reads it: a path as the Linux path it names
    bool usable = false;  // false when none was found, or a path names no Linux file
};

// The values the family's Windows setups write, (key, name) under HKEY_LOCAL_MACHINE:
// "ProgramPath" of the exporter, then "Pfad_", "DB_Pfad_" and "AllUsers_" of each mode under
// the product key.
std::vector<std::pair<QString, QString>> SetupValues();
bool IsSetupValue(const QString& key, const QString& name);

// The setup value in the user's Wine prefix, the 32-bit view first.
WineSetting WineSetupValue(const QString& key, const QString& name);

// The next read of a setup value reads Wine's file again (tests).
void ForgetWineSettings();

// The keys below which the family's programs keep their settings, in both roots: the product
// key (with its subkeys) and the key of the older product generation.
QStringList FamilyKeys();

// True for the settings that hold a folder or file of ours: the installation and database
// folders of each mode ("Pfad_N", "DB_Pfad_J", ..., the older key's "Pfad" and "DB_Pfad") and the
// database folder the administration tool is to finish ("NEW_DB_PFAD_N", "NEW_DB_PFAD_J").
bool HoldsOurPath(const QString& name);

// The family's settings as they go into Wine's registry before a Windows program starts: every
// value below the family's keys of the machine file and of the user file. These are settings, and
// the registry has rules of its own: a value whose key or name the registry refuses (a NUL or
// another control character, an empty or overlong part) or that it could not hold as the same
// name (a broken character), a value larger than kMaxWineSettingBytes, and the values of a file
// beyond its first kMaxWineSettings are left out, and the start goes on without them.
inline constexpr qsizetype kMaxWineSettingBytes = 4096;
inline constexpr int kMaxWineSettings = 1000;

enum class LeftOutReason { Name, Size, Count };

struct LeftOutSetting {
    reg::Hive hive = reg::Hive::Machine;
    QString key;
    QString name;
    LeftOutReason reason = LeftOutReason::Name;
};

struct FamilySettings {
    std::vector<reg::StoredValue> machine;
    std::vector<reg::StoredValue> user;
    std::vector<LeftOutSetting> leftOut;
};

FamilySettings FamilySettingsForWine();

// "HKEY_LOCAL_MACHINE\key\name", its control characters as "\x.." escapes.
QString LeftOutName(const LeftOutSetting& setting);
// The name and why the value was left out (English, for the support log).
QString LeftOutText(const LeftOutSetting& setting);

}  // namespace kv
