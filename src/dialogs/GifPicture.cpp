/*
 * Decodes GIF data held in memory with giflib: DecodeGif gives giflib a read callback over a
 * Source cursor into the byte array, reads the whole file and paints the first frame into a QImage
 * the size of the logical screen. The frame's colour map, or else the global one, becomes a
 * 256-entry palette. The transparent index from the graphics control block decides between an
 * opaque and a premultiplied image and what fills the screen around the frame.
 */
#include "dialogs/GifPicture.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace kv {
namespace {

// Pictures of the installation are small; a larger screen is no picture of ours and is not
// allocated.
constexpr int kMaxSide = 4096;

struct Source {
    const QByteArray& data;
    qsizetype position = 0;
};

// Copies at most length bytes and advances the cursor; near the end it returns fewer, e.g. 5 of 10
// asked with 95 of 100 bytes read, and 0 after that.
int ReadFromSource(GifFileType* gif, GifByteType* buffer, int length) {
    auto* source = static_cast<Source*>(gif->UserData);
    const qsizetype count =
        std::clamp<qsizetype>(source->data.size() - source->position, 0, length);
    std::memcpy(buffer, source->data.constData() + source->position, size_t(count));
    source->position += count;
    return int(count);
}

struct CloseGif {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

}  // namespace

bool IsGifData(const QByteArray& data) {
    return data.startsWith("GIF87a") || data.startsWith("GIF89a");
}

QImage DecodeGif(const QByteArray& data) {
    if (!IsGifData(data)) return {};
    Source source{data};
    int error = 0;
    const std::unique_ptr<GifFileType, CloseGif> gif(DGifOpen(&source, ReadFromSource, &error));
    if (!gif || DGifSlurp(gif.get()) != GIF_OK || gif->ImageCount < 1) return {};
    const SavedImage& frame = gif->SavedImages[0];
    const GifImageDesc& placed = frame.ImageDesc;
    const ColorMapObject* colourMap = placed.ColorMap ? placed.ColorMap : gif->SColorMap;
    const int width = gif->SWidth;
    // The image takes the logical screen's size, not the frame's.
    const int height = gif->SHeight;
    if (!colourMap || !frame.RasterBits || width <= 0 || height <= 0 || width > kMaxSide ||
        height > kMaxSide)
        return {};

    GraphicsControlBlock control{};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    // TransparentColor is preset so that the frame stays opaque when no control block is found.
    DGifSavedExtensionToGCB(gif.get(), 0, &control);
    const bool transparent = control.TransparentColor != NO_TRANSPARENT_COLOR;

    // Indices beyond the colour map are black, as in Qt's reader.
    QRgb colours[256];
    std::fill(std::begin(colours), std::end(colours), qRgb(0, 0, 0));
    for (int i = 0; i < std::min(colourMap->ColorCount, 256); ++i) {
        const GifColorType& c = colourMap->Colors[i];
        colours[i] = qRgb(c.Red, c.Green, c.Blue);
    }
    // The screen around the image shows the background colour of the global colour map.
    QRgb background = qRgb(0, 0, 0);
    if (transparent) {
        background = 0;
    } else if (gif->SColorMap && gif->SBackGroundColor < gif->SColorMap->ColorCount) {
        const GifColorType& c = gif->SColorMap->Colors[gif->SBackGroundColor];
        background = qRgb(c.Red, c.Green, c.Blue);
    }
    // The mask keeps the index inside the 256-entry table.
    if (transparent) colours[control.TransparentColor & 0xFF] = 0;

    QImage image(width, height,
                 transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.isNull()) return {};
    image.fill(background);
    // The image may lie anywhere on the screen, also partly outside it.
    const int left = std::max(0, placed.Left);
    const int right = std::min(width, placed.Left + placed.Width);
    const int top = std::max(0, placed.Top);
    const int bottom = std::min(height, placed.Top + placed.Height);
    uchar* bits = image.bits();
    const qsizetype bytesPerLine = image.bytesPerLine();
    for (int y = top; y < bottom; ++y) {
        auto* line = reinterpret_cast<QRgb*>(bits + y * bytesPerLine);
        // The row pointer is offset by -Left, so indices[x] reads raster column x - Left.
        const GifByteType* indices =
            frame.RasterBits + qsizetype(y - placed.Top) * placed.Width - placed.Left;
        for (int x = left; x < right; ++x) line[x] = colours[indices[x]];
    }
    return image;
}

}  // namespace kv
