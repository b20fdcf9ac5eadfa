#pragma once
// The web update: one address that describes the installation (years, mode, every installed
// canton program with its program and form-set versions, language, KLV data), opened in the
// browser.
// Errors: none are reported; a missing file or database leaves its part out or gives the
// default, as the address expects.
#include <QString>

namespace kv {

// The footer's web-update entry: opens the address in the browser; true when the selection
// window is to close.
bool StartWebUpdate();

// "NJ=" + mode, "&" + code + "=D" + program version + "." + form-set version for every installed
// canton program in the order of CantonCodeAt, the language part and the KLV part.
QString BuildUpdateQuery();
// "&KLV=" + the Version of the KLV row of the program year, "&KLV=keine" without the data file,
// or empty (juristic persons, no row, any database error).
QString BuildKlvParameter();
// The whole web-update address.
QString WebUpdateUrl();
// GetPrivateProfileString with a buffer of 128 characters: sections and keys found without
// regard to letter case, the first match wins, the value trimmed and at most 127 characters;
// defaultValue for a missing file, section or key.
QString ReadIniValue(const QString& key, const QString& section, const QString& defaultValue,
                     const QString& path);

}  // namespace kv
