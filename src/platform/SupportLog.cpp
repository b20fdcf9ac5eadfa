#include "platform/SupportLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <vector>

#include "platform/LockWait.h"

namespace kv {
namespace {

std::atomic<qint64> limit{1000000};

// XDG: a relative XDG_STATE_HOME is invalid and must be ignored.
QString stateFolder() {
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!state.isEmpty() && QDir::isAbsolutePath(state)) return state;
    return QDir::homePath() + QStringLiteral("/.local/state");
}

QString oneLine(QString text) {
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QLatin1Char(' ');
    }
    return text;
}

// A file descriptor that closes itself.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() { reset(); }
    void reset(int f = -1) {
        if (fd >= 0) ::close(fd);
        fd = f;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

int openForAppend(const QByteArray& path) {
    int fd;
    do {
        fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool full(const struct stat& status, const QByteArray& line) {
    return status.st_size > 0 && status.st_size + line.size() >= limit.load();
}

// How long a writer that finds the log full waits for the rotation lock. Its holder may be stopped
// (Ctrl-Z) or hang on a network file system: the line is then written without rotating.
constexpr std::chrono::milliseconds kRotationLockWait(500);

bool writeAll(int fd, const QByteArray& bytes) {
    // One write call, so that lines of two processes appending at once do not interleave.
    ssize_t written;
    do {
        written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
    } while (written < 0 && errno == EINTR);
    return written == bytes.size();
}

const QString kMask = QStringLiteral("***");

bool schemeCharacter(QChar c) {
    return (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('+') ||
           c == QLatin1Char('-') || c == QLatin1Char('.');
}

// What may stand before a link that follows another one in the same text: the start of a word,
// or a delimiter of a list or a reply. Anything else ("=", ":", "/") keeps the "://" inside the
// link before it (a link in a query value, or in a password).
bool beforeLink(QChar c) {
    return c.isSpace() || QStringLiteral("|;,()<>[]{}\"'").contains(c);
}

// Where the link whose "://" is at separator begins (its scheme); -1 when none begins there.
qsizetype linkBegin(const QString& text, qsizetype separator) {
    qsizetype begin = separator;
    while (begin > 0 && schemeCharacter(text[begin - 1])) --begin;
    while (begin < separator && !text[begin].isLetter()) ++begin;
    if (begin == separator || (begin > 0 && !beforeLink(text[begin - 1]))) return -1;
    return begin;
}

// Where the body of a link ends, in rest (the link from its "://" on, up to a later link): at the
// first blank after its user information, which ends at the last "@" (a password may hold
// anything, "/", "?", "#" and blanks included).
qsizetype bodyEnd(QStringView rest) {
    qsizetype end = rest.lastIndexOf(QLatin1Char('@')) + 1;
    while (end < rest.size() && !rest[end].isSpace()) ++end;
    return end;
}

// Where the link whose rest begins at `from` ends: where a later link begins after its body;
// text.size() when none does.
qsizetype linkEnd(const QString& text, qsizetype from) {
    for (qsizetype separator = text.indexOf(QLatin1String("://"), from); separator >= 0;
         separator = text.indexOf(QLatin1String("://"), separator + 3)) {
        const qsizetype begin = linkBegin(text, separator);
        if (begin < 0) continue;
        const QStringView before = QStringView(text).mid(from, begin - from);
        if (bodyEnd(before) < before.size()) return begin;
    }
    return text.size();
}

// Marks the value of each query item and each bare token (no "=") of rest[begin, end).
void markQuery(const QString& rest, qsizetype begin, qsizetype end, std::vector<bool>& masked) {
    for (qsizetype item = begin; item < end;) {
        qsizetype itemEnd = rest.indexOf(QLatin1Char('&'), item);
        if (itemEnd < 0 || itemEnd > end) itemEnd = end;
        const qsizetype equals = rest.indexOf(QLatin1Char('='), item);
        const qsizetype valueBegin = equals >= 0 && equals < itemEnd ? equals + 1 : item;
        for (qsizetype i = valueBegin; i < itemEnd; ++i) masked[size_t(i)] = true;
        item = itemEnd + 1;
    }
}

// One link, from its "://" on (rest), with the text that follows it up to the next link.
QString maskedLink(const QString& rest) {
    // Each part is found in the text as it stands, so that a secret that holds another part's
    // delimiter is masked by the part it belongs to as well.
    std::vector<bool> masked(size_t(rest.size()), false);
    const qsizetype at = rest.lastIndexOf(QLatin1Char('@'));
    for (qsizetype i = 0; i < at; ++i) masked[size_t(i)] = true;
    // What follows the body is the text around the link.
    const qsizetype end = bodyEnd(rest);
    const qsizetype hash = rest.left(end).indexOf(QLatin1Char('#'));
    const qsizetype queryEnd = hash < 0 ? end : hash;
    const qsizetype question = rest.left(queryEnd).indexOf(QLatin1Char('?'));
    if (question >= 0) markQuery(rest, question + 1, queryEnd, masked);
    for (qsizetype i = hash + 1; hash >= 0 && i < end; ++i) masked[size_t(i)] = true;
    // Each run of masked characters becomes one mask.
    QString shown;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        if (!masked[size_t(i)])
            shown += rest[i];
        else if (i == 0 || !masked[size_t(i - 1)])
            shown += kMask;
    }
    return shown;
}

}  // namespace

QString MaskedForLog(const QString& text) {
    const qsizetype first = text.indexOf(QLatin1String("://"));
    if (first < 0) return text;
    // The first "://" begins a link wherever it stands; a later one only after the body of the
    // link before it, where a link may begin.
    QString shown = text.left(first + 3);
    for (qsizetype rest = first + 3; rest < text.size();) {
        const qsizetype next = linkEnd(text, rest);
        shown += maskedLink(text.mid(rest, next - rest));
        if (next == text.size()) break;
        const qsizetype separator = text.indexOf(QLatin1String("://"), next);
        shown += text.mid(next, separator + 3 - next);
        rest = separator + 3;
    }
    return shown;
}

QString SupportLogPath() {
    return stateFolder() + QStringLiteral("/kuvero/kuvero-start.log");
}

void SetSupportLogLimit(qint64 bytes) {
    limit = bytes;
}

void SupportLog(const QString& area, const QString& text) {
    const QString path = SupportLogPath();
    const QByteArray nativePath = QFile::encodeName(path);
    // The offset is written out, so that lines read on another machine keep their meaning.
    const QDateTime now = QDateTime::currentDateTime();
    const QByteArray line =
        (now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODateWithMs) + QLatin1Char(' ') +
         MaskedForLog(oneLine(area) + QStringLiteral(": ") + oneLine(text)) + QLatin1Char('\n'))
            .toUtf8();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    Fd file(openForAppend(nativePath));
    if (file.fd < 0) return;
    struct stat status {};
    if (::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode)) return;
    if (full(status, line)) {
        // Several processes may find the file full at once. One of them rotates it under the
        // lock; the others then find a fresh file under the name and write to that one, rather
        // than rotate again and put the fresh file in the place of the older log.
        // Without the lock in time the line goes into the full file: a little over the limit
        // is better than a writer that waits for ever, or a rotation that puts a fresh log in
        // the place of the older one.
        if (const FileLock lock(path + QStringLiteral(".lock"), kRotationLockWait); lock.held()) {
            Fd current(openForAppend(nativePath));
            if (current.fd < 0 || ::fstat(current.fd, &status) != 0 || !S_ISREG(status.st_mode))
                return;
            if (full(status, line)) {
                const QByteArray older = nativePath + ".1";
                if (::rename(nativePath.constData(), older.constData()) != 0) return;
                current.reset(openForAppend(nativePath));
                if (current.fd < 0 || ::fstat(current.fd, &status) != 0) return;
            }
            std::swap(file.fd, current.fd);
        }
    }
    // A file made by hand, or by an older version, gets the owner-only mode as well.
    if ((status.st_mode & 0777) != 0600) ::fchmod(file.fd, 0600);
    writeAll(file.fd, line);
}

}  // namespace kv
