#pragma once
// The password confirmation dialog of the login's password change. In its new-password mode it
// takes the new password and hands it, scrambled, to the login dialog's strPass; in its
// confirmation mode it closes only on an entry equal to CurrentPassword (or on Cancel, which puts
// the old password back). It never touches the database and cannot be closed from the title bar.
#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;

namespace kv {

class Anmeldung;
class SkinnedButton;

class Password2 : public QDialog {
    Q_OBJECT

  public:
    static constexpr qint16 kConfirmation = 1;
    static constexpr qint16 kNewPassword = 3;

    // Placed relative to login, which also receives the new password.
    explicit Password2(Anmeldung& login);
    ~Password2() override;

    // Set by the caller before ShowModal: kNewPassword or kConfirmation.
    qint16 intBenutzer = kNewPassword;

    // Loads the dialog (captions, expected password, skins, place) and shows it modally.
    void ShowModal();

    // Controls, named as in the window's design.
    QLabel* SSPanBackGr() const { return background_; }
    QLabel* Label1() const { return label1_; }
    QLabel* Label2() const { return label2_; }
    QLineEdit* Text1() const { return text1_; }
    SkinnedButton* cmdOkEnd(int index) const {
        return cmdOkEnd_.at(static_cast<std::size_t>(index));
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    void Form_Load();
    void OkAction();
    void Cancel();
    void finish(int result);

    Anmeldung& login_;
    QLabel* background_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    QLineEdit* text1_ = nullptr;
    std::array<SkinnedButton*, 2> cmdOkEnd_{};

    QString typed_;     // the entry, scrambled in full form
    QString expected_;  // confirmation mode: CurrentPassword when the dialog loaded
    bool closed_ = false;
};

}  // namespace kv
