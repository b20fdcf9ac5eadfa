#include "system/WineStart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/RegistryFile.h"
#include "platform/SupportLog.h"
#include "platform/UserInterface.h"
#include "platform/WineInstallation.h"
#include "platform/WinePrefix.h"
#include "settings/WineSettings.h"
#include "settings/WrittenToWine.h"
#include "system/ChildProcesses.h"
#include "system/Descriptor.h"
#include "system/FileVersion.h"
#include "system/WinePrefixAhead.h"

namespace kv {
namespace {

const QString kStarterName = QStringLiteral("kuvero-wine-start.exe");
constexpr quint32 kBadExeFormat = 193;

struct Pipe {
    Descriptor read;
    Descriptor write;
    bool open() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return false;
        read.reset(fds[0]);
        write.reset(fds[1]);
        return true;
    }
};

// What the starter tells on its standard output, one line per event (see kuvero-wine-start.c).
class StarterReport {
  public:
    enum class Outcome { Waiting, Loaded, Failed, EndedEarly };

    explicit StarterReport(int fd) : fd_(fd) {}

    // Takes what has arrived; final once the starter has ended, which closes the pipe.
    void read(bool final) {
        const std::lock_guard lock(mutex_);
        if (fd_.get() < 0) return;
        char buffer[512];
        for (;;) {
            const ssize_t n = ::read(fd_.get(), buffer, sizeof buffer);
            if (n > 0) {
                pending_.append(buffer, n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            break;  // end of the pipe, or nothing more for now
        }
        for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
            parse(pending_.left(end).trimmed());
            pending_.remove(0, end + 1);
        }
        if (final) fd_.reset();
    }
    Outcome outcome() const {
        const std::lock_guard lock(mutex_);
        return outcome_;
    }
    quint32 code() const {
        const std::lock_guard lock(mutex_);
        return code_;
    }
    std::optional<quint32> exitCode() const {
        const std::lock_guard lock(mutex_);
        return exit_;
    }

  private:
    void parse(const QByteArray& line) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() != 2) return;
        bool ok = false;
        const bool hex = words[0] == "ended" || words[0] == "exit";
        const quint32 value = words[1].toUInt(&ok, hex ? 16 : 10);
        if (!ok) return;
        if (words[0] == "loaded") outcome_ = Outcome::Loaded;
        if (words[0] == "failed") outcome_ = Outcome::Failed;
        if (words[0] == "ended") outcome_ = Outcome::EndedEarly;
        if (words[0] == "exit") {
            exit_ = value;
            return;
        }
        code_ = value;
    }

    mutable std::mutex mutex_;
    Descriptor fd_;
    QByteArray pending_;
    Outcome outcome_ = Outcome::Waiting;
    quint32 code_ = 0;
    std::optional<quint32> exit_;
};

// The reports of every Windows program started, by the id of its starter process.
struct Reports {
    std::mutex mutex;
    std::map<qint64, std::shared_ptr<StarterReport>> byProcess;
};

Reports& reports() {
    static Reports all;
    return all;
}

void remember(qint64 processId, std::shared_ptr<StarterReport> report) {
    const std::lock_guard lock(reports().mutex);
    reports().byProcess[processId] = std::move(report);
}

std::shared_ptr<StarterReport> reportOf(qint64 processId) {
    const std::lock_guard lock(reports().mutex);
    const auto entry = reports().byProcess.find(processId);
    return entry == reports().byProcess.end() ? nullptr : entry->second;
}

// Installed beside the program's libraries; in a build folder beside the program or where the
// build put it.
QString starterPath() {
    QStringList candidates;
    if (QCoreApplication::instance()) {
        const QString folder = QCoreApplication::applicationDirPath();
        candidates << folder + QStringLiteral("/../lib/kuvero-start/") + kStarterName
                   << folder + QLatin1Char('/') + kStarterName;
    }
    candidates << QStringLiteral(KUVERO_WINE_START_BUILT);
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile()) return QFileInfo(candidate).absoluteFilePath();
    }
    return {};
}

// Writes what the pipe takes now of the rest of a request (the descriptor does not block); sent
// counts what has gone. A starter that has ended meanwhile makes the write fail (EPIPE) rather
// than end this program with SIGPIPE. False when the starter takes nothing more.
bool writeRequest(int fd, const QByteArray& request, qsizetype& sent) {
    sigset_t brokenPipe;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    sigset_t saved;
    pthread_sigmask(SIG_BLOCK, &brokenPipe, &saved);
    bool open = true;
    while (sent < request.size()) {
        const ssize_t n = ::write(fd, request.constData() + sent, size_t(request.size() - sent));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) break;  // the rest once the starter has read some
        if (n <= 0) {
            open = false;
            break;
        }
        sent += n;
    }
    const int writeError = errno;
    const timespec noWait{};
    while (sigtimedwait(&brokenPipe, nullptr, &noWait) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    errno = writeError;
    return open;
}

// What the starter reads on its standard input (kuvero-wine-start.c): the program's drive path,
// the command line and the working folder, then one record per registry value, each field ended
// by a NUL:
// where ("T" wait for the program's whole process tree, with every other field empty; "F" a family
// key, below which the values go, with empty name, type and data; "M" machine,
// both views; "U" user; "L" user, once the program is loaded; "X" machine, both views, and "Y"
// user: remove the value where it still holds the data), key, name, type and data (hexadecimal).
class StarterRequest {
  public:
    StarterRequest(const QString& program, const QString& commandLine, const QString& folder)
        : bytes_(program.toUtf8() + '\0' + commandLine.toUtf8() + '\0' + folder.toUtf8() + '\0') {}

    // The starter waits until every process of the program has ended.
    void waitForProcessTree() { add('T', {}, {}, 0, {}); }
    // The family's keys first: the starter writes below them only.
    void addFamilySettings(const FamilySettings& settings) {
        for (const QString& key : FamilyKeys()) add('F', key, {}, 0, {});
        for (const reg::StoredValue& value : settings.machine)
            add('M', value.key, value.name, value.type, inDriveForm(value));
        for (const reg::StoredValue& value : settings.user)
            add('U', value.key, value.name, value.type, inDriveForm(value));
    }
    void addSettingsOnStart(const std::vector<UserSetting>& settings) {
        const QString key = FamilyKeys().value(0);
        for (const UserSetting& setting : settings)
            add('L', key, setting.name, reg::kTypeString, utf16WithNul(setting.value));
    }
    // The values we wrote before that our files no longer hold: removed where Wine's registry still
    // holds them as we wrote them.
    void addRemovals(const WrittenToWine& before) {
        for (const WrittenValue& gone : before.goneFrom(written_)) {
            const bool machine = gone.root == WrittenValue::Root::Machine;
            add(machine ? 'X' : 'Y', gone.key, gone.name, gone.type, gone.bytes);
        }
    }
    const QByteArray& bytes() const { return bytes_; }
    // Every value the request writes, as it writes it.
    const std::vector<WrittenValue>& written() const { return written_; }

  private:
    static QByteArray utf16WithNul(const QString& text) {
        const QString withNul = text + QChar(0);
        return QByteArray(reinterpret_cast<const char*>(withNul.utf16()), withNul.size() * 2);
    }
    // A folder or file of ours as the Windows programs name it ("/srv/kuvero/" ->
    // "Z:\srv\kuvero\"); other texts unchanged.
    static QByteArray inDriveForm(const reg::StoredValue& value) {
        if (value.type != reg::kTypeString || !HoldsOurPath(value.name)) return value.bytes;
        QString text = QString::fromUtf16(
            reinterpret_cast<const char16_t*>(value.bytes.constData()), value.bytes.size() / 2);
        const qsizetype nul = text.indexOf(QChar(0));
        if (nul >= 0) text.truncate(nul);
        // The family reads these without their quotes.
        text = text.remove(QLatin1Char('"')).trimmed();
        const bool absolute =
            (text.startsWith(QLatin1Char('/')) && !text.startsWith(QLatin1String("//"))) ||
            (text.startsWith(QLatin1Char('\\')) && !text.startsWith(QLatin1String("\\\\")));
        return absolute ? utf16WithNul(WineDrivePath(text)) : value.bytes;
    }
    void add(char where, const QString& key, const QString& name, quint32 type,
             const QByteArray& data) {
        if (where == 'M' || where == 'U' || where == 'L') {
            written_.push_back(
                {where == 'M' ? WrittenValue::Root::Machine : WrittenValue::Root::User, key, name,
                 type, data});
        }
        bytes_ += where;
        bytes_ += '\0' + key.toUtf8() + '\0' + name.toUtf8() + '\0' + QByteArray::number(type, 16) +
                  '\0' + data.toHex() + '\0';
    }

    QByteArray bytes_;
    std::vector<WrittenValue> written_;
};

// A starter whose standard input is still open: it has started and waits for its request.
struct Starter {
    pid_t pid = 0;
    Descriptor input;
    std::shared_ptr<StarterReport> report;
    QString prefix;  // the Wine prefix it runs in
    QByteArray request;
    qsizetype sent = 0;

    // Hands the starter the request: what the pipe takes now, the rest while the verdict is
    // awaited; the input closes once all is written (the starter reads to its end). False when
    // the starter takes nothing more.
    bool send(const QByteArray& whole) {
        request = whole;
        sent = 0;
        // A larger pipe takes a request of a few dozen settings at once (up to the system's
        // limit for pipes, 1 MiB unless changed).
        ::fcntl(input.get(), F_SETPIPE_SZ,
                int(std::clamp<qsizetype>(whole.size(), 65536, 1 << 20)));
        ::fcntl(input.get(), F_SETFL, O_NONBLOCK);
        return sendMore() && (sent > 0 || request.isEmpty());
    }
    bool sendMore() {
        if (input.get() < 0) return true;
        const bool open = writeRequest(input.get(), request, sent);
        if (!open || sent == request.size()) input.reset();
        return open;
    }
};

// errorStream: where Wine's own output goes; -1 for our standard error.
std::unique_ptr<Starter> spawnStarter(const QStringList& argv, QString* error,
                                      int errorStream = -1) {
    Pipe input;
    Pipe output;
    if (!input.open() || !output.open()) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    ::fcntl(output.read.get(), F_SETFL, O_NONBLOCK);
    auto starter = std::make_unique<Starter>();
    starter->report = std::make_shared<StarterReport>(output.read.release());
    const std::shared_ptr<StarterReport> report = starter->report;
    starter->pid =
        child::Spawn(argv, QString(), error, {input.read.get(), output.write.get(), errorStream},
                     [report] { report->read(true); });
    if (starter->pid == 0) return nullptr;
    starter->input.reset(input.write.release());
    starter->prefix = wine::PrefixPath();
    return starter;
}

// Until the starter tells whether the program was loaded, or ends without a word. Creating the
// Wine prefix on a first start takes a while: the windows keep painting under the busy pointer.
void awaitVerdict(Starter& starter) {
    const auto decided = [&starter] {
        starter.sendMore();
        starter.report->read(false);
        return starter.report->outcome() != StarterReport::Outcome::Waiting ||
               child::EndStatus(starter.pid).has_value();
    };
    if (decided()) return;
    BusyPointer busy;
    Ui().waitWithoutInput(decided);
}

// The starter made ready ahead of a start (PrepareWindowsProgramStart).
struct ReadyStarter {
    std::mutex mutex;
    std::unique_ptr<Starter> starter;
};

ReadyStarter& readyStarter() {
    static ReadyStarter ready;
    return ready;
}

// The ready starter, when it still runs in the prefix in use; another one is let go (its input
// closes, and it ends without a word).
std::unique_ptr<Starter> takeReadyStarter() {
    ReadyStarter& ready = readyStarter();
    const std::lock_guard lock(ready.mutex);
    std::unique_ptr<Starter> starter = std::move(ready.starter);
    if (starter &&
        (starter->prefix != wine::PrefixPath() || child::EndStatus(starter->pid).has_value()))
        starter.reset();
    return starter;
}

struct StarterRun {
    pid_t pid = 0;
    std::shared_ptr<StarterReport> report;
    QString error;  // why nothing was started
};

// Hands the request to a starter (the ready one, else a new one) and waits for its verdict.
StarterRun runStarter(const QStringList& argv, const QByteArray& request) {
    QString error;
    std::unique_ptr<Starter> starter = takeReadyStarter();
    if (!starter || !starter->send(request)) {
        starter = spawnStarter(argv, &error);
        if (!starter) return {0, nullptr, error};
        // A Wine that ended before it read the request is judged as one that ended without a
        // word: by what is known of the installation, not by the order in which it ended.
        if (!starter->send(request) && errno != EPIPE)
            return {0, nullptr, QString::fromLocal8Bit(std::strerror(errno))};
    }
    remember(starter->pid, starter->report);
    awaitVerdict(*starter);
    return {starter->pid, starter->report, {}};
}

bool prefixExists() {
    return QFileInfo::exists(wine::PrefixPath() + QStringLiteral("/system.reg"));
}

// What a failed start comes to: the failure and its detail, worded once by
// WindowsStartFailureText.
struct Verdict {
    WindowsStartFailure failure;
    QString detail = {};
};

// Why the starter did not load the program. What is known decides first: a file cut short, or
// one that is no PE file, cannot be loaded; a 32-bit program on a Wine without working 32-bit
// support is refused for that, whatever Wine answered (193, 1359, an early end, or nothing
// because Wine itself did not run); a Wine that did not run at all is explained by a wine32 that
// cannot run here, which Debian's wine then always picks. Only then does Wine's answer tell.
Verdict judgeNotLoaded(const QString& nativeProgram, const StarterReport& report, pid_t starter) {
    const StarterReport::Outcome outcome = report.outcome();
    // What the program file itself tells before Wine is asked.
    const PeFileHeader program = ReadPeFileHeader(nativeProgram);
    if (!program.whole) return {WindowsStartFailure::NotLoadable};
    const bool bits32 = program.machine == kPeMachineI386;
    const bool wineRan = outcome != StarterReport::Outcome::Waiting;
    if (bits32 || !wineRan) {
        switch (wine::ThirtyTwoBitSupport()) {
            case wine::Bits32::Missing:
                if (bits32) return {WindowsStartFailure::NeedsWine32};
                break;
            case wine::Bits32::CannotRun:
                return {bits32 ? WindowsStartFailure::Wine32CannotRun
                               : WindowsStartFailure::Wine32StopsWine};
            case wine::Bits32::Runs:
                break;
        }
    }
    if (outcome == StarterReport::Outcome::EndedEarly ||
        (outcome == StarterReport::Outcome::Failed && report.code() == kBadExeFormat))
        return {WindowsStartFailure::NotLoadable};
    if (outcome == StarterReport::Outcome::Failed)
        return {WindowsStartFailure::NotStartable, QStringLiteral("Wine: %1").arg(report.code())};
    // Wine itself did not run (a damaged prefix, one of another user, ...).
    const int status = child::EndStatus(starter).value_or(0);
    return {WindowsStartFailure::NotStartable,
            QStringLiteral("wine: %1").arg(WIFEXITED(status) ? WEXITSTATUS(status) : -1)};
}

}  // namespace

QString WindowsStartFailureText(WindowsStartFailure failure, const QString& program,
                                const QString& detail) {
    switch (failure) {
        case WindowsStartFailure::NeedsWine:
            //: A Windows program cannot start without Wine. %1: the program.
            //% "%1 ist ein Windows-Programm; zum Starten wird Wine benötigt, das nicht "
            //% "installiert ist. Installieren Sie das Paket „wine“."
            return qtTrId("start.needsWine").arg(program);
        case WindowsStartFailure::NeedsWine32:
            //: A 32-bit Windows program needs the 32-bit part of Wine; the commands install it on
            //: Debian and stay as they are. %1: the program.
            //% "%1 ist ein 32-Bit-Windows-Programm, und Wine kann auf diesem Computer keine "
            //% "32-Bit-Programme ausführen. Installieren Sie die 32-Bit-Unterstützung von Wine "
            //% "(Paket „wine32“) als Administrator (root) mit: dpkg --add-architecture i386 && "
            //% "apt-get update && apt-get install wine32"
            return qtTrId("start.needsWine32").arg(program);
        case WindowsStartFailure::Wine32CannotRun:
            //: A 32-bit Windows program, and the 32-bit part of Wine is installed but the
            //: kernel does not run 32-bit programs. %1: the program.
            //% "%1 ist ein 32-Bit-Windows-Programm. Die 32-Bit-Unterstützung von Wine (Paket "
            //% "„wine32“) ist installiert, kann auf diesem Computer aber nicht laufen: Der "
            //% "Linux-Kernel führt keine 32-Bit-Programme aus. Starten Sie Linux mit einem "
            //% "Kernel, der 32-Bit-Programme ausführt, oder installieren Sie die 64-Bit-Ausgabe "
            //% "des Programms."
            return qtTrId("start.wine32CannotRun").arg(program);
        case WindowsStartFailure::Wine32StopsWine:
            //: Wine starts no program at all: its installed 32-bit part cannot run on this kernel
            //: and is picked for every program. The command stays as it is. %1: the program.
            //% "Wine kann %1 nicht starten: Die 32-Bit-Unterstützung von Wine (Paket „wine32“) "
            //% "ist installiert, kann auf diesem Computer aber nicht laufen, weil der "
            //% "Linux-Kernel keine 32-Bit-Programme ausführt; solange sie installiert ist, "
            //% "startet Wine kein Programm. Entfernen Sie sie als Administrator (root) mit: "
            //% "apt-get remove wine32"
            return qtTrId("start.wine32StopsWine").arg(program);
        case WindowsStartFailure::NotLoadable:
            //: Wine cannot load a program. %1: the program.
            //% "Wine kann %1 nicht laden: Die Datei ist beschädigt oder kein Windows-Programm."
            return qtTrId("start.notLoadable").arg(program);
        case WindowsStartFailure::CommandLineTooLong:
            //: A Windows program's command line is too long. %1: the program; %2: the length of
            //: the command line.
            //% "Die Befehlszeile für %1 ist %2 Zeichen lang; ein Windows-Programm erhält "
            //% "höchstens 32766 Zeichen."
            return qtTrId("start.commandLineTooLong").arg(program, detail);
        case WindowsStartFailure::NotStartable:
            break;
    }
    // The words every program that cannot be started gets, native or Windows.
    return child::StartFailureText(child::StartFailure::NotStartable, program, detail);
}

qint64 StartWindowsProgram(const QString& nativeProgram, const QString& commandLine,
                           const ResolvedCommandLine& resolved, QString* errorText,
                           const std::vector<UserSetting>& settingsOnStart, WaitFor waitFor) {
    const auto fail = [errorText, &resolved](const Verdict& verdict) {
        if (errorText)
            *errorText = WindowsStartFailureText(verdict.failure, resolved.program, verdict.detail);
        return qint64(0);
    };
    const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    if (wine.isEmpty()) return fail({WindowsStartFailure::NeedsWine});
    const QString starter = starterPath();
    if (starter.isEmpty()) return fail({WindowsStartFailure::NotStartable, kStarterName});
    AwaitWinePrefix();
    const QString windowsLine = WineCommandLine(commandLine, resolved, nativeProgram);
    if (windowsLine.size() > kMaxWindowsCommandLine)
        return fail({WindowsStartFailure::CommandLineTooLong, QString::number(windowsLine.size())});
    // The program starts in the current folder, whenever its starter was started.
    const QString folder = QDir::currentPath();
    StarterRequest request(WineDrivePath(nativeProgram), windowsLine,
                           QFileInfo(folder).isDir() ? WineDrivePath(folder) : QString());
    const FamilySettings settings = FamilySettingsForWine();
    for (const LeftOutSetting& leftOut : settings.leftOut)
        SupportLog(QStringLiteral("wine"),
                   QStringLiteral("not written into Wine's registry: ") + LeftOutText(leftOut));
    if (waitFor == WaitFor::ProcessTree) request.waitForProcessTree();
    request.addFamilySettings(settings);
    request.addSettingsOnStart(settingsOnStart);
    const QString prefix = wine::PrefixPath();
    // The record is rewritten only when it changes: most starts write what the last one wrote.
    RecordedStart recorded(prefix, request.written());
    request.addRemovals(recorded.before());
    StarterRun run = runStarter({wine, starter}, request.bytes());
    // A Wine server that is just ending can turn a new program away without a word: once more,
    // when the starter has really ended.
    if (run.pid != 0 && run.report->outcome() == StarterReport::Outcome::Waiting &&
        child::EndStatus(run.pid).has_value())
        run = runStarter({wine, starter}, request.bytes());
    if (run.pid == 0) return fail({WindowsStartFailure::NotStartable, run.error});
    if (run.report->outcome() != StarterReport::Outcome::Loaded)
        return fail(judgeNotLoaded(nativeProgram, *run.report, run.pid));
    // Loaded: every value of the request was written, and the removed ones are gone.
    recorded.written();
    ForgetWineSettings();
    return run.pid;
}

void PrepareWindowsProgramStart() {
    const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    const QString starter = starterPath();
    if (wine.isEmpty() || starter.isEmpty() || !prefixExists()) return;
    ReadyStarter& ready = readyStarter();
    const std::lock_guard lock(ready.mutex);
    if (ready.starter && ready.starter->prefix == wine::PrefixPath() &&
        !child::EndStatus(ready.starter->pid).has_value())
        return;
    // Started in the background: what Wine writes of its own (its errors, its advice about
    // wine32) never reaches the terminal.
    const Descriptor nowhere(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    QString error;
    ready.starter = spawnStarter({wine, starter}, &error, nowhere.get());
}

bool IsWindowsProgram(qint64 processId) {
    return reportOf(processId) != nullptr;
}

void ForgetWindowsProgram(qint64 processId) {
    const std::lock_guard lock(reports().mutex);
    reports().byProcess.erase(processId);
}

std::optional<quint32> WindowsExitCode(qint64 processId) {
    const auto report = reportOf(processId);
    return report ? report->exitCode() : std::nullopt;
}

QString WineDrivePath(const QString& nativeAbsolutePath) {
    // The drive whose folder holds the path most closely; Z: (the root folder) holds every path.
    QString drive = QStringLiteral("Z:");
    QString folder;
    const QDir devices(wine::PrefixPath() + QStringLiteral("/dosdevices"));
    for (const QFileInfo& link :
         devices.entryInfoList({QStringLiteral("?:")}, QDir::System | QDir::AllEntries)) {
        if (!link.isSymLink() ||
            link.fileName().compare(QLatin1String("z:"), Qt::CaseInsensitive) == 0)
            continue;
        for (const QString& target : {link.symLinkTarget(), link.canonicalFilePath()}) {
            if (target.isEmpty() || target.size() <= folder.size() ||
                !(nativeAbsolutePath == target ||
                  nativeAbsolutePath.startsWith(target + QLatin1Char('/'))))
                continue;
            drive = link.fileName().toUpper();
            folder = target;
        }
    }
    QString rest = nativeAbsolutePath.mid(folder.size());
    if (!folder.isEmpty() && rest.isEmpty()) rest = QStringLiteral("/");
    return drive + rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

QString WineCommandLine(const QString& commandLine, const ResolvedCommandLine& resolved,
                        const QString& nativeProgram) {
    return commandLine.left(resolved.programBegin) + WineDrivePath(nativeProgram) +
           commandLine.mid(resolved.programEnd);
}

}  // namespace kv
