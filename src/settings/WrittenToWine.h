#pragma once
// What Kuvero Start wrote into the registry of a Wine prefix, remembered in the prefix itself (the
// file "kuvero-start-written.txt" beside system.reg), so that our own values are never taken for
// a Windows setup's, and a value deleted from our settings files is removed from Wine's registry
// at the next Windows start.
//
// Who wins, value by value: a value in our files is written into Wine's registry at every Windows
// start and is what Kuvero Start reads. A value Wine's registry holds as we wrote it is ours: it
// is never read back, and once our files lack it, it is removed from Wine's registry. A value a
// setup wrote, or changed after we wrote it, is the setup's: read back where our files lack it,
// and never removed.
//
// The file holds one line per value: "M" (machine, both views) or "U" (user), the key, the name,
// the type and the data, the texts and the data in hexadecimal (empty data: an empty last field).
// A file that cannot be read remembers nothing; only a regular file of at most 64 MiB is read, at
// once, so that a FIFO or a link to a device in its place neither blocks nor reads without end.
//
// The window and --run-windows may start Windows programs at the same time. Every change of the
// record reads it again and saves it under a lock (flock on "kuvero-start-written.txt.lock"
// beside it), so that neither loses what the other remembered. A start forgets the values it
// replaced or removed only when no other start overlapped it: the other one may have written them
// again afterwards. Starts under way hold a shared lock on "kuvero-start-written.txt.starting";
// one that finds another under way notes it in the record (a line "G" and a number), so that
// both keep what they would have forgotten until a start runs alone.
#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

namespace kv {

struct WrittenValue {
    enum class Root { Machine, User };
    Root root = Root::Machine;
    QString key;
    QString name;
    quint32 type = 0;
    QByteArray bytes;  // as Windows stores it

    bool operator==(const WrittenValue&) const = default;
};

class WrittenToWine {
  public:
    static WrittenToWine Read(const QString& prefix);
    // Atomically; false when the file system refuses it.
    bool save(const QString& prefix) const;

    // True when we wrote exactly this value (any of the data remembered for it).
    bool holds(WrittenValue::Root root, const QString& key, const QString& name, quint32 type,
               const QByteArray& bytes) const;
    // The values remembered whose root, key and name are not among now: each as we wrote it.
    std::vector<WrittenValue> goneFrom(const std::vector<WrittenValue>& now) const;
    // Remembers values besides those remembered; true when any of them was new.
    bool add(const std::vector<WrittenValue>& values);

    const std::vector<WrittenValue>& values() const { return values_; }

  private:
    friend class RecordedStart;
    // Reads the record under its lock, lets change change it and saves it when it differs then.
    // The lock is waited for up to ten seconds, as for the settings files: a holder that hangs
    // costs a start no more, and the record is then changed without it, as a single process
    // would.
    static void update(const QString& prefix, const std::function<void(WrittenToWine&)>& change);
    // Forgets the values of before that are not among written (by data), then adds written.
    void settle(const WrittenToWine& before, const std::vector<WrittenValue>& written);

    std::vector<WrittenValue> values_;
    quint64 overlaps_ = 0;  // how many times a start found another under way
};

// One start of Windows programs as the record sees it, from before its starter runs to its end.
// Made, it remembers the values the start is to write besides those remembered: until the
// starter has written them, Wine's registry may hold the old values or the new.
class RecordedStart {
  public:
    RecordedStart(const QString& prefix, const std::vector<WrittenValue>& values);
    ~RecordedStart();
    RecordedStart(const RecordedStart&) = delete;
    RecordedStart& operator=(const RecordedStart&) = delete;

    // The record as the start found it: what it removes is what this holds beyond its values.
    const WrittenToWine& before() const { return before_; }
    // The start has written its values and removed the others of before(): the record forgets
    // what it replaced or removed, unless another start overlapped it.
    void written();

  private:
    QString prefix_;
    std::vector<WrittenValue> values_;
    WrittenToWine before_;
    int underWay_ = -1;  // the shared lock on the file of starts under way
    bool alone_ = false;
    quint64 overlaps_ = 0;
};

}  // namespace kv
