/*
 * Drives the canton and year selection window: each test sets up installed programs, settings and
 * files, calls open() to build the window, then sends it pointer, key, timer or activation events.
 * It checks the shown picture names, geometry, palettes, App() state and registry values that
 * result. Hover and selection state is read from window->model() next to the pictures, so a test
 * can tell a state change from a picture that failed to load. The window ties itself to global
 * state through the window hook and App().SelectionWindow until it closes. Tests that loop reset
 * the window per case so each case opens afresh.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <memory>

#include "base/AppState.h"
#include "common/TestSupport.h"
#include "dialogs/PictureCache.h"
#include "selection/gui/PictureBox.h"
#include "selection/gui/Twips.h"
#include "selection/gui/frmAuswahlKanton.h"
#include "selection_gui/SelectionWindowFixture.h"
#include "settings/ModRegistry.h"
#include "startup/StartUp.h"
#include "system/gui/WindowHook.h"

namespace kv {
namespace {

// Expected places are written in twips and converted through TwipsSize and TwipsRect, so each
// value reads as a designed position rather than pixels.
TEST_F(SelectionWindowTest, ControlsStandAtTheirDesignedPlaces) {
    open();
    EXPECT_EQ(TwipsSize(11700, 8256), window->size());
    EXPECT_EQ(TwipsRect(3240, 1260, 1080, 1005), window->KTImage(0)->geometry());
    EXPECT_EQ(TwipsRect(7740, 4500, 1080, 1005), window->KTImage(kZH)->geometry());
    EXPECT_EQ(TwipsRect(3225, 6120 + 720, 1080, 195), window->KTLabel(26)->geometry());
    EXPECT_EQ(TwipsRect(75, 4230 + 300, 2610, 270), window->JahrImage(12)->geometry());
    EXPECT_EQ(TwipsRect(9870, 120, 1470, 255), window->cmboSprache()->geometry());
    // Each control's object name is its array name with the index in brackets, so a lookup by name
    // finds the same widget the accessor returns.
    EXPECT_EQ(window->KTImage(7), window->findChild<QWidget*>("KTImage(7)"));
    // The streamed name puts the control that is missing into the failure message.
    for (const char* name : {"SSPanBackGr", "LabelTitel", "LabelCH", "LabelFL", "DisableFL",
                             "Abdeckung", "cmboSprache", "HomepageImage", "abxLabel", "FWIcon",
                             "cmdOkEnd(1)", "ImgcmdOkEnd(0)", "JahrLabel(21)"})
        EXPECT_NE(nullptr, window->findChild<QWidget*>(name)) << name;
    // The languages by name; a screen reader meets no column of bare SpracheID numbers.
    EXPECT_EQ(1, window->cmboSprache()->model()->columnCount());
    EXPECT_EQ(QString::fromUtf8("Deutsch"), window->cmboSprache()->currentText());
    // Opening registers the window both with the hook and as App().SelectionWindow;
    // FooterHighlightAndExit and the installation test check the hook is cleared again.
    EXPECT_EQ(window.get(), HookedWindow());
    EXPECT_EQ(window.get(), dynamic_cast<frmAuswahlKanton*>(App().SelectionWindow));
}

// Normal, hover, pressed and released pictures of the three looks of a slot.
TEST_F(SelectionWindowTest, CantonPicturesFollowThePointerInEachLook) {
    // One row per look: whether ZH's program is installed, the WebUpdateMode set before opening,
    // the three expected picture names, and whether the slot takes clicks.
    struct Case {
        const char* name;
        bool installed;
        qint16 webUpdateMode;
        QString normal, hover, pressed;
        bool enabled;
    };
    // The unavailable look (not installed, WebUpdateMode -1) keeps its normal picture under hover
    // and press and is disabled, so its click leaves LastCanton empty.
    const std::vector<Case> cases{
        {"installed", true, 1, "ZHNC.gif", "ZHHC.gif", "ZHPC.gif", true},
        {"downloadable", false, 1, "ZHNG.gif", "ZHHGD.gif", "ZHPGD.gif", true},
        {"unavailable", false, -1, "ZHNG.gif", "ZHNG.gif", "ZHNG.gif", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before open() so the window is built under this mode.
        App().WebUpdateMode = c.webUpdateMode;
        if (c.installed) program("N", "ZH", 2010);
        open();
        EXPECT_EQ(c.normal, picture(kZH));
        EXPECT_EQ(c.enabled, window->KTImage(kZH)->isEnabled());
        moveTo(window->KTLabel(kZH));  // the caption answers like its picture
        EXPECT_EQ(c.hover, picture(kZH));
        QTest::mousePress(window->KTImage(kZH), Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(c.pressed, picture(kZH));
        QTest::mouseRelease(window->KTImage(kZH), Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(c.hover, picture(kZH));
        // A click on an enabled slot records its canton in App().LastCanton.
        EXPECT_EQ(c.enabled ? "ZH" : "", App().LastCanton);
        moveToBackground();
        EXPECT_EQ(c.normal, picture(kZH));
        EXPECT_EQ(-1, window->model().hoverKT);
        // Per-case cleanup: the window is destroyed, the ZH program file and LastCanton are
        // removed, so the next case starts with ZH uninstalled.
        window.reset();
        QFile::remove(path("inst/PGMS/TAXNZH11.exe"));
        App().LastCanton.clear();
    }
}

// The pointer may wander over the slot while the button is down: the slot stays pressed until
// the release, which then shows the hover picture.
TEST_F(SelectionWindowTest, PressedPictureStaysWhileTheButtonIsHeld) {
    // Without program(), ZH is in the downloadable look, so press shows ZHPGD.gif and hover
    // ZHHGD.gif.
    open();
    moveTo(window->KTImage(kZH));
    QTest::mousePress(window->KTImage(kZH), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ("ZHPGD.gif", picture(kZH));
    // Moves while the button is held never change the pressed picture.
    for (const QPoint at : {QPoint(20, 20), QPoint(30, 12), QPoint(10, 10)}) {
        QTest::mouseMove(window->KTImage(kZH), at);
        EXPECT_EQ("ZHPGD.gif", picture(kZH));
    }
    QTest::mouseRelease(window->KTImage(kZH), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ("ZHHGD.gif", picture(kZH));
    // After the release, a further move keeps the hover picture.
    QTest::mouseMove(window->KTImage(kZH), QPoint(25, 25));
    EXPECT_EQ("ZHHGD.gif", picture(kZH));
}

// ZH installed with WebUpdateMode -1: the installed slot gets a full run tooltip and a dark
// caption, the uninstalled BE slot only its name and a grey, disabled caption.
TEST_F(SelectionWindowTest, TooltipsAndCaptionColoursTellTheLook) {
    program("N", "ZH", 2010);
    App().WebUpdateMode = -1;
    open();
    EXPECT_EQ(QString::fromUtf8("Kuvero Zürich 2010 für natürliche Personen ausführen"),
              window->KTImage(kZH)->toolTip());
    EXPECT_EQ(window->KTImage(kZH)->toolTip(), window->KTLabel(kZH)->toolTip());
    EXPECT_EQ(QColor(9, 9, 9), window->KTLabel(kZH)->palette().color(QPalette::WindowText));
    EXPECT_EQ("Bern", window->KTImage(kBE)->toolTip());
    EXPECT_EQ(QColor(128, 128, 128), window->KTLabel(kBE)->palette().color(QPalette::WindowText));
    EXPECT_FALSE(window->KTLabel(kBE)->isEnabled());
    // Only the text after the first word is compared, so the title's leading word is left out of
    // the check.
    EXPECT_EQ(QString::fromUtf8("Steuererklärung 2010 für natürliche Personen").section(' ', 1),
              window->findChild<QLabel*>("LabelTitel")->text().section(' ', 1));
}

TEST_F(SelectionWindowTest, HoverMovesFromSlotToSlotAndStartsWithNone) {
    program("N", "AG", 2010);
    open();
    // No slot is hovered right after opening; moving to another slot returns the previous one to
    // its normal picture.
    EXPECT_EQ(-1, window->model().hoverKT);
    moveTo(window->KTImage(0));
    EXPECT_EQ("AGHC.gif", picture(0));
    moveTo(window->KTImage(kBE));
    EXPECT_EQ("AGNC.gif", picture(0));
    EXPECT_EQ("BEHGD.gif", picture(kBE));
    EXPECT_EQ(kBE, window->model().hoverKT);
}

TEST_F(SelectionWindowTest, SelectedYearRowIgnoresHover) {
    open("2024");  // rows 0.. hold 2026, 2025, 2024
    EXPECT_EQ(2, window->model().selectJahrID);
    EXPECT_EQ("navi_blue_doc.gif", row(2));
    EXPECT_EQ("navi_white_doc.gif", row(1));
    // Hover greys an unselected row, while hovering the selected row (here through its label)
    // keeps it blue.
    moveTo(window->JahrImage(1));
    EXPECT_EQ("navi_grey_doc.gif", row(1));
    moveTo(window->JahrLabel(2));
    EXPECT_EQ("navi_blue_doc.gif", row(2));
    EXPECT_EQ("navi_grey_doc.gif", row(1));  // stays grey until another row or the background
    moveTo(window->JahrImage(3));
    EXPECT_EQ("navi_white_doc.gif", row(1));
    EXPECT_EQ("navi_grey_doc.gif", row(3));
    moveToBackground();
    EXPECT_EQ("navi_white_doc.gif", row(3));
}

TEST_F(SelectionWindowTest, YearPickSwitchesModeAndIsRemembered) {
    program("J", "ZH", 2025);
    open("2024");
    QWidget* target = window->JahrImage(12);  // juristic persons, 2025
    // The pick acts on press: the Abdeckung cover shows, and CurrentMode, LastYear and the Jahr_J
    // registry value are updated before the release.
    QTest::mousePress(target, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(window->Abdeckung()->isVisible());
    EXPECT_EQ("navi_blue_doc.gif", row(12));
    EXPECT_EQ("navi_white_doc.gif", row(2));
    EXPECT_EQ("J", App().CurrentMode);
    EXPECT_EQ("2025", App().LastYear);
    EXPECT_EQ("2025", RegReadText(RegRoot::CurrentUser, kProductKey, "Jahr_J", "-"));
    // On release the cover hides and the rebuilt slots show ZH as installed for mode J.
    QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(window->Abdeckung()->isVisible());
    EXPECT_EQ("navi_blue_doc.gif", row(12));
    EXPECT_EQ("ZHNC.gif", picture(kZH));
    EXPECT_TRUE(window->model().CantonInstalled[kZH]);
    EXPECT_TRUE(window->findChild<QLabel*>("LabelTitel")
                    ->text()
                    .endsWith(QString::fromUtf8("2025 für juristische Personen")));
}

TEST_F(SelectionWindowTest, LanguagePickRelabelsAndIsStored) {
    open();
    // Key Down moves the combo from Deutsch to French; the choice reaches App() and the Sprache
    // registry value at once, and every label is relabelled.
    QTest::keyClick(window->cmboSprache(), Qt::Key_Down);
    EXPECT_EQ(2, App().CurrentLanguage);
    EXPECT_EQ("fr", App().CurrentLanguageCode);
    EXPECT_EQ("2", RegReadText(RegRoot::CurrentUser, kProductKey, "Sprache", "-"));
    EXPECT_EQ(QString::fromUtf8("Période fiscale 2026"), window->JahrLabel(0)->text());
    EXPECT_EQ("Annuler", window->FooterLabel(frmAuswahlKanton::Exit)->text());
    EXPECT_EQ(QString::fromUtf8("Kuvero - Déclaration d'impôt"), window->windowTitle());
    EXPECT_EQ("Zurich", window->KTImage(kZH)->toolTip());
}

TEST_F(SelectionWindowTest, LiechtensteinFollowsTheYearAndItsIcon) {
    struct Case {
        QString year;
        bool icon;
        bool slotShown;
        bool coverShown;
    };
    // The FL slot shows only for 2005 with FL.ICO present; 2004 shows the DisableFL cover with or
    // without the icon.
    for (const Case& c : {Case{"2004", true, false, true}, Case{"2005", true, true, false},
                          Case{"2005", false, false, false}, Case{"2004", false, false, true}}) {
        SCOPED_TRACE(c.year.toStdString() + (c.icon ? " with FL.ICO" : " without FL.ICO"));
        // The icon is never restored, so the cases with the icon must come before those without
        // it.
        if (!c.icon) QFile::remove(path("inst/TaxBmps/FL.ICO"));
        open(c.year);
        EXPECT_EQ(c.slotShown, window->KTImage(26)->isVisible());
        EXPECT_EQ(c.slotShown, window->KTLabel(26)->isVisible());
        EXPECT_EQ(c.coverShown, window->DisableFL()->isVisible());
        window.reset();
    }
}

TEST_F(SelectionWindowTest, ProgramInstalledMeanwhileShowsAfterOneTick) {
    open();
    EXPECT_EQ("ZHNG.gif", picture(kZH));
    // Timer1_Timer is called directly instead of waiting for the timer; a tick with nothing
    // changed keeps the picture.
    window->Timer1_Timer();
    EXPECT_EQ("ZHNG.gif", picture(kZH));
    program("N", "ZH", 2010);
    // The tick after the install shows it, and the timer keeps running at 10000 ms.
    window->Timer1_Timer();
    EXPECT_EQ("ZHNC.gif", picture(kZH));
    EXPECT_TRUE(window->model().CantonInstalled[kZH]);
    EXPECT_EQ(10000, window->Timer1()->interval());
    EXPECT_TRUE(window->Timer1()->isActive());
}

// An installation with a native canton program first and a Windows one further on: Wine's prefix
// is made ahead after the first paint all the same (a `wineboot` of the test's own tells).
TEST_F(SelectionWindowTest, AnyWindowsCantonProgramOnShowMakesWineReadyAhead) {
    const QString ran = path("wineboot-ran");
    // The fake wineboot found first on PATH writes its arguments to ran and exits 1; only the
    // file's existence is checked.
    const QString wineboot = writeFile(
        "bin/wineboot", "#!/bin/sh\necho \"$@\" > '" + QFile::encodeName(ran) + "'\nexit 1\n");
    QFile::setPermissions(wineboot, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const test::ScopedVariable searchPath("PATH",
                                          QFile::encodeName(path("bin")) + ':' + qgetenv("PATH"));
    program("N", "AG", 2010);
    // A 512-byte file starting with the MZ magic marks ZH's program as a Windows executable, while
    // AG's stays native.
    writeFile("inst/PGMS/TAXNZH11.exe", "MZ" + QByteArray(510, '\0'));
    open();
    // A loaded machine may take a while to run it.
    const QDeadlineTimer deadline(60000);
    while (!QFileInfo::exists(ran) && !deadline.hasExpired()) QTest::qWait(20);
    EXPECT_TRUE(QFileInfo::exists(ran));
}

TEST_F(SelectionWindowTest, MissingOrBrokenPictureKeepsTheOldOne) {
    program("N", "ZH", 2010);
    // ZHHC.gif is missing and ZHPC.gif is unreadable, so hover and press both keep the normal
    // picture.
    QFile::remove(path("inst/TaxBmps/ZHHC.gif"));
    writeFile("inst/TaxBmps/ZHPC.gif", "no picture at all");
    open();
    moveTo(window->KTImage(kZH));
    EXPECT_EQ("ZHNC.gif", picture(kZH));
    EXPECT_EQ(kZH, window->model().hoverKT);  // the state changes all the same
    QTest::mousePress(window->KTImage(kZH), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ("ZHNC.gif", picture(kZH));
    QTest::mouseRelease(window->KTImage(kZH), Qt::LeftButton, {}, QPoint(10, 10));
    // A picture that appears later is read from the next tick of the installation watch on (the
    // pointer moves in between touch no file), not from a stale memory.
    writeFile("inst/TaxBmps/ZHHC.gif", TinyPng());
    window->Timer1_Timer();
    // Moving away and back makes the slot load its hover picture anew, now finding the file the
    // tick saw.
    moveTo(window->KTImage(0));
    moveTo(window->KTImage(kZH));
    EXPECT_EQ("ZHHC.gif", picture(kZH));
}

TEST_F(SelectionWindowTest, FooterHighlightAndExit) {
    open();
    QLabel* homepage = window->FooterLabel(frmAuswahlKanton::Homepage);
    QLabel* exit = window->FooterLabel(frmAuswahlKanton::Exit);
    moveTo(window->FooterImage(frmAuswahlKanton::Homepage));
    // Entering Exit after Homepage leaves both highlighted; only the background resets them.
    moveTo(window->FooterImage(frmAuswahlKanton::Exit));
    for (QLabel* label : {homepage, exit}) {
        EXPECT_EQ(QColor(0, 129, 194), label->palette().color(QPalette::WindowText));
        EXPECT_TRUE(label->font().underline());
    }
    moveToBackground();
    for (QLabel* label : {homepage, exit}) {
        EXPECT_EQ(QColor(0, 102, 153), label->palette().color(QPalette::WindowText));
        EXPECT_FALSE(label->font().underline());
    }
    App().LastCanton = "ZH";
    // Exit hides the window, clears LastCanton and LastYear and removes the hook.
    QTest::mouseClick(window->FooterImage(frmAuswahlKanton::Exit), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ("", App().LastCanton);
    EXPECT_EQ("", App().LastYear);
    EXPECT_EQ(nullptr, HookedWindow());
    UnhookWindow();  // a second removal is harmless
    EXPECT_EQ(nullptr, HookedWindow());
}

TEST_F(SelectionWindowTest, WithoutWebUpdateTheExitEntryMovesLeft) {
    App().WebUpdateMode = -1;
    open();
    EXPECT_FALSE(window->FooterImage(frmAuswahlKanton::Download)->isVisible());
    EXPECT_FALSE(window->FooterLabel(frmAuswahlKanton::Download)->isVisible());
    // With Download hidden, Exit's image, label and icon box take these twips positions.
    EXPECT_EQ(Twips(5460), window->FooterImage(frmAuswahlKanton::Exit)->x());
    EXPECT_EQ(Twips(5904), window->FooterLabel(frmAuswahlKanton::Exit)->x());
    EXPECT_EQ(Twips(5490), window->FooterIconBox(frmAuswahlKanton::Exit)->x());
    EXPECT_FALSE(window->FooterImage(frmAuswahlKanton::FW)->isVisible());
    EXPECT_FALSE(window->FooterImage(frmAuswahlKanton::Abx)->isVisible());
}

TEST_F(SelectionWindowTest, ActivationForgetsTheLastCanton) {
    open();
    App().LastCanton = "ZH";
    QEvent activate(QEvent::WindowActivate);
    // The event is sent directly, so no real focus change is needed.
    QApplication::sendEvent(window.get(), &activate);
    EXPECT_EQ("", App().LastCanton);
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

// The installation vanishes while the window is open: the rebuild of a year pick ends the
// program with its message instead of unwinding through the event loop.
TEST_F(SelectionWindowTest, InstallationGoneAtAYearPickEndsTheProgram) {
    open();
    // Removing Pfad_N under the machine key makes the rebuild after the year pick fail.
    RegDeleteValue(RegRoot::LocalMachine, kProductKey, "Pfad_N");
    QTest::mouseClick(window->JahrImage(12), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    // ASSERT stops the test before plainBoxes[0] is read if the count differs.
    ASSERT_EQ(1u, ui.plainBoxes.size());
    EXPECT_EQ("Kuvero could not be found in the registry", ui.plainBoxes[0].text);
    EXPECT_EQ(nullptr, HookedWindow());
}

}  // namespace
}  // namespace kv
