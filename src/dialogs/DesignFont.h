#pragma once
// The fonts of the windows' design ("MS Sans Serif", "Calibri") on the free desktops. Where the
// design's font is not installed (the usual case), the font asks for its metric-compatible
// substitute by name, the one the package installs first: so the text keeps the design's widths,
// and Qt does not first match the missing name through fontconfig's fallbacks (some ten million
// instructions of the start for the selection window's fonts), which it does before it looks at
// QFont's substitution table.
#include <QFont>
#include <QString>
#include <QStringList>

namespace kv {

// The families to ask for in place of a design font: the design's own when it is installed,
// else its substitutes ("MS Sans Serif": Liberation Sans, Arimo, DejaVu Sans; "Calibri": Carlito).
QStringList DesignFamilies(const QString& designFamily);

// The design font at the given size.
QFont DesignFont(const QString& designFamily, qreal points, bool bold = false);

}  // namespace kv
