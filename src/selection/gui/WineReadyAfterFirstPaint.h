#pragma once
// Once the selection window has painted, a starter for Windows programs is made ready when any
// canton program on show is a Windows program (system/WineStart.h), after the user's Wine prefix
// is made in the background when the account has none yet (system/WineReadyAhead.h): the click
// on a canton then finds Wine's part of the start done.
#include <QObject>

namespace kv {

class frmAuswahlKanton;

class WineReadyAfterFirstPaint final : public QObject {
  public:
    // Watches the window for its first paint; owned by the window.
    explicit WineReadyAfterFirstPaint(frmAuswahlKanton* window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void prepare();

    frmAuswahlKanton* window_;
};

}  // namespace kv
