#pragma once
// Writes a picture as a GIF file: colours reduced to a palette of at most 256, LZW-compressed.
// Qt reads GIF but cannot write it.
#include <QImage>
#include <QString>

namespace kv::pictures {

bool WriteGif(const QImage& image, const QString& path);

}  // namespace kv::pictures
