#pragma once
// Decoded pictures and pointers from the bitmap folder, kept for the life of the process so that
// pointer moves and dialog loads do not decode files again. An entry is keyed by the file and its
// modification time: a file replaced on disk is read again, an unchanged one never.
#include <QCursor>
#include <QDateTime>
#include <QHash>
#include <QPixmap>
#include <optional>

#include "platform/FileSystem.h"

namespace kv {

// A picture file as it is on disk now: where it lies and which version of it is there.
struct PictureFile {
    QString nativePath;
    QDateTime modified;
    qint64 size = -1;
    fsys::FileStamp stamp;
};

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
    // The file under the name, compared with the disk as check says, without decoding it;
    // nothing when it is missing or hidden.
    std::optional<PictureFile> File(const QString& path, Check check = Check::EveryCall);
    // The picture of that version of the file, decoded once; null when it is no picture.
    QPixmap Picture(const PictureFile& file);
    // The picture of that version of the file at a drawn size in device pixels, scaled before:
    // kept in the process, else in the user's cache folder (ScaledPictures.h); null when neither
    // holds it.
    QPixmap ScaledPicture(const PictureFile& file, const QSize& size, qreal devicePixelRatio);
    // Keeps a scaled picture of that version of the file, in the process and for later starts.
    void KeepScaledPicture(const PictureFile& file, const QPixmap& scaled, qreal devicePixelRatio);

    // Whether that version of the file is a picture: told from its first bytes for the formats
    // of the installations (GIF, BMP, icon and cursor files, PNG, JPEG), without decoding it;
    // any other file is decoded to tell.
    bool IsPicture(const PictureFile& file);

    // The mouse pointer of a Windows cursor file (".cur") with the hot spot its header gives;
    // nothing when the file is missing or cannot be read.
    std::optional<QCursor> Cursor(const QString& path);

    // Forgets everything kept in the process (not the user's cache folder).
    void Clear();

  private:
    // What the disk held under a requested name when it was last compared.
    struct NameEntry {
        quint64 generation = 0;
        std::optional<PictureFile> file;  // nothing: no picture file there
    };
    struct PictureEntry {
        fsys::FileStamp stamp;  // the version of the file the picture comes from
        QPixmap picture;
    };
    struct CursorEntry {
        QDateTime modified;
        qint64 size = -1;
        std::optional<QCursor> cursor;
    };
    QHash<QString, NameEntry> names_;
    QHash<QByteArray, QPixmap> scaled_;  // by ScaledPictureKey
    QHash<QString, PictureEntry> pictures_;
    QHash<QString, CursorEntry> cursors_;
};

// The hot spot of the first image of a Windows cursor file, read from its directory entry;
// nothing when the data is not a cursor file.
std::optional<QPoint> CursorHotSpot(const QByteArray& fileData);

}  // namespace kv
