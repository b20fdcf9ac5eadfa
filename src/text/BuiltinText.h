#pragma once
// The texts the program carries itself: canton names, captions and messages in German, French
// and Italian, the two canton orders, and the interface language derived from the system.
#include <QString>

namespace kv {

// "AG¦AI¦...¦ZH¦FL¦": the 27 codes in alphabetical order with "FL" last.
extern const QString CantonCodeList;
// Code number i (from 0) of CantonCodeList.
QString CantonCodeListAt(int i);

QString BuiltinText(const QString& key, int language = 0);
QString CantonCodeAt(int index);  // 1 "AG" ... 16 "SH", 17 "SG" ... 27 "FL"; else empty
QString SystemLanguageCode();     // "de", "fr" or "it"

}  // namespace kv
