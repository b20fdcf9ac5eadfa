#include "dialogs/DesignFont.h"

#include <QFontDatabase>
#include <QHash>

namespace kv {
namespace {

// Metric-compatible fonts, the package's own first (fonts-liberation, fonts-crosextra-carlito).
QStringList SubstitutesOf(const QString& designFamily) {
    if (designFamily.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                QStringLiteral("DejaVu Sans")};
    if (designFamily.compare(QLatin1String("Calibri"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("Carlito")};
    return {};
}

}  // namespace

QStringList DesignFamilies(const QString& designFamily) {
    // Asked once per family: the installed fonts do not change while the windows are built.
    static QHash<QString, QStringList> known;
    const auto found = known.constFind(designFamily);
    if (found != known.cend()) return *found;
    QStringList families = SubstitutesOf(designFamily);
    // The list of installed families comes from the font database the first text loads anyway;
    // QFontDatabase::hasFamily would resolve the name through fontconfig's substitutions.
    if (families.isEmpty() || QFontDatabase::families().contains(designFamily, Qt::CaseInsensitive))
        families = {designFamily};
    known.insert(designFamily, families);
    return families;
}

QFont DesignFont(const QString& designFamily, qreal points, bool bold) {
    QFont font;
    font.setFamilies(DesignFamilies(designFamily));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

}  // namespace kv
