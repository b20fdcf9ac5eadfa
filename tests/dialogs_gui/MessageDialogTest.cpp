/*
 * Drives the shared message dialog through ShowMessageDialog and checks what it shows and what it
 * returns. Each case registers a handler with test::WhenModalShown before making the blocking
 * call. That handler runs while the dialog is open: it records a Seen snapshot through Inspect,
 * runs any extra checks, may tick the box, and clicks a button found by ButtonNamed, which closes
 * the dialog so the call returns the answer. Layout checks go through Px, which turns twips of the
 * design into pixels. A few cases test the style decoding, the fixed captions, and a dialog filled
 * in field by field without a style.
 */
#include <QCheckBox>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "dialogs/MessageLabel.h"
#include "dialogs/SkinnedButton.h"
#include "dialogs/frmMsgBoxCV.h"
#include "dialogs/modMsgBoxCV.h"
#include "dialogs_gui/DialogFixture.h"

namespace kv {
namespace {

// Rounds twips to the nearest pixel at 15 twips per pixel; adding 7 rounds up from 8/15 on, and
// with an odd divisor there is no tie. Px(360) is 367 / 15 = 24 and Px(120) is 127 / 15 = 8.
constexpr int Px(int twips) {
    return (twips + 7) / 15;
}

// What the dialog showed, gathered while it was open.
struct Seen {
    QString title;
    QStringList captions;  // of the shown buttons, in row order
    int picture = 0;       // the visible picture, 0 none
    bool checkBox = false;
    QString checkBoxCaption;
    QString focus;  // object name of the widget with the focus
    QRect geometry;
};

// Reads the state while the dialog is open. The buttons of the four places that are not hidden are
// sorted by x, so the captions come in the order seen on screen rather than place order. Of the
// pictures 1 to 7, the highest visible index wins. The focus is asked of the application, so it
// stays empty when no widget has it.
Seen Inspect(frmMsgBoxCV& dialog) {
    Seen seen;
    seen.title = dialog.windowTitle();
    QList<SkinnedButton*> shown;
    for (int place = 0; place < 4; ++place)
        if (!dialog.Command1(place)->isHidden()) shown << dialog.Command1(place);
    std::sort(shown.begin(), shown.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    for (SkinnedButton* button : shown) seen.captions << button->text();
    for (int index = 1; index <= 7; ++index)
        if (!dialog.Picture1(index)->isHidden()) seen.picture = index;
    seen.checkBox = !dialog.Checkbox1()->isHidden();
    seen.checkBoxCaption = dialog.Checkbox1()->text();
    if (QWidget* focus = QApplication::focusWidget()) seen.focus = focus->objectName();
    seen.geometry = dialog.geometry();
    return seen;
}

// The shown button whose caption is given, or the first when the caption is empty.
SkinnedButton* ButtonNamed(frmMsgBoxCV& dialog, const QString& caption) {
    // Looks through the four places in order and skips hidden buttons; it gives nullptr when no
    // shown button has the caption, which Run turns into a failed assertion.
    for (int place = 0; place < 4; ++place) {
        SkinnedButton* button = dialog.Command1(place);
        if (!button->isHidden() && (caption.isEmpty() || button->text() == caption)) return button;
    }
    return nullptr;
}

// A test may call Run several times; seen then holds the dialog of the last call only.
class MessageDialogTest : public test::DialogTest {
  protected:
    // Shows the message; while it is open, inspects it, optionally ticks the box, and clicks.
    int Run(const QString& text, int style, const QString& title, const QString& click,
            bool tick = false, const std::function<void(frmMsgBoxCV&)>& more = {}) {
        // The handler must be in place before ShowMessageDialog, which blocks until a click closes
        // the dialog. Inspect runs before the extra checks and the tick, so seen holds the dialog
        // as it opened. A failed ASSERT here only leaves this handler.
        test::WhenModalShown([&](QWidget* modal) {
            auto* dialog = qobject_cast<frmMsgBoxCV*>(modal);
            ASSERT_NE(dialog, nullptr);
            seen = Inspect(*dialog);
            if (more) more(*dialog);
            if (tick) dialog->Checkbox1()->setChecked(true);
            SkinnedButton* button = ButtonNamed(*dialog, click);
            ASSERT_NE(button, nullptr) << qPrintable(click);
            QTest::mouseClick(button, Qt::LeftButton);
        });
        return ShowMessageDialog(text, style, title);
    }
    Seen seen;
};

// One style with its shown captions in row order, the visible picture index, whether the box
// shows, the caption to click, whether to tick the box first, and the expected answer.
struct StyleCase {
    int style;
    QStringList captions;
    int picture;
    bool checkBox;
    const char* click;
    bool tick;
    int result;
};

// Runs the single parameterised test once for each StyleCase below.
class MessageStyleTest : public MessageDialogTest,
                         public ::testing::WithParamInterface<StyleCase> {};

TEST_P(MessageStyleTest, ShowsButtonsPictureAndBoxAndAnswersTheClick) {
    const StyleCase& c = GetParam();
    const int result = Run("Nachricht", c.style, "Titel", QString::fromUtf8(c.click), c.tick);
    EXPECT_EQ(seen.captions, c.captions);
    EXPECT_EQ(seen.picture, c.picture);
    EXPECT_EQ(seen.checkBox, c.checkBox);
    EXPECT_EQ(result, c.result);
    // The shared dialog still holds the same answer after it has closed.
    EXPECT_EQ(MessageDialog().Geklickt(), c.result);
}

const QStringList kOk{"&OK"};
const QStringList kYesNo{"&Ja", "&Nein"};

// Answers in the table are OK 1, Abbrechen 2, Abbruch 3, Wiederholen 4, Ignorieren 5, Ja 6, Nein
// 7, Ja alle 8, Nein alle 9 and Bericht senden 10. A ticked box adds 16, so Ja with the box gives
// 22 and Abbruch gives 19. Styles are sums of parts: 1060 is 1024 for the box, 32 for picture 2
// and 4 for the Ja/Nein set.
INSTANTIATE_TEST_SUITE_P(
    Styles, MessageStyleTest,
    ::testing::Values(
        // The styles the program passes.
        StyleCase{0, kOk, 0, false, "&OK", false, 1},
        StyleCase{4, kYesNo, 0, false, "&Ja", false, 6},
        StyleCase{4, kYesNo, 0, false, "&Nein", false, 7},
        StyleCase{16, kOk, 1, false, "&OK", false, 1},
        StyleCase{64, kOk, 4, false, "&OK", false, 1},
        StyleCase{65, {"&OK", "&Abbrechen"}, 4, false, "&OK", false, 1},
        StyleCase{65, {"&OK", "&Abbrechen"}, 4, false, "&Abbrechen", false, 2},
        StyleCase{1060, kYesNo, 2, true, "&Ja", false, 6},
        StyleCase{1060, kYesNo, 2, true, "&Ja", true, 22},
        StyleCase{1060, kYesNo, 2, true, "&Nein", true, 23},
        // Every other set and picture.
        StyleCase{
            2 + 48, {"A&bbruch", "&Wiederholen", "&Ignorieren"}, 3, false, "&Ignorieren", false, 5},
        StyleCase{3 + 80, {"&Ja", "&Nein", "&Abbrechen"}, 5, false, "&Abbrechen", false, 2},
        StyleCase{5 + 96, {"&Wiederholen", "&Abbrechen"}, 6, false, "&Wiederholen", false, 4},
        StyleCase{6 + 112, {"&Ja", "Ja, &alle", "&Nein"}, 7, false, "Ja, &alle", false, 8},
        StyleCase{
            7, {"&Ja", "Ja, &alle", "&Nein", "Nein, a&lle"}, 0, false, "Nein, a&lle", false, 9},
        StyleCase{8, {"&OK", "&Bericht senden"}, 0, false, "&Bericht senden", false, 10},
        StyleCase{9 + 1024,
                  {"A&bbruch", "&Wiederholen", "&Ignorieren", "&Bericht senden"},
                  0,
                  true,
                  "A&bbruch",
                  true,
                  19},
        // A button part that selects no set still gives a button to close with.
        StyleCase{10, kOk, 0, false, "&OK", false, 1},
        StyleCase{15 + 32, kOk, 2, false, "&OK", false, 1},
        StyleCase{-1, kOk, 0, false, "&OK", false, 1}));

// Worked splits: 1024 + 768 + 112 + 9 gives the box, default place 3, picture 7 and set 9; 512 +
// 64 + 1 gives no box, place 2, picture 4 and set 1; 13 alone is only a set number.
TEST(MessageStyle, SplitsInTheOrderOfItsParts) {
    const struct {
        int style;
        bool box;
        int defaultSelect, picture, set;
    } cases[] = {{0, false, 0, 0, 0},
                 {1060, true, 0, 2, 4},
                 {768 + 3, false, 3, 0, 3},
                 {512 + 64 + 1, false, 2, 4, 1},
                 {1024 + 768 + 112 + 9, true, 3, 7, 9},
                 {2048, true, 3, 7, 144},
                 {13, false, 0, 0, 13}};
    for (const auto& c : cases) {
        const MessageStyleParts parts = DecodeMessageStyle(c.style);
        EXPECT_EQ(parts.dontShowAgainBox, c.box) << c.style;
        EXPECT_EQ(parts.defaultSelect, c.defaultSelect) << c.style;
        EXPECT_EQ(parts.picture, c.picture) << c.style;
        EXPECT_EQ(parts.buttonSet, c.set) << c.style;
    }
}

// With no title, the language's selection window title is used, and the captions follow the
// language as well.
TEST_F(MessageDialogTest, EmptyTitleIsTheSelectionWindowTitleOfTheLanguage) {
    Run("Nachricht", 0, QString(), "&OK");
    EXPECT_EQ(seen.title, QString::fromUtf8("Kuvero - Steuererklärung"));

    // Language 2 gives the French texts; language 3 below gives the Italian ones.
    App().CurrentLanguage = 2;
    Run("Message", 4, QString(), "&Oui");
    EXPECT_EQ(seen.title, QString::fromUtf8("Kuvero - Déclaration d'impôt"));
    EXPECT_EQ(seen.captions, (QStringList{"&Oui", "&Non"}));

    App().CurrentLanguage = 3;
    Run("Messaggio", 0, QString(), "&OK");
    EXPECT_EQ(seen.title, "Kuvero - Dichiarazione d'imposta");

    // A title that is given is used as it stands, whatever the language.
    Run("Messaggio", 0, "Webupdate", "&OK");
    EXPECT_EQ(seen.title, "Webupdate");
}

TEST_F(MessageDialogTest, EmptyTitleFollowsTheLiveSelectionWindow) {
    // A live widget with this object name supplies the title in place of the catalogue's. It lives
    // only in this function's frame.
    QWidget selection;
    selection.setObjectName("frmAuswahlKanton");
    selection.setWindowTitle("Kuvero - eigener Titel");
    Run("Nachricht", 0, QString(), "&OK");
    EXPECT_EQ(seen.title, "Kuvero - eigener Titel");
}

// 207 = 12 + 96 + 87 + 12: the row runs from 12 to 195 and leaves the same 12 pixels on the right,
// which is what centres it.
TEST_F(MessageDialogTest, ShortMessageGivesButtonRowWidthAndCentredRow) {
    // The family's dialog in pixels: two 87 x 22 buttons 96 apart, a window 207 wide with the row
    // 12 from its left edge.
    Run("Kurz", 4, "Titel", "&Ja", false, [&](frmMsgBoxCV& dialog) {
        EXPECT_EQ(dialog.Command1(0)->size(), QSize(87, 22));
        EXPECT_EQ(dialog.Command1(0)->x(), 12);
        EXPECT_EQ(dialog.Command1(1)->x(), 108);
    });
    EXPECT_EQ(seen.geometry.width(), 207);
    // Centred on the screen.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_NEAR(seen.geometry.center().x(), screen.center().x(), 2);
}

TEST_F(MessageDialogTest, LongMessageWrapsAtHalfTheScreenWidth) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Half the screen width, rounded through twips: a 1920 pixel screen gives (28800 + 1) / 2 =
    // 14400 twips, and Px(14400) = 960.
    const int half = Px((screen.width() * 15 + 1) / 2);
    const QString longText = QStringLiteral("Ein recht langer Satz der Meldung. ").repeated(20);
    // Height of a one-line label, used as the yardstick for the wrapped ones.
    int oneLine = 0;
    Run("Kurz", 0, "Titel", "&OK", false,
        [&](frmMsgBoxCV& dialog) { oneLine = dialog.Label1()->height(); });
    Run(longText, 0, "Titel", "&OK", false, [&](frmMsgBoxCV& dialog) {
        EXPECT_TRUE(dialog.Label1()->wordWrap());
        EXPECT_EQ(dialog.Label1()->width(), half);
        EXPECT_GT(dialog.Label1()->height(), 3 * oneLine);
        EXPECT_GT(dialog.Command1(0)->y(), dialog.Label1()->geometry().bottom());
    });
    // The window is the wrapped label's width plus Px(360) = 24 pixels.
    EXPECT_EQ(seen.geometry.width(), half + Px(360));

    // A word longer than the width breaks too, so nothing runs past the window's edge.
    Run(QString(400, u'W'), 0, "Titel", "&OK", false, [&](frmMsgBoxCV& dialog) {
        EXPECT_EQ(dialog.Label1()->width(), half);
        EXPECT_GT(dialog.Label1()->height(), oneLine);
    });
}

TEST_F(MessageDialogTest, LineBreaksOfAnyKindMakeLines) {
    int one = 0;
    Run("Eins", 0, "Titel", "&OK", false,
        [&](frmMsgBoxCV& dialog) { one = dialog.Label1()->height(); });
    // CR LF, lone CR and lone LF each break once, and the empty line between Zwei and Vier counts
    // too, so every text makes four single-line heights.
    for (const QString& text :
         {QStringLiteral("Eins\r\nZwei\r\n\r\nVier"), QStringLiteral("Eins\rZwei\r\rVier"),
          QStringLiteral("Eins\nZwei\n\nVier")}) {
        Run(text, 0, "Titel", "&OK", false,
            [&](frmMsgBoxCV& dialog) { EXPECT_EQ(dialog.Label1()->height(), 4 * one); });
    }
}

TEST_F(MessageDialogTest, PictureTallerThanTextPutsButtonsBelowThePicture) {
    // Style 16 shows picture 1 at (8, 16). The label's left edge and the buttons' top are sums of
    // twips converted once, for example Px(576 + 15 + 465) = Px(1056) = 70.
    Run("Kurz", 16, "Titel", "&OK", false, [&](frmMsgBoxCV& dialog) {
        EXPECT_EQ(dialog.Picture1(1)->pos(), QPoint(Px(120), Px(240)));
        EXPECT_EQ(dialog.Label1()->x(), Px(576 + 240 + 120));
        EXPECT_EQ(dialog.Command1(0)->y(), Px(576 + 15 + 465));
    });
    // Picture 7 is Px(192) = 13 pixels square, so the label moves in to Px(552) = 37.
    Run("Kurz", 112, "Titel", "&OK", false, [&](frmMsgBoxCV& dialog) {
        EXPECT_EQ(dialog.Picture1(7)->size(), QSize(Px(192), Px(192)));
        EXPECT_EQ(dialog.Label1()->x(), Px(192 + 240 + 120));
    });
}

TEST_F(MessageDialogTest, CheckBoxStandsUnderTheTextAndIsClearedForEachMessage) {
    Run("Definitive Formulare?", 1060, "Titel", "&Ja", true, [&](frmMsgBoxCV& dialog) {
        QCheckBox* box = dialog.Checkbox1();
        EXPECT_EQ(box->x(), dialog.Label1()->x());
        // The label's pixel height goes back to twips before the sum; a 16 pixel label gives
        // Px(240 + 240 + 45) = Px(525) = 35.
        EXPECT_EQ(box->y(), Px(240 + dialog.Label1()->height() * 15 + 45));
        EXPECT_GE(dialog.Command1(0)->y(), box->geometry().bottom());
        EXPECT_LE(box->geometry().right(), dialog.width());
    });
    EXPECT_EQ(seen.checkBoxCaption, "Meldung nicht mehr anzeigen");
    // The box of the last message is neither shown nor ticked for the next one.
    EXPECT_EQ(Run("Noch eine", 1060, "Titel", "&Ja"), 6);
    EXPECT_EQ(Run("Ohne Box", 4, "Titel", "&Ja"), 6);
}

// Multiples of 256 pick the place that starts with the focus; the names compared are the buttons'
// object names.
TEST_F(MessageDialogTest, FocusStartsAtTheDefaultButtonAndTabWalksOnCyclically) {
    const struct {
        int style;
        const char* focus;
    } cases[] = {{3, "Command1(0)"},
                 {256 + 3, "Command1(1)"},
                 {512 + 3, "Command1(2)"},
                 {768 + 3, "Command1(0)"},  // place 3 has no button: the next one in the cycle
                 {768 + 7, "Command1(3)"}};
    // An empty caption clicks the first shown button; only the focus at opening is checked.
    for (const auto& c : cases) {
        Run("Frage", c.style, "Titel", QString());
        EXPECT_EQ(seen.focus, c.focus) << c.style;
    }

    QStringList walk;
    // Starting at place 1 of the three-button set, three Tabs visit place 2, wrap to place 0 and
    // come back to place 1.
    Run("Frage", 256 + 3, "Titel", "&Ja", false, [&](frmMsgBoxCV& dialog) {
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walk << QApplication::focusWidget()->objectName();
        }
        // The focused button shows the pressed skin, the others the normal one.
        EXPECT_EQ(dialog.Command1(1)->skin(), SkinnedButton::Skin::Pressed);
        EXPECT_EQ(dialog.Command1(2)->skin(), SkinnedButton::Skin::Normal);
    });
    EXPECT_EQ(walk, (QStringList{"Command1(2)", "Command1(0)", "Command1(1)"}));
}

TEST_F(MessageDialogTest, EnterAnswersWithTheFocusedButton) {
    // Style 256 + 4 puts the focus on Nein, so Return answers 7.
    test::WhenModalShown(
        [](QWidget*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); });
    EXPECT_EQ(ShowMessageDialog("Frage", 256 + 4, "Titel"), 7);
}

TEST_F(MessageDialogTest, RefusesEveryCloseRequestThatIsNoButtonClick) {
    bool stillOpen = false;
    // Each way of closing is tried while the dialog is open; only the Nein click that Run makes
    // afterwards closes it, and that click gives 7.
    Run("Nachricht", 4, "Titel", "&Nein", false, [&](frmMsgBoxCV& dialog) {
        EXPECT_FALSE(dialog.close());              // the close box
        dialog.windowHandle()->close();            // Alt+F4 through the window system
        QTest::keyClick(&dialog, Qt::Key_Escape);  // Escape
        QTest::keyClick(dialog.Command1(0), Qt::Key_Escape);
        QTest::keyClick(&dialog, Qt::Key_F4, Qt::AltModifier);
        stillOpen = dialog.isVisible();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(MessageDialog().Geklickt(), 7);
}

// The captions the catalogue lacks are the translation files' texts of their keys.
TEST_F(MessageDialogTest, CatalogueWithoutButtonKeysStillClosesOnlyThroughAButton) {
    // A catalogue with nothing but its root element lacks the button keys; the catalogue is then
    // reset so that this file is the one in force.
    writeFile("Kuvero/SprachWahl.xml", "<Kuvero/>");
    ResetCatalogue();
    bool stillOpen = false;
    // The empty caption clicks the first shown button, Ja, with the box left unticked, so the
    // answer is 6.
    const int result =
        Run("Nachricht", 1024 + 4, "Titel", QString(), false, [&](frmMsgBoxCV& dialog) {
            EXPECT_FALSE(dialog.close());
            QTest::keyClick(&dialog, Qt::Key_Escape);
            stillOpen = dialog.isVisible();
        });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(seen.captions, (QStringList{"Ja", "Nein"}));
    EXPECT_EQ(seen.checkBoxCaption, "Meldung nicht mehr anzeigen");
    EXPECT_EQ(result, 6);
}

TEST_F(MessageDialogTest, PressedSkinStaysAfterReleaseUntilTheDialogCloses) {
    // Read at the moment of release. The single-shot connection, with the dialog as its context,
    // fires once and goes away with the dialog.
    SkinnedButton::Skin atRelease = SkinnedButton::Skin::Normal;
    QString pressedFile;
    test::WhenModalShown([&](QWidget* modal) {
        SkinnedButton* ok = qobject_cast<frmMsgBoxCV*>(modal)->Command1(0);
        QObject::connect(
            ok, &SkinnedButton::released, modal, [&, ok] { atRelease = ok->skin(); },
            Qt::SingleShotConnection);
        QTest::mousePress(ok, Qt::LeftButton);
        pressedFile = ok->skinFile();
        QTest::mouseRelease(ok, Qt::LeftButton);
    });
    EXPECT_EQ(ShowMessageDialog("Nachricht", 0, "Titel"), 1);
    // bttndn1.bmp is the pressed skin's file, the same name the skinned button tests expect.
    EXPECT_EQ(pressedFile, "bttndn1.bmp");
    EXPECT_EQ(atRelease, SkinnedButton::Skin::Pressed);
}

TEST_F(MessageDialogTest, IsOneDialogReusedWithBackgroundFromTheBitmapFolder) {
    // Kept only to compare the address with the dialog of the second message.
    frmMsgBoxCV* first = nullptr;
    Run("Eins", 0, "Titel", "&OK", false, [&](frmMsgBoxCV& dialog) {
        first = &dialog;
        EXPECT_FALSE(dialog.SSPanBackGr()->pixmap().isNull());
        // The background panel covers the whole dialog rectangle.
        EXPECT_TRUE(dialog.SSPanBackGr()->geometry().contains(dialog.rect()));
    });
    // Skins and background missing: plain buttons and background, the dialog still works.
    QFile::remove(path("Kuvero/TaxBmps/bgrd1.bmp"));
    QFile::remove(path("Kuvero/TaxBmps/bttnup1.bmp"));
    EXPECT_EQ(Run("Zwei", 4, "Titel", "&Nein", false,
                  [&](frmMsgBoxCV& dialog) {
                      // The same dialog object serves both messages, yet it shows the missing
                      // files as missing rather than keeping the pixmaps it had before.
                      EXPECT_EQ(&dialog, first);
                      EXPECT_TRUE(dialog.SSPanBackGr()->pixmap().isNull());
                      EXPECT_TRUE(dialog.Command1(1)->isPlain());
                  }),
              7);
}

TEST_F(MessageDialogTest, MessageWhileAnotherIsOpenGetsItsOwnDialog) {
    int inner = 0;
    Run("Aussen", 0, "Titel", "&OK", false, [&](frmMsgBoxCV& outer) {
        // Registered while the outer dialog is open, with that dialog passed along, so this
        // handler clicks Nein in the inner one; ShowMessageDialog blocks inside the outer handler
        // until that click.
        test::WhenModalShown(
            [&](QWidget* modal) {
                QTest::mouseClick(ButtonNamed(*qobject_cast<frmMsgBoxCV*>(modal), "&Nein"),
                                  Qt::LeftButton);
            },
            &outer);
        inner = ShowMessageDialog("Innen", 4, "Titel");
        // The busy shared dialog stays open while the inner message is answered.
        EXPECT_TRUE(outer.isVisible());
    });
    EXPECT_EQ(inner, 7);
}

// A message opens over the program's window also when the program's window has not got the
// focus (on Wayland the program does not even learn which window has): its transient parent is
// what makes the compositor place it there, and what keeps it above the window. Here a window
// that is no widget of the program holds the focus, as another program's would.
TEST_F(MessageDialogTest, WithoutTheFocusAMessageStillOpensOverTheProgramsWindow) {
    const test::FocusElsewhere focus;
    ASSERT_TRUE(focus.ready());
    // winId creates the native window, so windowHandle is not null for the reset below.
    MessageDialog().winId();
    MessageDialog().windowHandle()->setTransientParent(nullptr);  // from an earlier message
    QWindow* parent = nullptr;
    Run("Nachricht", 0, "Titel", "&OK", false,
        [&parent](frmMsgBoxCV& dialog) { parent = dialog.windowHandle()->transientParent(); });
    // The transient parent is the program's window even though the focus lies elsewhere.
    EXPECT_EQ(parent, focus.program.windowHandle());
}

TEST_F(MessageDialogTest, ButtonKindsBeyondTheSetsHaveFixedCaptions) {
    const struct {
        int kind;
        const char* caption;
    } cases[] = {{0, ""},           {1, "&OK"},
                 {2, "&Abbrechen"}, {10, "&Bericht senden"},
                 {11, "Debug"},     {12, "Meldung deaktivieren"},
                 {13, ""},          {-1, ""}};
    // Only kinds 1, 2, 10, 11 and 12 have captions; 0, 13 and -1 give the empty one.
    for (const auto& c : cases) EXPECT_EQ(frmMsgBoxCV::ButtonCaption(c.kind), c.caption) << c.kind;

    // A dialog set up field by field with no style. Places 1 and 3 get kinds 11 and 12, and
    // DefaultSelect 3 focuses place 3, whose click makes ShowModal return its kind, 12.
    frmMsgBoxCV dialog;
    dialog.strDisplay = "Direkt";
    dialog.intButton1 = 0;
    dialog.intButton2 = 11;
    dialog.intButton3 = 0;
    dialog.intButton4 = 12;
    dialog.DefaultSelect = 3;
    test::WhenModalShown([](QWidget* modal) {
        auto* shown = qobject_cast<frmMsgBoxCV*>(modal);
        EXPECT_EQ(shown->Slot(0), 0);
        EXPECT_EQ(shown->Slot(1), 1);
        EXPECT_EQ(shown->Slot(3), 2);
        EXPECT_EQ(QApplication::focusWidget(), shown->Command1(3));
        QTest::mouseClick(shown->Command1(3), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.ShowModal(), 12);
}

}  // namespace
}  // namespace kv
