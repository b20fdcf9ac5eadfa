/*
 * Applies the Windows command-line rules by scanning text: ResolveCommandLine separates the
 * program from the rest, SplitWindowsArguments turns the rest into a list, and
 * JoinWindowsArguments builds text that splits back into the same list. The offsets in
 * ResolvedCommandLine count from the command line as given, leading blanks included, so a caller
 * can replace the program's text in place. Whether a file exists is asked only through the
 * fileExists callback.
 */
#include "system/WindowsCommandLine.h"

#include "platform/FileSystem.h"

namespace kv {
namespace {

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString skipBlanks(const QString& text, qsizetype from) {
    while (from < text.size() && isBlank(text[from])) ++from;
    return text.mid(from);
}

bool hasExtension(const QString& path) {
    const qsizetype slash =
        std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    // The dot is looked for only after the last separator of either kind, so "C:\my.dir\setup" has
    // no extension; with no separator, slash is -1 and the search starts at 0.
    return path.indexOf(QLatin1Char('.'), slash + 1) >= 0;
}

}  // namespace

ResolvedCommandLine ResolveCommandLine(const QString& commandLine,
                                       const std::function<bool(const QString&)>& fileExists) {
    // An empty callback falls back to the file-system layer, so a test can pass its own.
    const auto exists =
        fileExists ? fileExists : [](const QString& path) { return fsys::FileExists(path); };
    qsizetype start = 0;
    while (start < commandLine.size() && isBlank(commandLine[start])) ++start;
    const QString line = commandLine.mid(start);
    if (line.startsWith(QLatin1Char('"'))) {
        const qsizetype close = line.indexOf(QLatin1Char('"'), 1);
        // An unclosed quote makes the rest of the line the program, with no arguments. Closed, the
        // offsets leave the quotes out: for "\"a b\" x", close is 4, the program is "a b" and
        // spans 1 to 4.
        if (close < 0) return {line.mid(1), {}, start + 1, commandLine.size()};
        // As for Windows programs, the first argument may follow the closing quote directly.
        return {line.mid(1, close - 1), skipBlanks(line, close + 1), start + 1, start + close};
    }
    // Unquoted: Windows tries "C:\Program", "C:\Program Files\x.exe", ... and takes the first
    // prefix that names a file.
    for (qsizetype end = 0; end <= line.size(); ++end) {
        // Only a blank or the line's end closes a candidate: "C:\Program Files\x.exe -q" tries
        // "C:\Program", then "C:\Program Files\x.exe", then the whole line.
        if (end < line.size() && !isBlank(line[end])) continue;
        const QString prefix = line.left(end);
        // Empty only when the line is empty, since its leading blanks are already removed.
        if (prefix.isEmpty()) continue;
        if (exists(prefix)) return {prefix, skipBlanks(line, end), start, start + end};
        if (!hasExtension(prefix) && exists(prefix + QStringLiteral(".exe")))
            return {prefix + QStringLiteral(".exe"), skipBlanks(line, end), start, start + end};
    }
    // No prefix names a file: the first word is the program, whether it exists or not.
    qsizetype firstBlank = 0;
    while (firstBlank < line.size() && !isBlank(line[firstBlank])) ++firstBlank;
    return {line.left(firstBlank), skipBlanks(line, firstBlank), start, start + firstBlank};
}

QString QuotedProgram(const QString& path) {
    return QLatin1Char('"') + path + QLatin1Char('"');
}

QString JoinWindowsArguments(const QStringList& arguments) {
    QStringList quoted;
    for (const QString& argument : arguments) {
        if (!argument.isEmpty() && !argument.contains(QLatin1Char(' ')) &&
            !argument.contains(QLatin1Char('\t')) && !argument.contains(QLatin1Char('"'))) {
            quoted << argument;
            continue;
        }
        QString text = QStringLiteral("\"");
        qsizetype backslashes = 0;
        for (const QChar c : argument) {
            if (c == QLatin1Char('\\')) {
                ++backslashes;
                continue;
            }
            // Backslashes before a quote are doubled, and the quote escaped.
            const qsizetype count = c == QLatin1Char('"') ? 2 * backslashes + 1 : backslashes;
            text += QString(count, QLatin1Char('\\')) + c;
            backslashes = 0;
        }
        // Before the closing quote, too.
        text += QString(2 * backslashes, QLatin1Char('\\')) + QLatin1Char('"');
        quoted << text;
    }
    return quoted.join(QLatin1Char(' '));
}

QStringList SplitWindowsArguments(const QString& arguments) {
    QStringList result;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    qsizetype i = 0;
    while (i < arguments.size()) {
        const QChar c = arguments[i];
        // inArgument tells an argument written as "" (empty, kept) from no argument at all.
        if (!quoted && isBlank(c)) {
            if (inArgument) result << current;
            current.clear();
            inArgument = false;
            ++i;
            continue;
        }
        inArgument = true;
        if (c == QLatin1Char('\\')) {
            qsizetype count = 0;
            while (i < arguments.size() && arguments[i] == QLatin1Char('\\')) {
                ++count;
                ++i;
            }
            if (i < arguments.size() && arguments[i] == QLatin1Char('"')) {
                // Example: three backslashes and a quote give one backslash and a literal quote;
                // two give one backslash, and the quote then toggles grouping.
                current += QString(count / 2, QLatin1Char('\\'));
                if (count % 2 == 1) {
                    current += QLatin1Char('"');
                    ++i;
                }
                // An even count leaves the quote to the next round, where it groups.
            } else {
                current += QString(count, QLatin1Char('\\'));
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            // Inside quotes, "" adds one literal quote and grouping goes on.
            if (quoted && i + 1 < arguments.size() && arguments[i + 1] == QLatin1Char('"')) {
                current += QLatin1Char('"');
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    if (inArgument) result << current;
    return result;
}

}  // namespace kv
