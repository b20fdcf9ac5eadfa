// The program's window on a real Wayland compositor, as a user meets it on Debian's GNOME and
// KDE sessions: only the compositor gives the focus, and only for an activation token it handed
// out. A later start brings the running window to the front with its launcher's token, never
// without one (that no started program inherits a token: tests/system). The test binary runs as
// kuvero-start (and as another program that takes the focus away) on headless sway and mutter,
// and on an X server, where a later start's startup id ends the desktop's launch feedback.
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <xcb/xcb.h>

#include "Compositor.h"
#include "ProgramChild.h"
#include "common/TestSupport.h"
#include "dialogs/SkinnedButton.h"
#include "dialogs/frmMsgBoxCV.h"
#include "selection/gui/frmAuswahlKanton.h"

namespace kv {
namespace {

const QString kKuveroAppId = QStringLiteral("ch.corvana.KuveroStart");
const QString kOtherAppId = QStringLiteral("kv.test.OtherProgram");

void Say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// In the program: says "shown" once the selection window is on the screen, answers any message
// and reports it.
void WatchTheWindow() {
    auto* watch = new QTimer(QCoreApplication::instance());
    auto shown = std::make_shared<bool>(false);
    QObject::connect(watch, &QTimer::timeout, [shown] {
        if (auto* message = qobject_cast<frmMsgBoxCV*>(QApplication::activeModalWidget())) {
            std::printf("dialog|%s\n", qUtf8Printable(message->windowTitle()));
            std::fflush(stdout);
            message->Command1(0)->click();
            return;
        }
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<frmAuswahlKanton*>(top);
            if (!window || !window->windowHandle()) continue;
            if (!*shown && window->windowHandle()->isExposed()) Say("shown");
            *shown = *shown || window->windowHandle()->isExposed();
        }
    });
    watch->start(50);
}

int RunWatchedProgram(int, char**) {
    qAddPreRoutine(WatchTheWindow);
    return test::RunKuveroStart({});
}

// Another program's window, which takes the focus when it opens; says "shown", then "active" and
// "inactive" as the compositor gives and takes the focus.
int RunOtherProgram(int argc, char** argv) {
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(kOtherAppId);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Andere Anwendung"));
    window.resize(400, 300);
    window.show();
    QTimer watch;
    bool wasShown = false;
    bool wasActive = false;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!wasShown && window.windowHandle()->isExposed()) Say("shown");
        wasShown = wasShown || window.windowHandle()->isExposed();
        if (window.isActiveWindow() != wasActive)
            Say(window.isActiveWindow() ? "active" : "inactive");
        wasActive = window.isActiveWindow();
    });
    watch.start(20);
    return QApplication::exec();
}

[[maybe_unused]] const bool registered =
    test::RegisterChildProgram("kuvero-start-watched", RunWatchedProgram) &&
    test::RegisterChildProgram("other-program", RunOtherProgram);

// The environment of a program on the compositor, without launch tokens of its own.
QProcessEnvironment ClientEnvironment(const test::Compositor& compositor) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("XDG_ACTIVATION_TOKEN");
    environment.remove("DESKTOP_STARTUP_ID");
    compositor.addClientEnvironment(environment);
    return environment;
}

// A program of the test on the compositor: its output lines as they come.
class Child {
  public:
    Child(const test::Compositor& compositor, const QString& program,
          const QMap<QString, QString>& variables)
        : Child(ClientEnvironment(compositor), program, variables) {}
    Child(QProcessEnvironment environment, const QString& program,
          const QMap<QString, QString>& variables) {
        environment.insert("KV_CHILD_PROGRAM", program);
        // xkbcommon's X11 keymap reads its atom names with strndup past their end, which the
        // sanitizers' strict string checks take for an overflow: they hold for our code, not for
        // the display libraries a window on a real display loads.
        if (environment.contains("ASAN_OPTIONS"))
            environment.insert("ASAN_OPTIONS",
                               environment.value("ASAN_OPTIONS") + ":strict_string_checks=0");
        for (auto it = variables.cbegin(); it != variables.cend(); ++it)
            environment.insert(it.key(), it.value());
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QCoreApplication::applicationFilePath(), {});
    }
    ~Child() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(10000)) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }
    // Waits for the line (up to 60 seconds); false when the program ended or said something else
    // that is no report of the focus.
    bool awaitLine(const QByteArray& expected, int timeoutMs = 60000) {
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            while (process_.canReadLine()) {
                const QByteArray line = process_.readLine().trimmed();
                seen_ << line;
                if (line == expected) return true;
            }
            if (process_.state() == QProcess::NotRunning || deadline.hasExpired()) return false;
            process_.waitForReadyRead(100);
        }
    }
    bool ended(int timeoutMs = 60000) {
        const bool finished = process_.waitForFinished(timeoutMs);
        for (const QByteArray& line : process_.readAllStandardOutput().split('\n'))
            if (!line.isEmpty()) seen_ << line;
        return finished;
    }
    int exitCode() const { return process_.exitCode(); }
    QString seen() const { return QString::fromUtf8(seen_.join(" / ")); }

  private:
    QProcess process_;
    QByteArrayList seen_;
};

class DesktopWindowTest : public test::ChildInstallationTest {
  protected:
    void SetUp() override {
        ChildInstallationTest::SetUp();
        test::Sql(databases + "Kuvero.mdb", test::RepositoryFile("db/product-schema.sql") +
                                                test::RepositoryFile("db/product-data.sql"));
    }

    // The compositor of the test; fails the test where every test must run.
    test::Compositor* compositor(test::Compositor::Kind kind) {
        auto& shared = kind == test::Compositor::Kind::Sway ? sway : mutter;
        if (!shared) shared = std::make_unique<test::Compositor>(kind);
        return shared.get();
    }
    static void TearDownTestSuite() {
        sway.reset();
        mutter.reset();
    }

    std::unique_ptr<Child> start(test::Compositor& on,
                                 const QMap<QString, QString>& variables = {}) {
        QMap<QString, QString> all = variables;
        all.insert("XDG_RUNTIME_DIR", dir.path());
        return std::make_unique<Child>(on, "kuvero-start-watched", all);
    }
    // A later start of the program with the token given (none when empty): it ends at once.
    void startAgain(test::Compositor& on, const QString& token) {
        QMap<QString, QString> variables;
        if (!token.isEmpty()) variables.insert("XDG_ACTIVATION_TOKEN", token);
        auto second = start(on, variables);
        ASSERT_TRUE(second->ended());
        EXPECT_EQ(second->exitCode(), 0) << qPrintable(second->seen());
    }
    // The running instance has taken the n-th request of a later start.
    bool requestsTaken(int n) const {
        QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired()) {
            QFile log(stateDir.filePath("kuvero/kuvero-start.log"));
            if (log.open(QIODevice::ReadOnly) &&
                log.readAll().count("a later start asked for the window") >= n)
                return true;
            QThread::msleep(50);
        }
        return false;
    }
    static bool focusBecomes(test::Compositor& on, const QString& appId) {
        QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            if (on.window(appId).value("focused").toBool()) return true;
            QThread::msleep(50);
        }
        return false;
    }

    static inline std::unique_ptr<test::Compositor> sway;
    static inline std::unique_ptr<test::Compositor> mutter;
};

#define KV_REQUIRE_COMPOSITOR(c)                                                  \
    do {                                                                          \
        if (!(c)->failure().isEmpty()) KV_CANNOT_RUN(qPrintable((c)->failure())); \
    } while (false)

// With activation allowed, a later start with its launcher's token brings the window to the
// front; a later start without one, or one that brings none, leaves the focus where it is. The
// first start had a token of its own from its launcher: spent on its first window, it must not
// serve a later request.
TEST_F(DesktopWindowTest, ALaterStartWithATokenBringsTheWindowToTheFrontAndNoneWithout) {
    test::Compositor* on = compositor(test::Compositor::Kind::Sway);
    KV_REQUIRE_COMPOSITOR(on);
    ASSERT_FALSE(on->swaymsg({"focus_on_window_activation", "focus"}).isEmpty());
    const QString launchToken = on->newActivationToken();
    ASSERT_FALSE(launchToken.isEmpty()) << qPrintable(on->failure());
    auto first = start(*on, {{"XDG_ACTIVATION_TOKEN", launchToken}});
    ASSERT_TRUE(first->awaitLine("shown")) << qPrintable(first->seen());
    ASSERT_TRUE(focusBecomes(*on, kKuveroAppId)) << qPrintable(on->windows());

    Child other(*on, "other-program", {});
    ASSERT_TRUE(other.awaitLine("active")) << qPrintable(other.seen());
    ASSERT_TRUE(focusBecomes(*on, kOtherAppId)) << qPrintable(on->windows());

    startAgain(*on, {});
    ASSERT_TRUE(requestsTaken(1));
    QTest::qWait(1000);  // what the request made of the focus has reached the compositor
    EXPECT_TRUE(on->window(kOtherAppId).value("focused").toBool());
    EXPECT_FALSE(on->window(kKuveroAppId).value("urgent").toBool());

    const QString token = on->newActivationToken();
    ASSERT_FALSE(token.isEmpty()) << qPrintable(on->failure());
    startAgain(*on, token);
    EXPECT_TRUE(focusBecomes(*on, kKuveroAppId)) << qPrintable(on->windows());
    EXPECT_TRUE(other.awaitLine("inactive"));
}

// Under sway's default policy an activation with a token marks the window urgent (the task bar
// shows it) and leaves the focus with the program the user works in.
TEST_F(DesktopWindowTest, UnderTheDefaultPolicyTheWindowIsMarkedUrgent) {
    test::Compositor* on = compositor(test::Compositor::Kind::Sway);
    KV_REQUIRE_COMPOSITOR(on);
    ASSERT_FALSE(on->swaymsg({"focus_on_window_activation", "urgent"}).isEmpty());
    auto first = start(*on);
    ASSERT_TRUE(first->awaitLine("shown")) << qPrintable(first->seen());
    Child other(*on, "other-program", {});
    ASSERT_TRUE(other.awaitLine("active")) << qPrintable(other.seen());
    ASSERT_TRUE(focusBecomes(*on, kOtherAppId)) << qPrintable(on->windows());

    startAgain(*on, on->newActivationToken());
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && !on->window(kKuveroAppId).value("urgent").toBool())
        QThread::msleep(50);
    EXPECT_TRUE(on->window(kKuveroAppId).value("urgent").toBool());
    EXPECT_TRUE(on->window(kOtherAppId).value("focused").toBool());
}

// mutter gives out tokens but honours none that no input of the user stands behind: the start and
// later starts with and without a token go through, and the program the user works in keeps the
// focus.
TEST_F(DesktopWindowTest, UnderMutterNothingBreaksAndNothingStealsTheFocus) {
    test::Compositor* on = compositor(test::Compositor::Kind::Mutter);
    KV_REQUIRE_COMPOSITOR(on);
    auto first = start(*on, {{"XDG_ACTIVATION_TOKEN", on->newActivationToken()}});
    ASSERT_TRUE(first->awaitLine("shown")) << qPrintable(first->seen());
    Child other(*on, "other-program", {});
    ASSERT_TRUE(other.awaitLine("active")) << qPrintable(other.seen());

    startAgain(*on, on->newActivationToken());
    startAgain(*on, {});
    ASSERT_TRUE(requestsTaken(2));
    QTest::qWait(1000);  // what the requests made of the focus has reached the program
    EXPECT_FALSE(other.awaitLine("inactive", 500)) << qPrintable(other.seen());
    EXPECT_FALSE(first->ended(0)) << qPrintable(first->seen());
}

// An X server of the test (Xvfb) and a watch on its root window that gathers the startup
// notification messages sent there, as a desktop's launch feedback does.
class XServer {
  public:
    XServer() {
        process_.start(QStringLiteral("Xvfb"),
                       {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
        QDeadlineTimer deadline(30000);
        while (!process_.canReadLine() && process_.state() != QProcess::NotRunning &&
               !deadline.hasExpired())
            process_.waitForReadyRead(100);
        const QByteArray number = process_.readLine().trimmed();
        if (number.isEmpty()) return;
        display_ = ":" + QString::fromLatin1(number);
        connection_ = xcb_connect(display_.toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(connection_)) return;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection_, root, XCB_CW_EVENT_MASK, &mask);
        begin_ = atom("_NET_STARTUP_INFO_BEGIN");
        more_ = atom("_NET_STARTUP_INFO");
        xcb_flush(connection_);
    }
    ~XServer() {
        if (connection_) xcb_disconnect(connection_);
        process_.terminate();
        process_.waitForFinished(10000);
    }
    bool running() const { return connection_ && !xcb_connection_has_error(connection_); }
    const QString& display() const { return display_; }

    // Waits up to 30 seconds for the message; every message seen is kept.
    bool awaitMessage(const QByteArray& expected) {
        QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired()) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                take(event);
                std::free(event);
            }
            if (messages_.contains(expected)) return true;
            QThread::msleep(20);
        }
        return false;
    }
    QString messages() const { return QString::fromUtf8(messages_.join(" / ")); }

  private:
    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t result = reply ? reply->atom : 0;
        std::free(reply);
        return result;
    }
    // A message comes in pieces of 20 bytes, the first typed BEGIN, and ends with a NUL byte.
    void take(const xcb_generic_event_t* event) {
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return;
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (message->type == begin_)
            pending_.clear();
        else if (message->type != more_)
            return;
        const char* data = reinterpret_cast<const char*>(message->data.data8);
        const qsizetype length = qsizetype(strnlen(data, 20));
        pending_.append(data, length);
        if (length < 20) messages_ << std::exchange(pending_, {});
    }

    QProcess process_;
    QString display_;
    xcb_connection_t* connection_ = nullptr;
    xcb_atom_t begin_ = 0;
    xcb_atom_t more_ = 0;
    QByteArray pending_;
    QByteArrayList messages_;
};

// On X11 a later start's startup id ends the launch feedback of the menu entry it came from
// (the desktop's busy pointer), on the running instance's window.
TEST_F(DesktopWindowTest, OnX11ALaterStartsStartupIdEndsItsLaunchFeedback) {
    XServer x;
    if (!x.running()) KV_CANNOT_RUN("Xvfb cannot be started");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("DISPLAY", x.display());
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("XDG_ACTIVATION_TOKEN");
    environment.insert("XDG_RUNTIME_DIR", dir.path());
    Child first(environment, "kuvero-start-watched", {{"DESKTOP_STARTUP_ID", "menu-1_TIME10"}});
    ASSERT_TRUE(first.awaitLine("shown")) << qPrintable(first.seen());
    EXPECT_TRUE(x.awaitMessage("remove: ID=menu-1_TIME10")) << qPrintable(x.messages());

    Child later(environment, "kuvero-start-watched", {{"DESKTOP_STARTUP_ID", "menu-2_TIME20"}});
    ASSERT_TRUE(later.ended());
    EXPECT_EQ(later.exitCode(), 0);
    EXPECT_TRUE(x.awaitMessage("remove: ID=\"menu-2_TIME20\"")) << qPrintable(x.messages());
}

}  // namespace
}  // namespace kv
