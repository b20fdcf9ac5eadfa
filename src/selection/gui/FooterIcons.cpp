/*
 * Paints the selection window's footer icons as antialiased vector shapes rather than loading
 * bitmaps. Each shape is drawn in 16 × 16 design units. DrawFooterIcon scales the painter so these
 * units fill a square pixmap of the requested size in device pixels. It then tags the pixmap with
 * the pixel ratio so it is laid out at its logical size.
 */
#include "selection/gui/FooterIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace kv {

namespace {

const QColor kBlue(0, 102, 153);
const QColor kLightBlue(0, 129, 194);
const QColor kOrange(230, 126, 34);
const QColor kRed(192, 57, 43);

// All shapes are designed on a 16 × 16 grid.
void DrawRemoteMaintenance(QPainter& p) {
    p.setPen(QPen(kBlue, 1.4));
    p.setBrush(QColor(225, 240, 250));
    p.drawRoundedRect(QRectF(1.5, 2.5, 13, 9), 1.5, 1.5);
    p.setPen(QPen(kBlue, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 11.5), QPointF(8, 14));
    p.drawLine(QPointF(5, 14.2), QPointF(11, 14.2));
    p.setPen(QPen(kOrange, 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4.5, 7), QPointF(7, 7));
    p.drawLine(QPointF(7, 7), QPointF(6, 5.5));
    p.drawLine(QPointF(11.5, 7), QPointF(9, 7));
    p.drawLine(QPointF(9, 7), QPointF(10, 8.5));
}

void DrawHomepage(QPainter& p) {
    QPainterPath roof;
    roof.moveTo(1.5, 8);
    roof.lineTo(8, 1.8);
    roof.lineTo(14.5, 8);
    p.setPen(QPen(kRed, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(roof);
    p.setPen(QPen(kBlue, 1.3));
    p.setBrush(QColor(225, 240, 250));
    p.drawRect(QRectF(3.7, 7.5, 8.6, 6.8));
    // The door keeps the outline pen and is filled solid blue over the lighter wall.
    p.setBrush(kBlue);
    p.drawRect(QRectF(6.8, 10, 2.4, 4.3));
}

void DrawWebUpdate(QPainter& p) {
    p.setPen(QPen(kBlue, 1.3));
    p.setBrush(QColor(225, 240, 250));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(5, 1.5, 6, 13));
    p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    QPainterPath arrow;
    arrow.moveTo(9.5, 9);
    arrow.lineTo(15.5, 9);
    arrow.lineTo(12.5, 13);
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kOrange);
    p.drawRect(QRectF(11.3, 5, 2.4, 4.5));
    p.drawPath(arrow);
}

void DrawExit(QPainter& p) {
    p.setPen(QPen(kBlue, 1.3));
    p.setBrush(QColor(225, 240, 250));
    p.drawRect(QRectF(2, 1.5, 8, 13));
    p.setPen(QPen(kRed, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(7, 8), QPointF(14.5, 8));
    p.drawLine(QPointF(12, 5.5), QPointF(14.5, 8));
    p.drawLine(QPointF(12, 10.5), QPointF(14.5, 8));
}

void DrawAbxImport(QPainter& p) {
    p.setPen(QPen(kBlue, 1.3));
    p.setBrush(QColor(225, 240, 250));
    p.drawRoundedRect(QRectF(1.5, 7.5, 13, 7), 1, 1);
    p.setPen(QPen(QColor(39, 174, 96), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(8, 1.5), QPointF(8, 10));
    p.drawLine(QPointF(5, 7), QPointF(8, 10));
    p.drawLine(QPointF(11, 7), QPointF(8, 10));
}

}  // namespace

QPixmap DrawFooterIcon(FooterIcon icon, int size, qreal pixelRatio) {
    // Example: size 16 at ratio 1.25 gives 20 pixels; at ratio 1.1, 17.6 rounds to 18.
    const int pixels = qRound(size * pixelRatio);
    QPixmap pixmap(pixels, pixels);
    // A new QPixmap's contents are undefined, so it is cleared to transparent before any shape is
    // drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // One design unit becomes pixels/16 device pixels, so 20 pixels give a factor of 1.25 and the
    // shape coordinates stay the same for every size.
    painter.scale(pixels / 16.0, pixels / 16.0);
    // An enum value without a case leaves the pixmap transparent.
    switch (icon) {
        case FooterIcon::RemoteMaintenance:
            DrawRemoteMaintenance(painter);
            break;
        case FooterIcon::Homepage:
            DrawHomepage(painter);
            break;
        case FooterIcon::WebUpdate:
            DrawWebUpdate(painter);
            break;
        case FooterIcon::Exit:
            DrawExit(painter);
            break;
        case FooterIcon::AbxImport:
            DrawAbxImport(painter);
            break;
    }
    painter.end();
    // This is set after painting, so the drawing used device pixels. The pixmap then reports 20 /
    // 1.25 = 16 logical pixels.
    pixmap.setDevicePixelRatio(pixelRatio);
    return pixmap;
}

}  // namespace kv
