#pragma once
// GIF pictures decoded with giflib, which decodes them in about two thirds of the instructions
// of Qt's own GIF reader (the canton tiles are most of the pictures the selection window shows
// at its start).
#include <QByteArray>
#include <QImage>

namespace kv {

// Whether the data begins as a GIF file does ("GIF87a" or "GIF89a").
bool IsGifData(const QByteArray& data);

// The first image of a GIF file on its logical screen, as Qt's reader gives it: opaque pixels
// (RGB32), the screen around the image in the background colour, when the image has no
// transparent colour; else ARGB32 premultiplied, the transparent colour and the screen around the
// image fully transparent. A null image for data
// that is no GIF, is cut off inside its image, or whose screen is larger than 4096 x 4096.
QImage DecodeGif(const QByteArray& data);

}  // namespace kv
