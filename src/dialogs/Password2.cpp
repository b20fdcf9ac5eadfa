/*
 * A modal dialog built at fixed pixel positions converted from twips, which asks either for a new
 * password or for its confirmation, as the caller sets intBenutzer before ShowModal. ShowModal
 * runs Form_Load first, which sets captions, skins, the expected password and the position, and
 * then blocks in exec. The entry is kept scrambled in typed_. OkAction either hands it to the
 * login dialog or compares it with expected_. The dialog closes only through finish: closeEvent
 * and reject let a close through only once closed_ is set. Enter in the box sends a Tab, and
 * losing focus runs OkAction.
 */
#include "dialogs/Password2.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

#include "base/AppState.h"
#include "dialogs/Anmeldung.h"
#include "dialogs/PictureCache.h"
#include "dialogs/SkinnedButton.h"
#include "platform/UserInterface.h"
#include "storage/PasswordScramble.h"
#include "system/gui/KeySender.h"
#include "text/Catalogue.h"

namespace kv {
namespace {

// The window is designed in twips; at 96 dpi 15 twips make one pixel.
constexpr int Px(int twips) {
    // Adding 7 rounds to the nearest pixel: 195 twips give 202 / 15 = 13 px, and 210 twips give 14
    // px.
    return (twips + 7) / 15;
}
QRect TwipRect(int left, int top, int width, int height) {
    return {Px(left), Px(top), Px(width), Px(height)};
}

// The same colour values as SkinnedButton::kCaptionColour.
const QColor kDarkBlue(0, 0, 128);

QLabel* makeLabel(QWidget* parent, const QRect& geometry) {
    auto* label = new QLabel(parent);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kDarkBlue);
    label->setPalette(palette);
    return label;
}

}  // namespace

Password2::Password2(Anmeldung& login)
    : QDialog(&login, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      login_(login) {
    // 5070 x 3450 twips become 338 x 230 pixels.
    setFixedSize(Px(5070), Px(3450));

    background_ = new QLabel(this);
    // The size is fixed first, so rect() already covers the whole final client area.
    background_->setGeometry(rect());
    background_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    background_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    label1_ = makeLabel(this, TwipRect(150, 195, 4740, 210));
    text1_ = new QLineEdit(this);
    text1_->setGeometry(TwipRect(120, 504, 1560, 288));
    // Never shown or copied; "*" for each character, as the family's programs show it.
    text1_->setEchoMode(QLineEdit::Password);
    text1_->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    text1_->setMaxLength(8);
    label2_ = makeLabel(this, TwipRect(180, 900, 4710, 1770));
    label2_->setWordWrap(true);

    // Index 0 is OK and index 1 is Cancel. Their left edges of 660 and 3180 twips become 44 and
    // 212 px.
    for (int index = 0; index < 2; ++index) {
        auto* button = new SkinnedButton(this);
        button->setGeometry(TwipRect(index == 0 ? 660 : 3180, 2880, 1425, 330));
        cmdOkEnd_[static_cast<std::size_t>(index)] = button;
    }
    connect(cmdOkEnd_[0], &QAbstractButton::clicked, this, [this] { OkAction(); });
    connect(cmdOkEnd_[1], &QAbstractButton::clicked, this, [this] { Cancel(); });

    setTabOrder(text1_, cmdOkEnd_[0]);
    setTabOrder(cmdOkEnd_[0], cmdOkEnd_[1]);

    // typed_ follows each keystroke. OkAction scrambles the box's text again before it uses it.
    connect(text1_, &QLineEdit::textChanged, this,
            [this](const QString& text) { typed_ = ScramblePassword(text, ScrambleForm::Full); });
    // Enter moves on like Tab; leaving the box runs the OK action.
    connect(text1_, &QLineEdit::returnPressed, this,
            [] { SendKeyString(QStringLiteral("{TAB}")); });
    // The filter watches the entry's focus loss, which runs the OK action.
    text1_->installEventFilter(this);
}

Password2::~Password2() = default;

void Password2::ShowModal() {
    Form_Load();
    exec();
}

void Password2::Form_Load() {
    closed_ = false;
    // Any value other than kConfirmation gets the new-password captions.
    const bool confirmation = intBenutzer == kConfirmation;
    setWindowTitle(CatalogueText(confirmation ? QStringLiteral("Passwort bestätigen")
                                              : QStringLiteral("Neues Passwort")));
    label1_->setText(CatalogueText(confirmation ? QStringLiteral("Passwort erneut eingeben")
                                                : QStringLiteral("Neues Passwort")));
    label2_->setText(CatalogueText(QStringLiteral("AchtungPasswort!")));
    cmdOkEnd_[0]->setText(qtTrId("button.ok"));
    cmdOkEnd_[1]->setText(CatalogueText(QStringLiteral("btnAbbrechen")));
    for (SkinnedButton* button : cmdOkEnd_) {
        button->setBitmapFolder(App().BitmapFolder);
        button->resetSkin();
    }
    // The password to match is captured at load. In new-password mode it stays empty and is not
    // compared.
    expected_ = confirmation ? CurrentPassword() : QString();
    text1_->clear();
    typed_ = ScramblePassword(QString(), ScrambleForm::Full);
    text1_->setFocus();

    // A missing background leaves the plain panel.
    background_->setPixmap(
        App().BitmapFolder.isEmpty()
            ? QPixmap()
            : PictureCache::Instance().Picture(App().BitmapFolder + QStringLiteral("bgrd1.bmp")));
    // Lowered so the panel stays behind the labels, box and buttons.
    background_->lower();

    const QRect loginFrame = login_.frameGeometry();
    // The dialog is aligned with the login's left edge and moved down by height / 1.55: a frame
    // 400 high gives lround(258.06) = 258.
    move(loginFrame.x(),
         loginFrame.y() + static_cast<int>(std::lround(loginFrame.height() / 1.55)));
}

void Password2::OkAction() {
    // Guards against a second run, such as a focus loss arriving after the dialog has finished.
    if (closed_) return;
    typed_ = ScramblePassword(text1_->text(), ScrambleForm::Full);
    if (intBenutzer != kConfirmation) {
        // New-password mode accepts any entry and hands it on scrambled, with no comparison.
        login_.strPass = typed_;
        finish(Accepted);
        return;
    }
    if (typed_ != expected_) {
        // On a mismatch the dialog stays open. The message window taking focus is the case
        // eventFilter does not treat as leaving the box.
        ShowMessage(CatalogueText(QStringLiteral("Falsches Passwort")), kStyleOk, QString());
        return;
    }
    finish(Accepted);
}

void Password2::Cancel() {
    if (closed_) return;
    finish(Rejected);
    // After closing, confirmation mode puts the login's strPass back into CurrentPassword.
    if (intBenutzer == kConfirmation) CurrentPassword() = login_.strPass;
}

void Password2::finish(int result) {
    // Set before done, so the closeEvent and reject that follow let the close through.
    closed_ = true;
    QDialog::done(result);
}

bool Password2::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text1_ && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Another window coming to the front (a message) is no leaving of the box.
        const bool windowChange =
            reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
        // Focus moving within the dialog, for example by the Tab that Enter sends, runs OK. A
        // hidden or finished dialog does not.
        if (!windowChange && !closed_ && isVisible()) OkAction();
    }
    return QDialog::eventFilter(watched, event);
}

// Escape, Return and Enter that reach the dialog are swallowed, so QDialog's default-button and
// cancel handling do not close it.
void Password2::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            event->accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

// Only OK and Cancel close the dialog: no close box, and Alt+F4 or Escape are refused.
void Password2::closeEvent(QCloseEvent* event) {
    // Once finish has run, the normal close proceeds.
    if (closed_) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
}

// Before finish, a reject request, such as one from Escape, is dropped.
void Password2::reject() {
    if (closed_) QDialog::reject();
}

}  // namespace kv
