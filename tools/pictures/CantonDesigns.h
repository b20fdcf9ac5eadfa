/*
 * Describes each canton's arms as data: a Field that lays out up to three colours and an Emblem
 * drawn over it in emblemColour. The drawing code in the pictures tool paints the field into the
 * shield, then the emblem, and names its output files by code. Entries whose layout needs fewer
 * colours leave the rest as default QColor values, which are never read for those layouts.
 */
#pragma once
// Simplified coats of arms of the cantons and Liechtenstein: a field pattern in the canton's
// colours and, for some, a plain emblem.
#include <QColor>
#include <array>

namespace kv::pictures {

// Solid uses only first. The splits, the diagonal and the band draw second over one part of first.
// The thirds fill their middle and last thirds with second and third. StripesRight puts four
// stripes and a disc of second on first.
enum class Field {
    Solid,
    VerticalSplit,
    HorizontalSplit,
    Diagonal,
    Band,
    VerticalThirds,
    HorizontalThirds,
    StripesRight
};
// None draws nothing, so its emblemColour can stay invalid. The other emblems are filled with
// emblemColour and have no outline.
enum class Emblem { None, Disc, CornerCross, Crown, Stars };

struct CantonDesign {
    const char* code;
    Field field;
    QColor first, second, third;
    Emblem emblem;
    QColor emblemColour;
};

inline const QColor kRed(218, 41, 28);
inline const QColor kBlack(35, 31, 32);
inline const QColor kWhite(255, 255, 255);
inline const QColor kYellow(255, 205, 0);
inline const QColor kGreen(0, 140, 69);
inline const QColor kSkyBlue(0, 133, 202);
inline const QColor kBlue(0, 91, 170);
inline const QColor kGrey(140, 140, 140);

// Twenty-seven entries, one per code, in the same order as the canton name table of the demo
// installation helpers. Each code makes one icon and one tile file per tile look.
inline const std::array<CantonDesign, 27> kCantonDesigns{{
    {"AG", Field::VerticalSplit, kBlack, kSkyBlue, {}, Emblem::Stars, kWhite},
    {"AI", Field::Solid, kWhite, {}, {}, Emblem::Disc, kBlack},
    {"AR", Field::Solid, kWhite, {}, {}, Emblem::Disc, kBlack},
    {"BE", Field::Band, kRed, kYellow, {}, Emblem::Disc, kBlack},
    {"BL", Field::Solid, kWhite, {}, {}, Emblem::Disc, kRed},
    {"BS", Field::Solid, kWhite, {}, {}, Emblem::Disc, kBlack},
    {"FR", Field::HorizontalSplit, kBlack, kWhite, {}, Emblem::None, {}},
    {"GE", Field::VerticalSplit, kYellow, kRed, {}, Emblem::None, {}},
    {"GL", Field::Solid, kRed, {}, {}, Emblem::Disc, kBlack},
    {"GR", Field::VerticalThirds, kGrey, kBlue, kWhite, Emblem::None, {}},
    {"JU", Field::StripesRight, kWhite, kRed, {}, Emblem::None, {}},
    {"LU", Field::VerticalSplit, kSkyBlue, kWhite, {}, Emblem::None, {}},
    {"NE", Field::VerticalThirds, kGreen, kWhite, kRed, Emblem::None, {}},
    {"NW", Field::Solid, kRed, {}, {}, Emblem::Disc, kWhite},
    {"OW", Field::HorizontalSplit, kRed, kWhite, {}, Emblem::None, {}},
    {"SG", Field::Solid, kGreen, {}, {}, Emblem::Disc, kWhite},
    {"SH", Field::Solid, kYellow, {}, {}, Emblem::Disc, kBlack},
    {"SO", Field::HorizontalSplit, kRed, kWhite, {}, Emblem::None, {}},
    {"SZ", Field::Solid, kRed, {}, {}, Emblem::CornerCross, kWhite},
    {"TG", Field::Diagonal, kWhite, kGreen, {}, Emblem::None, {}},
    {"TI", Field::VerticalSplit, kRed, kBlue, {}, Emblem::None, {}},
    {"UR", Field::Solid, kYellow, {}, {}, Emblem::Disc, kBlack},
    {"VD", Field::HorizontalSplit, kWhite, kGreen, {}, Emblem::None, {}},
    {"VS", Field::VerticalSplit, kWhite, kRed, {}, Emblem::Stars, kRed},
    {"ZG", Field::HorizontalThirds, kWhite, kSkyBlue, kWhite, Emblem::None, {}},
    {"ZH", Field::Diagonal, kWhite, kSkyBlue, {}, Emblem::None, {}},
    {"FL", Field::HorizontalSplit, kBlue, kRed, {}, Emblem::Crown, kYellow},
}};

}  // namespace kv::pictures
