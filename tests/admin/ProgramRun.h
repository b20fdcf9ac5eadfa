#pragma once
// The built program run as a child process the way a shell or a script runs it: without any
// display, its output and errors kept.
#include <QProcess>
#include <QStringList>

namespace kv::test {

struct ProgramRun {
    int exitCode = -1;  // -2: ended by a signal; -1: did not end in time
    QString out;
    QString err;
};

inline ProgramRun RunProgram(const QStringList& arguments,
                             const QList<std::pair<QString, QString>>& extraEnvironment = {},
                             int timeoutMs = 60000) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    for (const auto& [name, value] : extraEnvironment) environment.insert(name, value);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KUVERO_PROGRAM), arguments);
    ProgramRun result;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

}  // namespace kv::test
