#pragma once
// One running program per user. The first instance listens on a local socket in a folder only the
// user can enter ($XDG_RUNTIME_DIR/kuvero-start.socket, else kuvero-start.socket in the private
// folder "kuvero-start-<uid>" (mode 0700) of the temporary folder); a later start connects to it,
// asks it to bring its window to the front, handing over its launch tokens (LaunchTokens.h), and
// ends. Both ends check that the other runs as the
// same user. A socket left behind by an instance that was killed accepts no connection: it is
// removed and taken over.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "app/gui/LaunchTokens.h"

class QSocketNotifier;

namespace kv {

// A file descriptor that is closed with its owner.
class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd();
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

class SingleInstance : public QObject {
    Q_OBJECT
  public:
    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket path of this user's instance; empty when no private folder can be had (the
    // temporary folder's name is taken by another user), and the program then runs alone.
    static QString SocketName();

    // True when another instance of this user runs; it has then been asked to come to the front
    // with the tokens given. Otherwise this process becomes the instance that later starts
    // reach. Reads no setting and touches no file of the program.
    bool otherInstanceRunning(const LaunchTokens& tokens = {});

  Q_SIGNALS:
    // A later start asked this instance to bring its window to the front, with its tokens.
    void activationRequested(const kv::LaunchTokens& tokens);

  private:
    struct Connection;
    static bool askRunningInstance(const QString& name, const LaunchTokens& tokens);
    bool listen(const QString& name);
    void acceptConnections();
    void readRequest(Connection& connection);
    bool takeRequests(Connection& connection);

    UniqueFd server_;
    std::unique_ptr<QSocketNotifier> serverNotifier_;
    std::vector<std::unique_ptr<Connection>> connections_;
};

}  // namespace kv
