#pragma once
// A test installation for the selection window: registry, product database with the 26 cantons
// and Liechtenstein, every picture of TaxBmps; the window opens on the offscreen screen with the
// calendar date fixed to 16 December 2026.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QImage>
#include <QTest>
#include <memory>

#include "base/AppState.h"
#include "common/TestSupport.h"
#include "dialogs/PictureCache.h"
#include "selection/gui/PictureBox.h"
#include "selection/gui/frmAuswahlKanton.h"
#include "settings/ModRegistry.h"
#include "startup/StartUp.h"

namespace kv {

inline const QStringList kCodes{"AG", "AI", "AR", "BE", "BL", "BS", "FR", "GE", "GL",
                                "GR", "JU", "LU", "NE", "NW", "OW", "SG", "SH", "SO",
                                "SZ", "TG", "TI", "UR", "VD", "VS", "ZG", "ZH"};
constexpr int kBE = 3;
constexpr int kZH = 25;
inline const QString kProductKey = QStringLiteral("SOFTWARE\\Corvana\\Kuvero");

inline QByteArray TinyPng() {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A test installation: registry, product database, pictures; the window on the offscreen screen.
class SelectionWindowTest : public test::KvTest {
  protected:
    void SetUp() override {
        KvTest::SetUp();
        PictureCache::Instance().Clear();
        inst = path("inst") + "\\";
        App().ProductKey = kProductKey;
        App().CurrentMode = "N";
        App().CurrentLanguage = 1;
        App().CurrentLanguageCode = "de";
        App().WebUpdateMode = 1;
        RegWriteValue(RegRoot::LocalMachine, kProductKey, "Pfad_N", inst);
        RegWriteValue(RegRoot::LocalMachine, kProductKey, "DB_Pfad_N", path("db") + "\\");
        makeDatabase();
        LocateInstallation();  // as the start-up has done before the window opens
        const QByteArray png = TinyPng();
        QStringList pictures{"navi_white_doc.gif", "navi_grey_doc.gif", "navi_blue_doc.gif",
                             "bttnup1.bmp", "FL.ICO"};
        for (const QString& code : kCodes + QStringList{"FL"}) {
            if (code != "FL") pictures << code + ".ico";
            for (const char* suffix : {"NC", "HC", "PC", "NG", "HGD", "PGD"})
                pictures << code + QLatin1String(suffix) + ".gif";
        }
        for (const QString& name : pictures) writeFile("inst/TaxBmps/" + name, png);
    }

    void TearDown() override {
        window.reset();
        KvTest::TearDown();
    }

    void makeDatabase() {
        QFile schema(QStringLiteral(KUVERO_SOURCE_DIR "/db/product-schema.sql"));
        ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
        QByteArray script = schema.readAll();
        script += "INSERT INTO Sprache VALUES (1, 'Deutsch'), (2, 'Français'), (3, 'Italiano');\n";
        for (const QString& code : kCodes + QStringList{"FL"})
            script += "INSERT INTO Kanton (KantonBez) VALUES ('" + code.toUtf8() + "');\n";
        const QString file = writeFile("db/Kuvero.mdb", {});
        QFile::remove(file);
        sqlite3* db = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open(file.toUtf8().constData(), &db));
        EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, script.constData(), nullptr, nullptr, nullptr));
        sqlite3_close(db);
    }

    // A canton program that the grid sees as installed but that no release can start (neither
    // Wine nor the system runs it), so that the window stays open after a launch.
    void program(const QString& mode, const QString& code, int taxYear) {
        writeFile(QStringLiteral("inst/PGMS/TAX%1%2%3.exe")
                      .arg(mode, code, QString::number((taxYear + 1) % 100).rightJustified(2, '0')),
                  "not a program\n");
    }

    void open(const QString& lastYear = "2010") {
        App().LastYear = lastYear;
        window = std::make_unique<frmAuswahlKanton>(nullptr, [] { return QDate(2026, 12, 16); });
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    QString picture(int slot) const { return window->KTImage(slot)->pictureName(); }
    QString row(int r) const { return window->JahrImage(r)->pictureName(); }
    void moveTo(QWidget* control) { QTest::mouseMove(control, control->rect().center()); }
    void moveToBackground() { QTest::mouseMove(window->SSPanBackGr(), QPoint(5, 5)); }

    QString inst;
    std::unique_ptr<frmAuswahlKanton> window;
};

}  // namespace kv
