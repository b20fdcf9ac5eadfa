// GIF pictures decoded with giflib look exactly as Qt's own reader shows them: opaque and
// transparent pictures, interlaced ones, an image placed inside a larger screen. The pictures are
// drawn with ImageMagick, as other programs make them.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>

#include "common/TestSupport.h"
#include "dialogs/GifPicture.h"

namespace kv {
namespace {

class GifPictureTest : public test::KvTest {
  protected:
    // A GIF drawn by ImageMagick's convert with the given arguments before the output file.
    QByteArray drawn(const QStringList& arguments) {
        const QString file = path("picture.gif");
        QFile::remove(file);
        QProcess convert;
        convert.start("convert", arguments + QStringList{file});
        EXPECT_TRUE(convert.waitForFinished(30000) && convert.exitCode() == 0)
            << convert.readAllStandardError().toStdString();
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

QImage QtRead(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    return QImageReader(&buffer, "gif").read();
}

TEST_F(GifPictureTest, DecodesAsQtsReaderDoes) {
    if (QStandardPaths::findExecutable("convert").isEmpty())
        GTEST_SKIP() << "ImageMagick is missing (scripts/deps.sh installs it)";
    const QList<QStringList> pictures = {
        {"-size", "37x23", "gradient:red-blue"},
        {"-size", "40x30", "plasma:fractal", "-seed", "3", "-colors", "200"},
        {"-size", "20x20", "xc:none", "-fill", "red", "-draw", "circle 10,10 10,4"},
        {"-size", "64x48", "gradient:yellow-green", "-interlace", "GIF"},
        {"-size", "10x6", "xc:red", "-page", "30x20+5+7"},
        {"-size", "10x6", "xc:none", "-fill", "blue", "-draw", "point 3,3", "-page", "30x20+5+7"},
    };
    for (const QStringList& arguments : pictures) {
        const QByteArray data = drawn(arguments);
        ASSERT_TRUE(IsGifData(data)) << arguments.join(' ').toStdString();
        const QImage expected = QtRead(data);
        const QImage decoded = DecodeGif(data);
        ASSERT_FALSE(decoded.isNull()) << arguments.join(' ').toStdString();
        EXPECT_EQ(decoded.size(), expected.size()) << arguments.join(' ').toStdString();
        EXPECT_EQ(decoded.hasAlphaChannel(), expected.hasAlphaChannel())
            << arguments.join(' ').toStdString();
        EXPECT_TRUE(decoded.convertToFormat(QImage::Format_ARGB32) ==
                    expected.convertToFormat(QImage::Format_ARGB32))
            << arguments.join(' ').toStdString();
    }
}

TEST_F(GifPictureTest, WhatIsNoWholeGifIsNoPicture) {
    if (QStandardPaths::findExecutable("convert").isEmpty())
        GTEST_SKIP() << "ImageMagick is missing (scripts/deps.sh installs it)";
    const QByteArray whole = drawn({"-size", "40x30", "plasma:fractal"});
    EXPECT_TRUE(DecodeGif(whole.left(whole.size() / 2)).isNull());
    EXPECT_TRUE(DecodeGif(whole.left(13)).isNull());
    EXPECT_TRUE(DecodeGif("GIF89a").isNull());
    EXPECT_TRUE(DecodeGif("\x89PNG\r\n\x1a\n").isNull());
    EXPECT_FALSE(IsGifData("GIF90a"));
    // A screen far larger than any picture of an installation is not allocated.
    QByteArray huge = whole;
    huge[6] = '\xFF';
    huge[7] = '\x7F';
    EXPECT_TRUE(DecodeGif(huge).isNull());
}

}  // namespace
}  // namespace kv
