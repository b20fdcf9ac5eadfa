// Runs the program exactly as kuvero-start does (RunApplication: start-up, then the selection
// window) and measures it from the outside: at the end of the selection window's first paint it
// reports the time since process start and the peak memory, then runs the work asked for in the
// environment and ends the program.
//
//   KUVERO_BENCH_REBUILDS=N   N grid rebuilds (RefreshSelectionModel, as on a year pick)
//   KUVERO_BENCH_TICKS=N      N ticks of Timer1 (installation watch)
//   KUVERO_BENCH_HOVERS=N     N times: pointer onto a canton slot, redraw, off again, redraw;
//                             once with the redraw the moves cause (the window's pending
//                             updates), once with a repaint of the whole window
//   KUVERO_BENCH_WALKS=1      waits for the walk of every page of the databases that the start
//                             opened (it begins after the first paint) and reports its end
//
// File-system calls per rebuild or tick come from counting the system calls of runs with
// different N (scripts/bench); this program only does the work.
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>

#include "BenchProbe.h"
#include "app/gui/Application.h"
#include "selection/gui/PictureBox.h"
#include "selection/gui/frmAuswahlKanton.h"
#include "storage/DeferredWalks.h"

namespace {

using kv::bench::EnvironmentNumber;

void MovePointerOnto(QWidget* control) {
    const QPointF local(control->width() / 2.0, control->height() / 2.0);
    QMouseEvent move(QEvent::MouseMove, local, control->mapToGlobal(local), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(control, &move);
}

// The first canton slot whose program is installed (its hover picture differs from its normal
// one); the first slot when none is.
int HoverSlot(kv::frmAuswahlKanton& window) {
    for (int slot = 0; slot < kv::kCantonSlots; ++slot) {
        if (window.model().CantonInstalled[slot] && window.KTImage(slot)->isEnabled()) return slot;
    }
    return 0;
}

// The redraw a pointer move causes: the updates the window has collected, painted now.
void RedrawUpdates(QWidget& window) {
    QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
}

// Milliseconds of one hover redraw: a pointer move with its redraw (wholeWindow: with a repaint
// of the whole window instead).
double HoverRedrawMs(kv::frmAuswahlKanton& window, int cycles, bool wholeWindow) {
    QWidget* slot = window.KTImage(HoverSlot(window));
    QWidget* background = window.SSPanBackGr();
    const auto redraw = [&] { wholeWindow ? window.repaint() : RedrawUpdates(window); };
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < cycles; ++i) {
        MovePointerOnto(slot);
        redraw();
        MovePointerOnto(background);
        redraw();
    }
    return static_cast<double>(clock.nsecsElapsed()) / 1.0e6 / (2.0 * cycles);
}

void RunWork(kv::frmAuswahlKanton& window) {
    const double firstPaint = kv::bench::MillisecondsSinceProcessStart();
    const double cpu = kv::bench::ProcessCpuMilliseconds();
    const qint64 peak = kv::bench::PeakResidentKiB();
    // Only the work asked for may touch the file system from here on.
    window.Timer1()->stop();
    window.TimerAbx()->stop();
    const int rebuilds = EnvironmentNumber("KUVERO_BENCH_REBUILDS", 0);
    const int ticks = EnvironmentNumber("KUVERO_BENCH_TICKS", 0);
    const int hovers = EnvironmentNumber("KUVERO_BENCH_HOVERS", 0);
    for (int i = 0; i < rebuilds; ++i) window.model().RefreshSelectionModel(window);
    for (int i = 0; i < ticks; ++i) window.Timer1_Timer();
    QString line = QStringLiteral("first_paint_ms=%1 peak_kib=%2 cpu_ms=%3 installed_slots=%4")
                       .arg(firstPaint, 0, 'f', 1)
                       .arg(peak)
                       .arg(cpu, 0, 'f', 1)
                       .arg(std::count(window.model().CantonInstalled.begin(),
                                       window.model().CantonInstalled.end(), true));
    if (EnvironmentNumber("KUVERO_BENCH_WALKS", 0) == 1) {
        // The walks start once the first paint has ended, queued as this work is: start them
        // here in case this comes first.
        kv::StartDeferredWalks();
        kv::WaitForDeferredWalks(3600 * 1000);
        line += QStringLiteral(" walk_ms=%1")
                    .arg(kv::bench::MillisecondsSinceProcessStart() - firstPaint, 0, 'f', 1);
    }
    if (hovers > 0) {
        RedrawUpdates(window);
        line += QStringLiteral(" hover_ms=%1 whole_window_ms=%2")
                    .arg(HoverRedrawMs(window, hovers, false), 0, 'f', 3)
                    .arg(HoverRedrawMs(window, hovers, true), 0, 'f', 3);
    }
    kv::bench::Report(line);
    QCoreApplication::exit(0);
}

// The window's children paint in the same frame; the work runs after it.
void InstallFirstPaintWatch() {
    kv::bench::AfterFirstPaint("kv::frmAuswahlKanton", 0, [](QObject* window) {
        RunWork(*static_cast<kv::frmAuswahlKanton*>(window));
    });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallFirstPaintWatch)

int main(int argc, char** argv) {
    return kv::RunApplication(argc, argv);
}
