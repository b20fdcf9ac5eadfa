/*
 * Remembers, in a text file inside the Wine prefix, which registry values a start wrote, and keeps
 * concurrent starts from forgetting each other's values. Read parses the record, and update
 * re-reads it under a file lock, lets a callback change it and saves only on a difference.
 * RecordedStart calls update twice. On construction it tests with flock on the ".starting" file
 * whether other starts are under way, counts an overlap if so, snapshots the record and adds its
 * values. written() later forgets replaced values only if that start ran alone and the overlap
 * count is unchanged.
 */
#include "settings/WrittenToWine.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>

#include "platform/FileSystem.h"
#include "platform/LockWait.h"

namespace kv {
namespace {

// Far above the values of a family's settings files (some thousand lines of a few hundred bytes).
constexpr qint64 kMaxRecord = 64 * 1024 * 1024;
// As long as the settings files' writers wait: the holder is another start's update, a moment.
constexpr std::chrono::milliseconds kLockWait(10000);

QString recordPath(const QString& prefix) {
    return prefix + QStringLiteral("/kuvero-start-written.txt");
}

// O_NOFOLLOW refuses a symlink in the file's place, and O_NONBLOCK keeps a FIFO there from
// blocking the open. A result below zero makes the caller treat the start as not alone.
int openUnderWay(const QString& prefix) {
    const QByteArray path = QFile::encodeName(recordPath(prefix) + QStringLiteral(".starting"));
    int fd;
    do {
        fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// NUL separators keep the fields apart, so key "a" with name "bc" differs from key "ab" with name
// "c". Case folding makes "Software" and "SOFTWARE" one value, as registry names compare.
QString identity(WrittenValue::Root root, const QString& key, const QString& name) {
    return QString(root == WrittenValue::Root::Machine ? QLatin1Char('M') : QLatin1Char('U')) +
           QChar(0) + key.toCaseFolded() + QChar(0) + name.toCaseFolded();
}

QString identity(const WrittenValue& value) {
    return identity(value.root, value.key, value.name);
}

// The value as a whole: its identity, type and data.
QByteArray fingerprint(const WrittenValue& value) {
    // The bytes come last, so the NULs before them still separate the fixed fields whatever the
    // data holds.
    return identity(value).toUtf8() + '\0' + QByteArray::number(value.type, 16) + '\0' +
           value.bytes;
}

bool same(const WrittenValue& a, const WrittenValue& b) {
    return identity(a) == identity(b) && a.type == b.type && a.bytes == b.bytes;
}

// Hex fields never contain spaces, so a valid line has exactly five fields. "U 61 62 1 " still has
// five, the last one empty, which gives empty data. The "G" line, a blank line and any malformed
// line give nullopt.
std::optional<WrittenValue> parsed(const QByteArray& line) {
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() != 5 || (fields[0] != "M" && fields[0] != "U")) return std::nullopt;
    bool ok = false;
    const quint32 type = fields[3].toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    return WrittenValue{fields[0] == "M" ? WrittenValue::Root::Machine : WrittenValue::Root::User,
                        QString::fromUtf8(QByteArray::fromHex(fields[1])),
                        QString::fromUtf8(QByteArray::fromHex(fields[2])), type,
                        QByteArray::fromHex(fields[4])};
}

}  // namespace

WrittenToWine WrittenToWine::Read(const QString& prefix) {
    WrittenToWine written;
    const std::optional<QByteArray> text = fsys::ReadRegularFile(recordPath(prefix), kMaxRecord);
    if (!text) return written;
    // A record that ends in a newline leaves an empty last element, which parsed rejects.
    for (QByteArray line : text->split('\n')) {
        // Only a line end is cut: the data of an empty value is the empty last field.
        if (line.endsWith('\r')) line.chop(1);
        // Text that is not a number gives 0, the same as having no "G" line.
        if (line.startsWith("G "))
            written.overlaps_ = line.mid(2).toULongLong();
        else if (const std::optional<WrittenValue> value = parsed(line))
            written.values_.push_back(*value);
    }
    return written;
}

void WrittenToWine::update(const QString& prefix,
                           const std::function<void(WrittenToWine&)>& change) {
    const FileLock lock(recordPath(prefix) + QStringLiteral(".lock"), kLockWait);
    WrittenToWine record = Read(prefix);
    // These copies let the save be skipped when change altered nothing, for example when add met
    // only values already held.
    const std::vector<WrittenValue> values = record.values_;
    const quint64 overlaps = record.overlaps_;
    change(record);
    if (record.values_ != values || record.overlaps_ != overlaps) record.save(prefix);
}

bool WrittenToWine::save(const QString& prefix) const {
    QByteArray text;
    // The line is written only when the count is nonzero, which matches Read's default of 0 when
    // it is absent.
    if (overlaps_ != 0) text += "G " + QByteArray::number(overlaps_) + '\n';
    for (const WrittenValue& value : values_) {
        text += (value.root == WrittenValue::Root::Machine ? "M " : "U ") +
                value.key.toUtf8().toHex() + ' ' + value.name.toUtf8().toHex() + ' ' +
                QByteArray::number(value.type, 16) + ' ' + value.bytes.toHex() + '\n';
    }
    QSaveFile file(recordPath(prefix));
    // A short write stops before commit, so the temporary is discarded and the old record stays.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

bool WrittenToWine::holds(WrittenValue::Root root, const QString& key, const QString& name,
                          quint32 type, const QByteArray& bytes) const {
    const WrittenValue wanted{root, key, name, type, bytes};
    return std::any_of(values_.begin(), values_.end(),
                       [&](const WrittenValue& value) { return same(value, wanted); });
}

// Matching is by identity only, so a value whose data changed is not reported as gone.
std::vector<WrittenValue> WrittenToWine::goneFrom(const std::vector<WrittenValue>& now) const {
    QSet<QString> present;
    for (const WrittenValue& value : now) present.insert(identity(value));
    std::vector<WrittenValue> gone;
    for (const WrittenValue& value : values_) {
        if (!present.contains(identity(value))) gone.push_back(value);
    }
    return gone;
}

// Example: before holds A=1 and written holds A=2, so A=1 is erased and A=2 added. Values another
// start added after before was taken are not in before and survive.
void WrittenToWine::settle(const WrittenToWine& before, const std::vector<WrittenValue>& written) {
    QSet<QByteArray> kept;
    for (const WrittenValue& value : written) kept.insert(fingerprint(value));
    QSet<QByteArray> gone;
    for (const WrittenValue& value : before.values_) {
        if (QByteArray print = fingerprint(value); !kept.contains(print)) gone.insert(print);
    }
    std::erase_if(values_,
                  [&gone](const WrittenValue& value) { return gone.contains(fingerprint(value)); });
    add(written);
}

// Duplicates within values itself are skipped too, because each print goes into held.
bool WrittenToWine::add(const std::vector<WrittenValue>& values) {
    // One look-up for each value: a start brings up to a few thousand of them.
    QSet<QByteArray> held;
    for (const WrittenValue& value : values_) held.insert(fingerprint(value));
    const size_t before = values_.size();
    for (const WrittenValue& value : values) {
        const QByteArray print = fingerprint(value);
        if (held.contains(print)) continue;
        held.insert(print);
        values_.push_back(value);
    }
    return values_.size() != before;
}

RecordedStart::RecordedStart(const QString& prefix, const std::vector<WrittenValue>& values)
    : prefix_(prefix), values_(values) {
    WrittenToWine::update(prefix_, [this](WrittenToWine& record) {
        underWay_ = openUnderWay(prefix_);
        // Alone when no other start holds the shared lock. Starts test this under the record's
        // lock only, so that none of them falls between the test and the shared lock.
        alone_ = underWay_ >= 0 && ::flock(underWay_, LOCK_EX | LOCK_NB) == 0;
        if (underWay_ >= 0) ::flock(underWay_, LOCK_SH | LOCK_NB);
        if (!alone_) ++record.overlaps_;
        overlaps_ = record.overlaps_;
        // The snapshot is taken before this start's values are added, so settle can tell what this
        // start replaced.
        before_ = record;
        record.add(values_);
    });
}

RecordedStart::~RecordedStart() {
    // Closing the descriptor releases the shared lock if written() has not already done so.
    if (underWay_ >= 0) ::close(underWay_);
}

void RecordedStart::written() {
    WrittenToWine::update(prefix_, [this](WrittenToWine& record) {
        // Example: overlaps_ was 3 at construction and another start has since raised it to 4, so
        // the values are only added.
        if (alone_ && record.overlaps_ == overlaps_)
            record.settle(before_, values_);
        else
            record.add(values_);
    });
    // Releasing the shared lock here lets the next start find itself alone.
    if (underWay_ >= 0) ::close(underWay_);
    underWay_ = -1;
}

}  // namespace kv
