#include "settings/WrittenToWine.h"

#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <algorithm>
#include <optional>

namespace kv {
namespace {

QString recordPath(const QString& prefix) {
    return prefix + QStringLiteral("/kuvero-start-written.txt");
}

QString identity(WrittenValue::Root root, const QString& key, const QString& name) {
    return QString(root == WrittenValue::Root::Machine ? QLatin1Char('M') : QLatin1Char('U')) +
           QChar(0) + key.toCaseFolded() + QChar(0) + name.toCaseFolded();
}

QString identity(const WrittenValue& value) {
    return identity(value.root, value.key, value.name);
}

// The value as a whole: its identity, type and data.
QByteArray fingerprint(const WrittenValue& value) {
    return identity(value).toUtf8() + '\0' + QByteArray::number(value.type, 16) + '\0' +
           value.bytes;
}

bool same(const WrittenValue& a, const WrittenValue& b) {
    return identity(a) == identity(b) && a.type == b.type && a.bytes == b.bytes;
}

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
    QFile file(recordPath(prefix));
    if (!file.open(QIODevice::ReadOnly)) return written;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (const std::optional<WrittenValue> value = parsed(line.trimmed()))
            written.values_.push_back(*value);
    }
    return written;
}

bool WrittenToWine::save(const QString& prefix) const {
    QByteArray text;
    for (const WrittenValue& value : values_) {
        text += (value.root == WrittenValue::Root::Machine ? "M " : "U ") +
                value.key.toUtf8().toHex() + ' ' + value.name.toUtf8().toHex() + ' ' +
                QByteArray::number(value.type, 16) + ' ' + value.bytes.toHex() + '\n';
    }
    QSaveFile file(recordPath(prefix));
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

bool WrittenToWine::holds(WrittenValue::Root root, const QString& key, const QString& name,
                          quint32 type, const QByteArray& bytes) const {
    const WrittenValue wanted{root, key, name, type, bytes};
    return std::any_of(values_.begin(), values_.end(),
                       [&](const WrittenValue& value) { return same(value, wanted); });
}

std::vector<WrittenValue> WrittenToWine::goneFrom(const std::vector<WrittenValue>& now) const {
    QSet<QString> present;
    for (const WrittenValue& value : now) present.insert(identity(value));
    std::vector<WrittenValue> gone;
    for (const WrittenValue& value : values_) {
        if (!present.contains(identity(value))) gone.push_back(value);
    }
    return gone;
}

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

}  // namespace kv
