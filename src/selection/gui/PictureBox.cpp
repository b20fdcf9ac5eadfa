#include "selection/gui/PictureBox.h"

#include <QPainter>

#include "dialogs/PictureCache.h"

namespace kv {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

bool PictureBox::LoadPicture(const QString& path) {
    const QPixmap picture = PictureCache::Instance().Picture(path);
    if (picture.isNull()) return false;
    const qsizetype cut =
        std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    SetPicture(picture, path.mid(cut + 1));
    return true;
}

void PictureBox::SetPicture(const QPixmap& picture, const QString& name) {
    picture_ = picture;
    pictureName_ = name;
    update();
}

void PictureBox::setFocusCue(bool shown) {
    if (focusCue_ == shown) return;
    focusCue_ = shown;
    update();
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!picture_.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(rect(), picture_);
    }
    if (focusCueShown()) {
        painter.setPen(QPen(QColor(0, 102, 153), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void PictureBox::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void PictureBox::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

}  // namespace kv
