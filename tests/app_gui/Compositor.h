#pragma once
// A headless Wayland compositor for the tests of the program's window: sway (its focus and
// urgency read through swaymsg) or mutter. It runs as an unprivileged user when the tests run
// as root (sway refuses root), with a runtime folder of its own; the program's windows reach it
// through the absolute path of its socket.
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace kv::test {

class Compositor {
  public:
    enum class Kind { Sway, Mutter };

    explicit Compositor(Kind kind);
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // Empty when it runs, else why it could not start.
    const QString& failure() const { return failure_; }

    // The environment of a Qt program whose windows open on this compositor.
    void addClientEnvironment(QProcessEnvironment& environment) const;

    // sway: the answer of swaymsg with the arguments, empty when it failed.
    QByteArray swaymsg(const QStringList& arguments) const;
    // sway: the window of the application id in the tree, an empty object when there is none.
    QJsonObject window(const QString& appId) const;
    // sway: every window, "app_id (focused, urgent)", for the messages of failed checks.
    QString windows() const;

    // A real activation token from the compositor, asked for as a launcher does; valid while the
    // asking client is connected, that is until the compositor ends or releaseTokens() runs.
    // Empty when none was given (failure() says why).
    QString newActivationToken();
    void releaseTokens();

  private:
    QString start();
    QString waitUntilReady(QProcess& process);

    Kind kind_;
    QTemporaryDir base_;
    QString runtime_;
    QString socket_;
    QString swaySocket_;
    QProcess process_;
    std::vector<std::unique_ptr<QProcess>> tokenHolders_;
    QString failure_;
};

}  // namespace kv::test
