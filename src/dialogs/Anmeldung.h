#pragma once
// The login dialog of multi-user installations: asks for the user name and the password, checks
// them against U_BENUTZER of the user database, refuses deactivated and locked accounts, counts
// wrong passwords (the fifth locks the account named in the box and ends the program), and makes
// the user set a new password when the account asks for one or has none. Passwords are kept and
// compared only in scrambled form and are never shown or logged.
#include <QDialog>
#include <array>
#include <optional>

#include "storage/UserStore.h"

class QLabel;
class QLineEdit;

namespace kv {

class SkinnedButton;

// Program-wide state of the login, kept for the life of the process.
// The scrambled stored password of the account found by the last lookup; during a password
// change it carries the new password to the confirmation dialog.
QString& CurrentPassword();
// Wrong passwords entered since the program started; never reset by the program.
qint16& FailedAttempts();
// Tests start from the state of a freshly started program.
void ResetLoginState();

// The start-up's login: installs a CheckPassword that shows this dialog (see
// startup/MultiUserGate.h). The windowed program calls it once before the start-up runs.
void InstallLoginDialog();

class Anmeldung : public QDialog {
    Q_OBJECT

  public:
    explicit Anmeldung(QWidget* parent = nullptr);
    ~Anmeldung() override;

    // Sets strPass from strPassword (scrambled in the login form when coded), shows the dialog
    // modally and returns whether the login succeeded. Ends the program (EndProgram) after the
    // fifth wrong password, and when the user database can be neither opened nor queried.
    bool CheckPassword(const QString& strPassword, bool Coded);

    // The pending new password in scrambled form; Password2 writes it in its new-password mode.
    QString strPass;

    // Looks up the account named in the user-name box (the store's account rules). A refused
    // account (missing, deactivated, locked) has been reported to the user; a usable one becomes
    // CurrentUser with its password in CurrentPassword.
    AccountState LookUpUser();

    // Controls, named as in the window's design.
    QLabel* Image1() const { return image1_; }
    QLabel* Label1() const { return label1_; }
    QLabel* Label2() const { return label2_; }
    QLineEdit* Text() const { return text_; }
    QLineEdit* Text1() const { return text1_; }
    SkinnedButton* cmdOkEnd(int index) const {
        return cmdOkEnd_.at(static_cast<std::size_t>(index));
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

  private:
    void Form_Load();
    void Form_Activate();
    void loadPictures();
    void centreOnScreen();

    void cmdOkEnd_Click(int index);
    void OkAction();
    void Text_LostFocus();
    void WrongPassword();
    void ChangePassword();

    void Message(const QString& key, const QString& appended = QString());
    // Runs an event handler; an end of the program requested inside it leaves the dialog's
    // loop at once (nothing written) and is raised again when CheckPassword returns.
    template <typename Handler>
    void guarded(Handler handler);

    QLabel* image1_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    QLineEdit* text_ = nullptr;
    QLineEdit* text1_ = nullptr;
    std::array<SkinnedButton*, 2> cmdOkEnd_{};

    bool LoginAccepted = false;
    bool closing_ = false;
    int handlerDepth_ = 0;
    std::optional<int> pendingExit_;
};

}  // namespace kv
