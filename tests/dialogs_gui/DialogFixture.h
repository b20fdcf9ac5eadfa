#pragma once
// Shared set-up of the dialog tests: a bitmap folder with skins, background and hand pointer, a
// catalogue with the button captions, German as the language, and a way to act on a modal
// window from inside its own event loop.
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "base/AppState.h"
#include "common/TestSupport.h"
#include "dialogs/PictureCache.h"
#include "text/Catalogue.h"

namespace kv::test {

// Runs act on the modal window (other than notThis) once it is on screen and active; act is
// expected to close it.
inline void WhenModalShown(std::function<void(QWidget*)> act, const QWidget* notThis = nullptr) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act, notThis] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == notThis || !modal->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        modal->activateWindow();
        if (!QTest::qWaitForWindowActive(modal)) ADD_FAILURE() << "modal window never active";
        act(modal);
    });
    timer->start();
}

// The program's window shown, and a window that is no widget of the program holding the focus,
// as another program's would (on Wayland the program does not even learn which window has it).
class FocusElsewhere {
  public:
    FocusElsewhere() {
        program.show();
        exposed = QTest::qWaitForWindowExposed(&program);
        other.resize(50, 50);
        other.show();
        other.requestActivate();
        for (int wait = 0; wait < 100 && QGuiApplication::focusWindow() != &other; ++wait)
            QTest::qWait(20);
    }
    bool ready() const { return exposed && QApplication::activeWindow() == nullptr; }
    QWidget program;
    bool exposed = false;
    QWindow other;
};

// A Windows cursor file: an icon file of type 2 whose directory entry holds the hot spot.
inline QByteArray CursorFile(int hotX, int hotY) {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int i = 0; i < 32; ++i) image.setPixel(i, i, qRgba(0, 0, 0, 255));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "ico");
    QByteArray data = buffer.data();
    data[2] = 2;
    data[6 + 4] = static_cast<char>(hotX);
    data[6 + 6] = static_cast<char>(hotY);
    return data;
}

inline QByteArray Bitmap(QColor colour) {
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(colour);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return buffer.data();
}

inline const QByteArray kButtonCatalogue = R"(<?xml version="1.0" encoding="UTF-8"?>
<Kuvero>
  <elements name="btnAbbrechen"><element sprache="1">&amp;Abbrechen</element><element sprache="2">&amp;Annuler</element></elements>
  <elements name="btnAbbruch"><element sprache="1">A&amp;bbruch</element></elements>
  <elements name="btnWiederholen"><element sprache="1">&amp;Wiederholen</element></elements>
  <elements name="btnIgnorieren"><element sprache="1">&amp;Ignorieren</element></elements>
  <elements name="btnJa"><element sprache="1">&amp;Ja</element><element sprache="2">&amp;Oui</element></elements>
  <elements name="btnNein"><element sprache="1">&amp;Nein</element><element sprache="2">&amp;Non</element></elements>
  <elements name="btnJaAlle"><element sprache="1">Ja, &amp;alle</element></elements>
  <elements name="btnNeinAlle"><element sprache="1">Nein, a&amp;lle</element></elements>
  <elements name="btnSendeBericht"><element sprache="1">&amp;Bericht senden</element></elements>
  <elements name="Meldung nicht mehr anzeigen"><element sprache="1">Meldung nicht mehr anzeigen</element></elements>
</Kuvero>
)";

class DialogTest : public KvTest {
  protected:
    void SetUp() override {
        KvTest::SetUp();
        ResetCatalogue();
        PictureCache::Instance().Clear();
        App().InstallFolder = path("Kuvero") + "\\";
        App().DatabaseFolder = path("Kuvero") + "\\";
        App().BitmapFolder = App().InstallFolder + "TaxBmps\\";
        App().CurrentLanguage = 1;
        writeFile("Kuvero/SprachWahl.xml", kButtonCatalogue);
        writeSkins();
    }
    void TearDown() override {
        ResetCatalogue();
        PictureCache::Instance().Clear();
        KvTest::TearDown();
    }
    void writeSkins() {
        writeFile("Kuvero/TaxBmps/bttnup1.bmp", Bitmap(Qt::white));
        writeFile("Kuvero/TaxBmps/bttndn1.bmp", Bitmap(Qt::darkGray));
        writeFile("Kuvero/TaxBmps/bttnov1.bmp", Bitmap(Qt::lightGray));
        writeFile("Kuvero/TaxBmps/bgrd1.bmp", Bitmap(QColor(230, 238, 245)));
        writeFile("Kuvero/TaxBmps/H_point.Cur", CursorFile(6, 2));
    }
};

}  // namespace kv::test
