#pragma once
// The code page in which the canton programs write their import logs and in which the combined
// log is written back: Windows-1252, the Western European code page of the product's systems.
#include <QByteArray>
#include <QString>

namespace kv {

// Every byte maps to one character; the five bytes the code page leaves unassigned map to the
// control characters of the same number, as the Windows conversion does.
QString DecodeWindows1252(const QByteArray& bytes);
// Characters outside the code page become "?".
QByteArray EncodeWindows1252(const QString& text);

}  // namespace kv
