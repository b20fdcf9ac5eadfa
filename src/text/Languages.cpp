/*
 * Loads the language table once from every embedded resource file, read in name order, and looks
 * rows up by number, code or locale. The number lookup gives nullptr when nothing matches, while
 * the other two fall back to the first row. UseLanguage copies a row's number and code into the
 * application state.
 */
#include "text/Languages.h"

#include <QDir>
#include <QFile>
#include <algorithm>

#include "base/AppState.h"

namespace kv {
namespace {

const QString kTableFolder = QStringLiteral(":/i18n/languages");

// Lines of "number, code, tag, name, locales" separated by tabs; "#" starts a comment line.
// A line that does not fit is left out, as is a number that an earlier line has.
void readTable(const QString& path, QList<Language>& rows) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        // Trimming removes the '\r' of a CRLF line, but it also removes a trailing tab, so a row
        // with an empty last field has four fields and is dropped.
        const QStringList fields = line.trimmed().split(QLatin1Char('\t'));
        if (fields.size() != 5) continue;
        bool number = false;
        const int id = fields[0].toInt(&number);
        if (!number || id < 1 || id > 32767 || fields[1].isEmpty()) continue;
        // Files are read in name order, so the first line read with a number keeps it and later
        // duplicates are skipped.
        if (std::ranges::any_of(rows, [id](const Language& row) { return row.id == id; })) continue;
        rows.append({static_cast<qint16>(id), fields[1], fields[2], fields[3],
                     fields[4].split(QLatin1Char(' '), Qt::SkipEmptyParts)});
    }
}

QList<Language> loadTable() {
    QList<Language> rows;
    const QStringList files = QDir(kTableFolder).entryList(QDir::Files, QDir::Name);
    for (const QString& file : files) readTable(kTableFolder + QLatin1Char('/') + file, rows);
    // Sorting makes front() the row with the lowest number, which is the fallback for code and
    // locale lookups.
    std::ranges::sort(rows, {}, &Language::id);
    // Without a table the program still speaks German.
    if (rows.isEmpty()) rows.append({1, QStringLiteral("de"), QStringLiteral("DE"), {}, {}});
    return rows;
}

}  // namespace

const QList<Language>& Languages() {
    static const QList<Language> rows = loadTable();
    return rows;
}

const Language* LanguageWithId(int id) {
    for (const Language& language : Languages())
        if (language.id == id) return &language;
    return nullptr;
}

const Language& LanguageWithCode(const QString& code) {
    for (const Language& language : Languages())
        if (language.code == code) return language;
    return Languages().front();
}

const Language& LanguageOfLocale(const QString& locale) {
    // language[_territory][.codeset][@modifier]
    QString name = locale.trimmed().section(QLatin1Char('@'), 0, 0).section(QLatin1Char('.'), 0, 0);
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    const QString language = name.section(QLatin1Char('_'), 0, 0).toLower();
    const QString territory = name.section(QLatin1Char('_'), 1, 1).toUpper();
    QStringList wanted;
    if (!territory.isEmpty()) wanted << language + QLatin1Char('_') + territory;
    if (!language.isEmpty()) wanted << language;
    for (const QString& candidate : wanted) {
        for (const Language& row : Languages())
            if (row.locales.contains(candidate)) return row;
    }
    return Languages().front();
}

void UseLanguage(const Language& language) {
    App().CurrentLanguage = language.id;
    App().CurrentLanguageCode = language.code;
}

}  // namespace kv
