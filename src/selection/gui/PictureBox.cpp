#include "selection/gui/PictureBox.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPainter>

#include "dialogs/PictureCache.h"

namespace kv {

namespace {

// A picture box as screen readers see it: the role its window gave it, a press action for the
// buttons, and the checked state of a choice.
class AccessiblePictureBox final : public QAccessibleWidget {
  public:
    explicit AccessiblePictureBox(PictureBox* box)
        : QAccessibleWidget(box, box->accessibleRole()) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (box()->accessibleRole() == QAccessible::RadioButton) {
            state.checkable = true;
            state.checked = box()->accessibleChecked();
        }
        return state;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (Pressable()) names.prepend(pressAction());
        return names;
    }

    // The press comes as a Space key, so that it runs exactly the keyboard's path; posted, since
    // a screen reader's request must not run the action inside its own call.
    void doAction(const QString& actionName) override {
        if (actionName != pressAction() || !Pressable()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(
                box(), new QKeyEvent(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
    }

  private:
    PictureBox* box() const { return static_cast<PictureBox*>(widget()); }
    bool Pressable() const {
        const QAccessible::Role role = box()->accessibleRole();
        return box()->isEnabled() &&
               (role == QAccessible::Button || role == QAccessible::RadioButton);
    }
};

QAccessibleInterface* PictureBoxAccessible(const QString& className, QObject* object) {
    if (className != QLatin1String(PictureBox::staticMetaObject.className())) return nullptr;
    return new AccessiblePictureBox(static_cast<PictureBox*>(object));
}

}  // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(PictureBoxAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

void PictureBox::setAccessibleChecked(bool checked) {
    if (accessibleChecked_ == checked) return;
    accessibleChecked_ = checked;
    if (!QAccessible::isActive()) return;
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

bool PictureBox::LoadPicture(const QString& path) {
    const QPixmap picture =
        PictureCache::Instance().Picture(path, PictureCache::Check::OncePerGeneration);
    if (picture.isNull()) return false;
    const qsizetype cut =
        std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    SetPicture(picture, path.mid(cut + 1));
    return true;
}

void PictureBox::SetPicture(const QPixmap& picture, const QString& name) {
    if (picture.cacheKey() != picture_.cacheKey()) scaled_ = QPixmap();
    picture_ = picture;
    pictureName_ = name;
    update();
}

const QPixmap& PictureBox::Scaled() {
    const qreal ratio = devicePixelRatioF();
    const QSize size = (QSizeF(this->size()) * ratio).toSize();
    if (!scaled_.isNull() && scaled_.size() == size && scaled_.devicePixelRatio() == ratio)
        return scaled_;
    // Shared by all boxes: a slot that goes back to its normal picture, or a year row like the
    // others, finds the scaled picture made before.
    static QHash<QString, QPixmap> scaledPictures;
    const QString key =
        QStringLiteral("%1/%2x%3").arg(picture_.cacheKey()).arg(size.width()).arg(size.height());
    auto found = scaledPictures.find(key);
    if (found == scaledPictures.end()) {
        constexpr qsizetype kMaxScaled = 256;
        if (scaledPictures.size() >= kMaxScaled) scaledPictures.clear();
        // Stretched smoothly over the whole box, as it shows its picture.
        QPixmap scaled(size);
        scaled.fill(Qt::transparent);
        QPainter painter(&scaled);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(QRect(QPoint(0, 0), size), picture_);
        painter.end();
        found = scaledPictures.insert(key, scaled);
    }
    scaled_ = *found;
    scaled_.setDevicePixelRatio(ratio);
    return scaled_;
}

void PictureBox::setFocusCue(bool shown) {
    if (focusCue_ == shown) return;
    focusCue_ = shown;
    update();
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!picture_.isNull() && !size().isEmpty()) painter.drawPixmap(0, 0, Scaled());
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
