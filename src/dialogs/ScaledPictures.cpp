#include "dialogs/ScaledPictures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QtEndian>

#include "platform/Environment.h"

namespace kv {
namespace {

constexpr char kMagic[8] = {'K', 'V', 'P', 'I', 'C', '2', '\n', '\0'};
constexpr int kHeaderWords = 4;  // width, height, check sum of the pixels (64 bits)

// The check sum of the pixels, the same in every process and on every machine: an entry damaged
// on disk is told from a good one and not drawn. Eight bytes a step, multiplied and rotated.
quint64 PixelSum(const QImage& image) {
    const auto* bytes = image.constBits();
    const auto size = size_t(image.sizeInBytes());
    quint64 sum = 0x4b5650494332ULL ^ size;
    const auto mix = [&sum](quint64 word) {
        sum ^= word * 0x9e3779b97f4a7c15ULL;
        sum = ((sum << 31) | (sum >> 33)) * 0xbf58476d1ce4e5b9ULL;
    };
    size_t at = 0;
    for (; at + 8 <= size; at += 8) mix(qFromLittleEndian<quint64>(bytes + at));
    for (; at < size; ++at) mix(bytes[at]);
    return sum ^ (sum >> 29);
}

}  // namespace

QByteArray ScaledPictureKey(const PictureFile& file, const QSize& size, qreal devicePixelRatio) {
    const fsys::FileStamp& s = file.stamp;
    return QStringLiteral("%1\n%2 %3 %4 %5 %6\n%7x%8@%9\n")
        .arg(file.nativePath)
        .arg(s.device)
        .arg(s.inode)
        .arg(s.size)
        .arg(s.modifiedNs)
        .arg(s.changedNs)
        .arg(size.width())
        .arg(size.height())
        .arg(devicePixelRatio)
        .toUtf8();
}

namespace {

QString Folder() {
    const QString cache = UserCacheFolder();
    return cache.isEmpty() ? QString() : cache + QStringLiteral("/pictures");
}

QString EntryPath(const QString& folder, const QByteArray& key) {
    return folder + QLatin1Char('/') +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex()) +
           QStringLiteral(".pic");
}

// Too many entries (pictures replaced over the years): start again with those in use. Counted
// at the first write of the process, and from there on.
void KeepCacheSmall(const QString& folder) {
    static QHash<QString, int> counted;
    auto count = counted.find(folder);
    QDir dir(folder);
    if (count == counted.end())
        count = counted.insert(folder,
                               int(dir.entryList({QStringLiteral("*.pic")}, QDir::Files).size()));
    if (++*count <= kMaxScaledPictures) return;
    for (const QString& entry : dir.entryList({QStringLiteral("*.pic")}, QDir::Files))
        dir.remove(entry);
    *count = 1;
}

}  // namespace

QImage ReadScaledPicture(const PictureFile& file, const QSize& size, qreal devicePixelRatio) {
    const QString folder = Folder();
    if (folder.isEmpty() || size.isEmpty()) return {};
    const QByteArray key = ScaledPictureKey(file, size, devicePixelRatio);
    QFile entry(EntryPath(folder, key));
    if (!entry.open(QIODevice::ReadOnly)) return {};
    const qsizetype header = qsizetype(sizeof(kMagic)) + key.size() + 4 * kHeaderWords;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || image.bytesPerLine() != qsizetype(size.width()) * 4) return {};
    if (entry.size() != header + image.sizeInBytes()) return {};
    const QByteArray head = entry.read(header);
    if (head.size() != header || !head.startsWith(QByteArray(kMagic, sizeof(kMagic))) ||
        head.mid(sizeof(kMagic), key.size()) != key)
        return {};
    const auto* words =
        reinterpret_cast<const uchar*>(head.constData()) + sizeof(kMagic) + key.size();
    if (qFromLittleEndian<quint32>(words) != quint32(size.width()) ||
        qFromLittleEndian<quint32>(words + 4) != quint32(size.height()))
        return {};
    // Read straight into the picture: its rows follow each other without a gap.
    if (entry.read(reinterpret_cast<char*>(image.bits()), image.sizeInBytes()) !=
            image.sizeInBytes() ||
        qFromLittleEndian<quint64>(words + 8) != PixelSum(image))
        return {};
    return image;
}

void WriteScaledPicture(const PictureFile& file, qreal devicePixelRatio, const QImage& scaled) {
    const QString folder = Folder();
    if (folder.isEmpty() || scaled.isNull()) return;
    static QString made;
    if (made != folder) {
        if (!QDir().mkpath(folder)) return;
        made = folder;
    }
    KeepCacheSmall(folder);
    const QImage image = scaled.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QByteArray key = ScaledPictureKey(file, image.size(), devicePixelRatio);
    QSaveFile entry(EntryPath(folder, key));
    if (!entry.open(QIODevice::WriteOnly)) return;
    uchar words[4 * kHeaderWords];
    qToLittleEndian<quint32>(quint32(image.width()), words);
    qToLittleEndian<quint32>(quint32(image.height()), words + 4);
    qToLittleEndian<quint64>(PixelSum(image), words + 8);
    entry.write(kMagic, sizeof(kMagic));
    entry.write(key);
    entry.write(reinterpret_cast<const char*>(words), sizeof(words));
    const qsizetype rowBytes = qsizetype(image.width()) * 4;
    for (int y = 0; y < image.height(); ++y)
        entry.write(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes);
    // A cache that cannot be written only means that the picture is scaled again next time.
    entry.commit();
}

}  // namespace kv
