/*
 * Draws a push button from bitmaps in a folder, with normal, pressed and hover pictures looked up
 * through PictureCache on each paint. A missing picture falls back to the normal one, and without
 * that to a style-drawn bevel. Focus, mouse and hover events switch skin_ and repaint only when it
 * changes; they also set the pointer of the whole window, taken from a cursor file in the folder
 * or Qt's pointing hand. Callers set the bitmap folder, then call resetSkin. The caption is drawn
 * centred on top in kCaptionColour.
 */
#include "dialogs/SkinnedButton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include "dialogs/PictureCache.h"

namespace kv {

// The same dark blue (0, 0, 128) used for Password2's labels.
const QColor SkinnedButton::kCaptionColour(0, 0, 128);
const QString SkinnedButton::kNormalFile = QStringLiteral("bttnup1.bmp");
const QString SkinnedButton::kPressedFile = QStringLiteral("bttndn1.bmp");
const QString SkinnedButton::kHoverFile = QStringLiteral("bttnov1.bmp");
const QString SkinnedButton::kHandCursorFile = QStringLiteral("H_point.Cur");

namespace {

// Normal maps to the normal file, and so does any value the switch does not list.
const QString& SkinFileName(SkinnedButton::Skin skin) {
    switch (skin) {
        case SkinnedButton::Skin::Pressed:
            return SkinnedButton::kPressedFile;
        case SkinnedButton::Skin::Hover:
            return SkinnedButton::kHoverFile;
        case SkinnedButton::Skin::Normal:
            break;
    }
    return SkinnedButton::kNormalFile;
}

}  // namespace

// With strong focus, Tab and clicks both give focus, and focus shows the pressed picture.
SkinnedButton::SkinnedButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Turns on hover handling for the button.
    setAttribute(Qt::WA_Hover);
}

void SkinnedButton::resetSkin() {
    show(Skin::Normal);
}

// Names the file paint would draw: the current skin's file, else the normal one, else empty for
// the plain bevel.
QString SkinnedButton::skinFile() const {
    if (!picture(skin_).isNull()) return SkinFileName(skin_);
    if (!picture(Skin::Normal).isNull()) return kNormalFile;
    return {};
}

bool SkinnedButton::isPlain() const {
    return skinFile().isEmpty();
}

QPixmap SkinnedButton::picture(Skin skin) const {
    // An empty folder means no skin and no cache lookup.
    if (bitmapFolder_.isEmpty()) return {};
    return PictureCache::Instance().Picture(bitmapFolder_ + SkinFileName(skin));
}

// 1305 x 330 twips at 15 twips per pixel give 87 x 22.
QSize SkinnedButton::sizeHint() const {
    // The designed size of the dialogs' buttons: 1305 x 330 twips.
    return {87, 22};
}

void SkinnedButton::show(Skin skin) {
    // An unchanged skin causes no repaint.
    if (skin_ == skin) return;
    skin_ = skin;
    update();
}

// The pointer belongs to the whole window, as it did for the original forms.
void SkinnedButton::showHandPointer() {
    const std::optional<QCursor> hand =
        bitmapFolder_.isEmpty() ? std::nullopt
                                : PictureCache::Instance().Cursor(bitmapFolder_ + kHandCursorFile);
    // With no folder or an unreadable cursor file, Qt's pointing hand is used.
    window()->setCursor(hand.value_or(QCursor(Qt::PointingHandCursor)));
}

void SkinnedButton::showDefaultPointer() {
    window()->unsetCursor();
}

// A focused button looks pressed.
void SkinnedButton::focusInEvent(QFocusEvent* event) {
    QAbstractButton::focusInEvent(event);
    showDefaultPointer();
    show(Skin::Pressed);
}

void SkinnedButton::focusOutEvent(QFocusEvent* event) {
    QAbstractButton::focusOutEvent(event);
    showDefaultPointer();
    show(Skin::Normal);
}

// The picture is set before the base handler, which may emit pressed.
void SkinnedButton::mousePressEvent(QMouseEvent* event) {
    showHandPointer();
    show(Skin::Pressed);
    QAbstractButton::mousePressEvent(event);
}

void SkinnedButton::mouseReleaseEvent(QMouseEvent* event) {
    showDefaultPointer();
    // While pressedAfterRelease_ is set, the button keeps its pressed look after release.
    show(pressedAfterRelease_ ? Skin::Pressed : Skin::Normal);
    // The click may close the window; the picture is set before it runs.
    QAbstractButton::mouseReleaseEvent(event);
}

void SkinnedButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    showHandPointer();
    show(Skin::Hover);
}

void SkinnedButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    showDefaultPointer();
    show(Skin::Normal);
}

void SkinnedButton::keyPressEvent(QKeyEvent* event) {
    // A command button that has the focus answers Enter like a click.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Auto-repeat is ignored, so holding Enter clicks once.
        if (!event->isAutoRepeat()) click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void SkinnedButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QPixmap skin = picture(skin_);
    // If the current skin's picture is missing, the normal picture is used, then the plain bevel.
    if (skin.isNull()) skin = picture(Skin::Normal);
    if (skin.isNull()) {
        paintPlain(painter);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The picture is stretched to the button's rectangle, whatever its size.
        painter.drawPixmap(rect(), skin);
    }
    painter.setPen(isEnabled() ? kCaptionColour
                               : palette().color(QPalette::Disabled, QPalette::ButtonText));
    painter.setFont(font());
    // The caption is drawn over either background, with & mnemonics underlined. A disabled button
    // uses the palette's disabled text colour.
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine, text());
}

void SkinnedButton::paintPlain(QPainter& painter) {
    QStyleOptionButton option;
    option.initFrom(this);
    option.features = QStyleOptionButton::None;
    // The plain bevel follows the skin state: Pressed is sunken and the others are raised, with
    // Hover also drawn as mouse-over.
    if (skin_ == Skin::Pressed)
        option.state |= QStyle::State_Sunken;
    else
        option.state |= QStyle::State_Raised;
    if (skin_ == Skin::Hover) option.state |= QStyle::State_MouseOver;
    if (hasFocus()) option.state |= QStyle::State_HasFocus;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
}

}  // namespace kv
