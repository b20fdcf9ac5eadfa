#include "dialogs/frmDownload.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include "base/AppState.h"
#include "dialogs/DesignFont.h"
#include "dialogs/PictureCache.h"
#include "dialogs/SkinnedButton.h"
#include "dialogs/modMsgBoxCV.h"
#include "selection/gui/Twips.h"

namespace kv {
namespace {

constexpr int kWidth = 6300;
constexpr int kHeight = 2280;
constexpr int kRefreshMs = 200;
const QColor kDarkBlue(0, 0, 128);

QLabel* MakeLabel(QWidget* parent, const QRect& geometry, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kDarkBlue);
    label->setPalette(palette);
    return label;
}

// "1:05", "12:00:09": the same in every language.
QString Duration(qint64 seconds) {
    const QString minutes =
        QStringLiteral("%1:%2").arg((seconds / 60) % 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (seconds < 3600) return minutes;
    return QStringLiteral("%1:").arg(seconds / 3600) + minutes.rightJustified(5, QLatin1Char('0'));
}

}  // namespace

frmDownload::frmDownload(FileDownload& download, const DownloadShown& shown, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      download_(download) {
    setObjectName(QStringLiteral("frmDownload"));
    setModal(true);
    setFont(DesignFont(QStringLiteral("MS Sans Serif"), 8.25));
    setFixedSize(TwipsSize(kWidth, kHeight));
    //: Title of the download's progress dialog. %1: the canton's name.
    //% "%1 herunterladen"
    setWindowTitle(qtTrId("download.title").arg(shown.canton));

    background_ = new QLabel(this);
    background_->setObjectName(QStringLiteral("SSPanBackGr"));
    background_->setGeometry(rect());
    background_->setScaledContents(true);
    background_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    if (!App().BitmapFolder.isEmpty())
        background_->setPixmap(
            PictureCache::Instance().Picture(App().BitmapFolder + QStringLiteral("bgrd1.bmp")));

    what_ = MakeLabel(this, TwipsRect(180, 150, kWidth - 360, 420), "lblWhat");
    what_->setWordWrap(true);
    //: The first line of the download's progress dialog. %1: the canton, %2: the file's name.
    //% "Das Programm für %1 wird heruntergeladen: %2"
    what_->setText(qtTrId("download.what").arg(shown.canton, shown.file));

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("Progress"));
    progress_->setGeometry(TwipsRect(180, 690, kWidth - 360, 285));
    progress_->setTextVisible(false);
    //: Accessible name of the progress bar of a download.
    //% "Fortschritt des Downloads"
    progress_->setAccessibleName(qtTrId("download.progress"));

    bytes_ = MakeLabel(this, TwipsRect(180, 1080, 2940, 255), "lblBytes");
    rate_ = MakeLabel(this, TwipsRect(3180, 1080, kWidth - 3360, 255), "lblRate");
    rate_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    browser_ = new SkinnedButton(this);
    browser_->setObjectName(QStringLiteral("cmdBrowser"));
    browser_->setGeometry(TwipsRect(kWidth - 180 - 1425 - 135 - 2625, 1620, 2625, 330));
    //: Button of the download's progress dialog: stop here and download in the browser; & marks
    //: the access key.
    //% "Im &Browser herunterladen"
    browser_->setText(qtTrId("download.inBrowser"));
    cancel_ = new SkinnedButton(this);
    cancel_->setObjectName(QStringLiteral("cmdCancel"));
    cancel_->setGeometry(TwipsRect(kWidth - 180 - 1425, 1620, 1425, 330));
    //: Button of the download's progress dialog; & marks the access key.
    //% "&Abbrechen"
    cancel_->setText(qtTrId("download.cancel"));
    for (SkinnedButton* button : {cancel_, browser_}) {
        button->setBitmapFolder(App().BitmapFolder);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setAccessibleName(button->text().remove(QLatin1Char('&')));
    }
    connect(cancel_, &QAbstractButton::clicked, this,
            [this] { Choose(DownloadChoice::Cancelled); });
    connect(browser_, &QAbstractButton::clicked, this,
            [this] { Choose(DownloadChoice::InBrowser); });
    setTabOrder(cancel_, browser_);
    background_->lower();

    timer_ = new QTimer(this);
    timer_->setInterval(kRefreshMs);
    connect(timer_, &QTimer::timeout, this, [this] { Refresh(); });
}

DownloadChoice frmDownload::ShowModal() {
    clock_.start();
    Refresh();
    timer_->start();
    if (!download_.finished()) exec();
    timer_->stop();
    return choice_;
}

void frmDownload::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    cancel_->setFocus();  // Space and Enter cancel, as the first button of every dialog here
}

void frmDownload::Refresh() {
    if (download_.finished()) {
        choice_ = DownloadChoice::Finished;
        done(Accepted);
        return;
    }
    const qint64 received = download_.received();
    const qint64 total = download_.total();
    speed_.sample(download_, clock_.elapsed());
    if (total > 0) {
        progress_->setRange(0, 1000);
        progress_->setValue(int(received * 1000 / total));
        //: Bytes of a download. %1: received, %2: the total.
        //% "%1 von %2"
        bytes_->setText(qtTrId("download.bytes").arg(SizeText(received), SizeText(total)));
    } else {
        progress_->setRange(0, 0);  // busy: the total is not known
        bytes_->setText(SizeText(received));
    }
    const qint64 left = speed_.secondsLeft(received, total);
    QString rate;
    //: The rate of a download. %1: the bytes a second ("1,2 MB").
    //% "%1/s"
    if (speed_.bytesPerSecond() > 0)
        rate = qtTrId("download.persecond").arg(SizeText(qint64(speed_.bytesPerSecond())));
    //: The rate and the time left of a download. %1: the rate, %2: the time left (m:ss).
    //% "%1, noch %2"
    if (left >= 0) rate = qtTrId("download.rate").arg(rate, Duration(left));
    rate_->setText(rate);
    // Screen readers read the figures as a description of the bar.
    progress_->setAccessibleDescription(bytes_->text() + QStringLiteral("; ") + rate);
}

void frmDownload::Choose(DownloadChoice choice) {
    if (!isVisible()) return;
    choice_ = choice;
    download_.cancel();
    done(Rejected);
}

void frmDownload::reject() {
    Choose(DownloadChoice::Cancelled);
}

DownloadChoice DownloadDialogScope::watch(FileDownload& download, const DownloadShown& shown) {
    // Over the program's window also when another program has the focus: on Wayland the
    // compositor places a dialog over its transient parent only.
    frmDownload dialog(download, shown, DialogOwner(nullptr));
    return dialog.ShowModal();
}

}  // namespace kv
