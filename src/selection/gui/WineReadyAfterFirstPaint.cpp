#include "selection/gui/WineReadyAfterFirstPaint.h"

#include <QEvent>
#include <QTimer>

#include "base/AppState.h"
#include "platform/FileSystem.h"
#include "selection/SelectionModel.h"
#include "selection/gui/frmAuswahlKanton.h"
#include "system/ShellProcess.h"
#include "system/WineReadyAhead.h"

namespace kv {

WineReadyAfterFirstPaint::WineReadyAfterFirstPaint(frmAuswahlKanton* window)
    : QObject(window), window_(window) {
    window->installEventFilter(this);
}

bool WineReadyAfterFirstPaint::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        // Queued: the paint of the whole window ends first.
        QTimer::singleShot(0, this, [this] { prepare(); });
    }
    return QObject::eventFilter(watched, event);
}

// Any canton program on show that is a Windows program: an installation may hold native ones
// beside them, in any order. Two bytes of each installed program cost nothing after the paint.
void WineReadyAfterFirstPaint::prepare() {
    SelectionModel& model = window_->model();
    for (int slot = 0; slot < kCantonSlots; ++slot) {
        if (!model.CantonInstalled[slot]) continue;
        const QString program =
            CantonProgramPath(model.selectJahr, App().CurrentMode, model.slotTag[slot]);
        if (IsWindowsExecutable(fsys::NativePath(program))) {
            MakeWineReadyAhead();
            return;
        }
    }
}

}  // namespace kv
