#include "app/gui/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSocketNotifier>

#include "platform/Environment.h"
#include "platform/LockWait.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

namespace kv {
namespace {

constexpr int kConnectTimeoutMs = 2000;
constexpr int kLockTimeoutMs = 5000;

// The runtime folder when it is private to the user (as it should be), else "".
QString PrivateRuntimeFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) return {};
    struct stat info {};
    if (::stat(QFile::encodeName(runtime).constData(), &info) != 0) return {};
    const bool priv =
        S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
    return priv ? runtime : QString();
}

// The socket's address; none when the path is too long for one.
std::optional<sockaddr_un> AddressOf(const QString& name) {
    const QByteArray native = QFile::encodeName(name);
    sockaddr_un address{};
    if (native.isEmpty() || size_t(native.size()) >= sizeof address.sun_path) return {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    return address;
}

UniqueFd NewSocket() {
    return UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
}

// True when the other end of the connection runs as this user.
bool PeerIsThisUser(int fd) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
    return credentials.uid == ::getuid();
}

// Waits until the socket is ready for `events` or the time is up.
bool WaitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, int(left.count()));
        if (ready > 0) return (entry.revents & events) != 0;
        if (ready == 0 || errno != EINTR) return false;
    }
}

bool SendAll(int fd, const char* data, size_t size,
             std::chrono::steady_clock::time_point deadline) {
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent > 0) {
            data += sent;
            size -= size_t(sent);
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else if (sent < 0 && errno == EAGAIN) {
            if (!WaitFor(fd, POLLOUT, deadline)) return false;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

UniqueFd::~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
}

// One accepted connection: its socket, the watch on it and what it has sent so far.
struct SingleInstance::Connection {
    UniqueFd fd;
    std::unique_ptr<QSocketNotifier> notifier;
    QByteArray received;
    bool done = false;
};

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::SocketName() {
    QString folder = PrivateRuntimeFolder();
    if (folder.isEmpty()) folder = PrivateTemporaryFolder();
    if (folder.isEmpty()) return {};
    return QDir(folder).filePath(QStringLiteral("kuvero-start.socket"));
}

bool SingleInstance::askRunningInstance(const QString& name, const LaunchTokens& tokens) {
    const auto address = AddressOf(name);
    if (!address) return false;
    const UniqueFd socket = NewSocket();
    if (!socket) return false;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kConnectTimeoutMs);
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) !=
        0) {
        // A local socket is connected at once or refused; only a full queue of the instance
        // makes the connection wait.
        if (errno != EAGAIN && errno != EINPROGRESS) return false;
        if (!WaitFor(socket.get(), POLLOUT, deadline)) return false;
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
            return false;
    }
    // Only an instance of this user may make this start end.
    if (!PeerIsThisUser(socket.get())) return false;
    const QByteArray request = ActivationRequest(tokens);
    SendAll(socket.get(), request.constData(), size_t(request.size()), deadline);
    return true;
}

bool SingleInstance::otherInstanceRunning(const LaunchTokens& tokens) {
    const QString name = SocketName();
    // No private place for the socket: the program runs without being reachable rather than
    // listening where others could reach or replace it.
    if (name.isEmpty()) return false;
    // The common case of a second start touches nothing at all.
    if (askRunningInstance(name, tokens)) return true;

    // Two starts at the same moment: only one may decide that the socket is stale and take it.
    QLockFile lock(name + QStringLiteral(".lock"));
    TryLockWithin(lock, kLockTimeoutMs);
    if (askRunningInstance(name, tokens)) return true;
    // Nobody answers: whatever is left of a killed instance is removed and taken over. Should
    // listening fail all the same, the program runs without being reachable rather than not at
    // all.
    ::unlink(QFile::encodeName(name).constData());
    listen(name);
    return false;
}

bool SingleInstance::listen(const QString& name) {
    const auto address = AddressOf(name);
    if (!address) return false;
    UniqueFd socket = NewSocket();
    if (!socket ||
        ::bind(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0)
        return false;
    // The folder is the user's alone already; the socket itself is as well.
    ::chmod(address->sun_path, 0600);
    if (::listen(socket.get(), SOMAXCONN) != 0) return false;
    server_ = std::move(socket);
    serverNotifier_ = std::make_unique<QSocketNotifier>(server_.get(), QSocketNotifier::Read);
    connect(serverNotifier_.get(), &QSocketNotifier::activated, this,
            &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::acceptConnections() {
    for (;;) {
        UniqueFd fd(::accept4(server_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!fd) return;
        if (!PeerIsThisUser(fd.get())) continue;  // closed at once
        auto connection = std::make_unique<Connection>();
        connection->fd = std::move(fd);
        connection->notifier =
            std::make_unique<QSocketNotifier>(connection->fd.get(), QSocketNotifier::Read);
        Connection& added = *connection;
        connect(added.notifier.get(), &QSocketNotifier::activated, this,
                [this, &added] { readRequest(added); });
        connections_.push_back(std::move(connection));
        readRequest(added);
    }
}

// Takes the complete request lines out of what the peer sent; false when it sent something that
// is no request of ours (another start's request begins with the verb and is one short line).
bool SingleInstance::takeRequests(Connection& connection) {
    QByteArray& received = connection.received;
    for (;;) {
        if (!MayBeginActivationRequest(received)) return false;
        const qsizetype end = received.indexOf('\n');
        if (end < 0) return received.size() <= kActivationRequestLimit;
        const std::optional<LaunchTokens> tokens = ParseActivationRequest(received.left(end));
        if (!tokens) return false;
        received.remove(0, end + 1);
        Q_EMIT activationRequested(*tokens);
    }
}

// The request may come in several pieces: it counts once its line is complete. The connection
// ends when the peer closes it or sends something else.
void SingleInstance::readRequest(Connection& connection) {
    if (connection.done) return;
    char buffer[256];
    for (;;) {
        const ssize_t got = ::recv(connection.fd.get(), buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && errno == EAGAIN) return;
        if (got <= 0) break;
        connection.received.append(buffer, got);
        if (!takeRequests(connection)) break;
    }
    connection.done = true;
    connection.notifier->setEnabled(false);
    // Dropped once this handler of its own notifier has returned.
    QMetaObject::invokeMethod(
        this,
        [this] {
            std::erase_if(connections_, [](const auto& connection) { return connection->done; });
        },
        Qt::QueuedConnection);
}

}  // namespace kv
