// The progress dialog of a download: what it shows while a real download runs from the package
// server on 127.0.0.1, how it ends by itself, and the keyboard's ways out.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QWindow>

#include "common/PackageServer.h"
#include "dialogs/SkinnedButton.h"
#include "dialogs/frmDownload.h"
#include "dialogs_gui/DialogFixture.h"

namespace kv {
namespace {

QString AccessibleName(QWidget* control) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

DownloadChoice AwaitEnd(FileDownload& download, DownloadChoice choice) {
    EXPECT_TRUE(QTest::qWaitFor([&download] { return download.finished(); }, 60000));
    return choice;
}

class DownloadDialogTest : public test::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        App().CurrentLanguageCode = QStringLiteral("de");
        QByteArray bytes(1536 * 1024, 'k');
        bytes[0] = 'M';
        bytes[1] = 'Z';
        const QString setup = writeFile(QStringLiteral("served/TAXNZH26setup.exe"), bytes);
        // Slow enough that the dialog is seen at work, fast enough to end in a few seconds.
        server = std::make_unique<test::PackageServer>(
            "{\"files\": {\"/setup.exe\": {\"path\": \"" + QFile::encodeName(setup) +
            "\", \"rate\": 600000}}}");
        ASSERT_TRUE(server->running());
    }
    DownloadJob job() const {
        return {server->base() + QStringLiteral("/setup.exe"),
                path(QStringLiteral("cache")),
                QStringLiteral("TAXNZH26setup.exe"),
                0,
                true,
                {}};
    }
    static DownloadShown shown() {
        return {QStringLiteral("Zürich"), QStringLiteral("TAXNZH26setup.exe")};
    }

    std::unique_ptr<test::PackageServer> server;
};

TEST_F(DownloadDialogTest, ShowsTheFiguresAndClosesItselfWhenTheDownloadEnds) {
    FileDownload download(job());
    frmDownload dialog(download, shown());
    QString bytesSeen;
    QString rateSeen;
    test::WhenModalShown([&](QWidget*) {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return dialog.lblRate()->text().contains(QStringLiteral(", noch ")); }, 10000));
        bytesSeen = dialog.lblBytes()->text();
        rateSeen = dialog.lblRate()->text();
        // The picture of the documentation (docs/images/download-dialog.png) is made this way.
        if (const QString file = qEnvironmentVariable("KUVERO_DIALOG_PICTURE"); !file.isEmpty())
            dialog.grab().save(file);
    });
    EXPECT_EQ(dialog.ShowModal(), DownloadChoice::Finished);
    EXPECT_EQ(download.result().failure, DownloadFailure::None);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Zürich herunterladen"));
    EXPECT_EQ(dialog.lblWhat()->text(),
              QStringLiteral("Das Programm für Zürich wird heruntergeladen: TAXNZH26setup.exe"));
    EXPECT_TRUE(bytesSeen.endsWith(QStringLiteral(" von 1,5 MB"))) << bytesSeen.toStdString();
    EXPECT_TRUE(rateSeen.contains(QStringLiteral("/s, noch 0:0"))) << rateSeen.toStdString();
}

// Escape and the first button cancel; Tab and Space, or the access key, choose the browser. Each
// ends the download, and every control carries its accessible name.
TEST_F(DownloadDialogTest, TheKeyboardCancelsOrChoosesTheBrowser) {
    const struct {
        const char* name;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        DownloadChoice choice;
    } cases[] = {
        {"Escape", {{Qt::Key_Escape, Qt::NoModifier}}, DownloadChoice::Cancelled},
        {"Space on the first button", {{Qt::Key_Space, Qt::NoModifier}}, DownloadChoice::Cancelled},
        {"Tab, Space",
         {{Qt::Key_Tab, Qt::NoModifier}, {Qt::Key_Space, Qt::NoModifier}},
         DownloadChoice::InBrowser},
        {"Alt+B", {{Qt::Key_B, Qt::AltModifier}}, DownloadChoice::InBrowser},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path(QStringLiteral("cache"))).removeRecursively();
        FileDownload download(job());
        frmDownload dialog(download, shown());
        QStringList names;
        test::WhenModalShown([&](QWidget*) {
            for (QWidget* control : {static_cast<QWidget*>(dialog.cmdCancel()),
                                     static_cast<QWidget*>(dialog.cmdBrowser()),
                                     static_cast<QWidget*>(dialog.Progress())})
                names << AccessibleName(control);
            for (const auto& [key, modifiers] : c.keys)
                QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        });
        EXPECT_EQ(AwaitEnd(download, dialog.ShowModal()), c.choice);
        EXPECT_EQ(download.result().failure, DownloadFailure::Cancelled);
        EXPECT_EQ(names, (QStringList{QStringLiteral("Abbrechen"),
                                      QStringLiteral("Im Browser herunterladen"),
                                      QStringLiteral("Fortschritt des Downloads")}));
    }
}

// The dialog opens over the program's window also when the program has not got the focus: its
// transient parent is what makes the compositor place it there.
TEST_F(DownloadDialogTest, WithoutTheFocusTheDialogStillOpensOverTheProgramsWindow) {
    const test::FocusElsewhere focus;
    ASSERT_TRUE(focus.ready());
    FileDownload download(job());
    QWindow* parent = nullptr;
    test::WhenModalShown([&parent](QWidget* dialog) {
        parent = dialog->windowHandle()->transientParent();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    DownloadDialogScope scope;
    EXPECT_EQ(AwaitEnd(download, WatchDownload(download, shown())), DownloadChoice::Cancelled);
    EXPECT_EQ(parent, focus.program.windowHandle());
}

}  // namespace
}  // namespace kv
