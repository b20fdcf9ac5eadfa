// The floor of the start-up benchmark: an empty Qt window of the selection window's size that
// reports the time from process start to the end of its first paint and its peak memory, then
// ends.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include "BenchProbe.h"
#include "selection/gui/Twips.h"

namespace {

// The selection window's outer size in twips.
constexpr int kWindowWidth = 11700;
constexpr int kWindowHeight = 8256;

class BareWindow final : public QWidget {
  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        // KUVERO_BENCH_BARE_TEXT=1: one line of text, so that loading fonts counts as well.
        if (kv::bench::EnvironmentNumber("KUVERO_BENCH_BARE_TEXT", 0) == 1)
            painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Kuvero Steuererklärung"));
        if (painted_) return;
        painted_ = true;
        // The paint of the whole frame ends before queued work runs.
        QTimer::singleShot(0, [] {
            kv::bench::Report(QStringLiteral("first_paint_ms=%1 peak_kib=%2 cpu_ms=%3")
                                  .arg(kv::bench::MillisecondsSinceProcessStart(), 0, 'f', 1)
                                  .arg(kv::bench::PeakResidentKiB())
                                  .arg(kv::bench::ProcessCpuMilliseconds(), 0, 'f', 1));
            QCoreApplication::exit(0);
        });
    }

  private:
    bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BareWindow window;
    window.setFixedSize(kv::TwipsSize(kWindowWidth, kWindowHeight));
    window.show();
    return QApplication::exec();
}
