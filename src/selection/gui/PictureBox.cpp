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

void PictureBox::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), picture_);
}

}  // namespace kv
