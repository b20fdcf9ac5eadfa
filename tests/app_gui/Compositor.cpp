/*
 * Starts a headless sway or mutter in a private temporary folder, waits until it takes clients,
 * and then serves the tests with a client environment, swaymsg queries of sway's window tree, and
 * activation tokens. The constructor runs start(), which writes the configuration and environment,
 * launches the process (as the unprivileged user when run as root), and ends in waitUntilReady().
 * The string it returns becomes failure_. socket_ and swaySocket_ are filled during that start and
 * read by every later call. Token helper processes stay in tokenHolders_ until releaseTokens(),
 * which the destructor runs before it stops the compositor.
 */
#include "Compositor.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QThread>

#include <unistd.h>

#include "common/TestSupport.h"

namespace kv::test {
namespace {

// One limit, 30 seconds, for the process to start, for the readiness loop and for a token to
// arrive.
constexpr int kStartTimeoutMs = 30000;
// Only mutter is told this name; sway picks its own socket name, which waitUntilReady() looks up.
const QString kSocketName = QStringLiteral("wayland-kv");

// sway's own settings for the tests: no X server, and no bar or background that would need
// more programs.
const QByteArray kSwayConfig =
    "xwayland disable\n"
    "default_border none\n";

// Depth-first search: the node itself, then its "nodes", then its "floating_nodes". It returns the
// first match, or an empty object when nothing matches. A match that always answers false turns it
// into a walk over every node.
QJsonObject FindNode(const QJsonObject& node,
                     const std::function<bool(const QJsonObject&)>& match) {
    if (match(node)) return node;
    for (const char* list : {"nodes", "floating_nodes"}) {
        for (const QJsonValue& child : node.value(QLatin1String(list)).toArray()) {
            const QJsonObject found = FindNode(child.toObject(), match);
            if (!found.isEmpty()) return found;
        }
    }
    return {};
}

}  // namespace

Compositor::Compositor(Kind kind) : kind_(kind) {
    // An empty result means the compositor is ready; any other text is the reason it is not.
    failure_ = start();
}

Compositor::~Compositor() {
    // The token helpers are ended while the compositor still runs. After that the compositor gets
    // terminate(), then kill() if it has not ended 10 seconds later.
    releaseTokens();
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(10000)) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }
}

QString Compositor::start() {
    const char* program = kind_ == Kind::Sway ? "sway" : "mutter";
    const QString executable = QStandardPaths::findExecutable(QLatin1String(program));
    if (executable.isEmpty()) return QStringLiteral("%1 is not installed").arg(program);
    if (!base_.isValid()) return QStringLiteral("no temporary folder");
    // The compositor's user must reach its configuration and own its runtime folder.
    OpenForEveryone(base_.path());
    runtime_ = base_.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime_);
    // The runtime folder is open to its owner only; under root it is then handed to the
    // unprivileged user.
    QFile::setPermissions(runtime_,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const bool asRoot = ::geteuid() == 0;
    if (asRoot &&
        ::chown(QFile::encodeName(runtime_).constData(), kUnprivilegedUser, kUnprivilegedUser) != 0)
        return QStringLiteral("the runtime folder cannot be given to the compositor's user");
    // mutter's socket path is known in advance; sway's is found once the socket exists.
    if (kind_ == Kind::Mutter) socket_ = QDir(runtime_).filePath(kSocketName);

    // Built from empty, so only these variables, plus sway's renderer settings, reach the
    // compositor.
    QProcessEnvironment environment;
    environment.insert("PATH", qEnvironmentVariable("PATH"));
    environment.insert("HOME", base_.path());
    environment.insert("XDG_RUNTIME_DIR", runtime_);
    environment.insert("LC_ALL", "C.UTF-8");
    QStringList arguments;
    QString command = executable;
    if (kind_ == Kind::Sway) {
        const QString config = base_.filePath(QStringLiteral("sway.config"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) return QStringLiteral("no sway configuration");
        file.write(kSwayConfig);
        file.close();
        // wlroots settings: no real outputs, no input devices, and rendering in software.
        environment.insert("WLR_BACKENDS", "headless");
        environment.insert("WLR_LIBINPUT_NO_DEVICES", "1");
        environment.insert("WLR_RENDERER", "pixman");
        arguments << "-c" << config;
    } else {
        // mutter wants a session bus (for its settings and its display configuration).
        command = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
        if (command.isEmpty()) return QStringLiteral("dbus-run-session is not installed");
        // dbus-run-session starts what follows "--" on a fresh session bus, with one virtual
        // 1280x1024 monitor and no X11.
        arguments << "--" << executable << "--headless"
                  << "--virtual-monitor"
                  << "1280x1024"
                  << "--wayland"
                  << "--no-x11" << ("--wayland-display=" + kSocketName);
    }
    process_.setProcessEnvironment(environment);
    process_.setWorkingDirectory(base_.path());
    // Merged channels let the failure messages show both stdout and stderr through readAll().
    process_.setProcessChannelMode(QProcess::MergedChannels);
    if (asRoot) {
        // This runs in the child before exec. If dropping to the unprivileged user fails, the
        // child exits with 126 and the compositor never runs as root.
        process_.setChildProcessModifier([] {
            if (!BecomeUnprivilegedUser()) ::_exit(126);
        });
    }
    process_.start(command, arguments);
    if (!process_.waitForStarted(kStartTimeoutMs))
        return QStringLiteral("%1 did not start: %2").arg(program, process_.errorString());
    return waitUntilReady(process_);
}

// Ready once its socket is there and, for sway, once it answers on its control socket.
QString Compositor::waitUntilReady(QProcess& process) {
    QDeadlineTimer deadline(kStartTimeoutMs);
    while (!deadline.hasExpired()) {
        if (process.state() == QProcess::NotRunning) {
            return QStringLiteral("the compositor ended at once: ") +
                   QString::fromLocal8Bit(process.readAll()).right(2000);
        }
        if (kind_ == Kind::Sway) {
            // sway names its socket itself: the first free "wayland-<n>".
            const QStringList names =
                QDir(runtime_).entryList({QStringLiteral("wayland-*")}, QDir::System | QDir::Files);
            // Lock files are skipped, and each other match overwrites socket_, so the last name
            // listed wins.
            for (const QString& name : names)
                if (!name.endsWith(QLatin1String(".lock"))) socket_ = QDir(runtime_).filePath(name);
        }
        if (QFileInfo::exists(socket_)) {
            // mutter counts as ready once its socket exists.
            if (kind_ == Kind::Mutter) return {};
            const QStringList sockets = QDir(runtime_).entryList(
                {QStringLiteral("sway-ipc.*.sock")}, QDir::System | QDir::Files);
            if (!sockets.isEmpty()) {
                swaySocket_ = QDir(runtime_).filePath(sockets.first());
                // sway counts as ready only when swaymsg gets an answer to get_version over the
                // control socket.
                if (!swaymsg({"-t", "get_version"}).isEmpty()) return {};
            }
        }
        // This pauses up to 100 ms, or less when output arrives. The output is left unread so the
        // failure message can show it.
        process.waitForReadyRead(100);
    }
    return QStringLiteral("the compositor did not get ready: ") +
           QString::fromLocal8Bit(process.readAll()).right(2000);
}

void Compositor::addClientEnvironment(QProcessEnvironment& environment) const {
    // The path is absolute, so a client finds the socket without the compositor's XDG_RUNTIME_DIR.
    environment.insert("WAYLAND_DISPLAY", socket_);
    environment.insert("QT_QPA_PLATFORM", "wayland");
    environment.insert("XDG_SESSION_TYPE", "wayland");
    environment.remove("DISPLAY");
}

QByteArray Compositor::swaymsg(const QStringList& arguments) const {
    QProcess message;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // SWAYSOCK points swaymsg at the control socket found during startup.
    environment.insert("SWAYSOCK", swaySocket_);
    message.setProcessEnvironment(environment);
    message.start(QStringLiteral("swaymsg"), arguments);
    // A timeout or a nonzero exit gives an empty array, which callers treat as failure.
    if (!message.waitForFinished(10000) || message.exitCode() != 0) return {};
    return message.readAllStandardOutput();
}

QJsonObject Compositor::window(const QString& appId) const {
    // Output that is not JSON gives an empty tree, and then no window is found.
    const QJsonObject tree = QJsonDocument::fromJson(swaymsg({"-t", "get_tree"})).object();
    return FindNode(tree, [&appId](const QJsonObject& node) {
        return node.value(QLatin1String("app_id")).toString() == appId;
    });
}

QString Compositor::windows() const {
    QStringList found;
    const QJsonObject tree = QJsonDocument::fromJson(swaymsg({"-t", "get_tree"})).object();
    // The callback always answers false so every node is visited; FindNode's result is ignored.
    FindNode(tree, [&found](const QJsonObject& node) {
        if (node.contains(QLatin1String("app_id")))
            found << QStringLiteral("%1 (%2%3)")
                         .arg(node.value(QLatin1String("app_id")).toString(),
                              node.value(QLatin1String("focused")).toBool() ? "focused" : "-",
                              node.value(QLatin1String("urgent")).toBool() ? ", urgent" : "");
        return false;
    });
    return found.join(QStringLiteral("; "));
}

QString Compositor::newActivationToken() {
    const QString tool = QStringLiteral(KUVERO_BUILD_DIR "/kv-activation-token");
    if (!QFileInfo(tool).isExecutable()) {
        failure_ = QStringLiteral("the activation-token tool was not built (libwayland-dev)");
        return {};
    }
    auto holder = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("WAYLAND_DISPLAY", socket_);
    holder->setProcessEnvironment(environment);
    holder->start(tool, {QStringLiteral("ch.corvana.KuveroStart")});
    QDeadlineTimer deadline(kStartTimeoutMs);
    // Waits until a whole line is there, the helper ends, or 30 seconds pass.
    while (!holder->canReadLine() && holder->state() != QProcess::NotRunning &&
           !deadline.hasExpired())
        holder->waitForReadyRead(100);
    const QString token = QString::fromUtf8(holder->readLine()).trimmed();
    if (token.isEmpty())
        failure_ =
            QStringLiteral("no token: ") + QString::fromLocal8Bit(holder->readAllStandardError());
    // The helper is kept even without a token. A token stays valid only while its helper stays
    // connected.
    tokenHolders_.push_back(std::move(holder));
    return token;
}

void Compositor::releaseTokens() {
    for (const auto& holder : tokenHolders_) {
        // Each helper's input is closed, then it gets up to 10 seconds to end before it is killed.
        holder->closeWriteChannel();
        if (!holder->waitForFinished(10000)) holder->kill();
    }
    tokenHolders_.clear();
}

}  // namespace kv::test
