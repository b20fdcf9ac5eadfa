#include "dialogs/frmMsgBoxCV.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <algorithm>

#include "base/AppState.h"
#include "dialogs/DesignFont.h"
#include "dialogs/MessageLabel.h"
#include "dialogs/PictureCache.h"
#include "dialogs/SkinnedButton.h"
#include "platform/UserInterface.h"
#include "text/Catalogue.h"

// The pictures live in a static library; their resource has to be registered by hand.
static void InitMessageDialogResources() {
    Q_INIT_RESOURCE(msgbox);
}

namespace kv {
namespace {

// The window is designed in twips; at 96 dpi 15 twips make one pixel.
constexpr int kTwipsPerPixel = 15;
constexpr int Px(int twips) {
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}
constexpr int Twips(int pixels) {
    return pixels * kTwipsPerPixel;
}

constexpr int kButtonWidth = 1305;
constexpr int kButtonHeight = 330;
constexpr int kButtonPitch = 1440;  // button width and the gap of 135
constexpr int kMargin = 120;
constexpr int kTextTop = 240;
constexpr int kLargePictureFrame = 576;  // 48 x 48 pixel pictures
constexpr int kSmallPictureFrame = 192;  // the 16 x 16 pixel icon
// The design's window height counts the caption bar and borders of a Windows dialog; the window
// manager adds its own decoration to the client area set here.
constexpr int kWindowDecorationHeight = 450;

const char* const kPictureFiles[7] = {"error", "question", "warning",      "information",
                                      "stop",  "kuvero",   "warning-small"};

// "The screen" of the layout: the whole primary screen.
QRect ScreenGeometry() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

int PictureFrame(int index) {
    return index == 7 ? kSmallPictureFrame : kLargePictureFrame;
}

}  // namespace

frmMsgBoxCV::frmMsgBoxCV(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    InitMessageDialogResources();
    setObjectName(QStringLiteral("frmMsgBoxCV"));
    setModal(true);
    setFont(DesignFont(QStringLiteral("MS Sans Serif"), 8.25));

    background_ = new QLabel(this);
    background_->setObjectName(QStringLiteral("SSPanBackGr"));
    background_->setScaledContents(true);
    background_->setAutoFillBackground(true);

    label1_ = new MessageLabel(this);
    label1_->setObjectName(QStringLiteral("Label1"));

    for (int index = 1; index <= 7; ++index) {
        auto* picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("Picture1(%1)").arg(index));
        const int frame = Px(PictureFrame(index));
        picture->resize(frame, frame);
        picture->setPixmap(
            QIcon(QStringLiteral(":/msgbox/%1.png").arg(QLatin1String(kPictureFiles[index - 1])))
                .pixmap(QSize(frame, frame)));
        picture->setAlignment(Qt::AlignCenter);
        picture->hide();
        picture1_[static_cast<std::size_t>(index - 1)] = picture;
    }

    checkbox1_ = new QCheckBox(this);
    checkbox1_->setObjectName(QStringLiteral("Checkbox1"));
    checkbox1_->hide();

    for (int place = 0; place < 4; ++place) {
        auto* button = new SkinnedButton(this);
        button->setObjectName(QStringLiteral("Command1(%1)").arg(place));
        button->setPressedAfterRelease(true);
        button->resize(Px(kButtonWidth), Px(kButtonHeight));
        connect(button, &SkinnedButton::clicked, this, [this, place] { Command1_Click(place); });
        command1_[static_cast<std::size_t>(place)] = button;
    }
    background_->lower();
}

frmMsgBoxCV::~frmMsgBoxCV() = default;

int frmMsgBoxCV::ShowModal() {
    Form_Load();
    exec();
    return geklickt_;
}

QString frmMsgBoxCV::ButtonCaption(int kind) {
    switch (kind) {
        case kAnswerOk:
            //: Caption of the OK button of the message dialog, the login and the password dialog; &
            //: marks the access key.
            //% "&OK"
            return qtTrId("button.ok");
        case kAnswerCancel:
            return CatalogueText(QStringLiteral("btnAbbrechen"));
        case kAnswerAbort:
            return CatalogueText(QStringLiteral("btnAbbruch"));
        case kAnswerRetry:
            return CatalogueText(QStringLiteral("btnWiederholen"));
        case kAnswerIgnore:
            return CatalogueText(QStringLiteral("btnIgnorieren"));
        case kAnswerYes:
            return CatalogueText(QStringLiteral("btnJa"));
        case kAnswerNo:
            return CatalogueText(QStringLiteral("btnNein"));
        case kAnswerYesToAll:
            return CatalogueText(QStringLiteral("btnJaAlle"));
        case kAnswerNoToAll:
            return CatalogueText(QStringLiteral("btnNeinAlle"));
        case kAnswerSendReport:
            return CatalogueText(QStringLiteral("btnSendeBericht"));
        case kAnswerDebug:
            //: Caption of a button of the message dialog that no message of the program uses.
            //% "Debug"
            return qtTrId("button.debug");
        case kAnswerSwitchOff:
            //: Caption of a button of the message dialog that no message of the program uses:
            //: switch the message off.
            //% "Meldung deaktivieren"
            return qtTrId("button.switchOff");
        default:
            return {};
    }
}

// Each showing starts from the freshly loaded window: nothing ticked, nothing clicked.
void frmMsgBoxCV::clearState() {
    closePermitted_ = false;
    geklickt_ = 0;
    checkbox1_->setChecked(false);
    unsetCursor();
}

std::array<int, 4> frmMsgBoxCV::buttonKinds() const {
    std::array<int, 4> kinds{intButton1, intButton2, intButton3, intButton4};
    // Without a button the dialog could never close.
    if (std::all_of(kinds.begin(), kinds.end(), [](int kind) { return kind < 1; })) kinds[0] = 1;
    return kinds;
}

void frmMsgBoxCV::Form_Load() {
    clearState();
    const QRect screen = ScreenGeometry();
    const int maxTextWidth = (Twips(screen.width()) + 1) / 2;

    // The text takes the width of its longest line, up to half the screen; longer text wraps.
    label1_->setText(strDisplay);
    label1_->setNaturalSize();
    if (Twips(label1_->width()) > maxTextWidth) label1_->setWrapWidth(Px(maxTextWidth));

    setWindowTitle(strTitle);

    kinds_ = buttonKinds();
    int shown = 0;
    for (std::size_t place = 0; place < 4; ++place) {
        const bool used = kinds_[place] >= 1;
        command1_[place]->setVisible(used);
        // A place without a button is no stop for the keyboard or a screen reader.
        command1_[place]->setFocusPolicy(used ? Qt::StrongFocus : Qt::NoFocus);
        slots_[place] = used ? static_cast<quint8>(++shown) : 0;
    }
    const int rowWidth = shown * kButtonPitch - (kButtonPitch - kButtonWidth);

    const int textWidth = Twips(label1_->width());
    const int textHeight = Twips(label1_->height());
    const int picture = PictureSelect >= 1 && PictureSelect <= 7 ? PictureSelect : 0;
    const int pictureWidth = picture ? PictureFrame(picture) + 240 : 0;
    const int pictureHeight = picture ? PictureFrame(picture) + 15 : 0;
    int checkHeight = 0;
    int checkWidth = 0;
    checkbox1_->setVisible(ClearMessage);
    checkbox1_->setFocusPolicy(ClearMessage ? Qt::StrongFocus : Qt::NoFocus);
    if (ClearMessage) {
        checkbox1_->setText(CatalogueText(QStringLiteral("Meldung nicht mehr anzeigen")));
        checkbox1_->resize(checkbox1_->sizeHint());
        checkHeight = Twips(checkbox1_->height());
        checkWidth = Twips(checkbox1_->width());
    }

    // The check box stands under the text; the window is made wide enough for its caption too.
    const int width = std::max(rowWidth, std::max(textWidth, checkWidth) + pictureWidth) + 360;
    const int height = std::max(checkHeight + textHeight, pictureHeight) + 1410;
    setFixedSize(Px(width), Px(height - kWindowDecorationHeight));
    background_->setGeometry(0, 0, Px(width + 500), Px(height + 500));

    showPicture();
    label1_->move(Px(pictureWidth + kMargin), Px(kTextTop));
    if (ClearMessage) checkbox1_->move(label1_->x(), Px(kTextTop + textHeight + 45));

    placeButtons(kinds_, std::max(textHeight + checkHeight, pictureHeight) + 465, width);
    setTabOrderFrom(DefaultSelect <= 3 ? DefaultSelect : 0);
    centreOnScreen(width, height);
    loadBackground();
}

void frmMsgBoxCV::showPicture() {
    for (QLabel* picture : picture1_) picture->hide();
    if (PictureSelect < 1 || PictureSelect > 7) return;
    QLabel* picture = Picture1(PictureSelect);
    picture->move(Px(kMargin), Px(kTextTop));
    picture->show();
}

void frmMsgBoxCV::placeButtons(const std::array<int, 4>& kinds, int top, int windowWidth) {
    const int shown = *std::max_element(slots_.begin(), slots_.end());
    const int rowWidth = shown * kButtonPitch - (kButtonPitch - kButtonWidth);
    const int rowStart = windowWidth / 2 - rowWidth / 2;
    for (std::size_t place = 0; place < 4; ++place) {
        SkinnedButton* button = command1_[place];
        if (slots_[place] > 0)
            button->move(Px(rowStart + (slots_[place] - 1) * kButtonPitch), Px(top));
        button->setText(ButtonCaption(kinds[place]));
        button->setBitmapFolder(App().BitmapFolder);
        button->resetSkin();
    }
}

// The default button takes the focus first and Tab walks the buttons from there, cyclically.
void frmMsgBoxCV::setTabOrderFrom(int firstPlace) {
    QWidget* previous = nullptr;
    QWidget* focus = nullptr;
    for (int step = 0; step < 4; ++step) {
        SkinnedButton* button = command1_[static_cast<std::size_t>((firstPlace + step) % 4)];
        if (previous) setTabOrder(previous, button);
        previous = button;
        if (!focus && !button->isHidden()) focus = button;
    }
    setTabOrder(previous, checkbox1_);
    if (focus) focus->setFocus(Qt::OtherFocusReason);
}

void frmMsgBoxCV::centreOnScreen(int width, int height) {
    const QRect screen = ScreenGeometry();
    move(screen.x() + Px((Twips(screen.width()) - width) / 2),
         screen.y() + Px((Twips(screen.height()) - height) / 2));
}

// Read from the bitmap folder at every load; without it the dialog keeps a plain background.
void frmMsgBoxCV::loadBackground() {
    const QPixmap picture =
        App().BitmapFolder.isEmpty()
            ? QPixmap()
            : PictureCache::Instance().Picture(App().BitmapFolder + QStringLiteral("bgrd1.bmp"));
    background_->setPixmap(picture);
}

void frmMsgBoxCV::Command1_Click(int place) {
    if (isHidden()) return;
    geklickt_ = kinds_[static_cast<std::size_t>(place)];
    if (!checkbox1_->isHidden() && checkbox1_->isChecked()) geklickt_ += 16;
    closePermitted_ = true;
    done(geklickt_);
}

// The close box, Alt+F4 and the like: the dialog closes only through its buttons.
void frmMsgBoxCV::closeEvent(QCloseEvent* event) {
    if (closePermitted_) {
        QDialog::closeEvent(event);
    } else {
        event->ignore();
    }
}

// Escape.
void frmMsgBoxCV::reject() {
    if (closePermitted_) QDialog::reject();
}

}  // namespace kv
