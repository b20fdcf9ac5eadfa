/*
 * Runs the login as a modal dialog built in code. CheckPassword resets the per-dialog flags, fills
 * the window (Form_Load) and runs exec. OK, Enter in the password box or leaving the name box lead
 * to OkAction, which looks the account up, compares scrambled passwords, counts failures or runs
 * the two-step password change. Every handler goes through guarded, which turns a requested
 * program end or a database error into a recorded exit code and a closing dialog. The stored
 * password and the failure count are function-local statics shared by every dialog of the process.
 */
#include "dialogs/Anmeldung.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

#include "base/AppState.h"
#include "dialogs/Password2.h"
#include "dialogs/PictureCache.h"
#include "dialogs/SkinnedButton.h"
#include "platform/ProgramExit.h"
#include "platform/UserInterface.h"
#include "settings/ModRegistry.h"
#include "startup/MultiUserGate.h"
#include "storage/Database.h"
#include "storage/PasswordScramble.h"
#include "storage/UserStore.h"
#include "text/Catalogue.h"

namespace kv {
namespace {

// The message after each failure shows 5 minus the failures so far, and the fifth failure locks
// the account and ends the program.
constexpr qint16 kAllowedAttempts = 5;

// Returns a null pixmap while no bitmap folder is known; file names are appended directly to the
// folder, which ends with a backslash.
QPixmap bitmap(const QString& file) {
    if (App().BitmapFolder.isEmpty()) return {};
    return PictureCache::Instance().Picture(App().BitmapFolder + file);
}

QLabel* makeLabel(QWidget* parent, const QRect& geometry) {
    auto* label = new QLabel(parent);
    label->setGeometry(geometry);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    return label;
}

QLineEdit* makeTextBox(QWidget* parent, const QRect& geometry) {
    auto* box = new QLineEdit(parent);
    box->setGeometry(geometry);
    return box;
}

}  // namespace

QString& CurrentPassword() {
    static QString password;
    return password;
}

qint16& FailedAttempts() {
    static qint16 attempts = 0;
    return attempts;
}

void ResetLoginState() {
    CurrentPassword().clear();
    FailedAttempts() = 0;
}

// Each check builds a fresh dialog, so the controls start from the design while CurrentPassword
// and FailedAttempts carry over from earlier logins.
void InstallLoginDialog() {
    SetCheckPassword([](const QString& strPassword, bool coded) {
        Anmeldung dialog;
        return dialog.CheckPassword(strPassword, coded);
    });
}

// Placement in pixels, as the window sets it when it loads.
Anmeldung::Anmeldung(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setFixedSize(423, 324);

    image1_ = new QLabel(this);
    image1_->move(0, 0);

    text_ = makeTextBox(this, QRect(201, 97, 135, 19));
    text1_ = makeTextBox(this, QRect(201, 117, 135, 19));
    // Never shown or copied; "*" for each character, as the family's programs show it.
    text1_->setEchoMode(QLineEdit::Password);
    text1_->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    text1_->setMaxLength(8);

    // Each label runs from x 99 to its box, on the box's row; for the name box that is 201 - 99 =
    // 102 pixels wide.
    label2_ = makeLabel(this, QRect(99, text_->y(), text_->x() - 99, text_->height()));
    label1_ = makeLabel(this, QRect(99, text1_->y(), text1_->x() - 99, text1_->height()));
    label2_->setBuddy(text_);
    label1_->setBuddy(text1_);

    for (int index = 0; index < 2; ++index) {
        auto* button = new SkinnedButton(this);
        button->setGeometry(index == 0 ? 104 : 224, 260, 100, 22);
        cmdOkEnd_[static_cast<std::size_t>(index)] = button;
        connect(button, &QAbstractButton::clicked, this,
                [this, index] { guarded([this, index] { cmdOkEnd_Click(index); }); });
    }

    setTabOrder(text_, text1_);
    setTabOrder(text1_, cmdOkEnd_[0]);
    setTabOrder(cmdOkEnd_[0], cmdOkEnd_[1]);

    text_->installEventFilter(this);
    connect(text1_, &QLineEdit::returnPressed, this, [this] { guarded([this] { OkAction(); }); });
}

Anmeldung::~Anmeldung() = default;

// A program end recorded during exec is carried out only after the event loop has returned, so it
// happens outside every event handler.
bool Anmeldung::CheckPassword(const QString& strPassword, bool Coded) {
    strPass = Coded ? ScramblePassword(strPassword, ScrambleForm::Login) : strPassword;
    LoginAccepted = false;
    closing_ = false;
    pendingExit_.reset();
    Form_Load();
    exec();
    if (pendingExit_) EndProgram(*pendingExit_);
    return LoginAccepted;
}

void Anmeldung::Form_Load() {
    setWindowTitle(CatalogueText(QStringLiteral("Login")));
    label2_->setText(CatalogueText(QStringLiteral("Benutzername")));
    label1_->setText(CatalogueText(QStringLiteral("Passwort")));
    cmdOkEnd_[0]->setText(qtTrId("button.ok"));
    cmdOkEnd_[1]->setText(CatalogueText(QStringLiteral("btnAbbrechen")));
    for (SkinnedButton* button : cmdOkEnd_) {
        button->setBitmapFolder(App().BitmapFolder);
        button->resetSkin();
    }
    text_->setText(App().CurrentUser);
    text1_->clear();
    loadPictures();
    centreOnScreen();
}

// A missing picture leaves the plain window look.
void Anmeldung::loadPictures() {
    const QPixmap background = bitmap(QStringLiteral("AnmeldungNeu.jpg"));
    image1_->setPixmap(background);
    image1_->resize(background.size());
    image1_->setVisible(!background.isNull());
    image1_->lower();
    const QPixmap icon = bitmap(QStringLiteral("kuvero.ico"));
    if (!icon.isNull()) setWindowIcon(QIcon(icon));
}

void Anmeldung::centreOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // Centres on the primary screen's free area: on 1920 x 1040 at the origin the dialog goes to x
    // (1920 - 423) / 2 = 748 and y (1040 - 324) / 2 = 358.
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

void Anmeldung::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Before the window is activated, so that the name box never gets the focus only to lose it.
    Form_Activate();
}

// Also run after every dialog or message that the login opened has closed.
void Anmeldung::Form_Activate() {
    // The focus moves to the password box only when a name is already there; with a blank name it
    // stays where it is.
    if (!TrimBlanks(text_->text()).isEmpty() && text1_->isVisible()) text1_->setFocus();
}

bool Anmeldung::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text_ && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Another window coming to the front is no leaving of the box.
        const bool windowChange =
            reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
        // Only a focus loss that stays within the window counts. closing_ keeps the dialog's own
        // accept or reject from starting a lookup, and a hidden dialog does nothing.
        if (!windowChange && !closing_ && isVisible()) guarded([this] { Text_LostFocus(); });
    }
    return QDialog::eventFilter(watched, event);
}

// Enter acts only through the password box; Escape has no function.
void Anmeldung::keyPressEvent(QKeyEvent* event) {
    // QDialog would reject on Escape and press a default button on Enter; accepting the key here
    // stops both.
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

// Every way out (OK, Cancel, the close box) remembers the name as typed; the end of the program
// after the fifth wrong password writes nothing.
void Anmeldung::done(int result) {
    // done runs once per exec: a later call, and any handler after it (see guarded), finds
    // closing_ set.
    if (closing_) return;
    closing_ = true;
    // guarded sets pendingExit_ before its done(Rejected), so a program end skips the write.
    if (!pendingExit_) {
        App().CurrentUser = text_->text();
        RegWriteValue(RegRoot::CurrentUser, App().ProductKey, QStringLiteral("Benutzer"),
                      App().CurrentUser);
    }
    QDialog::done(result);
}

template <typename Handler>
void Anmeldung::guarded(Handler handler) {
    if (pendingExit_ || closing_) return;
    if (handlerDepth_ > 0) {  // the outermost handler decides
        handler();
        return;
    }
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } inHandler(handlerDepth_);
    // Only the outermost level catches. A ProgramExit or JetError from any nested handler comes up
    // to here, records the exit code and closes the dialog, which ends exec in CheckPassword.
    try {
        handler();
    } catch (const ProgramExit& exit) {
        pendingExit_ = exit.code;
        done(Rejected);
    } catch (const db::JetError& error) {
        // A query that fails on an open user database is fatal.
        ShowMessage(QString::number(error.number) + QStringLiteral(": ") + error.description,
                    kStyleError, QString());
        pendingExit_ = ExitLoginFailed;
        done(Rejected);
    }
}

void Anmeldung::Message(const QString& key, const QString& appended) {
    ShowMessage(CatalogueText(key) + appended, kStyleOk, QString());
    Form_Activate();
}

void Anmeldung::cmdOkEnd_Click(int index) {
    if (index == 0) {
        OkAction();
        return;
    }
    // Cancel counts as a refused login; reject still passes through done, which stores the name
    // from the box.
    LoginAccepted = false;
    reject();
}

AccountState Anmeldung::LookUpUser() {
    const QString name = text_->text();
    // The store has closed the database before a message waits for the user: other programs
    // share the file.
    const Account account = LookUpAccount(name);
    switch (account.state) {
        case AccountState::Missing:
            App().CurrentUser.clear();
            Message(QStringLiteral("Es gibt keinen Benutzer mit dem Namen"), u' ' + name);
            break;
        case AccountState::Deactivated:
            Message(QStringLiteral("Das Benutzerkonto wurde deaktiviert."));
            break;
        case AccountState::Locked:
            Message(QStringLiteral("Das Benutzerkonto wurde gesperrt."));
            break;
        case AccountState::PasswordCheck:
        case AccountState::NewPasswordNeeded:
            // Only a usable account replaces the stored password and the current user; CurrentUser
            // takes the name as the store returns it.
            CurrentPassword() = account.password;
            App().CurrentUser = account.name;
            break;
    }
    return account.state;
}

void Anmeldung::OkAction() {
    if (TrimBlanks(text_->text()).isEmpty()) {
        Message(QStringLiteral("Sie müssen einen Benutzernamen eingeben"));
        return;
    }
    const QString typed = ScramblePassword(text1_->text(), ScrambleForm::Login);
    switch (LookUpUser()) {
        case AccountState::PasswordCheck:
            if (typed == CurrentPassword()) {
                LoginAccepted = true;
                accept();
                return;
            }
            break;
        case AccountState::NewPasswordNeeded:
            // An account that needs a new password and has none stored goes to the change whatever
            // was typed. With one stored, the typed password must match it first.
            if (CurrentPassword().isEmpty() || typed == CurrentPassword()) {
                ChangePassword();
                return;
            }
            break;
        case AccountState::Missing:
        case AccountState::Deactivated:
        case AccountState::Locked:
            return;  // refused; the lookup has said why
    }
    WrongPassword();
}

void Anmeldung::WrongPassword() {
    LoginAccepted = false;
    // The count is never reset by the program, so three wrong passwords in one login and two in
    // the next end the program.
    ++FailedAttempts();
    if (FailedAttempts() >= kAllowedAttempts) {
        LockAccount(text_->text());
        EndProgram(ExitLoginFailed);
    }
    // Remaining attempts are 5 minus the failures, e.g. 5 - 2 = 3 after the second wrong password.
    Message(QStringLiteral("Sie haben nicht das richtige Password eingegeben!"),
            u' ' + CatalogueText(QStringLiteral("Anzahl der verbleibenden Versuche:")) + u' ' +
                QString::number(kAllowedAttempts - FailedAttempts()));
}

void Anmeldung::Text_LostFocus() {
    // Leaving the name box looks the account up at once, so a refused account is reported before
    // any password is typed.
    const AccountState state = LookUpUser();
    const bool passwordTyped = !TrimBlanks(text1_->text()).isEmpty();
    const bool passwordStored = !TrimBlanks(CurrentPassword()).isEmpty();
    // Goes on only for an account that needs a new password, and only when the typed and stored
    // passwords are both blank or both present. An account without a password and an empty box
    // lead straight to the change; one with a stored password waits until something is typed.
    if (state == AccountState::NewPasswordNeeded && passwordTyped == passwordStored) OkAction();
}

void Anmeldung::ChangePassword() {
    {
        // Scoped so that each Password2 is destroyed before the focus returns to the login; in its
        // new-password mode it writes strPass.
        Password2 newPassword(*this);
        newPassword.intBenutzer = Password2::kNewPassword;
        newPassword.ShowModal();
    }
    Form_Activate();
    // The length is checked on the scrambled form. A refused new password leaves CurrentPassword
    // at the account's stored one.
    if (strPass.size() < 6) {
        Message(QStringLiteral("Es sind nur Kennwörter mit mindestens 6 Zeichen zugelassen"));
        return;
    }
    // After the swap, CurrentPassword holds the new password for the confirmation dialog and
    // strPass holds the former one.
    std::swap(CurrentPassword(), strPass);
    {
        Password2 confirmation(*this);
        confirmation.intBenutzer = Password2::kConfirmation;
        confirmation.ShowModal();
    }
    Form_Activate();
    // If strPass differs from CurrentPassword after the confirmation, the new password is saved
    // for the name in the box and the login accepted. If they are equal, CurrentPassword is
    // restored and the user is asked to change it again.
    if (CurrentPassword() != strPass) {
        LoginAccepted = true;
        SaveNewPassword(text_->text(), CurrentPassword());
        accept();
        return;
    }
    LoginAccepted = false;
    CurrentPassword() = strPass;
    Message(QStringLiteral("Sie müssen Ihr Kennwort ändern"));
}

}  // namespace kv
