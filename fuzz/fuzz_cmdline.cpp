// The Windows command-line rules: resolution of the program and splitting of the arguments.
// The program's span marks it in the line byte for byte, so that the Wine start can put the
// drive path in its place and leave the rest as it was; arguments quoted by the C runtime's
// rules split back into themselves.
#include "FuzzSupport.h"
#include "system/WindowsCommandLine.h"
#include "system/WineDrivePaths.h"

namespace {

bool IsBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString WithoutLeadingBlanks(const QString& text) {
    qsizetype at = 0;
    while (at < text.size() && IsBlank(text[at])) ++at;
    return text.mid(at);
}

// The quoting of the Microsoft C runtime's documentation: backslashes double only before a
// quote or the closing quote, a quote gets a backslash.
QString Quoted(const QString& argument) {
    QString out = QStringLiteral("\"");
    qsizetype backslashes = 0;
    for (const QChar c : argument) {
        if (c == QLatin1Char('\\')) {
            ++backslashes;
            continue;
        }
        out +=
            QString(c == QLatin1Char('"') ? 2 * backslashes + 1 : backslashes, QLatin1Char('\\'));
        backslashes = 0;
        out += c;
    }
    return out + QString(2 * backslashes, QLatin1Char('\\')) + QLatin1Char('"');
}

void CheckSpan(const QString& line) {
    const auto endsInE = [](const QString& candidate) {
        return candidate.endsWith(QLatin1Char('e'));
    };
    const kv::ResolvedCommandLine resolved = kv::ResolveCommandLine(line, endsInE);
    if (resolved.programBegin < 0 || resolved.programBegin > resolved.programEnd ||
        resolved.programEnd > line.size())
        __builtin_trap();
    const QString span =
        line.mid(resolved.programBegin, resolved.programEnd - resolved.programBegin);
    // The span is the program as written; ".exe" is what the search appended to it.
    if (span != resolved.program && span + QStringLiteral(".exe") != resolved.program)
        __builtin_trap();
    // Before the span: blanks, and the opening quote of a quoted program.
    const QString before = WithoutLeadingBlanks(line.left(resolved.programBegin));
    const bool quoted = before == QStringLiteral("\"");
    if (!before.isEmpty() && !quoted) __builtin_trap();
    const bool closed = quoted && resolved.programEnd < line.size();
    if (closed && line[resolved.programEnd] != u'"') __builtin_trap();
    const qsizetype rest = resolved.programEnd + (closed ? 1 : 0);
    if (resolved.arguments != WithoutLeadingBlanks(line.mid(rest))) __builtin_trap();

    // The Wine start's line names the drive path as its program, with the same arguments.
    const QString native = QStringLiteral("/opt/kuvero/PGMS/TAXNZH26.exe");
    const QString drivePath = kv::WineDrivePath(native);
    const QString wineLine = kv::WineCommandLine(line, resolved, native);
    const auto isDrivePath = [&](const QString& candidate) { return candidate == drivePath; };
    const kv::ResolvedCommandLine started = kv::ResolveCommandLine(wineLine, isDrivePath);
    if (started.program != drivePath || started.arguments != resolved.arguments) __builtin_trap();
}

void CheckSplitting(const QString& arguments) {
    const QStringList split = kv::SplitWindowsArguments(arguments);
    QStringList quoted;
    for (const QString& argument : split) quoted << Quoted(argument);
    if (kv::SplitWindowsArguments(quoted.join(QLatin1Char(' '))) != split) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString line = kv::fuzz::Text(data, size);
    CheckSpan(line);
    CheckSplitting(line);
    return 0;
}
