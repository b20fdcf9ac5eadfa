#pragma once
// The progress dialog of a download inside the program: the canton and the file, the bytes of the
// total, the rate and the time left, with Cancel and "in the browser instead". In the family's
// look (the background and skinned buttons of the bitmap folder, the design font, dark blue
// texts) and in the user's language; every control is reached from the keyboard (Tab, Space,
// the access keys, Escape for Cancel) and carries its accessible name. Modal: the other windows
// keep painting while it waits. It closes by itself once the download has finished.
#include <QDialog>
#include <QElapsedTimer>

#include "system/Download.h"
#include "system/DownloadProgress.h"

class QLabel;
class QProgressBar;
class QTimer;

namespace kv {

class SkinnedButton;

class frmDownload final : public QDialog {
    Q_OBJECT

  public:
    frmDownload(FileDownload& download, const DownloadShown& shown, QWidget* parent = nullptr);

    // Shows the dialog until the download has finished or the user chose otherwise.
    DownloadChoice ShowModal();

    // Controls, named as in the design.
    QLabel* lblWhat() const { return what_; }
    QLabel* lblBytes() const { return bytes_; }
    QLabel* lblRate() const { return rate_; }
    QProgressBar* Progress() const { return progress_; }
    SkinnedButton* cmdCancel() const { return cancel_; }
    SkinnedButton* cmdBrowser() const { return browser_; }

    void reject() override;  // Escape and the window's close button: Cancel

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void Refresh();
    void Choose(DownloadChoice choice);

    FileDownload& download_;
    QLabel* background_ = nullptr;
    QLabel* what_ = nullptr;
    QLabel* bytes_ = nullptr;
    QLabel* rate_ = nullptr;
    QProgressBar* progress_ = nullptr;
    SkinnedButton* cancel_ = nullptr;
    SkinnedButton* browser_ = nullptr;
    QTimer* timer_ = nullptr;
    QElapsedTimer clock_;
    TransferRate speed_;
    DownloadChoice choice_ = DownloadChoice::Finished;
};

// The watcher that shows frmDownload, registered for its lifetime.
class DownloadDialogScope final : public DownloadWatcher {
  public:
    DownloadDialogScope() { SetDownloadWatcher(this); }
    ~DownloadDialogScope() override { SetDownloadWatcher(nullptr); }
    DownloadDialogScope(const DownloadDialogScope&) = delete;
    DownloadDialogScope& operator=(const DownloadDialogScope&) = delete;
    DownloadChoice watch(FileDownload& download, const DownloadShown& shown) override;
};

}  // namespace kv
