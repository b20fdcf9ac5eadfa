/*
 * Checks the skinned push button: the skin files it shows when normal, hovered, pressed and
 * focused, the hand pointer it sets on its window from a cursor file, and the plain look it falls
 * back to when skins are missing. The fixture puts two buttons on a window that uses the test
 * data's bitmap folder. It starts each case with no focus, because a focused button shows the
 * pressed skin. Enter and Leave send their events directly, so no real pointer movement is needed.
 * Two standalone cases cover the picture cache, which rereads files by modification time, and the
 * reader of a cursor file's hot spot.
 */
#include <QEnterEvent>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include "dialogs/PictureCache.h"
#include "dialogs/SkinnedButton.h"
#include "dialogs_gui/DialogFixture.h"
#include "platform/FileSystem.h"

namespace kv {
namespace {

// The family's caption colour.
const QColor kDarkBlue(0, 0, 128);

using Skin = SkinnedButton::Skin;

// A window with two skinned buttons, as the login dialog has them.
class SkinnedButtonTest : public test::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        window.resize(300, 100);
        for (int i = 0; i < 2; ++i) {
            buttons[i] = new SkinnedButton(&window);
            buttons[i]->setObjectName(QStringLiteral("cmdOkEnd(%1)").arg(i));
            buttons[i]->setGeometry(10 + 100 * i, 10, 87, 22);
            buttons[i]->setBitmapFolder(App().BitmapFolder);
            buttons[i]->setText(i == 0 ? "&OK" : "&Abbrechen");
        }
        window.show();
        window.activateWindow();
        // The window must be active before the focus it gave can be cleared below.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The window gave its first button the focus; the cases start from no focus.
        if (QWidget* focus = window.focusWidget()) focus->clearFocus();
    }
    // Local, scene and global positions are all (5, 5), inside the 87 x 22 button.
    static void Enter(QWidget* widget) {
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(widget, &event);
    }
    static void Leave(QWidget* widget) {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(widget, &event);
    }
    QWidget window;
    // Children of window, so they are deleted with it.
    SkinnedButton* buttons[2] = {};
};

TEST_F(SkinnedButtonTest, PointerOverButtonShowsHoverSkinAndHandFromCursorFile) {
    SkinnedButton* ok = buttons[0];
    EXPECT_EQ(ok->skinFile(), "bttnup1.bmp");
    Enter(ok);
    EXPECT_EQ(ok->skinFile(), "bttnov1.bmp");
    // The whole window's pointer is the hand of "H_point.Cur", with the hot spot of its header.
    EXPECT_EQ(window.cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(window.cursor().hotSpot(), QPoint(6, 2));
    EXPECT_FALSE(window.cursor().pixmap().isNull());
    Leave(ok);
    EXPECT_EQ(ok->skinFile(), "bttnup1.bmp");
    // Leaving puts the arrow back on the whole window and the normal skin back on the button.
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(SkinnedButtonTest, MissingOrBrokenCursorFileGivesThePointingHand) {
    // A file that is no cursor, and then no file at all, both give Qt's pointing hand.
    writeFile("Kuvero/TaxBmps/H_point.Cur", "not a cursor");
    Enter(buttons[0]);
    EXPECT_EQ(window.cursor().shape(), Qt::PointingHandCursor);
    Leave(buttons[0]);
    QFile::remove(path("Kuvero/TaxBmps/H_point.Cur"));
    Enter(buttons[0]);
    EXPECT_EQ(window.cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(SkinnedButtonTest, PressShowsPressedSkinAndReleaseTheNormalOne) {
    SkinnedButton* ok = buttons[0];
    int clicks = 0;
    QObject::connect(ok, &SkinnedButton::clicked, [&] { ++clicks; });
    Enter(ok);
    // While the button is pressed, the hand stays; the release brings back the normal skin and the
    // arrow, and the click counts once.
    QTest::mousePress(ok, Qt::LeftButton);
    EXPECT_EQ(ok->skinFile(), "bttndn1.bmp");
    EXPECT_EQ(window.cursor().shape(), Qt::BitmapCursor);
    QTest::mouseRelease(ok, Qt::LeftButton);
    EXPECT_EQ(ok->skin(), Skin::Normal);
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(clicks, 1);

    // With this set, the pressed skin outlasts the release, and the click is still counted.
    ok->setPressedAfterRelease(true);
    QTest::mousePress(ok, Qt::LeftButton);
    QTest::mouseRelease(ok, Qt::LeftButton);
    EXPECT_EQ(ok->skin(), Skin::Pressed);
    EXPECT_EQ(clicks, 2);
}

TEST_F(SkinnedButtonTest, FocusedButtonShowsPressedSkinAndTheOneLeftBehindTheNormalOne) {
    buttons[0]->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(buttons[0]->skin(), Skin::Pressed);
    EXPECT_EQ(buttons[1]->skin(), Skin::Normal);
    // Tab moves the focus, and the pressed skin goes with it.
    QTest::keyClick(buttons[0], Qt::Key_Tab);
    ASSERT_TRUE(buttons[1]->hasFocus());
    EXPECT_EQ(buttons[0]->skin(), Skin::Normal);
    EXPECT_EQ(buttons[1]->skin(), Skin::Pressed);
}

TEST_F(SkinnedButtonTest, MissingSkinsGivePlainLookButTheStatesGoOn) {
    QFile::remove(path("Kuvero/TaxBmps/bttnov1.bmp"));
    Enter(buttons[0]);
    EXPECT_EQ(buttons[0]->skin(), Skin::Hover);
    EXPECT_EQ(buttons[0]->skinFile(), "bttnup1.bmp");  // the normal skin stands in
    QFile::remove(path("Kuvero/TaxBmps/bttnup1.bmp"));
    buttons[1]->update();
    // Without the normal skin as well, the button turns plain.
    EXPECT_TRUE(buttons[1]->isPlain());
    // The plain look: the style's own button face, the caption in dark blue over it.
    QPushButton reference(&window);
    reference.setGeometry(buttons[1]->geometry());
    reference.show();
    const QImage plain = buttons[1]->grab().toImage();
    const QImage face = reference.grab().toImage();
    ASSERT_EQ(plain.size(), face.size());
    // Outside the caption every pixel is the face's; inside it, the caption is dark blue.
    const QRect text = buttons[1]
                           ->fontMetrics()
                           .boundingRect(buttons[1]->rect(), Qt::AlignCenter | Qt::TextShowMnemonic,
                                         buttons[1]->text())
                           .adjusted(-2, -2, 2, 3);
    // The caption's box is widened by 2 pixels on each side and 3 below to take in its smoothed
    // edges and the mnemonic underline; pixels inside it may differ from the face.
    int otherThanFace = 0, caption = 0;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            if (!text.contains(x, y)) otherThanFace += plain.pixel(x, y) != face.pixel(x, y);
            caption += plain.pixelColor(x, y) == kDarkBlue;
        }
    }
    EXPECT_EQ(otherThanFace, 0);
    EXPECT_GT(caption, 0);
    // An empty bitmap folder also gives the plain look.
    buttons[1]->setBitmapFolder(QString());
    EXPECT_TRUE(buttons[1]->isPlain());
}

TEST_F(SkinnedButtonTest, CaptionIsDarkBlueOverTheSkin) {
    const QImage face = buttons[0]->grab().toImage();
    bool darkBlue = false;
    for (int y = 0; y < face.height() && !darkBlue; ++y)
        for (int x = 0; x < face.width() && !darkBlue; ++x)
            darkBlue = face.pixelColor(x, y) == kDarkBlue;
    EXPECT_TRUE(darkBlue);
    EXPECT_EQ(face.pixelColor(1, 1), QColor(Qt::white));  // the normal skin fills the face
}

TEST(PictureCache, ReadsAFileAgainOnlyWhenItChanges) {
    QTemporaryDir dir;
    const QString file = dir.filePath("Bild.bmp");
    // Writes a one-colour bitmap, then stamps its modification time.
    auto write = [&](QColor colour, const QDateTime& time) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(test::Bitmap(colour));
        out.close();  // written out first, so that the time set below stays
        QFile stamped(file);
        ASSERT_TRUE(stamped.open(QIODevice::ReadWrite));
        ASSERT_TRUE(stamped.setFileTime(time, QFileDevice::FileModificationTime));
    };
    // Set in the past, so each stamp is explicit and differs from the time the write itself would
    // leave.
    const QDateTime time = QDateTime::currentDateTime().addSecs(-100);
    write(Qt::red, time);
    PictureCache& cache = PictureCache::Instance();
    cache.Clear();
    // Found whatever the letter case of the name.
    EXPECT_EQ(cache.Picture(dir.filePath("BILD.BMP")).toImage().pixelColor(0, 0), QColor(Qt::red));
    const qint64 key = cache.Picture(file).cacheKey();
    EXPECT_EQ(cache.Picture(file).cacheKey(), key);  // kept, not decoded again

    // A stamp ten seconds later makes the cache decode the file again.
    write(Qt::blue, time.addSecs(10));
    EXPECT_EQ(cache.Picture(file).toImage().pixelColor(0, 0), QColor(Qt::blue));

    // A removed file, a file that is no picture and a name that is not on disk all give a null
    // pixmap.
    QFile::remove(file);
    EXPECT_TRUE(cache.Picture(file).isNull());
    QFile broken(file);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("no picture");
    broken.close();
    EXPECT_TRUE(cache.Picture(file).isNull());
    EXPECT_TRUE(cache.Picture(dir.filePath(".versteckt.bmp")).isNull());

    // Once per generation: the name is compared with the disk again in the next one only.
    constexpr auto kOnce = PictureCache::Check::OncePerGeneration;
    // The cache still holds null for this name from the broken file, and once per generation the
    // name is not compared with the disk again, so the green file stays unseen even after a
    // default call has found it removed.
    write(Qt::green, time);
    EXPECT_TRUE(cache.Picture(file, kOnce).isNull());
    QFile::remove(file);
    EXPECT_TRUE(cache.Picture(file).isNull());
    write(Qt::green, time);
    EXPECT_TRUE(cache.Picture(file, kOnce).isNull());
    { const fsys::FileTestScope scope; }
    EXPECT_EQ(cache.Picture(file, kOnce).toImage().pixelColor(0, 0), QColor(Qt::green));
    // The cache is a shared instance, so it is emptied before the test ends.
    cache.Clear();
}

TEST(CursorHotSpot, ReadsTheFirstEntryOfACursorFileOnly) {
    // The hot spot comes from the first entry of a cursor file built by the fixture.
    EXPECT_EQ(CursorHotSpot(test::CursorFile(7, 11)), QPoint(7, 11));
    QByteArray icon = test::CursorFile(7, 11);
    // Byte 2 is the low byte of the header's type field; 1 marks an icon, which has no hot spot.
    icon[2] = 1;  // an icon file has no hot spot
    EXPECT_FALSE(CursorHotSpot(icon));
    // Cut to 10 bytes, the header and its first entry are incomplete.
    EXPECT_FALSE(CursorHotSpot(test::CursorFile(7, 11).left(10)));
    EXPECT_FALSE(CursorHotSpot(QByteArray()));
}

}  // namespace
}  // namespace kv
