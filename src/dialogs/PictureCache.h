#pragma once
// Decoded pictures and pointers from the bitmap folder, kept for the life of the process so that
// pointer moves and dialog loads do not decode files again. An entry is keyed by the file and its
// modification time: a file replaced on disk is read again, an unchanged one never.
#include <QCursor>
#include <QDateTime>
#include <QHash>
#include <QPixmap>
#include <optional>

namespace kv {

class PictureCache {
  public:
    static PictureCache& Instance();

    // How often a name is compared with the disk (one stat).
    enum class Check {
        EveryCall,
        // Once per file-test generation (fsys::FileTestScope: each grid rebuild and each tick of
        // the installation watch begins one): the selection window's pointer moves between two
        // of them draw without any file-system call.
        OncePerGeneration,
    };
    // The picture of the file (a Windows-style path, see platform/FileSystem.h); a null pixmap
    // when the file is missing, hidden or not a picture.
    QPixmap Picture(const QString& path, Check check = Check::EveryCall);

    // The mouse pointer of a Windows cursor file (".cur") with the hot spot its header gives;
    // nothing when the file is missing or cannot be read.
    std::optional<QCursor> Cursor(const QString& path);

    void Clear();

  private:
    // What the disk held under a requested name when it was last compared.
    struct NameEntry {
        quint64 generation = 0;
        QString nativePath;  // empty: no picture file there
    };
    struct PictureEntry {
        QDateTime modified;
        qint64 size = -1;
        QPixmap picture;
    };
    struct CursorEntry {
        QDateTime modified;
        qint64 size = -1;
        std::optional<QCursor> cursor;
    };
    QHash<QString, NameEntry> names_;
    QHash<QString, PictureEntry> pictures_;
    QHash<QString, CursorEntry> cursors_;
};

// The hot spot of the first image of a Windows cursor file, read from its directory entry;
// nothing when the data is not a cursor file.
std::optional<QPoint> CursorHotSpot(const QByteArray& fileData);

}  // namespace kv
