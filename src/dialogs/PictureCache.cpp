#include "dialogs/PictureCache.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include "dialogs/ScaledPictures.h"
#include "platform/FileSystem.h"

namespace kv {
namespace {

// Where the file lies and which version of it is there; nothing when it is missing or hidden.
// The window asks on every hover and grid rebuild, so this is one resolution and one stat.
std::optional<PictureFile> Stamp(const QString& path) {
    fsys::FileStatus status = fsys::StatFile(path);
    if (!status.isFile) return std::nullopt;
    return PictureFile{std::move(status.nativePath), status.modifiedUtc, status.size, status.stamp};
}

QByteArray ReadAll(const QString& nativePath) {
    QFile file(nativePath);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

QPixmap Decode(const QByteArray& data, const char* format = nullptr) {
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer, format);
    // Pictures of the installation do not always carry the extension of their format.
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

// A cursor file is an icon file whose directory entries hold the hot spot where an icon holds its
// colour planes and depth. Qt's icon reader decodes the picture but not the hot spot; it is
// handed the data as an icon file, with neutral values in those fields.
QByteArray AsIconFile(QByteArray data) {
    constexpr int kHeaderSize = 6;
    constexpr int kEntrySize = 16;
    auto* bytes = reinterpret_cast<uchar*>(data.data());
    const int count = qFromLittleEndian<quint16>(bytes + 4);
    qToLittleEndian<quint16>(1, bytes + 2);
    for (int i = 0; i < count && kHeaderSize + (i + 1) * kEntrySize <= data.size(); ++i) {
        uchar* entry = bytes + kHeaderSize + i * kEntrySize;
        qToLittleEndian<quint16>(1, entry + 4);
        qToLittleEndian<quint16>(0, entry + 6);
    }
    return data;
}

}  // namespace

PictureCache& PictureCache::Instance() {
    static PictureCache cache;
    return cache;
}

std::optional<PictureFile> PictureCache::File(const QString& path, Check check) {
    const quint64 generation = fsys::FileTestGeneration();
    const auto name = names_.constFind(path);
    if (check == Check::OncePerGeneration && name != names_.cend() &&
        name->generation == generation)
        return name->file;
    std::optional<PictureFile> file = Stamp(path);
    names_.insert(path, {generation, file});
    return file;
}

QPixmap PictureCache::Picture(const PictureFile& file) {
    const auto found = pictures_.constFind(file.nativePath);
    if (found != pictures_.cend() && found->stamp == file.stamp) return found->picture;
    const QPixmap picture = Decode(ReadAll(file.nativePath));
    pictures_.insert(file.nativePath, {file.stamp, picture});
    return picture;
}

QPixmap PictureCache::ScaledPicture(const PictureFile& file, const QSize& size,
                                    qreal devicePixelRatio) {
    if (size.isEmpty()) return {};
    const QByteArray key = ScaledPictureKey(file, size, devicePixelRatio);
    QPixmap scaled = scaled_.value(key);
    if (scaled.isNull()) {
        const QImage kept = ReadScaledPicture(file, size, devicePixelRatio);
        if (kept.isNull()) return {};
        scaled = QPixmap::fromImage(kept);
        scaled_.insert(key, scaled);
    }
    scaled.setDevicePixelRatio(devicePixelRatio);
    return scaled;
}

void PictureCache::KeepScaledPicture(const PictureFile& file, const QPixmap& scaled,
                                     qreal devicePixelRatio) {
    // Pictures of years, cantons and their pointer states: a few hundred at the most.
    constexpr qsizetype kMaxScaled = 256;
    if (scaled_.size() >= kMaxScaled) scaled_.clear();
    scaled_.insert(ScaledPictureKey(file, scaled.size(), devicePixelRatio), scaled);
    WriteScaledPicture(file, devicePixelRatio, scaled.toImage());
}

bool PictureCache::IsPicture(const PictureFile& file) {
    const auto found = pictures_.constFind(file.nativePath);
    if (found != pictures_.cend() && found->stamp == file.stamp) return !found->picture.isNull();
    QFile f(file.nativePath);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = f.read(8);
    const bool known = head.startsWith("GIF87a") || head.startsWith("GIF89a") ||
                       head.startsWith("BM") || head.startsWith(QByteArray("\0\0\1\0", 4)) ||
                       head.startsWith(QByteArray("\0\0\2\0", 4)) ||
                       head.startsWith("\x89PNG\r\n\x1a\n") || head.startsWith("\xFF\xD8\xFF");
    return known || !Picture(file).isNull();
}

QPixmap PictureCache::Picture(const QString& path, Check check) {
    const std::optional<PictureFile> file = File(path, check);
    return file ? Picture(*file) : QPixmap();
}

std::optional<QCursor> PictureCache::Cursor(const QString& path) {
    const std::optional<PictureFile> stamp = Stamp(path);
    if (!stamp) return std::nullopt;
    const auto found = cursors_.constFind(stamp->nativePath);
    if (found != cursors_.cend() && found->modified == stamp->modified &&
        found->size == stamp->size)
        return found->cursor;
    std::optional<QCursor> cursor;
    const QByteArray data = ReadAll(stamp->nativePath);
    const std::optional<QPoint> hotSpot = CursorHotSpot(data);
    const QPixmap picture = hotSpot ? Decode(AsIconFile(data), "ico") : QPixmap();
    if (!picture.isNull()) {
        const int x = std::clamp(hotSpot->x(), 0, picture.width() - 1);
        const int y = std::clamp(hotSpot->y(), 0, picture.height() - 1);
        cursor = QCursor(picture, x, y);
    }
    cursors_.insert(stamp->nativePath, {stamp->modified, stamp->size, cursor});
    return cursor;
}

void PictureCache::Clear() {
    names_.clear();
    scaled_.clear();
    pictures_.clear();
    cursors_.clear();
}

std::optional<QPoint> CursorHotSpot(const QByteArray& data) {
    // ICONDIR: reserved 0, type 2 (cursor), image count; then 16-byte entries whose words at
    // offsets 4 and 6 hold the hot spot's x and y.
    constexpr int kHeaderSize = 6;
    constexpr int kEntrySize = 16;
    if (data.size() < kHeaderSize + kEntrySize) return std::nullopt;
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const quint16 reserved = qFromLittleEndian<quint16>(bytes);
    const quint16 type = qFromLittleEndian<quint16>(bytes + 2);
    const quint16 count = qFromLittleEndian<quint16>(bytes + 4);
    if (reserved != 0 || type != 2 || count == 0) return std::nullopt;
    const uchar* entry = bytes + kHeaderSize;
    return QPoint(qFromLittleEndian<quint16>(entry + 4), qFromLittleEndian<quint16>(entry + 6));
}

}  // namespace kv
