#include "platform/UserInterface.h"

#include "platform/SupportLog.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>
#include <utility>

namespace kv {
namespace {

// Used before a GUI exists (and by command-line tools): prints and takes the default button.
class HeadlessUserInterface final : public UserInterface {
  public:
    int presentMessage(const QString& text, int style, const QString& title) override {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(title), qUtf8Printable(text));
        return defaultButtonKind(style);
    }
    void presentPlainBox(const QString& text, const QString& title, PlainBoxIcon) override {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(title), qUtf8Printable(text));
    }
    void setBusy(bool) override {}
    void processEvents() override {}

  private:
    // First button of the style's button set: OK (1) for sets 0 and 1, Abort (3) for 2,
    // Yes (6) for 3 and 4, Retry (4) for 5.
    static int defaultButtonKind(int style) {
        switch (style % 16) {
            case 2:
                return 3;
            case 3:
            case 4:
                return 6;
            case 5:
                return 4;
            default:
                return 1;
        }
    }
};

HeadlessUserInterface& headless() {
    static HeadlessUserInterface ui;
    return ui;
}

UserInterface* current = nullptr;

int ownedWaits = 0;
std::optional<int> pendingExit;

void sleepUntil(const std::function<bool()>& done) {
    while (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace

OwnedWait::OwnedWait() {
    ++ownedWaits;
}

OwnedWait::~OwnedWait() {
    if (--ownedWaits == 0 && pendingExit) QCoreApplication::exit(*std::exchange(pendingExit, {}));
}

bool OwnedWaitRunning() {
    return ownedWaits > 0;
}

void ExitWhenWaitsAreOver(int code) {
    if (ownedWaits == 0) {
        QCoreApplication::exit(code);
        return;
    }
    if (!pendingExit) pendingExit = code;
}

void UserInterface::waitWithoutInput(const std::function<bool()>& done) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        sleepUntil(done);
        return;
    }
    if (done()) return;
    const OwnedWait owned;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    poll.start(10);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The event loops were ended under the wait (the program ends): what it waits for is decided
    // all the same, so that nothing is started twice or left half done.
    sleepUntil(done);
}

void SetUserInterface(UserInterface* ui) {
    current = ui;
}

UserInterface& Ui() {
    return current ? *current : headless();
}

int ShowMessage(const QString& text, int style, const QString& title) {
    const int answer = Ui().presentMessage(text, style, title);
    SupportLog(QStringLiteral("message"),
               QStringLiteral("%1 | %2 | style %3, answer %4")
                   .arg(title.isEmpty() ? QStringLiteral("-") : title, text, QString::number(style),
                        QString::number(answer)));
    return answer;
}

void ShowPlainBox(const QString& text, const QString& title, PlainBoxIcon icon) {
    SupportLog(QStringLiteral("message"), title + QStringLiteral(" | ") + text);
    Ui().presentPlainBox(text, title, icon);
}

}  // namespace kv
