#pragma once
// Included first into every file of the tests (see tests/CMakeLists.txt), so that each test
// program prints a QString or QVariant that differs as its text, and all of it the same way.
#include <QString>
#include <QVariant>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QVariant& value, std::ostream* os) {
    if (!value.isValid()) {
        *os << "(no value)";
        return;
    }
    *os << value.typeName() << ' ';
    PrintTo(value.toString(), os);
}
