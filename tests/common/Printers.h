#pragma once
// Included first into every file of the tests (see tests/CMakeLists.txt), so that each test
// program prints a QString that differs as its text, and all of it the same way.
#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
