/*
 * Drives the selection window by keyboard alone and checks the focus, the pictures, the model's
 * hover and selection, and the accessible texts and roles. The fixture's helpers set up the
 * installation and read the pictures: `open` builds the window on the fixed date, and `program`
 * makes a canton installed. The fixture below adds the keyboard helpers: `openActive` makes the
 * window active, `press` sends keys to whichever widget has the focus, and `hoveredSlots` counts
 * the hover pictures. Several tests open the window twice or in a loop, so they reset the window
 * and put the app state back between runs.
 */
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>

#include "selection_gui/SelectionWindowFixture.h"

namespace kv {
namespace {

// Slot indexes follow the order of kCodes: AG is 0, AI 1, AR 2 and ZG 24. FL is 26, one past the
// last code, so kCodes.value(26, "FL") falls back to "FL".
constexpr int kAG = 0;
constexpr int kAI = 1;
constexpr int kAR = 2;
constexpr int kZG = 24;
constexpr int kFL = 26;

class KeyboardAccessTest : public SelectionWindowTest {
  protected:
    // The window must be active before any key is sent, because press asserts that some widget
    // holds the focus.
    void openActive(const QString& lastYear = "2010") {
        open(lastYear);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // Keys go where a real keyboard sends them: to the widget holding the focus.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        // A failed ASSERT here returns only from this helper, so the calling test goes on; any
        // check that follows then fails on the wrong focus.
        ASSERT_NE(nullptr, focus);
        QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
    }
    QWidget* focus() const { return QApplication::focusWidget(); }
    // Counts the 27 slots (26 cantons and FL) whose picture is a hover one: HC for an installed
    // program or HGD for a downloadable one. A count of 1 means the keyboard hover has not left a
    // second highlighted slot behind.
    int hoveredSlots() const {
        int count = 0;
        for (int slot = 0; slot < 27; ++slot) {
            const QString name = picture(slot);
            count += name.endsWith("HC.gif") || name.endsWith("HGD.gif") ? 1 : 0;
        }
        return count;
    }
};

TEST_F(KeyboardAccessTest, TabStepsThroughTheGroupsAndComesBackToTheirLastMember) {
    openActive("2024");
    // The keyboard starts on the selected year, without changing the opening look.
    EXPECT_EQ(window->JahrImage(2), focus());
    // Row 0 is the newest year and row 2 the selected 2024. Row 0 keeps its white picture because
    // focusing row 2 sets no hover.
    EXPECT_EQ("navi_white_doc.gif", row(0));
    EXPECT_EQ(-1, window->model().hoverJahrID);
    EXPECT_FALSE(window->JahrImage(2)->focusCueShown());

    const std::vector<QWidget*> order{
        window->KTImage(kAG),  // every slot is downloadable: the first one
        window->cmboSprache(),
        window->FooterImage(frmAuswahlKanton::Homepage),  // no remote-maintenance program
        window->FooterImage(frmAuswahlKanton::Download),
        window->FooterImage(frmAuswahlKanton::Exit),  // the import entry is hidden
        window->JahrImage(2),
    };
    // From the selected year row, each Tab moves one group on, and the last Tab wraps back to that
    // row.
    for (QWidget* expected : order) {
        press(Qt::Key_Tab);
        EXPECT_EQ(expected, focus()) << expected->objectName().toStdString();
    }
    // Backtab from the year row wraps to the last footer entry.
    press(Qt::Key_Backtab);
    EXPECT_EQ(window->FooterImage(frmAuswahlKanton::Exit), focus());
    // Tab returns to row 2, and Down moves to row 3. Tab then enters the grid at AG and Right
    // moves to AI, so each group now has a new last member.
    press(Qt::Key_Tab);
    press(Qt::Key_Down);
    press(Qt::Key_Tab);
    press(Qt::Key_Right);
    press(Qt::Key_Tab);
    EXPECT_EQ(window->cmboSprache(), focus());
    // Shift+Tab counts as Backtab and re-enters the grid on AI, the slot last focused, not on the
    // first slot.
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(window->KTImage(kAI), focus());
    press(Qt::Key_Backtab);
    // Backing out of the grid lands on row 3, the year row last focused, not on the selected row
    // 2.
    EXPECT_EQ(window->JahrImage(3), focus());
}

TEST_F(KeyboardAccessTest, ArrowsMoveInTheGridSkippingUnavailableSlots) {
    // With this mode, only the six programs written on the next line are reachable; every other
    // slot is skipped by the arrows.
    App().WebUpdateMode = -1;  // only installed cantons are enabled
    for (const char* code : {"AG", "AR", "BE", "ZG", "ZH", "FL"}) program("N", code, 2010);
    openActive();
    press(Qt::Key_Tab);
    ASSERT_EQ(window->KTImage(kAG), focus());
    EXPECT_EQ("AGHC.gif", picture(kAG));
    EXPECT_EQ(kAG, window->model().hoverKT);
    struct Step {
        int key;
        int slot;
    };
    // Down from AG passes GE, OW and UR (not installed) to Liechtenstein below them; nothing
    // lies below ZH at the end of the last row.
    const std::vector<Step> steps{
        {Qt::Key_Down, kFL},  {Qt::Key_Up, kAG},    {Qt::Key_Left, kAG},
        {Qt::Key_Right, kAR}, {Qt::Key_Right, kBE}, {Qt::Key_Down, kZG},
        {Qt::Key_Right, kZH}, {Qt::Key_Down, kZH},  {Qt::Key_Left, kZG},
    };
    // Left at AG and Down at ZH have no slot to move to, so the focus and hover stay where they
    // are. Right from AR passes BE's unavailable neighbours the same way Down from AG reaches FL.
    for (const Step& step : steps) {
        const int before = window->model().hoverKT;
        press(step.key);
        SCOPED_TRACE(testing::Message() << "key " << step.key);
        ASSERT_EQ(window->KTImage(step.slot), focus()) << "from slot " << before;
        EXPECT_EQ(kCodes.value(step.slot, "FL") + "HC.gif", picture(step.slot));
        EXPECT_EQ(step.slot, window->model().hoverKT);
        EXPECT_EQ(1, hoveredSlots());
    }
    // The loop ends on ZG, so ZH has gone back to its normal picture.
    EXPECT_EQ("ZHNC.gif", picture(kZH));
    // Leaving the grid draws the focused slot normal, as the background does; coming back
    // lands on the slot last focused.
    press(Qt::Key_Tab);
    // Leaving the grid clears hoverKT to -1 and draws ZG normal, yet the grid still remembers ZG
    // as its last member for the Backtab that follows.
    EXPECT_EQ("ZGNC.gif", picture(kZG));
    EXPECT_EQ(-1, window->model().hoverKT);
    press(Qt::Key_Backtab);
    EXPECT_EQ(window->KTImage(kZG), focus());
    EXPECT_EQ("ZGHC.gif", picture(kZG));
    // The pointer takes over the hover as before, and the focus stays where it was.
    // (Two points: a move onto the pointer's last place reports nothing.)
    QTest::mouseMove(window->KTImage(kZH), QPoint(3, 3));
    // Two distinct points inside ZH make sure a move event reaches the slot.
    QTest::mouseMove(window->KTImage(kZH), QPoint(7, 9));
    EXPECT_EQ("ZHHC.gif", picture(kZH));
    EXPECT_EQ("ZGNC.gif", picture(kZG));
    EXPECT_EQ(window->KTImage(kZG), focus());
    // ZG keeps the focus but lost its hover picture to the pointer, so the frame is drawn instead.
    EXPECT_TRUE(window->KTImage(kZG)->focusCueShown());  // its picture no longer shows it
}

TEST_F(KeyboardAccessTest, YearRowsMoveWithinAndBetweenTheTwoLists) {
    App().LastYear = "2009";
    // The date is 2 May 2011 with last year 2009. Row 0 is 2011, row 1 is 2010 and row 2 is 2009,
    // the selected one.
    window = std::make_unique<frmAuswahlKanton>(nullptr, [] { return QDate(2011, 5, 2); });
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_EQ(window->JahrImage(2), focus());  // 2011, 2010, 2009
    // Ten years down to 2002 fill rows 0 to 9, so row 10 of the first list has no year.
    ASSERT_FALSE(window->JahrImage(10)->isVisible());
    struct Step {
        int key;
        int row;
        const char* picture;
    };
    // Rows 0 to 10 form the first list, and the second list starts at row 11. Up at row 0 and
    // Right at row 11 stay put, and Left from 11 returns to row 0. The focused row shows grey,
    // except the selected row 2, which keeps blue.
    const std::vector<Step> steps{
        {Qt::Key_Up, 1, "navi_grey_doc.gif"},     {Qt::Key_Up, 0, "navi_grey_doc.gif"},
        {Qt::Key_Up, 0, "navi_grey_doc.gif"},     {Qt::Key_Right, 11, "navi_grey_doc.gif"},
        {Qt::Key_Right, 11, "navi_grey_doc.gif"}, {Qt::Key_Left, 0, "navi_grey_doc.gif"},
        {Qt::Key_Down, 1, "navi_grey_doc.gif"},   {Qt::Key_Down, 2, "navi_blue_doc.gif"},
    };
    for (const Step& step : steps) {
        press(step.key);
        SCOPED_TRACE(testing::Message() << "key " << step.key << " to row " << step.row);
        ASSERT_EQ(window->JahrImage(step.row), focus());
        EXPECT_EQ(step.picture, row(step.row));
    }
    // The selected row keeps its picture: a frame shows the focus, and the row above is normal.
    EXPECT_EQ("navi_white_doc.gif", row(1));
    EXPECT_TRUE(window->JahrImage(2)->focusCueShown());
    // From row 2, seven Downs reach row 9 and the eighth stays there, since row 10 is hidden.
    for (int i = 0; i < 8; ++i) press(Qt::Key_Down);
    EXPECT_EQ(window->JahrImage(9), focus());  // 2002 is the last year; row 10 is hidden
    press(Qt::Key_Right);
    // Right keeps the position in the list: row 9 plus 11 gives row 20, the same year in the
    // second list.
    EXPECT_EQ(window->JahrImage(20), focus());
    EXPECT_FALSE(window->JahrImage(20)->focusCueShown());  // its grey picture shows the focus
}

TEST_F(KeyboardAccessTest, SpaceOrEnterOnAYearRowPicksTheYear) {
    for (const int key : {Qt::Key_Space, Qt::Key_Return}) {
        SCOPED_TRACE(testing::Message() << "key " << key);
        // Writes TAXJZH26.exe, a juristic program for tax year 2025.
        program("J", "ZH", 2025);
        openActive("2024");
        // Row 2 holds 2024 for natural persons; the same year in the second list is row 2 + 11 =
        // 13, and Up then reaches 2025 in row 12.
        press(Qt::Key_Right);  // row 13, 2024 for juristic persons
        press(Qt::Key_Up);
        ASSERT_EQ(window->JahrImage(12), focus());
        press(key);
        EXPECT_EQ("J", App().CurrentMode);
        EXPECT_EQ("2025", App().LastYear);
        // The chosen year is also written to the user's registry under Jahr_J, the mode's own
        // value.
        EXPECT_EQ("2025", RegReadText(RegRoot::CurrentUser, kProductKey, "Jahr_J", "-"));
        EXPECT_EQ(12, window->model().selectJahrID);
        EXPECT_EQ("navi_blue_doc.gif", row(12));
        EXPECT_EQ("navi_white_doc.gif", row(2));
        EXPECT_FALSE(window->Abdeckung()->isVisible());
        EXPECT_EQ("ZHNC.gif", picture(kZH));
        EXPECT_TRUE(window->findChild<QLabel*>("LabelTitel")
                        ->text()
                        .endsWith(QString::fromUtf8("2025 für juristische Personen")));
        EXPECT_EQ(window->JahrImage(12), focus());
        EXPECT_TRUE(window->JahrImage(12)->focusCueShown());
        // The next run opens a new window, so the mode must be set back to N before it starts.
        window.reset();
        App().CurrentMode = "N";
    }
}

// What the launch saw and did, to hold the keyboard's launch against the pointer's.
struct LaunchTrace {
    // The fields are compared one by one, so a failure names the part that differs.
    QString lastCanton, lastYear;
    QStringList messages;
    // Whether the window was still visible once the launch returned.
    bool windowOpen = true;
    bool operator==(const LaunchTrace&) const = default;
};

TEST_F(KeyboardAccessTest, EnterOrSpaceOnASlotDoesWhatTheReleaseDoes) {
    struct Case {
        const char* name;
        bool installed;
        int key;
    };
    for (const Case& c : {Case{"installed, Enter", true, Qt::Key_Return},
                          Case{"installed, Space", true, Qt::Key_Space},
                          Case{"downloadable, Enter", false, Qt::Key_Enter}}) {
        SCOPED_TRACE(c.name);
        // The downloadable case writes no program, so AR stays downloadable.
        if (c.installed) program("N", "AR", 2010);
        const auto trace = [this] {
            QStringList shown;
            for (const auto& message : ui.messages) shown << message.text;
            for (const auto& box : ui.plainBoxes) shown << box.text;
            // Clearing the recorded dialogs lets the keyboard run capture only its own messages.
            ui.messages.clear();
            ui.plainBoxes.clear();
            return LaunchTrace{App().LastCanton, App().LastYear, shown, window->isVisible()};
        };
        openActive();
        QTest::mouseClick(window->KTImage(kAR), Qt::LeftButton, {}, QPoint(10, 10));
        const LaunchTrace byPointer = trace();
        window.reset();
        // Restores the state from before the click so that both launches start alike.
        App().LastCanton.clear();
        App().LastYear = "2010";

        openActive();
        // Tab enters the grid at AG, since every slot is enabled; two Rights pass AI and reach AR.
        press(Qt::Key_Tab);
        press(Qt::Key_Right);
        press(Qt::Key_Right);
        ASSERT_EQ(window->KTImage(kAR), focus());
        press(c.key);
        const LaunchTrace byKeyboard = trace();
        EXPECT_EQ("AR", byKeyboard.lastCanton);
        EXPECT_EQ("2010", byKeyboard.lastYear);
        EXPECT_EQ(byPointer.lastCanton, byKeyboard.lastCanton);
        EXPECT_EQ(byPointer.lastYear, byKeyboard.lastYear);
        EXPECT_EQ(byPointer.messages, byKeyboard.messages);
        EXPECT_EQ(byPointer.windowOpen, byKeyboard.windowOpen);
        // After the launch the slot still shows the keyboard hover: HC for installed, HGD for
        // downloadable.
        EXPECT_EQ(c.installed ? "ARHC.gif" : "ARHGD.gif", picture(kAR));
        window.reset();
        // Deletes the program written for the installed cases: (2010 + 1) % 100 gives
        // TAXNAR11.exe.
        QFile::remove(path("inst/PGMS/TAXNAR11.exe"));
        App().LastCanton.clear();
    }
}

TEST_F(KeyboardAccessTest, FocusFrameOnlyWhereThePictureDoesNotShowTheFocus) {
    // Without its downloadable hover picture, AG falls back to AGNG.gif, which cannot show the
    // focus.
    QFile::remove(path("inst/TaxBmps/AGHGD.gif"));
    openActive();
    press(Qt::Key_Tab);
    EXPECT_EQ("AGNG.gif", picture(kAG));
    EXPECT_TRUE(window->KTImage(kAG)->focusCueShown());
    press(Qt::Key_Right);
    EXPECT_EQ("AIHGD.gif", picture(kAI));
    // Moving away from AG also drops AG's frame.
    EXPECT_FALSE(window->KTImage(kAI)->focusCueShown());
    EXPECT_FALSE(window->KTImage(kAG)->focusCueShown());
    // A click changes no focus; the pointer keeps its own hover and release.
    QTest::mouseClick(window->JahrImage(4), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(window->KTImage(kAI), focus());
    // The click changes the selected year while the grid slot keeps the focus.
    EXPECT_EQ(4, window->model().selectJahrID);
}

TEST_F(KeyboardAccessTest, FooterEntriesHighlightOnFocusAndRunTheirClick) {
    openActive();
    QLabel* exit = window->FooterLabel(frmAuswahlKanton::Exit);
    // From the selected year row, five Tabs pass AG, the language box, Homepage and Download, and
    // land on Exit.
    for (int i = 0; i < 5; ++i) press(Qt::Key_Tab);
    ASSERT_EQ(window->FooterImage(frmAuswahlKanton::Exit), focus());
    // The footer's label is underlined while its picture holds the focus and loses the underline
    // when the focus leaves.
    EXPECT_TRUE(exit->font().underline());
    EXPECT_TRUE(window->FooterImage(frmAuswahlKanton::Exit)->focusCueShown());
    press(Qt::Key_Backtab);
    EXPECT_FALSE(exit->font().underline());
    press(Qt::Key_Tab);
    App().LastCanton = "ZH";
    press(Qt::Key_Space);
    EXPECT_FALSE(window->isVisible());
    // Running Exit this way hides the window and clears both the last canton and the last year.
    EXPECT_EQ("", App().LastCanton);
    EXPECT_EQ("", App().LastYear);
}

QString AccessibleText(QWidget* control, QAccessible::Text which) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    return accessible != nullptr ? accessible->text(which) : QStringLiteral("<none>");
}

TEST_F(KeyboardAccessTest, AccessibleNamesAndDescriptionsFollowTheLanguage) {
    program("N", "ZH", 2010);
    openActive();
    struct Expected {
        QString year0, year11, year11Description, zurichName, exitName, exitDescription;
    };
    const auto check = [&](const Expected& e) {
        EXPECT_EQ(e.year0, AccessibleText(window->JahrImage(0), QAccessible::Name));
        EXPECT_EQ(e.year11, AccessibleText(window->JahrImage(11), QAccessible::Name));
        EXPECT_EQ(e.year11Description,
                  AccessibleText(window->JahrImage(11), QAccessible::Description));
        EXPECT_EQ(e.zurichName, AccessibleText(window->KTImage(kZH), QAccessible::Name));
        // The slot's accessible description is taken from its tooltip, in both languages.
        EXPECT_EQ(window->KTImage(kZH)->toolTip(),
                  AccessibleText(window->KTImage(kZH), QAccessible::Description));
        EXPECT_EQ(e.exitName,
                  AccessibleText(window->FooterImage(frmAuswahlKanton::Exit), QAccessible::Name));
        EXPECT_EQ(e.exitDescription, AccessibleText(window->FooterImage(frmAuswahlKanton::Exit),
                                                    QAccessible::Description));
    };
    {
        SCOPED_TRACE("German");
        check({QString::fromUtf8("Steuerjahr 2026, Natürliche Personen"),
               "Steuerjahr 2026, Juristische Personen",
               QString::fromUtf8("Steuererklärung 2026 für juristische Personen"),
               QString::fromUtf8("Zürich"), "Abbrechen", "Beendet das Programm"});
        EXPECT_EQ(QString::fromUtf8("Kuvero Zürich 2010 für natürliche Personen ausführen"),
                  AccessibleText(window->KTImage(kZH), QAccessible::Description));
        EXPECT_EQ("Kuvero Bern 2010 für natürliche Personen herunterladen und installieren",
                  AccessibleText(window->KTImage(kBE), QAccessible::Description));
        EXPECT_EQ("Homepage", AccessibleText(window->FooterImage(frmAuswahlKanton::Homepage),
                                             QAccessible::Name));
    }
    // Down in the language box moves to the next entry, French, whose id is 2.
    QTest::keyClick(window->cmboSprache(), Qt::Key_Down);
    ASSERT_EQ(2, App().CurrentLanguage);
    {
        SCOPED_TRACE("French");
        check({QString::fromUtf8("Période fiscale 2026, Personnes physiques"),
               QString::fromUtf8("Période fiscale 2026, Personnes morales"),
               QString::fromUtf8("Déclaration d'mpôt 2026 pour personnes morales"), "Zurich",
               "Annuler", "Quitte le programme"});
        // As the tooltip, the slot's full description comes back with its next drawing.
        EXPECT_EQ("Zurich", AccessibleText(window->KTImage(kZH), QAccessible::Description));
        // Redrawing ZH rebuilds its tooltip in the new language, which gives the full French
        // description.
        window->RenderCanton(kZH, PointerState::Normal);
        EXPECT_EQ("Lancer Kuvero Zurich 2010 pour personnes physiques",
                  AccessibleText(window->KTImage(kZH), QAccessible::Description));
    }
}

// Screen readers see the rows as a choice with the selected year checked, and slots and footer
// entries as buttons whose press action goes the keyboard's way.
TEST_F(KeyboardAccessTest, ScreenReadersSeeChoicesAndPressableButtons) {
    program("N", "ZH", 2010);
    openActive("2024");
    const auto accessible = [](QWidget* control) {
        return QAccessible::queryAccessibleInterface(control);
    };
    ASSERT_NE(nullptr, accessible(window->JahrImage(2)));
    // Year rows take the radio-button role, and only the selected row reports checked.
    EXPECT_EQ(QAccessible::RadioButton, accessible(window->JahrImage(2))->role());
    EXPECT_TRUE(accessible(window->JahrImage(2))->state().checked);
    EXPECT_FALSE(accessible(window->JahrImage(16))->state().checked);
    QAccessibleActionInterface* row16 = accessible(window->JahrImage(16))->actionInterface();
    ASSERT_NE(nullptr, row16);
    row16->doAction(QAccessibleActionInterface::pressAction());
    // Processes the events that are waiting, so the work of the press action is done before the
    // checks.
    QTest::qWait(0);
    EXPECT_EQ(16, window->model().selectJahrID);
    EXPECT_EQ("J", App().CurrentMode);
    EXPECT_EQ("2021", App().LastYear);  // rows 11.. hold 2026 downwards for juristic persons
    EXPECT_TRUE(accessible(window->JahrImage(16))->state().checked);
    EXPECT_FALSE(accessible(window->JahrImage(2))->state().checked);

    // With 2026 in row 0, row 5 is 2021 for natural persons. Only a 2010 ZH program exists, so ZH
    // can only be downloaded for 2021.
    window->JahrImage(5)->setFocus();  // natural persons, 2021: ZH is downloadable only
    QTest::keyClick(window->JahrImage(5), Qt::Key_Space);
    ASSERT_EQ("N", App().CurrentMode);
    for (QWidget* button : {static_cast<QWidget*>(window->KTImage(kZH)),
                            static_cast<QWidget*>(window->FooterImage(frmAuswahlKanton::Exit))})
        EXPECT_EQ(QAccessible::Button, accessible(button)->role());
    QAccessibleActionInterface* zurich = accessible(window->KTImage(kZH))->actionInterface();
    ASSERT_TRUE(zurich->actionNames().contains(QAccessibleActionInterface::pressAction()));
    zurich->doAction(QAccessibleActionInterface::pressAction());
    QTest::qWait(0);
    // The press action launches with the selected year, just as Enter on the slot would.
    EXPECT_EQ("ZH", App().LastCanton);
    EXPECT_EQ("2021", App().LastYear);
}

}  // namespace
}  // namespace kv
