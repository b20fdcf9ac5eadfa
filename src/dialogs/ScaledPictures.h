#pragma once
// Pictures kept at the size they are drawn, in the user's cache folder ("pictures" below
// UserCacheFolder()), under the picture file's stamp and the drawn size: a later start draws
// them from there without decoding and scaling the installation's files again (the canton tiles
// are most of the work before the selection window's first paint). A file that changes has
// another stamp and is decoded and scaled anew; what the cache holds can always be made again.
#include <QByteArray>
#include <QImage>
#include <QSize>

#include "dialogs/PictureCache.h"

namespace kv {

// What a scaled picture stands for: the file, its version (its whole stamp), the drawn size in
// device pixels and the pixel ratio. Entries in the process and in the cache folder go by it.
QByteArray ScaledPictureKey(const PictureFile& file, const QSize& size, qreal devicePixelRatio);

// The picture of that version of the file at the drawn size in device pixels (premultiplied
// ARGB32); null when the cache holds none, or an entry that is damaged or of another file.
QImage ReadScaledPicture(const PictureFile& file, const QSize& size, qreal devicePixelRatio);

// Keeps the scaled picture for later starts (written as a whole or not at all). Without a
// usable cache folder nothing is kept.
void WriteScaledPicture(const PictureFile& file, qreal devicePixelRatio, const QImage& scaled);

// Entries the cache keeps at most; when a write finds more, the cache is emptied and fills again
// with the pictures in use.
constexpr int kMaxScaledPictures = 2000;

}  // namespace kv
