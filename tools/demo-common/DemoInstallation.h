#pragma once
// The demo's stand-ins for the exporter and the canton programs find the installation the way
// the real programs of the family do: through the machine settings (the registry file named
// by $KUVERO_MACHINE_REGISTRY) and the known folders of the platform layer.
#include <QByteArray>
#include <QString>

namespace kv::demo {

// A string value of a registry export file ("Windows Registry Editor Version 5.00"); key and
// name are found without regard to letter case. Empty when the file, key or value is missing.
QString ReadRegistryFileValue(const QString& file, const QString& key, const QString& name);

// The product's database folder for mode "N" or "J", as a Linux path ending in "/": the
// machine setting DB_Pfad_<mode> (else "DB_Pfad" of the legacy key, else the other mode's
// value), replaced by the per-user folder in personal documents when it names the common
// product folder and the installation does not declare it shared ("AllUsers_<mode>" = "1").
// Empty when the settings name none.
QString DatabaseFolder(QChar mode);

// DatabaseFolder + "abx-tax.pro/" + mode + "P/": where the exporter leaves its files.
QString MigrationFolder(QChar mode);

// The product database that carries the migration's bookkeeping for the mode.
QString MigrationDatabase(QChar mode);

// A canton code's German name; the code itself when it is unknown.
QString CantonName(const QString& code);

}  // namespace kv::demo
