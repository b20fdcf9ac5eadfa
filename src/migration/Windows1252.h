#pragma once
// The code page in which the canton programs write their import logs and in which the combined
// log is written back: Windows-1252, the Western European code page of the product's systems.
// Decoding is shared with the HTTP fetch (DecodeWindows1252: every byte one character, the five
// unassigned bytes the control characters of the same number).
#include <QByteArray>
#include <QString>

#include "system/HttpFetch.h"

namespace kv {

// The reverse of DecodeWindows1252; characters outside the code page become "?".
QByteArray EncodeWindows1252(const QString& text);

}  // namespace kv
