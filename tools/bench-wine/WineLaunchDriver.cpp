// Runs the program exactly as kuvero-start does (RunApplication: start-up, then the selection
// window) and, KUVERO_BENCH_RELEASE_AFTER_MS (default 1500) after the window's first paint,
// presses and releases the pointer over the first canton slot with an installed program, as a
// user does: the launch starts that canton program (a Windows program under Wine), writes the
// settings and ends the program. Just before the release it prints "release_ns=N", the real time
// (CLOCK_REALTIME, nanoseconds), which scripts/bench-wine compares with the time the canton
// program notes at its first instruction. The pause stands for the user finding the canton; the
// program may use it (it starts Wine's part of a start ahead).
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <cstdio>
#include <ctime>

#include "BenchProbe.h"
#include "app/gui/Application.h"
#include "selection/gui/PictureBox.h"
#include "selection/gui/frmAuswahlKanton.h"

namespace {

void SendButton(QWidget* control, QEvent::Type type) {
    const QPointF local(control->width() / 2.0, control->height() / 2.0);
    QMouseEvent event(type, local, control->mapToGlobal(local), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(control, &event);
}

void ReleaseOnInstalledCanton(kv::frmAuswahlKanton& window) {
    for (int slot = 0; slot < kv::kCantonSlots; ++slot) {
        if (!window.model().CantonInstalled[slot] || !window.KTImage(slot)->isEnabled()) continue;
        QWidget* control = window.KTImage(slot);
        SendButton(control, QEvent::MouseButtonPress);
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::printf("release_ns=%lld\n",
                    static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stdout);
        SendButton(control, QEvent::MouseButtonRelease);
        return;
    }
    std::printf("release_ns=-1\n");  // no canton program installed
    QCoreApplication::exit(1);
}

void InstallFirstPaintRelease() {
    kv::bench::AfterFirstPaint("kv::frmAuswahlKanton",
                               kv::bench::EnvironmentNumber("KUVERO_BENCH_RELEASE_AFTER_MS", 1500),
                               [](QObject* object) {
                                   auto* window = static_cast<kv::frmAuswahlKanton*>(object);
                                   window->Timer1()->stop();
                                   ReleaseOnInstalledCanton(*window);
                               });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallFirstPaintRelease)

int main(int argc, char** argv) {
    return kv::RunApplication(argc, argv);
}
