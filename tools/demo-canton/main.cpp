// The demo canton program. It stands in for the canton programs of the product family:
// started normally it shows which canton, tax year and kind of taxpayer it is and the command
// line it got; started with the migration's import command it imports its canton's exported
// files without a window and ends.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include "CantonIdentity.h"
#include "CantonImport.h"
#include "CantonWindow.h"

namespace {

// The name this program was started under; a copy or link of one executable serves every
// canton, so the name is all it knows about itself.
QString OwnProgramPath(const char* argv0) {
    const QString linkTarget = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return linkTarget.isEmpty() ? QFileInfo(QString::fromLocal8Bit(argv0)).absoluteFilePath()
                                : linkTarget;
}

// Test hook: with $KUVERO_DEMO_REPORT set, the program writes what it got into that file
// (UTF-8, one "name=value" line each); it then imports as usual, but shows no window.
int WriteReport(const QString& reportPath, const QString& program,
                const std::optional<kv::demo::CantonIdentity>& identity,
                const QStringList& arguments) {
    QStringList lines{QStringLiteral("program=") + program,
                      QStringLiteral("cwd=") + QDir::currentPath()};
    if (identity) {
        lines << QStringLiteral("canton=") + identity->canton
              << QStringLiteral("mode=") + identity->mode
              << QStringLiteral("taxyear=") + QString::number(identity->taxYear);
    }
    const QString commandLine = qEnvironmentVariable("KUVERO_COMMAND_LINE");
    if (!commandLine.isEmpty()) {
        lines << QStringLiteral("commandline=") + commandLine;
    }
    for (const QString& argument : arguments) {
        lines << QStringLiteral("arg=") + argument;
    }
    QSaveFile report(reportPath);
    if (!report.open(QIODevice::WriteOnly)) {
        return 1;
    }
    report.write((lines.join(u'\n') + u'\n').toUtf8());
    return report.commit() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    const QString program = OwnProgramPath(argv[0]);
    const auto identity = kv::demo::IdentityFromFileName(QFileInfo(program).fileName());

    const QString reportPath = qEnvironmentVariable("KUVERO_DEMO_REPORT");
    if (!reportPath.isEmpty() && WriteReport(reportPath, program, identity, arguments) != 0) {
        return 1;
    }
    if (kv::demo::IsImportCommand(arguments)) {
        QCoreApplication app(argc, argv);
        return identity ? kv::demo::RunCantonImport(*identity) : 3;
    }
    if (!reportPath.isEmpty()) {
        return 0;
    }
    QApplication app(argc, argv);
    kv::demo::CantonWindow window(program, identity, arguments);
    window.show();
    return QApplication::exec();
}
