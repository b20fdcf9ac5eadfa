/*
 * Splits a text into fields for the import-log reader, walking it once with a single position
 * shared by all reading steps. readAll alternates reading one field and stepping over its
 * terminator, and stops at the end of the text unless a comma has just been passed. So
 * "a,\"b,c\"x\n" gives "a" and "b,cx", "a," gives "a" and "", and an empty text gives no field at
 * all.
 */
#include "migration/DelimitedFields.h"

namespace kv {
namespace {

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t';
}
bool IsLineEnd(QChar c) {
    return c == u'\r' || c == u'\n';
}

// Holds a reference to the text, so the text must outlive the reader; ReadDelimitedFields keeps it
// alive for the whole call.
class FieldReader {
  public:
    explicit FieldReader(const QString& text) : text_(text) {}

    QStringList readAll() {
        QStringList fields;
        bool fieldFollows = false;  // a comma has just ended a field
        // Without fieldFollows, a comma as the last character would lose the empty field after it.
        while (pos_ < text_.size() || fieldFollows) {
            fields.append(readField());
            fieldFollows = skipTerminator();
        }
        return fields;
    }

  private:
    QString readField() {
        while (pos_ < text_.size() && IsBlank(text_.at(pos_))) ++pos_;
        if (pos_ < text_.size() && text_.at(pos_) == u'"') return readQuoted();
        return readUnquoted();
    }

    // The quoted part is kept untrimmed; only the text after the closing quote goes through
    // readUnquoted and is trimmed.
    QString readQuoted() {
        const qsizetype start = ++pos_;
        while (pos_ < text_.size() && text_.at(pos_) != u'"' && !IsLineEnd(text_.at(pos_))) ++pos_;
        QString value = text_.mid(start, pos_ - start);
        if (pos_ < text_.size() && text_.at(pos_) == u'"') {
            ++pos_;
            value += readUnquoted();
        }
        return value;
    }

    QString readUnquoted() {
        const qsizetype start = pos_;
        while (pos_ < text_.size() && text_.at(pos_) != u',' && !IsLineEnd(text_.at(pos_))) ++pos_;
        return text_.mid(start, pos_ - start).trimmed();
    }

    // Steps over the comma or line end after a field; true when it was a comma.
    bool skipTerminator() {
        if (pos_ >= text_.size()) return false;
        const QChar c = text_.at(pos_++);
        if (c == u',') return true;
        // Consumes the LF of a CR LF pair here, so that it does not start an extra empty line.
        if (c == u'\r' && pos_ < text_.size() && text_.at(pos_) == u'\n') ++pos_;
        return false;
    }

    const QString& text_;
    qsizetype pos_ = 0;
};

}  // namespace

QStringList ReadDelimitedFields(const QString& text) {
    return FieldReader(text).readAll();
}

}  // namespace kv
