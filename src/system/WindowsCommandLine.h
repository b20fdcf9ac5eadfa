#pragma once
// The Windows rules for a command line given as one text: which program it names and how the
// rest splits into arguments. Windows programs see their command line this way; we apply the
// same rules before starting a Linux process.
#include <QString>
#include <QStringList>
#include <functional>

namespace kv {

struct ResolvedCommandLine {
    QString program;    // as written in the command line (Windows form, not yet mapped)
    QString arguments;  // the rest of the line, leading blanks removed
    // Where the program stands in the command line as given: the text that a Windows program
    // path replaces, byte for byte, without the quotes around it.
    qsizetype programBegin = 0;
    qsizetype programEnd = 0;
};

// Finds the program at the front of a command line. Quoted: everything up to the next quote.
// Unquoted: the shortest prefix ending at a blank (or the end) that names an existing file,
// also tried with ".exe" appended when it has no extension; without such a prefix, the text up
// to the first blank. fileExists decides what exists (the file-system layer by default).
ResolvedCommandLine ResolveCommandLine(const QString& commandLine,
                                       const std::function<bool(const QString&)>& fileExists = {});

// A program path in double quotes, for the command lines this program makes itself: the start
// then takes the path whole, so that a file "/srv/Kuvero" cannot stand in for
// "/srv/Kuvero Programme/...". Command lines read from settings keep the Windows resolution.
QString QuotedProgram(const QString& path);

// Joins arguments into the text that SplitWindowsArguments splits back into them: an argument
// that is empty or holds a blank, a tab or a quote is quoted, with its quotes and the backslashes
// before them escaped.
QString JoinWindowsArguments(const QStringList& arguments);

// Splits arguments by the rules of the Microsoft C runtime (2008 and later): blanks and tabs
// separate; quotes group and are removed; 2n backslashes before a quote become n and the quote
// groups, 2n+1 become n and a literal quote; inside quotes a doubled quote is a literal quote;
// other backslashes are literal.
QStringList SplitWindowsArguments(const QString& arguments);

}  // namespace kv
