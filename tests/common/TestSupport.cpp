#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <map>

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include "base/AppState.h"
#include "platform/FileSystem.h"

namespace kv::test {

int ScriptedUi::presentMessage(const QString& text, int style, const QString& title) {
    messages.push_back({text, style, title});
    if (answers.empty()) return 1;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

void ScriptedUi::presentPlainBox(const QString& text, const QString& title, PlainBoxIcon icon) {
    plainBoxes.push_back({text, icon == PlainBoxIcon::Error ? 0 : 1, title});
}

namespace {

std::map<QByteArray, ChildProgram>& childPrograms() {
    static std::map<QByteArray, ChildProgram> programs;
    return programs;
}

}  // namespace

bool RegisterChildProgram(const char* name, ChildProgram program) {
    childPrograms()[name] = program;
    return true;
}

ChildProgram ChildProgramToRun() {
    const auto found = childPrograms().find(qgetenv("KV_CHILD_PROGRAM"));
    return found == childPrograms().end() ? nullptr : found->second;
}

void KvTest::SetUp() {
    ASSERT_TRUE(dir.isValid());
    qputenv("KUVERO_MACHINE_REGISTRY", QFile::encodeName(path("registry/machine.reg")));
    qputenv("KUVERO_USER_REGISTRY", QFile::encodeName(path("registry/user.reg")));
    qputenv("KUVERO_COMMON_APPDATA", QFile::encodeName(path("ProgramData")));
    qputenv("KUVERO_DOCUMENTS", QFile::encodeName(path("Documents")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(stateDir.path()));
    QDir().mkpath(path("registry"));
    ResetApp();
    fsys::SetAttributeProvider({});
    SetUserInterface(&ui);
}

void KvTest::TearDown() {
    SetUserInterface(nullptr);
    fsys::SetAttributeProvider({});
    ResetApp();
}

namespace {

// Runs a Wine tool to its end; false when it fails.
bool runWine(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    return process.waitForFinished(300000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

bool makePrefix(const QString& prefix) {
    QDir(prefix).removeRecursively();
    const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    return runWine(QStandardPaths::findExecutable(QStringLiteral("wineboot")),
                   {QStringLiteral("-i")}) &&
           runWine(wine, {QStringLiteral("reg"), QStringLiteral("add"),
                          QStringLiteral("HKCU\\Software\\Wine\\WineDbg"), QStringLiteral("/v"),
                          QStringLiteral("ShowCrashDialog"), QStringLiteral("/t"),
                          QStringLiteral("REG_DWORD"), QStringLiteral("/d"), QStringLiteral("0"),
                          QStringLiteral("/f")}) &&
           runWine(wine,
                   {QStringLiteral("reg"), QStringLiteral("delete"),
                    QStringLiteral("HKLM\\Software\\Microsoft\\Windows "
                                   "NT\\CurrentVersion\\AeDebug"),
                    QStringLiteral("/v"), QStringLiteral("Debugger"), QStringLiteral("/f")}) &&
           runWine(QStandardPaths::findExecutable(QStringLiteral("wineserver")),
                   {QStringLiteral("-w")});
}

}  // namespace

QString PrepareWine() {
    if (QStandardPaths::findExecutable(QStringLiteral("wine")).isEmpty())
        return QStringLiteral("Wine is not installed (scripts/deps.sh installs it)");
    const QString prefix = QStringLiteral(KUVERO_BUILD_DIR "/wine-prefix");
    qputenv("WINEPREFIX", QFile::encodeName(prefix));
    qputenv("WINEDEBUG", "-all");
    // No offer to download Wine's Mono and Gecko while the prefix is made.
    qputenv("WINEDLLOVERRIDES", "mscoree,mshtml=");
    const QString ready = prefix + QStringLiteral("/.kuvero-tests-ready");
    // Test programs run side by side: one makes the prefix, the others wait for it.
    QFile lock(QStringLiteral(KUVERO_BUILD_DIR "/wine-prefix.lock"));
    if (!lock.open(QIODevice::WriteOnly) || ::flock(lock.handle(), LOCK_EX) != 0)
        return QStringLiteral("cannot lock the Wine prefix");
    if (!QFileInfo::exists(ready)) {
        if (!makePrefix(prefix)) return QStringLiteral("the Wine prefix could not be made");
        QFile(ready).open(QIODevice::WriteOnly);
    }
    // One Wine server for the whole run rather than one per program started. It lingers a few
    // seconds after the last program: without our output streams, which the test runner
    // waits to see closed.
    QProcess server;
    server.setProgram(QStandardPaths::findExecutable(QStringLiteral("wineserver")));
    server.setArguments({QStringLiteral("-p10")});
    server.setStandardInputFile(QProcess::nullDevice());
    server.setStandardOutputFile(QProcess::nullDevice());
    server.setStandardErrorFile(QProcess::nullDevice());
    server.startDetached();
    return {};
}

QString WindowsStandIn(int bits) {
    return QStringLiteral(KUVERO_WINDOWS_STANDIN_DIR "/standin%1.exe").arg(bits);
}

QString InstallStandIn(const QString& target, const QByteArray& action) {
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::remove(target);
    QFile::copy(WindowsStandIn(64), target);
    QFile::remove(target + QStringLiteral(".action"));
    if (!action.isEmpty()) {
        QFile file(target + QStringLiteral(".action"));
        if (file.open(QIODevice::WriteOnly)) file.write(action);
    }
    return target;
}

QStringList StandInRecord(const QString& program) {
    QFile file(program + QStringLiteral(".record"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QStringList AwaitStandInRecord(const QString& program) {
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired() && StandInRecord(program).isEmpty()) QThread::msleep(20);
    return StandInRecord(program);
}

QString KvTest::path(const QString& name) const {
    return dir.filePath(name);
}

void KvTest::setTimeBack(const QString& name) const {
    const timespec times[2] = {{1'600'000'000, 0}, {1'600'000'000, 0}};
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, QFile::encodeName(path(name)).constData(), times, 0))
        << name.toStdString();
}

QString KvTest::writeFile(const QString& name, const QByteArray& content) const {
    const QString target = path(name);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    file.write(content);
    return target;
}

QString KvTest::copyData(const QString& name, const QString& target) const {
    const QString destination = path(target.isEmpty() ? name : target);
    QDir().mkpath(QFileInfo(destination).absolutePath());
    QFile::remove(destination);
    QFile::copy(dataPath(name), destination);
    QFile(destination).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return destination;
}

QString KvTest::dataPath(const QString& name) {
    return QStringLiteral(KUVERO_TEST_DATA "/") + name;
}

}  // namespace kv::test
