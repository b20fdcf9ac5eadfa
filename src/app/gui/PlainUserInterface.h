#pragma once
// A minimal windowed user interface (standard message boxes) for the time before the message
// dialog frmMsgBoxCV is wired in.
#include "platform/UserInterface.h"

namespace kv {

class PlainUserInterface final : public UserInterface {
  public:
    int showMessage(const QString& text, int style, const QString& title) override;
    void showPlainBox(const QString& text, const QString& title, PlainBoxIcon icon) override;
    void setBusy(bool busy) override;
    void processEvents() override;
};

}  // namespace kv
