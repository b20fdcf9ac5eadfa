/*
 * Shows the password dialog in its two modes over a login window and checks its texts, its layout
 * and what it writes back. show registers a handler with OnPassword2 and then runs the dialog
 * modally; the handler waits for activation before it types and clicks. In the new-password mode,
 * OK stores the entry, scrambled in full, in the login's strPass. In the confirmation mode, the
 * entry is compared with CurrentPassword, and Cancel copies the login's strPass back into it.
 * Leaving the box by Enter, Tab or a click on Cancel runs the OK action.
 */
#include <QLabel>
#include <QLineEdit>

#include "LoginFixture.h"
#include "dialogs/SkinnedButton.h"
#include "storage/PasswordScramble.h"

namespace kv::test {
namespace {

// The scrambled form that OK is expected to store for a typed password.
QString Scrambled(const char* password) {
    return ScramblePassword(QString::fromUtf8(password), ScrambleForm::Full, 147);
}

class Password2Test : public UserDatabaseTest {
  protected:
    // The handler has to be registered first, since ShowModal blocks until act closes the dialog.
    // A window that never becomes active is reported, but act still runs.
    void show(qint16 mode, std::function<void(Password2&)> act) {
        OnPassword2(mode, [act](Password2& dialog) {
            if (!QTest::qWaitForWindowActive(&dialog)) ADD_FAILURE() << "never active";
            act(dialog);
        });
        Password2 dialog(login);
        dialog.intBenutzer = mode;
        dialog.ShowModal();
    }

    // Parent of each dialog and holder of strPass, which the dialog both reads and writes.
    Anmeldung login;
};

TEST_F(Password2Test, BothModesLoadTheirTextsAndLayoutBelowTheLogin) {
    // Placed and shown so that the dialog's position can be checked against it.
    login.move(120, 80);
    login.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&login));
    struct Case {
        qint16 mode;
        const char* title;
        const char* caption;
    } cases[] = {
        {Password2::kNewPassword, "Neues Passwort", "Neues Passwort"},
        {Password2::kConfirmation, "Passwort bestätigen", "Passwort erneut eingeben"},
    };
    for (const Case& c : cases) {
        show(c.mode, [&](Password2& dialog) {
            EXPECT_EQ(dialog.windowTitle().toStdString(), T(c.title));
            EXPECT_EQ(dialog.Label1()->text().toStdString(), T(c.caption));
            EXPECT_EQ(dialog.Label2()->text().toStdString(), T("AchtungPasswort!"));
            EXPECT_EQ(dialog.cmdOkEnd(0)->text(), QStringLiteral("&OK"));
            EXPECT_EQ(dialog.cmdOkEnd(1)->text().toStdString(), T("btnAbbrechen"));
            // Twips of the design at 15 per pixel.
            EXPECT_EQ(dialog.Text1()->geometry(), QRect(8, 34, 104, 19));
            EXPECT_EQ(dialog.cmdOkEnd(0)->geometry(), QRect(44, 192, 95, 22));
            EXPECT_EQ(dialog.cmdOkEnd(1)->geometry(), QRect(212, 192, 95, 22));
            // The login at (120, 80) is 328 high; the dialog stands 212 below its top (the
            // family's height / 1.55), their left edges together.
            EXPECT_EQ(login.frameGeometry().topLeft(), QPoint(120, 80));
            EXPECT_EQ(login.frameGeometry().height(), 328);
            EXPECT_EQ(dialog.pos(), QPoint(120, 292));
            EXPECT_EQ(dialog.Text1()->echoMode(), QLineEdit::Password);
            // Nine characters typed and eight shown: the box keeps only eight of them.
            QTest::keyClicks(dialog.Text1(), QStringLiteral("123456789"));
            EXPECT_EQ(dialog.Text1()->displayText(), QStringLiteral("********"));
            // The focus arrives with the window's activation, which a slow run may deliver late.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return QApplication::focusWidget() == dialog.Text1();
            })) << QApplication::focusWidget();

            // No close box; closing from the title bar, Alt+F4 and Escape are refused.
            EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
            EXPECT_FALSE(dialog.close());
            QTest::keyClick(&dialog, Qt::Key_Escape);
            EXPECT_TRUE(dialog.isVisible());
            // Cancel closes the dialog so the next case can open.
            dialog.cmdOkEnd(1)->click();
        });
    }
}

TEST_F(Password2Test, NewPasswordModeHandsTheEntryOverScrambledInFull) {
    struct Case {
        const char* typed;
        bool ok;
        QString expected;
    } cases[] = {
        {"geheim1", true, Scrambled("geheim1")},
        {"", true, QString()},                      // the caller rejects it as too short
        {"geheim  ", true, Scrambled("geheim  ")},  // trailing spaces kept
        {"geheim1", false, QStringLiteral("vorher")},
    };
    // Every case starts from the same stored value, so a Cancel shows that nothing was written.
    for (const Case& c : cases) {
        login.strPass = QStringLiteral("vorher");
        show(Password2::kNewPassword, [&](Password2& dialog) {
            QTest::keyClicks(dialog.Text1(), QString::fromUtf8(c.typed));
            dialog.cmdOkEnd(c.ok ? 0 : 1)->click();
        });
        EXPECT_EQ(login.strPass, c.expected) << c.typed;
    }
    // No case brings up a message, not even the empty entry.
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Password2Test, ConfirmationAcceptsOnlyTheExpectedPassword) {
    // The expected password, and separately the login's older one that Cancel restores.
    CurrentPassword() = Scrambled("geheim1");
    login.strPass = Scrambled("alt123");
    show(Password2::kConfirmation, [](Password2& dialog) {
        dialog.Text1()->setText(QStringLiteral("geheim2"));
        dialog.cmdOkEnd(0)->click();
        // A wrong entry leaves the dialog open with the entry still in place and raises one
        // message.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.Text1()->text(), QStringLiteral("geheim2"));
        dialog.Text1()->setText(QStringLiteral("geheim1"));
        dialog.cmdOkEnd(0)->click();
    });
    EXPECT_EQ(messageTexts(), std::vector<std::string>{T("Falsches Passwort")});
    EXPECT_EQ(CurrentPassword(), Scrambled("geheim1"));

    // Cancel puts the old password back.
    show(Password2::kConfirmation, [](Password2& dialog) { dialog.cmdOkEnd(1)->click(); });
    EXPECT_EQ(CurrentPassword(), Scrambled("alt123"));
}

TEST_F(Password2Test, EnterAndTabLeaveTheBoxAndRunTheOkAction) {
    bool closedAtOnce = true;
    show(Password2::kNewPassword, [&](Password2& dialog) {
        QTest::keyClicks(dialog.Text1(), QStringLiteral("geheim1"));
        QTest::keyClick(dialog.Text1(), Qt::Key_Return);
        // The Tab is sent after this handler has returned.
        closedAtOnce = !dialog.isVisible();
    });
    // Return stored the entry, but the dialog was still open while the handler ran.
    EXPECT_FALSE(closedAtOnce);
    EXPECT_EQ(login.strPass, Scrambled("geheim1"));

    show(Password2::kNewPassword, [](Password2& dialog) {
        QTest::keyClicks(dialog.Text1(), QStringLiteral("geheim2"));
        QTest::keyClick(dialog.Text1(), Qt::Key_Tab);
        // Tab, by contrast, has closed the dialog before the handler goes on.
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(login.strPass, Scrambled("geheim2"));
}

// A click on Cancel first takes the focus from the password box, which runs the OK action.
TEST_F(Password2Test, CancelWhileTheBoxHasTheFocusRunsTheOkActionFirst) {
    show(Password2::kNewPassword, [](Password2& dialog) {
        QTest::keyClicks(dialog.Text1(), QStringLiteral("geheim1"));
        // The entry is stored even though Cancel was clicked.
        QTest::mouseClick(dialog.cmdOkEnd(1), Qt::LeftButton);
    });
    EXPECT_EQ(login.strPass, Scrambled("geheim1"));

    CurrentPassword() = Scrambled("geheim1");
    login.strPass = Scrambled("alt123");
    show(Password2::kConfirmation, [](Password2& dialog) {
        QTest::keyClicks(dialog.Text1(), QStringLiteral("falsch1"));
        QTest::mouseClick(dialog.cmdOkEnd(1), Qt::LeftButton);
    });
    // The wrong entry is reported once, and Cancel then restores the login's password.
    EXPECT_EQ(messageTexts(), std::vector<std::string>{T("Falsches Passwort")});
    EXPECT_EQ(CurrentPassword(), Scrambled("alt123"));
}

}  // namespace
}  // namespace kv::test
