#pragma once
// Decoded pictures of the bitmap folder, kept for the life of the process so that pointer moves
// never wait for a file to be read and decoded. A file is read again only when its modification
// time changes; a missing file, or one that is no picture, gives no picture.
#include <QDateTime>
#include <QHash>
#include <QPixmap>
#include <optional>

namespace kv {

class PictureStore {
  public:
    static PictureStore& Instance();
    // The picture of the file (a Windows-style path, see platform/FileSystem.h).
    std::optional<QPixmap> Picture(const QString& path);
    void Clear() { entries_.clear(); }

  private:
    struct Entry {
        QDateTime modified;
        std::optional<QPixmap> picture;
    };
    QHash<QString, Entry> entries_;
};

}  // namespace kv
