/*
 * Builds and carries out the exchange with the starter: finding its file, encoding the request,
 * writing it without blocking and reading the line-based report. spawnStarter creates two
 * close-on-exec pipes and a StarterReport shared with the child's end handler, which makes the
 * final read. Starter::send writes what the pipe takes at once, and awaitVerdict keeps writing the
 * rest and reading the report until the starter tells whether the program loaded or has ended.
 * StarterRequest records each machine, user and on-start value in written_ as it adds it, so
 * addRemovals only compares against values added before it.
 */
#include "system/WineStarter.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/UserInterface.h"
#include "platform/WinePrefix.h"
#include "system/ChildProcesses.h"
#include "system/WineDrivePaths.h"

namespace kv {
namespace {

struct Pipe {
    Descriptor read;
    Descriptor write;
    bool open() {
        int fds[2];
        // Both ends are close-on-exec, so a program exec'd later does not inherit a copy that
        // would keep the pipe from reaching its end.
        if (::pipe2(fds, O_CLOEXEC) != 0) return false;
        read.reset(fds[0]);
        write.reset(fds[1]);
        return true;
    }
};

// Writes what the pipe takes now of the rest of a request (the descriptor does not block); sent
// counts what has gone. A starter that has ended meanwhile makes the write fail (EPIPE) rather
// than end this program with SIGPIPE. False when the starter takes nothing more.
bool writeRequest(int fd, const QByteArray& request, qsizetype& sent) {
    sigset_t brokenPipe;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    sigset_t saved;
    // SIGPIPE is blocked for this thread only, so a write to a pipe whose reader has gone fails
    // with EPIPE and leaves the signal pending instead of delivering it.
    pthread_sigmask(SIG_BLOCK, &brokenPipe, &saved);
    bool open = true;
    while (sent < request.size()) {
        const ssize_t n = ::write(fd, request.constData() + sent, size_t(request.size() - sent));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) break;  // the rest once the starter has read some
        // A write of zero bytes or any error other than EINTR and EAGAIN, such as EPIPE, means the
        // starter has closed its input.
        if (n <= 0) {
            open = false;
            break;
        }
        sent += n;
    }
    // errno is saved because sigtimedwait may overwrite it; with a zero timeout, each pending
    // SIGPIPE is taken here, so restoring the mask delivers none.
    const int writeError = errno;
    const timespec noWait{};
    while (sigtimedwait(&brokenPipe, nullptr, &noWait) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    errno = writeError;
    return open;
}

}  // namespace

void StarterReport::read(bool final) {
    const std::lock_guard lock(mutex_);
    // After the final read the descriptor is closed, so later calls do nothing.
    if (fd_.get() < 0) return;
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(fd_.get(), buffer, sizeof buffer);
        if (n > 0) {
            pending_.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // The descriptor is non-blocking, so EAGAIN (nothing yet) ends the loop just as end of
        // file does.
        break;  // end of the pipe, or nothing more for now
    }
    // Only complete lines are parsed; after "loaded 0\nexi" the "exi" stays in pending_ until the
    // rest arrives, and a final read drops it when the pipe closes.
    for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
        parse(pending_.left(end).trimmed());
        pending_.remove(0, end + 1);
    }
    if (final) fd_.reset();
}

// Only lines of exactly two words count. "ended" and "exit" carry hexadecimal values, the rest
// decimal: "failed 193" sets Failed with code 193, "exit C0000005" sets exit_ to 0xC0000005 and
// leaves the outcome as it was.
void StarterReport::parse(const QByteArray& line) {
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

// The first candidate that is an existing file wins; without a QCoreApplication only the build
// path is tried, and an empty string means none was found.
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

void StarterRequest::addFamilySettings(const FamilySettings& settings) {
    for (const QString& key : FamilyKeys()) add('F', key, {}, 0, {});
    for (const reg::StoredValue& value : settings.machine)
        add('M', value.key, value.name, value.type, inDriveForm(value));
    for (const reg::StoredValue& value : settings.user)
        add('U', value.key, value.name, value.type, inDriveForm(value));
}

void StarterRequest::addSettingsOnStart(const std::vector<UserSetting>& settings) {
    // On-start settings go below the first family key, or an empty key when there is none.
    const QString key = FamilyKeys().value(0);
    for (const UserSetting& setting : settings)
        add('L', key, setting.name, reg::kTypeString, utf16WithNul(setting.value));
}

void StarterRequest::addRemovals(const WrittenToWine& before) {
    for (const WrittenValue& gone : before.goneFrom(written_)) {
        const bool machine = gone.root == WrittenValue::Root::Machine;
        add(machine ? 'X' : 'Y', gone.key, gone.name, gone.type, gone.bytes);
    }
}

// Raw UTF-16 in host byte order plus one zero unit: "ab" gives 6 bytes.
QByteArray StarterRequest::utf16WithNul(const QString& text) {
    const QString withNul = text + QChar(0);
    return QByteArray(reinterpret_cast<const char*>(withNul.utf16()), withNul.size() * 2);
}

QByteArray StarterRequest::inDriveForm(const reg::StoredValue& value) {
    // Only string values whose name HoldsOurPath accepts are rewritten. The text is cut at its
    // first NUL, stripped of quotes and trimmed; "\"/srv/kuvero/\"" becomes "/srv/kuvero/" and
    // then its drive form, while relative paths and ones starting with two slashes or backslashes
    // keep their original bytes, quotes included.
    if (value.type != reg::kTypeString || !HoldsOurPath(value.name)) return value.bytes;
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(value.bytes.constData()),
                                      value.bytes.size() / 2);
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0) text.truncate(nul);
    // The family reads these without their quotes.
    text = text.remove(QLatin1Char('"')).trimmed();
    const bool absolute =
        (text.startsWith(QLatin1Char('/')) && !text.startsWith(QLatin1String("//"))) ||
        (text.startsWith(QLatin1Char('\\')) && !text.startsWith(QLatin1String("\\\\")));
    return absolute ? utf16WithNul(WineDrivePath(text)) : value.bytes;
}

void StarterRequest::add(char where, const QString& key, const QString& name, quint32 type,
                         const QByteArray& data) {
    // Only values that end up in the registry are remembered; "L" counts as a user value, and T,
    // F, X and Y records are not.
    if (where == 'M' || where == 'U' || where == 'L') {
        written_.push_back({where == 'M' ? WrittenValue::Root::Machine : WrittenValue::Root::User,
                            key, name, type, data});
    }
    // Each record is its kind byte and NUL, then key, name, hexadecimal type and hexadecimal data,
    // each followed by a NUL: add('M', "K", "N", 1, "A") appends M, K, N, 1 and 41, each followed
    // by a NUL.
    bytes_ += where;
    bytes_ += '\0' + key.toUtf8() + '\0' + name.toUtf8() + '\0' + QByteArray::number(type, 16) +
              '\0' + data.toHex() + '\0';
}

bool Starter::send(const QByteArray& whole) {
    request = whole;
    sent = 0;
    // A larger pipe takes a request of a few dozen settings at once (up to the system's
    // limit for pipes, 1 MiB unless changed).
    ::fcntl(input.get(), F_SETPIPE_SZ, int(std::clamp<qsizetype>(whole.size(), 65536, 1 << 20)));
    ::fcntl(input.get(), F_SETFL, O_NONBLOCK);
    // A pipe that is still open but took nothing counts as a failure, unless the request is empty.
    return sendMore() && (sent > 0 || request.isEmpty());
}

bool Starter::sendMore() {
    // A closed input means everything has been sent already.
    if (input.get() < 0) return true;
    const bool open = writeRequest(input.get(), request, sent);
    // Closing the input once every byte is written gives the starter the end of its input.
    if (!open || sent == request.size()) input.reset();
    return open;
}

std::unique_ptr<Starter> spawnStarter(const QStringList& argv, QString* error, int errorStream) {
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
    // A pid of 0 means the spawn failed; error has been set by child::Spawn.
    if (starter->pid == 0) return nullptr;
    starter->input.reset(input.write.release());
    // The prefix is recorded so that a ready starter can be checked against the prefix in use at
    // the next start.
    starter->prefix = wine::PrefixPath();
    return starter;
}

void awaitVerdict(Starter& starter) {
    // Each check also pushes more of the request, so a request larger than the pipe keeps flowing
    // while waiting. The verdict is in once the report has an outcome or the starter has ended.
    const auto decided = [&starter] {
        starter.sendMore();
        starter.report->read(false);
        return starter.report->outcome() != StarterReport::Outcome::Waiting ||
               child::EndStatus(starter.pid).has_value();
    };
    // A verdict already known needs no busy pointer and no wait.
    if (decided()) return;
    BusyPointer busy;
    Ui().waitWithoutInput(decided);
}

}  // namespace kv
