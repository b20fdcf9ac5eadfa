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
// the type and the data, the texts and the data in hexadecimal. A file that cannot be read
// remembers nothing.
#include <QByteArray>
#include <QString>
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
    // Remembers values besides those remembered (before a start whose writes may not happen);
    // true when any of them was new.
    bool add(const std::vector<WrittenValue>& values);
    // Remembers only these (once a start has written them and removed the others).
    void replaceWith(std::vector<WrittenValue> values) { values_ = std::move(values); }

    const std::vector<WrittenValue>& values() const { return values_; }

  private:
    std::vector<WrittenValue> values_;
};

}  // namespace kv
