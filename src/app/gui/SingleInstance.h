#pragma once
// One running program per user. The first instance listens on a local socket private to the user
// ($XDG_RUNTIME_DIR/kuvero-start.socket, else a per-user name in the temporary folder); a later
// start connects to it, asks it to bring its window to the front and ends. A socket left behind
// by an instance that was killed accepts no connection: it is removed and taken over.
#include <QObject>
#include <QString>

class QLocalServer;

namespace kv {

class SingleInstance : public QObject {
    Q_OBJECT
  public:
    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket name of this user's instance.
    static QString SocketName();

    // True when another instance of this user runs; it has then been asked to come to the front.
    // Otherwise this process becomes the instance that later starts reach. Reads no setting and
    // touches no file of the program.
    bool otherInstanceRunning();

  Q_SIGNALS:
    // A later start asked this instance to bring its window to the front.
    void activationRequested();

  private:
    static bool askRunningInstance(const QString& name);
    bool listen(const QString& name);
    void acceptConnections();

    QLocalServer* server_ = nullptr;
};

}  // namespace kv
