/*
 * Checks the program's GUI user interface once it is installed in place of the default: message
 * requests open the skinned message dialog, plain boxes become a QMessageBox, and the busy pointer
 * nests. Each test arms a WhenModalShown script before the call that blocks in the dialog's own
 * event loop; the script reads the window and then closes it.
 */
#include <QMessageBox>
#include <QTest>

#include "dialogs/GuiUserInterface.h"
#include "dialogs/SkinnedButton.h"
#include "dialogs/frmMsgBoxCV.h"
#include "dialogs_gui/DialogFixture.h"

namespace kv {
namespace {

class GuiUserInterfaceTest : public test::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        // Installed on each test, so that ShowMessage and Ui() below reach this gui.
        SetUserInterface(&gui);
    }
    GuiUserInterface gui;
};

TEST_F(GuiUserInterfaceTest, MessagesGoThroughTheMessageDialog) {
    QString title;
    test::WhenModalShown([&](QWidget* modal) {
        auto* dialog = qobject_cast<frmMsgBoxCV*>(modal);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        QTest::mouseClick(dialog->Command1(1), Qt::LeftButton);
    });
    // With style 4 the script clicks the second button, Command1(1), and ShowMessage returns 7.
    EXPECT_EQ(ShowMessage("Migration starten?", 4), 7);
    EXPECT_EQ(title, QString::fromUtf8("Kuvero - Steuererklärung"));
}

TEST_F(GuiUserInterfaceTest, PlainBoxShowsIconTitleAndLines) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    QString title;
    test::WhenModalShown([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        icon = box->icon();
        text = box->text();
        title = box->windowTitle();
        box->button(QMessageBox::Ok)->click();
    });
    // Each "\r" becomes a line break, and the empty line between the two breaks is kept, as the
    // expected text shows.
    Ui().presentPlainBox("Zeile 1\rZeile 2\r\rZeile 4", "Kuvero", PlainBoxIcon::Information);
    EXPECT_EQ(icon, QMessageBox::Information);
    EXPECT_EQ(text, "Zeile 1\nZeile 2\n\nZeile 4");
    EXPECT_EQ(title, "Kuvero");

    test::WhenModalShown([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        icon = box->icon();
        box->button(QMessageBox::Ok)->click();
    });
    Ui().presentPlainBox("Database not found", "Error", PlainBoxIcon::Error);
    // PlainBoxIcon::Error maps to QMessageBox::Critical.
    EXPECT_EQ(icon, QMessageBox::Critical);
}

TEST_F(GuiUserInterfaceTest, BusyPointerNestsAndIgnoresUnbalancedEnds) {
    {
        BusyPointer outer;
        {
            BusyPointer inner;
            ASSERT_NE(QApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    // Only the outer end restores the pointer, so the override stack is empty again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // An end without a start leaves another owner's pointer alone.
    QApplication::setOverrideCursor(Qt::CrossCursor);
    // Without a matching setBusy(true), this must not pop the cross pointer that was set just
    // above.
    gui.setBusy(false);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
    QApplication::restoreOverrideCursor();

    // Left busy when the interface goes away: the pointer is given back.
    {
        GuiUserInterface local;
        local.setBusy(true);
        // Busy twice and never ended: the destructor has to undo both.
        local.setBusy(true);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace kv
