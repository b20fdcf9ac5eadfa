/*
 * Parses a canton program's file name into mode, canton and tax year, and detects the migration's
 * import command in the arguments.
 */
#include "CantonIdentity.h"

#include <QRegularExpression>
#include <QStringList>

namespace kv::demo {

std::optional<CantonIdentity> IdentityFromFileName(const QString& fileName) {
    static const QRegularExpression pattern(QStringLiteral("^TAX([NJ])([A-Z]{2})(\\d\\d)\\.EXE$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    // 'TAXnzh25.exe' gives mode 'N', canton 'ZH' and tax year 2000 + 25 - 1 = 2024; '00' gives
    // 1999.
    return CantonIdentity{match.captured(1).toUpper().at(0), match.captured(2).toUpper(),
                          2000 + match.captured(3).toInt() - 1};
}

bool IsImportCommand(const QStringList& arguments) {
    return arguments.join(u' ').contains(QStringLiteral("<PEBEIMPORT"), Qt::CaseInsensitive);
}

}  // namespace kv::demo
