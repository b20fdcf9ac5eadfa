#include "system/WineReadyAhead.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QStandardPaths>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <mutex>

#include "base/AppState.h"
#include "base/SelectionWindowHost.h"
#include "platform/Environment.h"
#include "platform/SupportLog.h"
#include "platform/UserInterface.h"
#include "platform/WinePrefix.h"
#include "system/ChildProcesses.h"
#include "system/Descriptor.h"
#include "system/WineStart.h"

namespace kv {
namespace {

// Wine's server writes the registry of a new prefix when it ends, and every 30 seconds while
// other Windows programs keep it running. A prefix whose registry files have not come within this
// time after `wineboot -i` counts as made all the same.
constexpr int kRegistryWrittenWithinMs = 45000;
// What of Wine's output reaches the support log: its first lines, each cut short.
constexpr int kLoggedLines = 5;
constexpr int kLoggedLineLength = 160;
constexpr qsizetype kOutputRead = 64 * 1024;

bool registryWritten(const QString& prefix) {
    return QFileInfo::exists(prefix + QStringLiteral("/system.reg")) &&
           QFileInfo::exists(prefix + QStringLiteral("/user.reg"));
}

// The lock held while a prefix is made, one per prefix in the user's cache folder: another Kuvero
// Start of the user (a --run-windows) waits for it as well. Empty without a cache folder: no file
// opens under that name, and no prefix is made ahead.
QString lockPath(const QString& prefix) {
    const QString cache = UserCacheFolder();
    if (cache.isEmpty()) return {};
    const QByteArray hash =
        QCryptographicHash::hash(QFile::encodeName(prefix), QCryptographicHash::Sha1).toHex();
    return cache + QStringLiteral("/wine-prefix-") + QString::fromLatin1(hash.left(16)) +
           QStringLiteral(".lock");
}

// True while another process holds the lock of the prefix.
bool lockedElsewhere(const QString& prefix) {
    const Descriptor lock(::open(QFile::encodeName(lockPath(prefix)).constData(),
                                 O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    return lock.get() >= 0 && ::flock(lock.get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

// The first lines of what Wine wrote, each cut short, and how many more there were.
QString shortened(int output) {
    QByteArray text(kOutputRead, Qt::Uninitialized);
    const ssize_t n = output >= 0 ? ::pread(output, text.data(), size_t(text.size()), 0) : -1;
    text.truncate(n > 0 ? n : 0);
    QStringList lines;
    qsizetype more = 0;
    for (const QByteArray& line : text.split('\n')) {
        const QString trimmed = QString::fromUtf8(line).trimmed();
        if (trimmed.isEmpty()) continue;
        if (lines.size() == kLoggedLines) {
            ++more;
            continue;
        }
        lines << (trimmed.size() > kLoggedLineLength
                      ? trimmed.left(kLoggedLineLength) + QStringLiteral("…")
                      : trimmed);
    }
    QString said = lines.join(QStringLiteral(" | "));
    if (more > 0) said += QStringLiteral(" (%1 more lines)").arg(more);
    return said;
}

// The making of a prefix that this program started.
struct Making {
    std::mutex mutex;
    pid_t pid = 0;  // wineboot; 0: none
    QString prefix;
    Descriptor lock;    // held until the prefix is made
    Descriptor output;  // Wine's output meanwhile
    QDeadlineTimer registryDue = QDeadlineTimer(QDeadlineTimer::Forever);
};

Making& making() {
    static Making state;
    return state;
}

// True while the making goes on: wineboot runs, or it has ended well and the registry files are
// not yet there (and not overdue).
bool goesOn(Making& state) {
    const std::optional<int> status = child::EndStatus(state.pid);
    if (!status) return true;
    const bool booted = WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
    if (!booted || registryWritten(state.prefix)) return false;
    if (state.registryDue.isForever()) state.registryDue.setRemainingTime(kRegistryWrittenWithinMs);
    return !state.registryDue.hasExpired();
}

// Once the making has ended: the support log tells how, the lock is let go, and the starter is
// made ready in a prefix that is there.
void finish(Making& state) {
    const int status = child::EndStatus(state.pid).value_or(-1);
    const bool there = registryWritten(state.prefix);
    SupportLog(QStringLiteral("wine"),
               QStringLiteral("prefix %1 made ahead: %2")
                   .arg(state.prefix, there ? QStringLiteral("there")
                                            : QStringLiteral("not there (%1)").arg(status)));
    const QString said = shortened(state.output.get());
    if (!said.isEmpty()) SupportLog(QStringLiteral("wine"), QStringLiteral("Wine said: ") + said);
    state.pid = 0;
    state.prefix.clear();
    state.output.reset();
    state.lock.reset();
    state.registryDue = QDeadlineTimer(QDeadlineTimer::Forever);
}

// True while this program makes the prefix; ends a making that is done.
bool makingHere() {
    Making& state = making();
    bool made = false;
    {
        const std::lock_guard lock(state.mutex);
        if (state.pid == 0) return false;
        if (goesOn(state)) return true;
        made = registryWritten(state.prefix);
        finish(state);
    }
    if (made) MakeStarterReady();
    return false;
}

// Looks again until the making is done, so that the starter is made ready without a click.
void settle() {
    if (makingHere()) QTimer::singleShot(250, QCoreApplication::instance(), &settle);
}

}  // namespace

void MakeWineReadyAhead() {
    if (WinePrefixBeingMade()) return;
    const QString prefix = wine::PrefixPath();
    if (registryWritten(prefix)) {
        MakeStarterReady();
        return;
    }
    const QString wineboot = QStandardPaths::findExecutable(QStringLiteral("wineboot"));
    if (wineboot.isEmpty()) return;
    Making& state = making();
    const std::lock_guard guard(state.mutex);
    state.lock.reset(::open(QFile::encodeName(lockPath(prefix)).constData(),
                            O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (state.lock.get() < 0 || ::flock(state.lock.get(), LOCK_EX | LOCK_NB) != 0) {
        state.lock.reset();  // another Kuvero Start makes it
        return;
    }
    // Wine's output (its own errors and advice) never reaches the terminal: it is kept for the
    // support log. Wine's server and the prefix's services keep writing to it while they run.
    state.output.reset(::memfd_create("wine-output", MFD_CLOEXEC));
    if (state.output.get() < 0) state.output.reset(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    QStringList argv{wineboot, QStringLiteral("-i")};
    const QString nice = QStandardPaths::findExecutable(QStringLiteral("nice"));
    if (!nice.isEmpty())
        argv = QStringList{nice, QStringLiteral("-n"), QStringLiteral("19")} + argv;
    QString error;
    QObject* application = QCoreApplication::instance();
    state.pid = child::Spawn(
        argv, QString(), &error, {-1, state.output.get(), state.output.get()}, [application] {
            if (application) QMetaObject::invokeMethod(application, &settle, Qt::QueuedConnection);
        });
    state.prefix = prefix;
    SupportLog(
        QStringLiteral("wine"),
        state.pid == 0
            ? QStringLiteral("prefix %1 not made ahead: %2").arg(prefix, error)
            : QStringLiteral("making prefix %1 ahead, process %2").arg(prefix).arg(state.pid));
    if (state.pid == 0) {
        state.prefix.clear();
        state.output.reset();
        state.lock.reset();
    }
}

bool WinePrefixBeingMade() {
    return makingHere() || lockedElsewhere(wine::PrefixPath());
}

void AwaitWinePrefix() {
    if (!WinePrefixBeingMade()) return;
    SelectionWindowHost* window = App().SelectionWindow;
    //: A note in the selection window while a click waits for Wine's first set-up.
    //% "Wine wird für den ersten Start eines Windows-Programms eingerichtet …"
    if (window) window->showNote(qtTrId("wine.preparing"));
    Ui().waitWithoutInput([] { return !WinePrefixBeingMade(); });
    if (window) window->showNote(QString());
}

}  // namespace kv
