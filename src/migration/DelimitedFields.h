#pragma once
// Reading a text as delimited fields, the way the canton programs' import logs are read: a field
// ends at a comma or at the end of a line; a field in double quotes may contain commas and loses
// its quotes; blanks around an unquoted field are dropped. Each line holds at least one field,
// so an empty line gives one empty field; the line end that closes the text starts no new one.
#include <QString>
#include <QStringList>

namespace kv {

// Line ends are CR LF, LF or CR. A quoted field whose closing quote is missing runs to the end
// of its line; text between a closing quote and the next comma stays part of the field, so no
// character of the log is dropped.
QStringList ReadDelimitedFields(const QString& text);

}  // namespace kv
