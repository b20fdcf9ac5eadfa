#include "app/gui/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <memory>

#include "platform/Environment.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {
namespace {

constexpr int kConnectTimeoutMs = 2000;
constexpr int kLockTimeoutMs = 5000;
// A plain literal: the instance may be asked for before this file's static objects exist.
constexpr char kActivate[] = "activate\n";
// A request is one short line; a peer that sends more without it is not a start of ours.
constexpr qsizetype kRequestLimit = 64;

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

// True when the other end of the connection runs as this user.
bool PeerIsThisUser(const QLocalSocket& socket) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    const auto descriptor = static_cast<int>(socket.socketDescriptor());
    if (descriptor < 0 ||
        ::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::getuid();
}

}  // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::SocketName() {
    QString folder = PrivateRuntimeFolder();
    if (folder.isEmpty()) folder = PrivateTemporaryFolder();
    if (folder.isEmpty()) return {};
    return QDir(folder).filePath(QStringLiteral("kuvero-start.socket"));
}

bool SingleInstance::askRunningInstance(const QString& name) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
    // Only an instance of this user may make this start end.
    if (!PeerIsThisUser(socket)) return false;
    socket.write(kActivate);
    socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kConnectTimeoutMs);
    return true;
}

bool SingleInstance::otherInstanceRunning() {
    const QString name = SocketName();
    // No private place for the socket: the program runs without being reachable rather than
    // listening where others could reach or replace it.
    if (name.isEmpty()) return false;
    // The common case of a second start touches nothing at all.
    if (askRunningInstance(name)) return true;

    // Two starts at the same moment: only one may decide that the socket is stale and take it.
    QLockFile lock(name + QStringLiteral(".lock"));
    lock.tryLock(kLockTimeoutMs);
    if (askRunningInstance(name)) return true;
    // Nobody answers: whatever is left of a killed instance is removed and taken over. Should
    // listening fail all the same, the program runs without being reachable rather than not at
    // all.
    QLocalServer::removeServer(name);
    listen(name);
    return false;
}

bool SingleInstance::listen(const QString& name) {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name)) return false;
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::acceptConnections() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsThisUser(*socket)) {
            socket->abort();
            continue;
        }
        // The request may come in several pieces: it counts once its line is complete.
        auto received = std::make_shared<QByteArray>();
        auto readRequest = [this, socket, received] {
            received->append(socket->readAll());
            if (received->contains(kActivate)) {
                received->clear();
                Q_EMIT activationRequested();
            } else if (received->size() > kRequestLimit) {
                socket->abort();
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, readRequest);
        if (socket->bytesAvailable() > 0) readRequest();
    }
}

}  // namespace kv
