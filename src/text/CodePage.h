#pragma once
// Windows-1252, the Western European code page of the product family's Windows programs: the
// code page of their files (catalogues, form-set descriptions, import logs) and of the download
// servers' replies.
#include <QByteArray>
#include <QString>

namespace kv {

// Windows-1252 bytes as text (the five undefined bytes map to the control characters of the
// same number, as Windows does).
QString DecodeWindows1252(const QByteArray& bytes);

// The reverse of DecodeWindows1252; characters outside the code page become "?".
QByteArray EncodeWindows1252(const QString& text);

}  // namespace kv
