#pragma once
// Which canton program this executable stands for, read from its own file name the way the
// start program builds it: "TAX" + mode + canton + two-digit program year + ".exe".
#include <QString>
#include <optional>

namespace kv::demo {

struct CantonIdentity {
    QChar mode;       // 'N' natural persons, 'J' juristic persons
    QString canton;   // "ZH"
    int taxYear = 0;  // the program year - 1: "TAXNZH25.exe" is tax year 2024
};

std::optional<CantonIdentity> IdentityFromFileName(const QString& fileName);

// Whether the arguments hold the import command of the migration ("<0000000000><PEBEIMPORT2>").
bool IsImportCommand(const QStringList& arguments);

}  // namespace kv::demo
