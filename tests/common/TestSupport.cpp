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
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <ctime>

#include "base/AppState.h"
#include "common/WineStandIns.h"
#include "platform/FileSystem.h"
#include "settings/WineSettings.h"

namespace kv::test {

// Records the message before running whileShown, so the callback finds it last in messages;
// answers come from the front of the queue, 1 once it is empty.
int ScriptedUi::presentMessage(const QString& text, int style, const QString& title) {
    messages.push_back({text, style, title});
    if (whileShown) whileShown(messages.back());
    if (answers.empty()) return 1;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

void ScriptedUi::presentPlainBox(const QString& text, const QString& title, PlainBoxIcon icon) {
    // Only the Error icon gives style 0; every other icon is stored as 1.
    plainBoxes.push_back({text, icon == PlainBoxIcon::Error ? 0 : 1, title});
}

namespace {

// A function-local static, so the map exists when RegisterChildProgram runs from another file's
// static initialisation, whatever the order of those initialisers.
std::map<QByteArray, ChildProgram>& childPrograms() {
    static std::map<QByteArray, ChildProgram> programs;
    return programs;
}

}  // namespace

bool RegisterChildProgram(const char* name, ChildProgram program) {
    // Registering a name again replaces the earlier program; the result is always true so that the
    // call can initialise a static variable.
    childPrograms()[name] = program;
    return true;
}

ChildProgram ChildProgramToRun() {
    const auto found = childPrograms().find(qgetenv("KV_CHILD_PROGRAM"));
    return found == childPrograms().end() ? nullptr : found->second;
}

// wasSet_ keeps a variable that was set to an empty value apart from one that was unset, so the
// destructor restores each state as it found it.
ScopedVariable::ScopedVariable(const char* name, const QByteArray& value)
    : name_(name), saved_(qgetenv(name)), wasSet_(qEnvironmentVariableIsSet(name)) {
    qputenv(name, value);
}

ScopedVariable::~ScopedVariable() {
    if (wasSet_)
        qputenv(name_, saved_);
    else
        qunsetenv(name_);
}

void UseTestEnvironment() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QPA_PLATFORMTHEME", "");
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("LANG", "C.UTF-8");
    // tzset makes the C library of this process take up the new TZ now.
    qputenv("TZ", "Europe/Zurich");
    ::tzset();
}

bool EveryTestMustRun() {
    return qgetenv("CI") == "true" || qgetenv("KUVERO_REQUIRE_ALL_TESTS") == "1";
}

void KvTest::SetUp() {
    // ASSERT_TRUE ends SetUp on failure, so nothing below runs against a missing folder.
    ASSERT_TRUE(dir.isValid());
    qputenv("KUVERO_MACHINE_REGISTRY", QFile::encodeName(path("registry/machine.reg")));
    qputenv("KUVERO_USER_REGISTRY", QFile::encodeName(path("registry/user.reg")));
    qputenv("KUVERO_COMMON_APPDATA", QFile::encodeName(path("ProgramData")));
    qputenv("KUVERO_DOCUMENTS", QFile::encodeName(path("Documents")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(stateDir.path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheDir.path()));
    // No Wine prefix unless a test makes one (or PrepareWine sets the shared one): the user's own
    // ~/.wine never leaks into a test, and its registry is read anew for each test.
    qputenv("WINEPREFIX", QFile::encodeName(path("wine-prefix")));
    // Runs once WINEPREFIX points at the test's folder, after which the application state is reset
    // and the user interface installed last.
    ForgetWineSettings();
    QDir().mkpath(path("registry"));
    ResetApp();
    fsys::SetAttributeProvider({});
    SetUserInterface(&ui);
}

void KvTest::TearDown() {
    // Detached first: ui is a member that is destroyed with the fixture, so nothing after the test
    // may still point at it.
    SetUserInterface(nullptr);
    fsys::SetAttributeProvider({});
    ResetApp();
}

namespace {

// What a Wine tool's output goes to: this process's error stream, or nowhere (no stream of ours).
enum class Streams { Forwarded, None };

// Runs a Wine tool to its end; false when it fails.
bool runWine(const QString& program, const QStringList& arguments,
             Streams streams = Streams::Forwarded) {
    // Standard input, output and error all go to the null device under Streams::None; otherwise
    // only the error channel is forwarded to this process's error stream. The wait is at most 300
    // seconds.
    QProcess process;
    if (streams == Streams::None) {
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
    } else {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    process.start(program, arguments);
    return process.waitForFinished(300000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

bool makePrefix(const QString& prefix) {
    // A half-made prefix from an earlier failed attempt is removed first, because the ready marker
    // was never written for it.
    QDir(prefix).removeRecursively();
    const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    // The steps are joined by &&, so the first failing step ends the chain. wineserver -w waits
    // for the server to end, which writes the registry changes out before the caller writes the
    // marker.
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

QString WineProblem() {
    if (QStandardPaths::findExecutable(QStringLiteral("wine")).isEmpty())
        return QStringLiteral("Wine is not installed (scripts/deps.sh installs it)");
    const QString prefix = QStringLiteral(KUVERO_BUILD_DIR "/wine-prefix");
    // Set before anything below runs, so every Wine tool started here and later uses the shared
    // prefix instead of the per-test one that SetUp set.
    qputenv("WINEPREFIX", QFile::encodeName(prefix));
    qputenv("WINEDEBUG", "-all");
    // No offer to download Wine's Mono and Gecko while the prefix is made.
    qputenv("WINEDLLOVERRIDES", "mscoree,mshtml=");
    const QString ready = prefix + QStringLiteral("/.kuvero-tests-ready");
    // Test programs run side by side: one makes the prefix, the others wait for it.
    QFile lock(QStringLiteral(KUVERO_BUILD_DIR "/wine-prefix.lock"));
    // The lock is taken before the marker is checked, so only one test program makes the prefix;
    // the others block in flock and then find the marker.
    if (!lock.open(QIODevice::WriteOnly) || ::flock(lock.handle(), LOCK_EX) != 0)
        return QStringLiteral("cannot lock the Wine prefix");
    if (!QFileInfo::exists(ready)) {
        if (!makePrefix(prefix)) return QStringLiteral("the Wine prefix could not be made");
        // The marker is written only after makePrefix succeeded, so a failed attempt is made again
        // by the next program.
        QFile(ready).open(QIODevice::WriteOnly);
    }
    // One Wine server for the whole run rather than one per program started. It lingers a few
    // seconds after the last program, and so do Wine's own processes (services, devices, the
    // desktop), which the first Windows program of a server starts with its output streams.
    // Started here without them: otherwise each test program's streams, which the test runner
    // waits to see closed, would stay open for those seconds after its end.
    runWine(QStandardPaths::findExecutable(QStringLiteral("wineserver")), {QStringLiteral("-p10")},
            Streams::None);
    // The results of both starts are ignored: the prefix is usable either way, and the reason
    // string stays empty.
    runWine(QStandardPaths::findExecutable(QStringLiteral("wineboot")), {}, Streams::None);
    return {};
}

}  // namespace

QString PrepareWine() {
    const QString problem = WineProblem();
    // ADD_FAILURE does not end the test, so the caller still receives the reason and can stop or
    // skip.
    if (!problem.isEmpty() && EveryTestMustRun()) ADD_FAILURE() << problem.toStdString();
    return problem;
}

bool BecomeUnprivilegedUser() {
    // Order matters: setgroups and setgid need root, so they come before setuid, after which the
    // process could no longer change its groups.
    return ::setgroups(0, nullptr) == 0 && ::setgid(kUnprivilegedUser) == 0 &&
           ::setuid(kUnprivilegedUser) == 0;
}

int RunUnprivileged(const QString& folder, const std::function<int()>& check) {
    if (::geteuid() != 0) return check();
    // Flushing stdio buffers before fork keeps pending output from being written twice, once by
    // the parent and once by the child.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        // The child leaves through _exit, so no atexit handlers or static destructors of the test
        // program run in it. Status 255 stands for 'could not drop privileges or reach folder'.
        if (!BecomeUnprivilegedUser()) ::_exit(255);
        if (::access(QFile::encodeName(folder).constData(), R_OK | X_OK) != 0) ::_exit(255);
        ::_exit(check() & 0xFF);
    }
    int status = 0;
    // A failed fork, a failed wait or a child killed by a signal gives -2.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -2;
    // Only the low byte of check's result survives: a check that returns 258 yields 2, and one
    // that returns 255 yields -1.
    return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}

void OpenForEveryone(const QString& folder) {
    ::chmod(QFile::encodeName(folder).constData(), 0755);
}

// With no wine on PATH the program name is empty, and the start fails, so false comes back.
bool RunWineReg(const QStringList& arguments) {
    return runWine(QStandardPaths::findExecutable(QStringLiteral("wine")),
                   QStringList{QStringLiteral("reg")} + arguments);
}

bool SaveWineRegistry() {
    const QString server = QStandardPaths::findExecutable(QStringLiteral("wineserver"));
    runWine(server, {QStringLiteral("-k")});  // fails when no server runs: nothing to save then
    return runWine(server, {QStringLiteral("-w")});
}

QString WindowsStandIn(int bits) {
    return QStringLiteral(KUVERO_WINDOWS_STANDIN_DIR "/standin%1.exe").arg(bits);
}

QString InstallStandIn(const QString& target, const QByteArray& action) {
    QDir().mkpath(QFileInfo(target).absolutePath());
    // QFile::copy does not overwrite, so the old target is removed first; stale .action and
    // .release files from an earlier install are removed too, so they cannot carry over.
    QFile::remove(target);
    QFile::copy(WindowsStandIn(64), target);
    QFile::remove(target + QStringLiteral(".action"));
    QFile::remove(target + QStringLiteral(".release"));
    if (!action.isEmpty()) {
        QFile file(target + QStringLiteral(".action"));
        if (file.open(QIODevice::WriteOnly)) file.write(action);
    }
    return target;
}

namespace {

void writeExecutable(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Truncate makes shorter content replace the old file entirely; the owner's execute bit is
    // then added to whatever permissions the file has.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(content);
    file.close();
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
}

}  // namespace

void WriteRefusingWine(const QString& folder, const QByteArray& report) {
    // --version is answered before anything else. The report is pasted between single quotes, and
    // an empty one exits with status 3 before any input is read; otherwise the whole request on
    // standard input is read before the report is printed.
    writeExecutable(folder + QStringLiteral("/wine"),
                    "#!/bin/sh\n"
                    "if [ \"$1\" = --version ]; then echo wine-8.0; exit 0; fi\n"
                    "report='" +
                        report +
                        "'\n"
                        "[ -n \"$report\" ] || exit 3\n"
                        "cat >/dev/null\n"
                        "echo \"$report\"\n");
}

QString WriteWine32Loader(const QString& folder, wine::Bits32 state) {
    const QString loader = folder + QStringLiteral("/wine32-loader");
    // Removed first, so Bits32::Missing leaves no file behind, while the path is still returned.
    QFile::remove(loader);
    if (state == wine::Bits32::Runs) writeExecutable(loader, "#!/bin/sh\necho wine-8.0\n");
    // No interpreter line and no program format the kernel knows: execve refuses it (ENOEXEC),
    // as a kernel without 32-bit support refuses the 32-bit loader.
    if (state == wine::Bits32::CannotRun) writeExecutable(loader, "no program\n");
    return loader;
}

void AskStandInForRegistryValues(const QString& program, const QStringList& values) {
    QFile file(program + QStringLiteral(".registry"));
    // One value per line, joined with '\n' and written as UTF-8; Truncate drops any earlier list.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(values.join(QLatin1Char('\n')).toUtf8());
}

QStringList StandInRecord(const QString& program) {
    QFile file(program + QStringLiteral(".record"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    // Lines are split on CRLF, and only a trailing empty piece is dropped: "a\r\nb\r\n" gives
    // ["a", "b"]. A missing file gives an empty list.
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
    // Access and modification times are both set to the same fixed instant; flags 0 follows a
    // symbolic link to its target.
    const timespec times[2] = {{1'600'000'000, 0}, {1'600'000'000, 0}};
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, QFile::encodeName(path(name)).constData(), times, 0))
        << name.toStdString();
}

QString KvTest::writeFile(const QString& name, const QByteArray& content) const {
    const QString target = path(name);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile file(target);
    // An empty path means the file could not be opened; content replaces any earlier file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    file.write(content);
    return target;
}

void KvTest::writeSettings(const QString& file, const QByteArray& sections) const {
    // The header and a blank line precede the sections, and the file lands in the registry folder
    // that SetUp named in KUVERO_MACHINE_REGISTRY and KUVERO_USER_REGISTRY.
    writeFile(QStringLiteral("registry/") + file,
              "Windows Registry Editor Version 5.00\n\n" + sections);
}

QString KvTest::copyData(const QString& name, const QString& target) const {
    // An empty target keeps the data file's own relative name inside the temporary folder.
    const QString destination = path(target.isEmpty() ? name : target);
    QDir().mkpath(QFileInfo(destination).absolutePath());
    // Removed first because QFile::copy will not overwrite; afterwards the copy is made
    // owner-readable and writable, whatever the source's permissions, so the test can change it.
    QFile::remove(destination);
    QFile::copy(dataPath(name), destination);
    QFile(destination).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return destination;
}

void KvTest::installTestCatalogue(const QString& folder) const {
    copyData(QStringLiteral("common/SprachWahl.xml"), folder + QStringLiteral("/SprachWahl.xml"));
}

QString KvTest::dataPath(const QString& name) {
    return QStringLiteral(KUVERO_TEST_DATA "/") + name;
}

ShellHolder::ShellHolder(const QString& database, const QString& statements) {
    process_.setProgram(QStringLiteral("sqlite3"));
    process_.setArguments({database});
    process_.start();
    // When the shell does not start within 20 seconds, started_ stays false.
    if (!process_.waitForStarted(20000)) return;
    // sqlite3 prints the sentinel only after running the statements before it, so seeing it means
    // they have run. Output is gathered piece by piece because it may arrive split, and the loop
    // also stops after 20 seconds without output.
    process_.write((statements + QStringLiteral("\nSELECT 'kv-ready';\n")).toUtf8());
    QByteArray output;
    while (!output.contains("kv-ready") && process_.waitForReadyRead(20000)) {
        output += process_.readAllStandardOutput();
    }
    started_ = output.contains("kv-ready");
}

ShellHolder::~ShellHolder() {
    Release();
}

void ShellHolder::Release() {
    // Nothing to do when the shell never started or has already ended, for example after
    // ReleaseAfter.
    if (process_.state() == QProcess::NotRunning) return;
    process_.write("COMMIT;\n.quit\n");
    process_.closeWriteChannel();
    // Closing standard input also ends the shell; it is killed when it has not ended within 20
    // seconds, and the second wait collects the killed process.
    if (!process_.waitForFinished(20000)) process_.kill();
    process_.waitForFinished(20000);
}

void ShellHolder::ReleaseAfter(double seconds) {
    // The shell runs the sleep command before committing; for example, 1.5 sends ".shell sleep
    // 1.5". The call returns once the input is written, not when the shell ends.
    process_.write(QStringLiteral(".shell sleep %1\nCOMMIT;\n.quit\n").arg(seconds).toUtf8());
    process_.waitForBytesWritten(20000);
    process_.closeWriteChannel();
}

}  // namespace kv::test
