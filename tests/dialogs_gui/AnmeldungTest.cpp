/*
 * Drives the login dialog Anmeldung through its real modal loop. runLogin registers a handler with
 * OnLogin that waits until the window is active and then types, clicks or closes, while
 * CheckPassword runs the dialog and returns whether a login was accepted. The UserDatabaseTest
 * base supplies the user database, the messages recorded in ui.messages, the failed-attempt
 * counter and the stored last user name. Password-change dialogs are answered by queuing Password2
 * handlers with OnPassword2 before the action that opens them, and the dialog's messages are
 * replaced by real frmMsgBoxCV windows when GuiUserInterface is installed.
 */
#include <QIcon>
#include <QLabel>
#include <QLineEdit>

#include "LoginFixture.h"
#include "dialogs/GuiUserInterface.h"
#include "dialogs/SkinnedButton.h"
#include "dialogs/frmMsgBoxCV.h"
#include "platform/ProgramExit.h"
#include "platform/SupportLog.h"
#include "startup/MultiUserGate.h"
#include "storage/Database.h"
#include "storage/PasswordScramble.h"

namespace kv::test {
namespace {

class AnmeldungTest : public UserDatabaseTest {
  protected:
    void SetUp() override {
        UserDatabaseTest::SetUp();
        // A name remembered from the last run puts the focus into the password box, where the
        // tests type; a test that wants the name box moves there itself.
        App().CurrentUser = QStringLiteral("Admin");
    }

    QString SupportLogText() const {
        // Returns an empty string when the support log cannot be opened.
        QFile file(SupportLogPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Shows the login as the start-up does and lets act drive it once the window is active.
    bool runLogin(std::function<void(Anmeldung&)> act) {
        // The handler is registered before the dialog exists and runs once the modal loop shows
        // it. If the window never becomes active, a failure is recorded, but act still runs.
        OnLogin([act](Anmeldung& dialog) {
            if (!QTest::qWaitForWindowActive(&dialog)) ADD_FAILURE() << "login never active";
            act(dialog);
        });
        Anmeldung dialog;
        // Runs the dialog modally and returns true only when a login was accepted.
        return dialog.CheckPassword(QString(), true);
    }

    bool locked(const QString& name) const {
        // These tests treat the account's Check4 field, read as yes/no, as its lock flag.
        return db::AsYesNo(accountField(name, QStringLiteral("Check4")));
    }
};

// Types name and password and presses Enter in the password box.
void Enter(Anmeldung& dialog, const QString& name, const QString& password) {
    // Text is the name box and Text1 the password box. Return in the password box submits both.
    dialog.Text()->setText(name);
    dialog.Text1()->setText(password);
    QTest::keyClick(dialog.Text1(), Qt::Key_Return);
}

void Cancel(Anmeldung& dialog) {
    // A successful login has already closed the dialog, so Cancel clicks the second button only
    // while the dialog is still shown.
    if (dialog.isVisible()) dialog.cmdOkEnd(1)->click();
}

std::string WrongPassword(int remaining) {
    // Builds the expected wrong-password message. For example, WrongPassword(4) is the translated
    // sentence, a space, the translated count label, a space and "4".
    return T("Sie haben nicht das richtige Password eingegeben!") + ' ' +
           T("Anzahl der verbleibenden Versuche:") + ' ' + std::to_string(remaining);
}

std::string NoSuchUser(const char* name) {
    return T("Es gibt keinen Benutzer mit dem Namen") + ' ' + name;
}

TEST_F(AnmeldungTest, LoadsItsLayoutTextsAndPictures) {
    QImage background(423, 324, QImage::Format_RGB32);
    background.fill(Qt::darkCyan);
    // The first save fails when the picture folder is missing; the folder is then created and the
    // save tried again.
    ASSERT_TRUE(background.save(path("Kuvero/TaxBmps/AnmeldungNeu.jpg"), "JPG") ||
                (QDir().mkpath(path("Kuvero/TaxBmps")) &&
                 background.save(path("Kuvero/TaxBmps/AnmeldungNeu.jpg"), "JPG")));
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    ASSERT_TRUE(icon.save(path("Kuvero/TaxBmps/kuvero.ico"), "ICO"));

    runLogin([](Anmeldung& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), T("Login"));
        EXPECT_FALSE(dialog.windowIcon().isNull());
        EXPECT_EQ(dialog.size(), QSize(423, 324));
        EXPECT_FALSE(dialog.windowFlags() &
                     (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(dialog.Image1()->isVisible());
        EXPECT_EQ(dialog.Image1()->pos(), QPoint(0, 0));
        EXPECT_EQ(dialog.Text()->geometry(), QRect(201, 97, 135, 19));
        EXPECT_EQ(dialog.Text1()->geometry(), QRect(201, 117, 135, 19));
        EXPECT_EQ(dialog.Label2()->geometry().topLeft(), QPoint(99, 97));
        EXPECT_EQ(dialog.Label1()->geometry().topLeft(), QPoint(99, 117));
        EXPECT_EQ(dialog.Label2()->text().toStdString(), T("Benutzername"));
        EXPECT_EQ(dialog.Label1()->text().toStdString(), T("Passwort"));
        EXPECT_EQ(dialog.cmdOkEnd(0)->geometry(), QRect(104, 260, 100, 22));
        EXPECT_EQ(dialog.cmdOkEnd(1)->geometry(), QRect(224, 260, 100, 22));
        EXPECT_EQ(dialog.cmdOkEnd(0)->text(), QStringLiteral("&OK"));
        EXPECT_EQ(dialog.cmdOkEnd(1)->text().toStdString(), T("btnAbbrechen"));
        // The password box never shows what is typed and takes at most 8 characters.
        EXPECT_EQ(dialog.Text1()->echoMode(), QLineEdit::Password);
        // Nine digits are typed, but only eight are kept.
        QTest::keyClicks(dialog.Text1(), QStringLiteral("123456789"));
        EXPECT_EQ(dialog.Text1()->text(), QStringLiteral("12345678"));
        EXPECT_EQ(dialog.Text1()->displayText(), QStringLiteral("********"));
        Cancel(dialog);
    });

    // Without its pictures the dialog keeps the plain look.
    QFile::remove(path("Kuvero/TaxBmps/AnmeldungNeu.jpg"));
    // Clears the picture cache so that the removed background is not served from it.
    PictureCache::Instance().Clear();
    runLogin([](Anmeldung& dialog) {
        EXPECT_FALSE(dialog.Image1()->isVisible());
        Cancel(dialog);
    });
}

TEST_F(AnmeldungTest, RightPasswordLogsInAndRemembersTheNameAsTyped) {
    struct Case {
        const char* name;
        const char* password;
        const char* storedName;
    } cases[] = {
        {"Admin", "admin12", "Admin"},
        {"aDMIN", "admin12", "Admin"},  // the engine's comparison ignores letter case
        {"O'Brien", "steuer1", "O'Brien"},
        {"MÜLLER", "kuvero24", "Müller"},
        {"Admin", "admin12  ", "Admin"},  // trailing spaces of the password are dropped
    };
    for (const Case& c : cases) {
        // Each case starts with the failed-attempt counter at zero.
        ResetLoginState();
        ui.messages.clear();
        QString userFound;
        const bool accepted = runLogin([&](Anmeldung& dialog) {
            dialog.Text()->setText(QString::fromUtf8(c.name));
            // LookUpUser is called directly so that CurrentUser holds the stored spelling, for
            // example "Admin" for a typed "aDMIN", before Enter closes the dialog.
            EXPECT_EQ(dialog.LookUpUser(), AccountState::PasswordCheck);
            userFound = App().CurrentUser;  // the stored name, until the dialog closes
            Enter(dialog, QString::fromUtf8(c.name), QString::fromUtf8(c.password));
            Cancel(dialog);
        });
        EXPECT_TRUE(accepted) << c.name;
        EXPECT_TRUE(ui.messages.empty()) << c.name;
        EXPECT_EQ(FailedAttempts(), 0);
        // Once the dialog has closed, both the stored user and CurrentUser hold the name exactly
        // as it was typed.
        EXPECT_EQ(storedUser().toStdString(), c.name);
        EXPECT_EQ(App().CurrentUser.toStdString(), c.name);
        EXPECT_EQ(userFound.toStdString(), c.storedName);
    }
}

TEST_F(AnmeldungTest, NamesAreLookedUpAsTyped) {
    const bool accepted = runLogin([](Anmeldung& dialog) {
        // A name with a leading space and a name with quotes are each looked up as exact text and
        // reported as unknown. An all-blank name counts as no name. None of the three adds a
        // failed attempt.
        Enter(dialog, QStringLiteral(" Admin"), QStringLiteral("admin12"));
        Enter(dialog, QStringLiteral("O'Brien' OR '1'='1"), QStringLiteral("admin12"));
        Enter(dialog, QStringLiteral("   "), QStringLiteral("admin12"));
        EXPECT_TRUE(App().CurrentUser.isEmpty());
        Cancel(dialog);
    });
    EXPECT_FALSE(accepted);
    EXPECT_EQ(messageTexts(),
              (std::vector<std::string>{NoSuchUser(" Admin"), NoSuchUser("O'Brien' OR '1'='1"),
                                        T("Sie müssen einen Benutzernamen eingeben")}));
    EXPECT_EQ(FailedAttempts(), 0);
    // On closing, CurrentUser takes the name box's content, even when it is only blanks.
    EXPECT_EQ(App().CurrentUser, QStringLiteral("   "));  // the box as it was when closed
}

TEST_F(AnmeldungTest, WrongPasswordsCountAcrossAccountsAndTheFifthLocksAndEnds) {
    std::vector<std::string> afterFourth;
    bool visibleAfterFourth = false;
    EXPECT_THROW(runLogin([&](Anmeldung& dialog) {
                     // The counter counts wrong passwords for the run, not per account. The empty
                     // password and the password with leading spaces both count as wrong, so the
                     // four messages show 4, 3, 2 and 1 remaining.
                     Enter(dialog, QStringLiteral("Admin"), QStringLiteral("falsch"));
                     Enter(dialog, QStringLiteral("Admin"), QStringLiteral(""));
                     Enter(dialog, QStringLiteral("Müller"), QStringLiteral("admin12"));
                     Enter(dialog, QStringLiteral("Müller"), QStringLiteral("  kuvero24"));
                     afterFourth = messageTexts();
                     visibleAfterFourth = dialog.isVisible();
                     // The fifth wrong password locks only the account it was typed for and ends
                     // the program by throwing ProgramExit, without showing a message.
                     Enter(dialog, QStringLiteral("O'Brien"), QStringLiteral("x"));
                 }),
                 ProgramExit);
    EXPECT_TRUE(visibleAfterFourth);
    EXPECT_EQ(afterFourth, (std::vector<std::string>{WrongPassword(4), WrongPassword(3),
                                                     WrongPassword(2), WrongPassword(1)}));
    EXPECT_EQ(ui.messages.size(), 4u) << "the fifth wrong password ends without a message";
    EXPECT_TRUE(locked(QStringLiteral("O'Brien")));
    EXPECT_FALSE(locked(QStringLiteral("Admin")));
    EXPECT_FALSE(locked(QStringLiteral("Müller")));
    // "{not written}" is the fixture's value for a last user that was never stored, so ending the
    // program stores no name.
    EXPECT_EQ(storedUser(), QStringLiteral("{not written}"));
    // The support log notes the four messages, and no password typed.
    const QString log = SupportLogText();
    EXPECT_EQ(log.count(QStringLiteral(" message: ")), 4) << log.toStdString();
    for (const char* typed : {"falsch", "admin12", "kuvero24"})
        EXPECT_FALSE(log.contains(QString::fromUtf8(typed))) << typed;
}

TEST_F(AnmeldungTest, RefusedAccountsAreNotCounted) {
    const bool accepted = runLogin([](Anmeldung& dialog) {
        // An unknown name, an inactive account, a locked account and an empty name are each
        // refused without counting. The first real wrong password therefore still reports 4
        // remaining.
        Enter(dialog, QStringLiteral("Niemand"), QStringLiteral("x"));
        Enter(dialog, QStringLiteral("Inaktiv"), QStringLiteral("demo2025"));
        Enter(dialog, QStringLiteral("Gesperrt"), QStringLiteral("demo2025"));
        Enter(dialog, QStringLiteral(""), QStringLiteral("x"));
        Enter(dialog, QStringLiteral("Admin"), QStringLiteral("falsch"));
        Enter(dialog, QStringLiteral("Admin"), QStringLiteral("admin12"));
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{
                                  NoSuchUser("Niemand"),
                                  T("Das Benutzerkonto wurde deaktiviert."),
                                  T("Das Benutzerkonto wurde gesperrt."),
                                  T("Sie müssen einen Benutzernamen eingeben"),
                                  WrongPassword(4),
                              }));
    EXPECT_FALSE(locked(QStringLiteral("Inaktiv")));
}

// A user database that is gone by the time of the lookup: the open reports it and ends the
// program; the dialog leaves its loop without writing anything.
TEST_F(AnmeldungTest, UserDatabaseThatCannotBeOpenedEndsTheProgram) {
    bool removed = false;
    EXPECT_THROW(runLogin([&](Anmeldung& dialog) {
                     // The user database is removed only after the dialog is shown, so the removal
                     // hits the lookup and not the start-up.
                     removed = QFile::remove(userDatabase);
                     Enter(dialog, QStringLiteral("Admin"), QStringLiteral("admin12"));
                     Enter(dialog, QStringLiteral("Admin"), QStringLiteral("admin12"));
                 }),
                 ProgramExit);
    EXPECT_TRUE(removed);
    ASSERT_EQ(ui.messages.size(), 1u);
    const QString file = path("Kuvero") + R"(\\BKTO.tax)";  // as the fixture names it
    // The open's error message is shown once, with style 0 and the title DBOeffnen. The program
    // then ends without counting an attempt or storing a name.
    EXPECT_EQ(ui.messages[0].text, "Could not find file '" + file + "'. 3024 DBOeffnen :" + file);
    EXPECT_EQ(ui.messages[0].style, 0);
    EXPECT_EQ(ui.messages[0].title, "DBOeffnen");
    EXPECT_EQ(storedUser(), QStringLiteral("{not written}"));
    EXPECT_EQ(FailedAttempts(), 0);
}

// Wrong passwords are counted for the whole run of the program, not per showing.
TEST_F(AnmeldungTest, FailedAttemptsSurviveTheDialog) {
    // Two wrong passwords here and one in the next showing make three, so the last message reports
    // 2 remaining.
    runLogin([](Anmeldung& dialog) {
        Enter(dialog, QStringLiteral("Admin"), QStringLiteral("falsch"));
        Enter(dialog, QStringLiteral("Admin"), QStringLiteral("falsch"));
        Cancel(dialog);
    });
    runLogin([](Anmeldung& dialog) {
        Enter(dialog, QStringLiteral("Admin"), QStringLiteral("falsch"));
        Cancel(dialog);
    });
    EXPECT_EQ(messageTexts().back(), WrongPassword(2));
}

TEST_F(AnmeldungTest, CancelCloseBoxAndEscape) {
    App().CurrentUser = QStringLiteral("Admin");
    bool escapeIgnored = false;
    EXPECT_FALSE(runLogin([&](Anmeldung& dialog) {
        dialog.Text()->setText(QStringLiteral("Müller"));
        // Escape in the password box does not close the dialog. The close box then ends it and
        // stores the name in the box.
        QTest::keyClick(dialog.Text1(), Qt::Key_Escape);
        escapeIgnored = dialog.isVisible();
        dialog.close();  // the title bar's close box
    }));
    EXPECT_TRUE(escapeIgnored);
    EXPECT_EQ(storedUser(), QStringLiteral("Müller"));
    EXPECT_EQ(App().CurrentUser, QStringLiteral("Müller"));

    // Cancel also stores the typed name, and it shows no message.
    EXPECT_FALSE(runLogin([](Anmeldung& dialog) {
        dialog.Text()->setText(QStringLiteral("O'Brien"));
        dialog.Text1()->setText(QStringLiteral("steuer1"));
        Cancel(dialog);
    }));
    EXPECT_EQ(storedUser(), QStringLiteral("O'Brien"));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(AnmeldungTest, PasswordBoxTakesTheFocusWhenANameIsThere) {
    App().CurrentUser = QStringLiteral("Admin");
    // With a remembered name that is not blank, the password box gets the focus; a name of only
    // blanks counts as none.
    runLogin([](Anmeldung& dialog) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        EXPECT_EQ(QApplication::focusWidget(), dialog.Text1());
        Cancel(dialog);
    });
    App().CurrentUser = QStringLiteral("  ");
    runLogin([](Anmeldung& dialog) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        EXPECT_EQ(QApplication::focusWidget(), dialog.Text());
        Cancel(dialog);
    });
    // Leaving the name box looks the account up at once; the name stays, so after the message
    // the password box has the focus.
    App().CurrentUser.clear();
    // With no remembered name the name box has the focus. Tab leaves it, the inactive account is
    // reported, and the name stays, so the focus moves on to the password box.
    runLogin([](Anmeldung& dialog) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        dialog.Text()->setText(QStringLiteral("Inaktiv"));
        QTest::keyClick(dialog.Text(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), dialog.Text1());
        Cancel(dialog);
    });
    EXPECT_EQ(messageTexts(), std::vector<std::string>{T("Das Benutzerkonto wurde deaktiviert.")});
}

// --- The password change -------------------------------------------------------------------

void Answer(qint16 mode, const QString& password, bool ok = true) {
    // Queues one answer for the next Password2 of the given mode. ok chooses the first button;
    // otherwise the second is clicked.
    OnPassword2(mode, [password, ok](Password2& dialog) {
        dialog.Text1()->setText(password);
        dialog.cmdOkEnd(ok ? 0 : 1)->click();
    });
}

QString Scrambled(const char* password) {
    // The stored form of a password, made with the same ScramblePassword call, for comparison with
    // the Kennwort field.
    return ScramblePassword(QString::fromUtf8(password), ScrambleForm::Full, 147);
}

TEST_F(AnmeldungTest, NewPasswordConfirmedIsSavedAndLogsIn) {
    const bool accepted = runLogin([](Anmeldung& dialog) {
        // Both answers are queued before Enter because the account Neu has no password, and
        // submitting it starts the change at once. The typed password plays no part.
        Answer(Password2::kNewPassword, QStringLiteral("geheim1"));
        Answer(Password2::kConfirmation, QStringLiteral("geheim1"));
        Enter(dialog, QStringLiteral("Neu"), QStringLiteral("beliebig"));
    });
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(accountField(QStringLiteral("Neu"), QStringLiteral("Kennwort")).toString(),
              Scrambled("geheim1"));
    // A completed change clears Check1, saves the scrambled new password and logs the user in, and
    // the support log shows neither form of it.
    EXPECT_FALSE(db::AsYesNo(accountField(QStringLiteral("Neu"), QStringLiteral("Check1"))));
    EXPECT_EQ(storedUser(), QStringLiteral("Neu"));
    const QString log = SupportLogText();
    EXPECT_FALSE(log.contains(QStringLiteral("geheim1")));
    EXPECT_FALSE(log.contains(Scrambled("geheim1")));
}

TEST_F(AnmeldungTest, FailedPasswordChangesKeepTheDialogOpen) {
    // Check1 on an account with a password: the right old password starts the change.
    RunSql(userDatabase, "UPDATE U_BENUTZER SET Check1 = -1 WHERE Name = 'Admin'");
    const bool accepted = runLogin([](Anmeldung& dialog) {
        Answer(Password2::kNewPassword, QStringLiteral("abc"));
        Enter(dialog, QStringLiteral("Admin"), QStringLiteral("admin12"));

        Answer(Password2::kNewPassword, QStringLiteral("geheim1"), false);  // keeps strPass
        Enter(dialog, QStringLiteral("Admin"), QStringLiteral("admin12"));

        Answer(Password2::kNewPassword, QStringLiteral("admin12"));
        Answer(Password2::kConfirmation, QStringLiteral("admin12"));
        Enter(dialog, QStringLiteral("Admin"), QStringLiteral("admin12"));

        Answer(Password2::kNewPassword, QStringLiteral("geheim1"));
        // The confirmation gets a password that differs from the new one. Its first button is
        // clicked, then its second.
        OnPassword2(Password2::kConfirmation, [](Password2& confirmation) {
            confirmation.Text1()->setText(QStringLiteral("geheim2"));
            confirmation.cmdOkEnd(0)->click();
            confirmation.cmdOkEnd(1)->click();
        });
        Enter(dialog, QStringLiteral("Admin"), QStringLiteral("admin12"));

        Enter(dialog, QStringLiteral("Admin"), QStringLiteral("admin13"));
        EXPECT_TRUE(dialog.isVisible());
        Cancel(dialog);
    });
    EXPECT_FALSE(accepted);
    const std::string tooShort = T("Es sind nur Kennwörter mit mindestens 6 Zeichen zugelassen");
    const std::string mustChange = T("Sie müssen Ihr Kennwort ändern");
    EXPECT_EQ(messageTexts(),
              (std::vector<std::string>{tooShort, tooShort, mustChange, T("Falsches Passwort"),
                                        mustChange, WrongPassword(4)}));
    EXPECT_EQ(accountField(QStringLiteral("Admin"), QStringLiteral("Kennwort")).toString(),
              Scrambled("admin12"));
    EXPECT_TRUE(db::AsYesNo(accountField(QStringLiteral("Admin"), QStringLiteral("Check1"))));
}

// An account without a password goes to the change as soon as the name box is left.
TEST_F(AnmeldungTest, LeavingTheNameBoxOfAnAccountWithoutPasswordStartsTheChange) {
    bool changeShown = false;
    const bool accepted = runLogin([&](Anmeldung& dialog) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        OnPassword2(Password2::kNewPassword, [&](Password2& newPassword) {
            changeShown = true;
            newPassword.Text1()->setText(QStringLiteral("neu123"));
            newPassword.cmdOkEnd(0)->click();
        });
        Answer(Password2::kConfirmation, QStringLiteral("neu123"));
        // The focus is placed in the name box first so that the Tab below leaves it, which looks
        // the account up and opens the change.
        dialog.Text()->setFocus();
        dialog.Text()->setText(QStringLiteral("Neu"));
        QTest::keyClick(dialog.Text(), Qt::Key_Tab);
    });
    EXPECT_TRUE(changeShown);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(accountField(QStringLiteral("Neu"), QStringLiteral("Kennwort")).toString(),
              Scrambled("neu123"));
}

// With the real message dialog: its own loop runs inside the login's handlers (also inside the
// name box's focus change), and the login goes on where it was once the message is closed.
TEST_F(AnmeldungTest, RealMessagesComeAndGoInsideTheHandlers) {
    GuiUserInterface gui;
    // Real message windows replace the recorded ones. Each answerMessages call queues one handler
    // that records the message text and clicks its first button.
    SetUserInterface(&gui);
    std::vector<QString> shown;
    auto answerMessages = [&shown](int count) {
        for (int i = 0; i < count; ++i) {
            OnModal<frmMsgBoxCV>([](frmMsgBoxCV&) { return true; },
                                 [&shown](frmMsgBoxCV& message) {
                                     shown.push_back(message.strDisplay);
                                     message.Command1(0)->click();
                                 });
        }
    };
    const bool accepted = runLogin([&](Anmeldung& dialog) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        dialog.Text()->setFocus();
        // The handler for the inactive-account message is queued before the Tab that shows it. The
        // next one answers the wrong-password message.
        answerMessages(1);
        dialog.Text()->setText(QStringLiteral("Inaktiv"));
        QTest::keyClick(dialog.Text(), Qt::Key_Tab);  // leaves the name box: looked up at once
        answerMessages(1);
        Enter(dialog, QStringLiteral("Admin"), QStringLiteral("falsch"));
        Enter(dialog, QStringLiteral("Admin"), QStringLiteral("admin12"));
    });
    // The recording interface is restored before the checks, so a failed check does not leave the
    // real one installed.
    SetUserInterface(&ui);
    EXPECT_TRUE(accepted);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].toStdString(), T("Das Benutzerkonto wurde deaktiviert."));
    EXPECT_EQ(shown[1].toStdString(), WrongPassword(4));
}

// The installed login is what the start-up's gate calls.
TEST_F(AnmeldungTest, InstalledLoginServesTheStartUp) {
    // After InstallLoginDialog, the free CheckPassword shows this dialog. Once
    // SetCheckPassword({}) clears the installed login, it returns false.
    InstallLoginDialog();
    OnLogin([](Anmeldung& dialog) {
        Enter(dialog, QStringLiteral("Admin"), QStringLiteral("admin12"));
    });
    EXPECT_TRUE(CheckPassword(QString(), true));
    SetCheckPassword({});
    EXPECT_FALSE(CheckPassword(QString(), true));
}

}  // namespace
}  // namespace kv::test
