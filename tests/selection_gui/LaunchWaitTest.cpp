// A launch waits for the download servers inside nested event loops; the window's own handlers
// (activation, Timer1) run there too and must not change the launch or the grid under it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "common/PackageServer.h"
#include "selection_gui/SelectionWindowFixture.h"
#include "system/HttpFetch.h"

namespace kv {
namespace {

// Records whether the window was activated while a server query was waiting.
class ActivationSpy final : public QObject {
  public:
    bool activatedDuringWait = false;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate && NetworkWaitRunning())
            activatedDuringWait = true;
        return QObject::eventFilter(watched, event);
    }
};

class LaunchWaitTest : public SelectionWindowTest {
  protected:
    // A server list and a download server that both take a second to answer; ZH is not
    // installed, so a release on it asks the server.
    void SetUp() override {
        SelectionWindowTest::SetUp();
        server = std::make_unique<test::PackageServer>(R"json({
            "list": {"reply": "{base}/a", "delay": 1},
            "servers": {"a": {"reply": "nicht bereit|1.0|-|-|Noch nicht ({canton})", "delay": 1}}
        })json");
        ASSERT_TRUE(server->running());
        App().PackageServerUrl = server->base() + "/list";
    }
    void TearDown() override {
        SelectionWindowTest::TearDown();
        server.reset();
    }
    void releaseOnZurich() { QTest::mouseClick(window->KTImage(kZH), Qt::LeftButton); }

    std::unique_ptr<test::PackageServer> server;
};

// Another window is activated and then the selection window again while the server list is
// fetched: the status query still names the canton of the release.
TEST_F(LaunchWaitTest, ActivationDuringTheServerQueryKeepsTheCanton) {
    open();
    ActivationSpy spy;
    window->installEventFilter(&spy);
    QWidget other;
    other.resize(100, 100);
    QTimer::singleShot(300, &other, [&other] {
        other.show();
        other.activateWindow();
    });
    QTimer::singleShot(600, window.get(), [this] { window->activateWindow(); });

    releaseOnZurich();

    EXPECT_TRUE(spy.activatedDuringWait);
    const QStringList paths = server->requestPaths();
    ASSERT_EQ(paths.size(), 2);
    EXPECT_TRUE(paths[1].startsWith("/a?canton=ZH&year=2011&forms=N")) << qPrintable(paths[1]);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Noch nicht (ZH)");
    // The activation counts once the launch is over.
    EXPECT_EQ(App().LastCanton, "");
    EXPECT_TRUE(window->isVisible());
}

// Timer1 comes due while the launch waits, after the canton's program appeared: the grid is
// not rebuilt under the launch, but at the first tick after it.
TEST_F(LaunchWaitTest, TimerTicksWaitUntilTheLaunchIsOver) {
    open();
    bool installedDuringWait = false;
    bool waited = false;
    QTimer::singleShot(300, window.get(), [this] {
        program("N", "ZH", 2010);
        window->Timer1()->start(20);
    });
    QTimer::singleShot(800, window.get(), [&] {
        waited = NetworkWaitRunning();
        installedDuringWait = window->model().CantonInstalled[kZH];
    });

    releaseOnZurich();

    EXPECT_TRUE(waited);
    EXPECT_FALSE(installedDuringWait);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(window->isVisible());
    // QTRY_VERIFY would record a time-out with QTest only, where the test runner never sees it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->model().CantonInstalled[kZH]; }, 10000));
    EXPECT_EQ("ZHNC.gif", picture(kZH));
}

}  // namespace
}  // namespace kv
