#include "app/gui/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <unistd.h>

namespace kv {
namespace {

constexpr int kConnectTimeoutMs = 2000;
constexpr int kLockTimeoutMs = 5000;
// A plain literal: the instance may be asked for before this file's static objects exist.
constexpr char kActivate[] = "activate\n";

}  // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::SocketName() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) {
        return QDir(runtime).filePath(QStringLiteral("kuvero-start.socket"));
    }
    // Qt puts a plain name into the temporary folder; the user id keeps users apart.
    return QStringLiteral("kuvero-start-%1").arg(::getuid());
}

bool SingleInstance::askRunningInstance(const QString& name) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
    socket.write(kActivate);
    socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kConnectTimeoutMs);
    return true;
}

bool SingleInstance::otherInstanceRunning() {
    const QString name = SocketName();
    // The common case of a second start touches nothing at all.
    if (askRunningInstance(name)) return true;

    // Two starts at the same moment: only one may decide that the socket is stale and take it.
    QLockFile lock(name.startsWith(QLatin1Char('/'))
                       ? name + QStringLiteral(".lock")
                       : QDir::temp().filePath(name + QStringLiteral(".lock")));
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
        auto readRequest = [this, socket] {
            if (socket->readAll().contains(kActivate)) Q_EMIT activationRequested();
        };
        connect(socket, &QLocalSocket::readyRead, this, readRequest);
        if (socket->bytesAvailable() > 0) readRequest();
    }
}

}  // namespace kv
