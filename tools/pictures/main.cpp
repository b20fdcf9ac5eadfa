// kv-make-pictures DIR: draws every picture of a demo installation's bitmap folder into DIR:
// canton tiles in all their states, canton icons, year rows, button skins, dialog backgrounds,
// the hand pointer and the program icon. Pictures are drawn at twice the size of their controls
// so that they stay sharp on high-density screens.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <cstdio>

#include "CantonDesigns.h"
#include "GifWriter.h"
#include "selection/gui/FooterIcons.h"

namespace kv::pictures {
namespace {

// Every bitmap control picture is drawn at this multiple of its control's size, so a 72 × 67 slot
// becomes 144 × 134 pixels. Icons, the cursor, the dialog background and the login picture use
// fixed sizes instead.
constexpr int kScale = 2;
const QColor kBrand(0, 102, 153);
const QColor kBrandLight(0, 129, 194);
const QColor kSwissRed(218, 41, 28);
const QColor kOrange(230, 126, 34);

// Absolute output folder that main sets before MakeAll; Save and SaveGif put every file name under
// it.
QString gTarget;
// Names of the pictures saved so far; main prints their count. A cursor counts once its icon is
// written, even if patching it later fails.
QStringList gWritten;

// Premultiplied ARGB, filled opaque by default, so pictures saved in formats without alpha get a
// defined background.
QImage NewImage(int width, int height, const QColor& fill = Qt::white) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

// The format is given explicitly, so the name's extension does not choose it; "FL.ICO" is still
// written as an icon. On failure the writer's error goes to stderr and the name is not counted.
bool Save(const QImage& image, const QString& name, const char* format) {
    QImageWriter writer(QDir(gTarget).filePath(name), format);
    if (!writer.write(image)) {
        std::fprintf(stderr, "kv-make-pictures: cannot write %s: %s\n", qPrintable(name),
                     qPrintable(writer.errorString()));
        return false;
    }
    gWritten << name;
    return true;
}

bool SaveGif(const QImage& image, const QString& name) {
    if (!WriteGif(image, QDir(gTarget).filePath(name))) {
        std::fprintf(stderr, "kv-make-pictures: cannot write %s\n", qPrintable(name));
        return false;
    }
    gWritten << name;
    return true;
}

// The sides run straight down to 52% of the height, then two quadratic curves meet at the bottom
// centre. Their control points at 88% give the rounded point.
QPainterPath ShieldPath(const QRectF& box) {
    QPainterPath path;
    const qreal shoulder = box.top() + box.height() * 0.52;
    path.moveTo(box.left(), box.top());
    path.lineTo(box.right(), box.top());
    path.lineTo(box.right(), shoulder);
    path.quadTo(box.right(), box.top() + box.height() * 0.88, box.center().x(), box.bottom());
    path.quadTo(box.left(), box.top() + box.height() * 0.88, box.left(), shoulder);
    path.closeSubpath();
    return path;
}

// Ten points alternate between the full radius and 45% of it, starting straight up and stepping 36
// degrees. The star is filled with whatever pen and brush the painter has.
void DrawStar(QPainter& p, const QPointF& centre, qreal radius) {
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 ? radius * 0.45 : radius;
        const qreal angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(centre.x() + r * std::cos(angle), centre.y() + r * std::sin(angle));
        i ? star.lineTo(point) : star.moveTo(point);
    }
    star.closeSubpath();
    p.drawPath(star);
}

// The whole box is first filled with the first colour. The field and the emblem are drawn over it,
// and the caller's clip keeps both inside the shield.
void DrawField(QPainter& p, const CantonDesign& d, const QRectF& box) {
    const qreal w = box.width(), h = box.height(), x = box.left(), y = box.top();
    p.fillRect(box, d.first);
    switch (d.field) {
        case Field::Solid:
            break;
        case Field::VerticalSplit:
            p.fillRect(QRectF(x + w / 2, y, w / 2, h), d.second);
            break;
        case Field::HorizontalSplit:
            p.fillRect(QRectF(x, y + h / 2, w, h / 2), d.second);
            break;
        case Field::Diagonal: {
            QPainterPath lower;
            lower.moveTo(x, y + h);
            lower.lineTo(x + w, y);
            lower.lineTo(x + w, y + h);
            lower.closeSubpath();
            p.fillPath(lower, d.second);
            break;
        }
        case Field::Band: {
            QPainterPath band;
            band.moveTo(x, y);
            band.lineTo(x + w * 0.3, y);
            band.lineTo(x + w, y + h * 0.7);
            band.lineTo(x + w, y + h);
            band.lineTo(x + w * 0.7, y + h);
            band.lineTo(x, y + h * 0.3);
            band.closeSubpath();
            p.fillPath(band, d.second);
            break;
        }
        case Field::VerticalThirds:
            p.fillRect(QRectF(x + w / 3, y, w / 3, h), d.second);
            // The extra pixel covers the gap that rounding can leave at the right edge; the
            // horizontal thirds do the same at the bottom.
            p.fillRect(QRectF(x + 2 * w / 3, y, w / 3 + 1, h), d.third);
            break;
        case Field::HorizontalThirds:
            p.fillRect(QRectF(x, y + h / 3, w, h / 3), d.second);
            p.fillRect(QRectF(x, y + 2 * h / 3, w, h / 3 + 1), d.third);
            break;
        case Field::StripesRight:
            // i = 0, 2, 4 and 6 give four of seven equal stripes on the right half, starting at
            // the top.
            for (int i = 0; i < 7; i += 2)
                p.fillRect(QRectF(x + w / 2, y + i * h / 7, w / 2, h / 7), d.second);
            p.setPen(Qt::NoPen);
            p.setBrush(d.second);
            p.drawEllipse(QPointF(x + w / 4, y + h * 0.38), w * 0.11, w * 0.11);
            break;
    }
    // Emblems are filled with no outline. Setting the brush here also replaces the one set for
    // StripesRight's disc.
    p.setPen(Qt::NoPen);
    p.setBrush(d.emblemColour);
    switch (d.emblem) {
        case Emblem::None:
            break;
        case Emblem::Disc:
            p.drawEllipse(QPointF(x + w / 2, y + h * 0.42), w * 0.2, w * 0.2);
            break;
        case Emblem::CornerCross: {
            const qreal arm = w * 0.07, centreX = x + w * 0.27, centreY = y + h * 0.2;
            p.drawRect(QRectF(centreX - arm / 2, centreY - arm * 1.6, arm, arm * 3.2));
            p.drawRect(QRectF(centreX - arm * 1.6, centreY - arm / 2, arm * 3.2, arm));
            break;
        }
        case Emblem::Crown: {
            QPainterPath crown;
            const qreal left = x + w * 0.15, top = y + h * 0.12, cw = w * 0.32, ch = h * 0.2;
            crown.moveTo(left, top + ch);
            crown.lineTo(left, top + ch * 0.3);
            crown.lineTo(left + cw * 0.25, top + ch * 0.6);
            crown.lineTo(left + cw * 0.5, top);
            crown.lineTo(left + cw * 0.75, top + ch * 0.6);
            crown.lineTo(left + cw, top + ch * 0.3);
            crown.lineTo(left + cw, top + ch);
            crown.closeSubpath();
            p.drawPath(crown);
            break;
        }
        case Emblem::Stars:
            DrawStar(p, QPointF(x + w * 0.75, y + h * 0.25), w * 0.09);
            DrawStar(p, QPointF(x + w * 0.75, y + h * 0.5), w * 0.09);
            break;
    }
}

// The shield alone, on a transparent image, in colour or faded to grey.
QImage Shield(const CantonDesign& d, const QSize& size, bool grey) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The 2-pixel inset leaves room for the outline stroke, which is centred on the shield's edge.
    const QRectF box(2, 2, size.width() - 4, size.height() - 4);
    const QPainterPath shape = ShieldPath(box);
    // The clip must be removed again before the outline is drawn, or the clip would cut away its
    // outer half.
    p.save();
    p.setClipPath(shape);
    DrawField(p, d, box);
    QLinearGradient gloss(box.topLeft(), box.bottomLeft());
    gloss.setColorAt(0, QColor(255, 255, 255, 70));
    gloss.setColorAt(0.5, QColor(255, 255, 255, 0));
    gloss.setColorAt(1, QColor(0, 0, 0, 30));
    p.fillRect(box, gloss);
    p.restore();
    p.setBrush(Qt::NoBrush);
    // The outline scales with the shield, for example 2 pixels for a 60-pixel-wide shield.
    p.setPen(QPen(QColor(70, 70, 70), size.width() / 30.0));
    p.drawPath(shape);
    p.end();
    if (grey) {
        for (int row = 0; row < image.height(); ++row) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
            for (int col = 0; col < image.width(); ++col) {
                const int alpha = qAlpha(line[col]);
                if (!alpha) continue;
                const QColor c = QColor::fromRgba(line[col]).toRgb();
                // Blends the grey level 45 : 55 with a light grey of 215: black becomes 118 and
                // white 233, so faded shields stay pale but keep their shading. Alpha is kept and
                // applied again by qPremultiply.
                const int value = (qGray(c.rgb()) * 45 + 215 * 55) / 100;
                line[col] = qPremultiply(qRgba(value, value, value, alpha));
            }
        }
    }
    return image;
}

enum class Tile { NC, HC, PC, NG, HGD, PGD };

struct TileLook {
    const char* suffix;
    QColor top, bottom, border;
    bool grey;
    bool pressed;
    bool badge;
};

// Each look's suffix is added to the canton code to name its file. grey picks the faded shield,
// pressed thickens the border and shifts the shield, and badge adds the download mark.
const std::array<TileLook, 6> kTileLooks{{
    {"NC", QColor(255, 255, 255), QColor(240, 246, 250), QColor(200, 214, 226), false, false,
     false},
    {"HC", QColor(238, 247, 253), QColor(206, 231, 248), kBrandLight, false, false, false},
    {"PC", QColor(196, 222, 241), QColor(220, 236, 248), kBrand, false, true, false},
    {"NG", QColor(255, 255, 255), QColor(246, 246, 246), QColor(222, 222, 222), true, false, false},
    {"HGD", QColor(255, 249, 240), QColor(253, 234, 210), kOrange, true, false, true},
    {"PGD", QColor(250, 225, 195), QColor(253, 240, 222), QColor(190, 95, 20), true, true, true},
}};

// An orange disc with a white downward arrow: a shaft from half the radius above the centre to
// 0.45 below it, and two strokes meeting at its tip.
void DrawDownloadBadge(QPainter& p, const QPointF& centre, qreal radius) {
    p.setPen(Qt::NoPen);
    p.setBrush(kOrange);
    p.drawEllipse(centre, radius, radius);
    p.setPen(QPen(Qt::white, radius / 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(centre + QPointF(0, -radius * 0.5), centre + QPointF(0, radius * 0.45));
    p.drawLine(centre + QPointF(-radius * 0.4, radius * 0.05), centre + QPointF(0, radius * 0.45));
    p.drawLine(centre + QPointF(radius * 0.4, radius * 0.05), centre + QPointF(0, radius * 0.45));
}

// A canton slot is 72 × 67 pixels; its caption stands over the lower part, 48 pixels down.
QImage CantonTile(const CantonDesign& d, const TileLook& look) {
    // At kScale 2 the card is 144 × 134 and the shield 60 × 72 at x = 42, y = 8. Pressed looks
    // move the shield 2 pixels right and down.
    const int w = 72 * kScale, h = 67 * kScale;
    QImage image = NewImage(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card(2, 2, w - 4, h - 4);
    QLinearGradient fill(card.topLeft(), card.bottomLeft());
    fill.setColorAt(0, look.top);
    fill.setColorAt(1, look.bottom);
    p.setPen(QPen(look.border, look.pressed ? 3 : 2));
    p.setBrush(fill);
    p.drawRoundedRect(card, 12, 12);
    const QSize shieldSize(30 * kScale, 36 * kScale);
    const qreal offset = look.pressed ? 2 : 0;
    const QPointF at((w - shieldSize.width()) / 2.0 + offset, 8 + offset);
    // The soft shadow, offset 3 right and 4 down, appears only on coloured, unpressed tiles.
    if (!look.grey && !look.pressed) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 28));
        p.drawPath(ShieldPath(QRectF(at + QPointF(3, 4), QSizeF(shieldSize))));
    }
    p.drawImage(at, Shield(d, shieldSize, look.grey));
    // The badge sits in the top right corner, centred 22 pixels in from the right and top edges.
    if (look.badge) DrawDownloadBadge(p, QPointF(w - 22, 22), 13);
    return image;
}

// Icons are drawn at a fixed 32 × 32 without kScale. The 24 × 30 shield sits at (4, 1), and the
// rest stays transparent for the icon file.
QImage CantonIcon(const CantonDesign& d) {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.drawImage(QPointF(4, 1), Shield(d, QSize(24, 30), false));
    return image;
}

// The page's top right corner is folded over 35% of its width. Three text lines lie at 45%, 62%
// and 79% of its height, 3 pixels in from each side.
void DrawDocument(QPainter& p, const QRectF& box, const QColor& line, const QColor& paper) {
    const qreal fold = box.width() * 0.35;
    QPainterPath page;
    page.moveTo(box.left(), box.top());
    page.lineTo(box.right() - fold, box.top());
    page.lineTo(box.right(), box.top() + fold);
    page.lineTo(box.right(), box.bottom());
    page.lineTo(box.left(), box.bottom());
    page.closeSubpath();
    p.setPen(QPen(line, 1.6));
    p.setBrush(paper);
    p.drawPath(page);
    p.drawLine(QPointF(box.right() - fold, box.top()),
               QPointF(box.right() - fold, box.top() + fold));
    p.drawLine(QPointF(box.right() - fold, box.top() + fold),
               QPointF(box.right(), box.top() + fold));
    for (int i = 0; i < 3; ++i) {
        const qreal y = box.top() + box.height() * (0.45 + 0.17 * i);
        p.drawLine(QPointF(box.left() + 3, y), QPointF(box.right() - 3, y));
    }
}

// A year row is 174 × 18 pixels; its caption starts 32 pixels in.
QImage YearRow(const QColor& top, const QColor& bottom, const QColor& border, const QColor& line,
               const QColor& paper) {
    const int w = 174 * kScale, h = 18 * kScale;
    QImage image = NewImage(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // An invalid border colour, as for the white row, means no card: only a faint separator line
    // along the bottom is drawn.
    if (border.isValid()) {
        QLinearGradient fill(0, 0, 0, h);
        fill.setColorAt(0, top);
        fill.setColorAt(1, bottom);
        p.setPen(QPen(border, 1.5));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), 8, 8);
    } else {
        p.setPen(QPen(QColor(232, 238, 243), 1.5));
        p.drawLine(QPointF(20, h - 1), QPointF(w - 20, h - 1));
    }
    DrawDocument(p, QRectF(28, 6, 20, 25), line, paper);
    return image;
}

QImage ButtonSkin(const QColor& top, const QColor& bottom, const QColor& border) {
    const int w = 95 * kScale, h = 22 * kScale;
    // The light background fills the corners outside the rounded button, since a BMP keeps no
    // transparency.
    QImage image = NewImage(w, h, QColor(236, 243, 249));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, h);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.setPen(QPen(border, 2));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), 9, 9);
    return image;
}

// A red rounded square with a white cross whose arms are 20% of the box wide and 62% long.
void DrawSwissMark(QPainter& p, const QRectF& box) {
    p.setPen(Qt::NoPen);
    p.setBrush(kSwissRed);
    p.drawRoundedRect(box, box.width() * 0.18, box.width() * 0.18);
    p.setBrush(Qt::white);
    const qreal arm = box.width() * 0.2, length = box.width() * 0.62;
    p.drawRect(QRectF(box.center().x() - arm / 2, box.center().y() - length / 2, arm, length));
    p.drawRect(QRectF(box.center().x() - length / 2, box.center().y() - arm / 2, length, arm));
}

QImage DialogBackground() {
    // Drawn at a fixed 800 × 500. MakeAll drops its alpha channel before saving it as a BMP.
    QImage image = NewImage(800, 500);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 500);
    fill.setColorAt(0, QColor(250, 252, 254));
    fill.setColorAt(1, QColor(226, 237, 246));
    p.fillRect(image.rect(), fill);
    p.setPen(QPen(QColor(255, 255, 255, 150), 40));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(760, 560), 360, 260);
    p.fillRect(QRect(0, 0, 800, 4), kBrand);
    return image;
}

// A fixed 423 × 324 picture: a 78-pixel brand band with the mark, title and subtitle in white,
// over a pale gradient with a divider line lower down.
QImage LoginPicture() {
    QImage image = NewImage(423, 324);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient body(0, 0, 0, 324);
    body.setColorAt(0, QColor(250, 252, 254));
    body.setColorAt(1, QColor(222, 235, 245));
    p.fillRect(image.rect(), body);
    QLinearGradient band(0, 0, 423, 0);
    band.setColorAt(0, kBrand);
    band.setColorAt(1, kBrandLight);
    p.fillRect(QRect(0, 0, 423, 78), band);
    DrawSwissMark(p, QRectF(20, 17, 44, 44));
    QFont title(QStringLiteral("Carlito"));
    title.setPixelSize(30);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(78, 10, 330, 38), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Kuvero"));
    QFont subtitle(QStringLiteral("Carlito"));
    subtitle.setPixelSize(14);
    p.setFont(subtitle);
    p.drawText(QRectF(80, 46, 330, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8("Steuererklärung · Déclaration d'impôt · Dichiarazione"));
    p.setPen(QPen(QColor(190, 212, 228), 1));
    p.drawLine(20, 240, 403, 240);
    return image;
}

QImage ProgramIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The icon is laid out on a 48-unit grid: size 48 gives s = 1, and size 96 would double every
    // measure.
    const qreal s = size / 48.0;
    p.setPen(Qt::NoPen);
    QLinearGradient fill(0, 0, 0, size);
    fill.setColorAt(0, kBrandLight);
    fill.setColorAt(1, kBrand);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(2 * s, 2 * s, 44 * s, 44 * s), 9 * s, 9 * s);
    DrawDocument(p, QRectF(11 * s, 8 * s, 22 * s, 30 * s), QColor(60, 90, 120), Qt::white);
    DrawSwissMark(p, QRectF(26 * s, 24 * s, 17 * s, 17 * s));
    return image;
}

// A 32 × 32 hand pointing up with its index finger; the hot spot is the finger's tip.
QImage HandPointer() {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath hand;
    // The path starts at the index finger's tip near (9.5, 1.5), which is the hot spot that
    // MakeAll passes to SaveCursor as (9, 1).
    hand.moveTo(9.5, 1.5);
    hand.cubicTo(11.5, 0.5, 13.5, 1.5, 13.5, 4);
    hand.lineTo(13.5, 11);
    hand.cubicTo(14, 9.5, 17.5, 9.5, 17.5, 12);
    hand.cubicTo(18, 10.5, 21.5, 10.5, 21.5, 13);
    hand.cubicTo(22, 11.5, 25.5, 11.8, 25.5, 14.5);
    hand.lineTo(25.5, 21);
    hand.cubicTo(25.5, 25, 23.5, 27, 22.5, 28.5);
    hand.lineTo(22.5, 30.5);
    hand.lineTo(10.5, 30.5);
    hand.lineTo(10.5, 28.5);
    hand.cubicTo(8, 26, 4, 21, 3, 18.5);
    hand.cubicTo(2, 16.5, 4.5, 14.5, 6.5, 16.5);
    hand.lineTo(5.5, 15.5);
    hand.lineTo(5.5, 4);
    hand.cubicTo(5.5, 1.5, 7.5, 0.8, 9.5, 1.5);
    hand.closeSubpath();
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::white);
    p.drawPath(hand);
    p.setPen(QPen(Qt::black, 0.9));
    // Short lines from y = 12 to 17 mark the gaps between the folded fingers.
    for (const qreal x : {13.5, 17.5, 21.5}) p.drawLine(QPointF(x, 12), QPointF(x, 17));
    return image;
}

// Qt writes icon files but not cursors; a cursor file is an icon file whose type is 2 and whose
// directory entry carries the hot spot where an icon has its planes and bit count.
bool SaveCursor(const QImage& image, const QString& name, int hotX, int hotY) {
    // The file is first written as an icon by Qt and then patched in place. The 22-byte minimum is
    // the 6-byte header plus one 16-byte directory entry, and only that first entry gets the hot
    // spot.
    if (!Save(image, name, "ico")) return false;
    QFile file(QDir(gTarget).filePath(name));
    if (!file.open(QIODevice::ReadWrite)) return false;
    QByteArray bytes = file.readAll();
    if (bytes.size() < 22) return false;
    auto put16 = [&bytes](int at, int value) {
        bytes[at] = static_cast<char>(value & 0xFF);
        bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
    };
    // Offset 2 is the file type, which is 1 for an icon and 2 for a cursor.
    put16(2, 2);
    put16(6 + 4, hotX);
    put16(6 + 6, hotY);
    file.seek(0);
    return file.write(bytes) == bytes.size();
}

// Each picture is attempted even after a failure, and ok only records whether all succeeded. The
// 27 designs give 6 tiles and 1 icon each, 189 files, and 15 more pictures follow, 204 in all.
bool MakeAll() {
    bool ok = true;
    for (const CantonDesign& design : kCantonDesigns) {
        const QString code = QLatin1String(design.code);
        for (const TileLook& look : kTileLooks)
            ok &= SaveGif(CantonTile(design, look), code + QLatin1String(look.suffix) + ".gif");
        // Only Liechtenstein's icon is named with an upper-case extension; every other icon is
        // code + ".ico".
        ok &= Save(CantonIcon(design), code == "FL" ? QStringLiteral("FL.ICO") : code + ".ico",
                   "ico");
    }
    // Default-constructed colours make the border invalid, so this row is drawn as a bare
    // separator rather than a card.
    ok &= SaveGif(YearRow({}, {}, {}, QColor(150, 160, 170), Qt::white),
                  QStringLiteral("navi_white_doc.gif"));
    ok &= SaveGif(YearRow(QColor(246, 248, 250), QColor(230, 235, 240), QColor(196, 206, 216),
                          QColor(120, 130, 140), Qt::white),
                  QStringLiteral("navi_grey_doc.gif"));
    ok &= SaveGif(YearRow(QColor(214, 234, 249), QColor(178, 213, 240), kBrand, kBrand,
                          QColor(235, 245, 252)),
                  QStringLiteral("navi_blue_doc.gif"));
    ok &= Save(ButtonSkin(QColor(252, 253, 255), QColor(214, 227, 239), QColor(120, 150, 180)),
               QStringLiteral("bttnup1.bmp"), "bmp");
    ok &= Save(ButtonSkin(QColor(255, 255, 255), QColor(198, 225, 246), kBrandLight),
               QStringLiteral("bttnov1.bmp"), "bmp");
    ok &= Save(ButtonSkin(QColor(184, 210, 232), QColor(222, 234, 245), kBrand),
               QStringLiteral("bttndn1.bmp"), "bmp");
    ok &= Save(DialogBackground().convertToFormat(QImage::Format_RGB32),
               QStringLiteral("bgrd1.bmp"), "bmp");
    ok &= Save(LoginPicture().convertToFormat(QImage::Format_RGB32),
               QStringLiteral("AnmeldungNeu.jpg"), "jpg");
    ok &= Save(ProgramIcon(48), QStringLiteral("kuvero.ico"), "ico");
    ok &= SaveCursor(HandPointer(), QStringLiteral("H_point.Cur"), 9, 1);
    const std::array<std::pair<FooterIcon, const char*>, 5> footer{
        {{FooterIcon::RemoteMaintenance, "FWIcon.png"},
         {FooterIcon::Homepage, "HomepageIcon.png"},
         {FooterIcon::WebUpdate, "DownloadIcon.png"},
         {FooterIcon::Exit, "ExitIcon.png"},
         {FooterIcon::AbxImport, "abxIcon.png"}}};
    // Footer icons come from the shared drawing code at 16 pixels times kScale and are saved as
    // PNG with their transparency.
    for (const auto& [icon, name] : footer)
        ok &= Save(DrawFooterIcon(icon, 16, kScale).toImage(), QLatin1String(name), "png");
    return ok;
}

}  // namespace
}  // namespace kv::pictures

int main(int argc, char** argv) {
    // Runs without a display unless the caller has already chosen a platform plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    // Exactly one argument is needed, and one starting with '-' is taken as a request for usage;
    // this ends with 2, while other failures end with 1.
    if (arguments.size() != 2 || arguments[1].startsWith(QLatin1Char('-'))) {
        std::fprintf(
            stderr,
            "usage: kv-make-pictures DIR\n"
            "Draws the pictures of the bitmap folder (\"TaxBmps\") into DIR, which is made "
            "when missing.\n");
        return 2;
    }
    using namespace kv::pictures;
    // Made absolute so that every file name built from it points into the same folder.
    gTarget = QDir(arguments[1]).absolutePath();
    if (!QDir().mkpath(gTarget)) {
        std::fprintf(stderr, "kv-make-pictures: cannot make %s\n", qPrintable(gTarget));
        return 1;
    }
    const bool ok = MakeAll();
    // Reports only the pictures actually written, which can be fewer than 204 when some failed.
    std::printf("kv-make-pictures: %lld pictures in %s\n", static_cast<long long>(gWritten.size()),
                qPrintable(gTarget));
    return ok ? 0 : 1;
}
