/*
 * Keeps decoded pictures by native path, with the modification time they were read at. Picture
 * returns the stored result while that time is unchanged and reads the file again otherwise. A
 * failed decode is stored too, so a file that is no picture is read only again once it changes.
 */
#include "selection/gui/PictureStore.h"

#include <QImageReader>

#include "platform/FileSystem.h"

namespace kv {

PictureStore& PictureStore::Instance() {
    static PictureStore store;
    return store;
}

std::optional<QPixmap> PictureStore::Picture(const QString& path) {
    const QString native = fsys::NativePath(path);
    // A missing file leaves any stored entry as it is.
    if (!fsys::FileExists(path)) return std::nullopt;
    const QDateTime modified = fsys::ModificationTime(path);
    const auto found = entries_.constFind(native);
    if (found != entries_.constEnd() && found->modified == modified) return found->picture;
    Entry entry{modified, std::nullopt};
    // The content decides the format: icons and cursors also arrive under other names.
    QImageReader reader(native);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (!image.isNull()) entry.picture = QPixmap::fromImage(image);
    entries_.insert(native, entry);
    return entry.picture;
}

}  // namespace kv
