#pragma once
// The user interface of the windowed program: messages through the message dialog frmMsgBoxCV,
// plain system boxes for the start-up errors, the busy pointer for the whole application.
#include "platform/UserInterface.h"

namespace kv {

class GuiUserInterface final : public UserInterface {
  public:
    ~GuiUserInterface() override;

    int presentMessage(const QString& text, int style, const QString& title) override;
    void presentPlainBox(const QString& text, const QString& title, PlainBoxIcon icon) override;
    // Calls nest: the busy pointer stays until every setBusy(true) has had its setBusy(false).
    void setBusy(bool busy) override;
    void processEvents() override;

    int busyDepth() const { return busyDepth_; }

  private:
    int busyDepth_ = 0;
};

}  // namespace kv
