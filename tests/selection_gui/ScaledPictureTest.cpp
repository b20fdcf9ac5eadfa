// Pictures kept at the size they are drawn in the user's cache: a picture file that changes shows
// its new pixels, and an entry of the cache that is damaged or belongs to another picture is not
// drawn but made anew from the file.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QThread>
#include <functional>

#include "common/TestSupport.h"
#include "dialogs/PictureCache.h"
#include "dialogs/ScaledPictures.h"
#include "platform/FileSystem.h"
#include "selection/gui/PictureBox.h"

namespace kv {
namespace {

class ScaledPictureTest : public test::KvTest {
  protected:
    void SetUp() override {
        KvTest::SetUp();
        PictureCache::Instance().Clear();
    }
    void TearDown() override {
        PictureCache::Instance().Clear();
        KvTest::TearDown();
    }

    // A one-coloured BMP picture of 12 x 8 pixels: the same number of bytes whatever the colour.
    QString writePicture(const QString& name, const QColor& colour) {
        QImage image(12, 8, QImage::Format_RGB32);
        image.fill(colour);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        return writeFile(name, buffer.data());
    }

    // The colour in the middle of a box of 24 x 16 that shows the file.
    static QColor drawn(const QString& file) {
        PictureBox box;
        box.resize(24, 16);
        if (!box.LoadPicture(file)) return {};
        return box.grab().toImage().pixelColor(12, 8);
    }

    QString entriesFolder() const { return cacheDir.path() + "/kuvero/pictures"; }
    QStringList entries() const {
        return QDir(entriesFolder()).entryList({"*.pic"}, QDir::Files, QDir::Name);
    }
    // The next look at the disk, as the window's next tick begins it.
    static void nextLook() { fsys::FileTestScope next; }
    // A later start: nothing kept in the process, the disk looked at again.
    static void newStart() {
        PictureCache::Instance().Clear();
        nextLook();
    }
};

TEST_F(ScaledPictureTest, AChangedPictureShowsItsNewPixels) {
    const QString file = writePicture("TaxBmps/tile.bmp", Qt::red);
    setTimeBack("TaxBmps/tile.bmp");
    EXPECT_EQ(drawn(file), QColor(Qt::red));
    ASSERT_EQ(entries().size(), 1);
    EXPECT_EQ(drawn(file), QColor(Qt::red));  // from what the process keeps

    // Written in place with the same size and modification time: only the change time tells
    // (its clock moves in steps of a few milliseconds).
    QThread::msleep(20);
    writePicture("TaxBmps/tile.bmp", Qt::blue);
    setTimeBack("TaxBmps/tile.bmp");
    nextLook();
    EXPECT_EQ(drawn(file), QColor(Qt::blue)) << "in the same process";
    newStart();
    EXPECT_EQ(drawn(file), QColor(Qt::blue)) << "at a later start";

    // What is kept for later starts holds the new pixels.
    newStart();
    EXPECT_EQ(ReadScaledPicture(*PictureCache::Instance().File(file), QSize(24, 16), 1.0)
                  .pixelColor(12, 8),
              QColor(Qt::blue));
}

TEST_F(ScaledPictureTest, ADamagedOrForeignEntryIsNotDrawnAndMadeAnew) {
    // A name of the same length: the other picture's entry has the same size.
    const QString other = writePicture("TaxBmps/tilf.bmp", Qt::green);
    ASSERT_EQ(drawn(other), QColor(Qt::green));
    ASSERT_EQ(entries().size(), 1);
    const QString otherEntry = entriesFolder() + "/" + entries().constFirst();
    QFile otherFile(otherEntry);
    ASSERT_TRUE(otherFile.open(QIODevice::ReadOnly));
    const QByteArray otherBytes = otherFile.readAll();
    otherFile.close();

    const QString file = writePicture("TaxBmps/tile.bmp", Qt::red);
    ASSERT_EQ(drawn(file), QColor(Qt::red));
    QStringList made = entries();
    made.removeAll(QFileInfo(otherEntry).fileName());
    ASSERT_EQ(made.size(), 1);
    const QString entry = entriesFolder() + "/" + made.constFirst();
    QFile good(entry);
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray goodBytes = good.readAll();
    good.close();

    // Every pixel blue (premultiplied ARGB, little-endian: B G R A), the header as it was.
    const auto bluePixels = [](QByteArray bytes) {
        for (qsizetype at = bytes.size() - 4 * 24 * 16; at < bytes.size(); at += 4)
            bytes.replace(at, 4, QByteArray("\xFF\x00\x00\xFF", 4));
        return bytes;
    };
    const struct {
        const char* damage;
        std::function<QByteArray(QByteArray)> change;
    } cases[] = {
        {"pixels changed", bluePixels},
        {"cut short", [](QByteArray bytes) { return bytes.left(bytes.size() - 100); }},
        {"header overwritten", [](QByteArray bytes) { return bytes.replace(0, 8, "XXXXXXXX"); }},
        {"another picture's entry", [&](const QByteArray&) { return otherBytes; }},
        {"empty", [](const QByteArray&) { return QByteArray(); }},
    };
    for (const auto& c : cases) {
        QFile damaged(entry);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(c.change(goodBytes));
        damaged.close();
        newStart();
        EXPECT_EQ(drawn(file), QColor(Qt::red)) << c.damage;
        QFile remade(entry);
        ASSERT_TRUE(remade.open(QIODevice::ReadOnly));
        EXPECT_EQ(remade.readAll(), goodBytes) << c.damage << ": made anew";
    }
}

TEST_F(ScaledPictureTest, TheCacheDoesNotGrowWithoutBound) {
    // Pictures replaced over the years leave entries behind: when a write finds too many, the
    // cache starts again with the pictures in use.
    QDir().mkpath(entriesFolder());
    for (int i = 0; i < kMaxScaledPictures; ++i) {
        QFile stale(entriesFolder() + QStringLiteral("/stale%1.pic").arg(i));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    const QString file = writePicture("TaxBmps/tile.bmp", Qt::red);
    EXPECT_EQ(drawn(file), QColor(Qt::red));
    EXPECT_EQ(entries().size(), 1);
}

}  // namespace
}  // namespace kv
