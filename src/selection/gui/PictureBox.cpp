/*
 * Shows a picture stretched over the box and keeps one scaled copy per box, and also shares scaled
 * drawn pictures between boxes. A file picture goes through PictureCache: LoadPicture takes a
 * ready scaled copy from the cache when there is one, and otherwise Scaled decodes and scales the
 * file on first paint and hands the result back to the cache. SetPicture puts in a drawn pixmap
 * and forgets the file. paintEvent draws the scaled copy, then the dotted frame when setFocusCue
 * is on and the box has the focus. The first box built installs the screen-reader factory for
 * every box.
 */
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
        // Prepended, so the press is the first action a screen reader lists.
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
        // Press then release, both posted to the box's own queue, so the box sees what a real
        // Space key gives it.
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
    // Null for any other class name lets Qt ask its remaining factories.
    if (className != QLatin1String(PictureBox::staticMetaObject.className())) return nullptr;
    return new AccessiblePictureBox(static_cast<PictureBox*>(object));
}

}  // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    // The function-local static runs the lambda once per process, so only the first box installs
    // the factory.
    static const bool installed = [] {
        QAccessible::installFactory(PictureBoxAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

void PictureBox::setAccessibleChecked(bool checked) {
    // An unchanged value sends no event, and screen readers are told only while accessibility is
    // active.
    if (accessibleChecked_ == checked) return;
    accessibleChecked_ = checked;
    if (!QAccessible::isActive()) return;
    QAccessible::State changed;
    // The state set marks which flag changed, not its new value; readers then ask state() for it.
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

namespace {

// Scaled pictures that come from no file (drawn ones), shared by all boxes.
QHash<QString, QPixmap>& DrawnScaled() {
    static QHash<QString, QPixmap> scaled;
    return scaled;
}

}  // namespace

QSize PictureBox::DeviceSize() const {
    // Device pixels: a 40×30 box at ratio 1.5 needs a 60×45 copy.
    return (QSizeF(size()) * devicePixelRatioF()).toSize();
}

bool PictureBox::LoadPicture(const QString& path) {
    PictureCache& pictures = PictureCache::Instance();
    const std::optional<PictureFile> file =
        pictures.File(path, PictureCache::Check::OncePerGeneration);
    if (!file) return false;
    const QPixmap scaled = pictures.ScaledPicture(*file, DeviceSize(), devicePixelRatioF());
    // Else decoded when it is drawn: the slots' icons of the window's load are replaced before.
    if (scaled.isNull() && !pictures.IsPicture(*file)) return false;
    // Last separator of either kind, or -1 when there is none, so mid(0) keeps the whole path;
    // "C:\bmp/a.gif" gives "a.gif".
    const qsizetype cut =
        std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    // Cleared so that Scaled decodes the new file rather than drawing the old picture.
    picture_ = QPixmap();
    file_ = file;
    scaled_ = scaled;
    pictureName_ = path.mid(cut + 1);
    update();
    return true;
}

void PictureBox::SetPicture(const QPixmap& picture, const QString& name) {
    // The scaled copy survives only when a drawn picture is replaced by the same pixmap (same
    // cache key); a file before, or another pixmap, forces a rescale.
    if (file_ || picture.cacheKey() != picture_.cacheKey()) scaled_ = QPixmap();
    picture_ = picture;
    file_.reset();
    pictureName_ = name;
    update();
}

const QPixmap& PictureBox::Scaled() {
    const qreal ratio = devicePixelRatioF();
    const QSize size = DeviceSize();
    // Reused only while both size and ratio still match; a resize or a move to a denser screen
    // rescales.
    if (!scaled_.isNull() && scaled_.size() == size && scaled_.devicePixelRatio() == ratio)
        return scaled_;
    PictureCache& pictures = PictureCache::Instance();
    if (file_) {
        scaled_ = pictures.ScaledPicture(*file_, size, ratio);
        if (!scaled_.isNull()) return scaled_;
        // The cache's scaled copy wins; only without one is the file decoded, once, into picture_.
        if (picture_.isNull()) picture_ = pictures.Picture(*file_);
    }
    // Keyed by pixmap and device size, so boxes of one size that show the same drawn pixmap scale
    // it only once.
    const QString drawnKey =
        QStringLiteral("%1/%2x%3").arg(picture_.cacheKey()).arg(size.width()).arg(size.height());
    // File pictures never use the shared table; their copies go to the PictureCache instead.
    QPixmap scaled = file_ ? QPixmap() : DrawnScaled().value(drawnKey);
    if (scaled.isNull()) {
        // Stretched smoothly over the whole box, as it shows its picture.
        scaled = QPixmap(size);
        scaled.fill(Qt::transparent);
        QPainter painter(&scaled);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(QRect(QPoint(0, 0), size), picture_);
        painter.end();
        // A file that failed to decode leaves a blank transparent copy, which is not handed to the
        // cache.
        if (file_ && !picture_.isNull()) {
            pictures.KeepScaledPicture(*file_, scaled, ratio);
        } else if (!file_) {
            constexpr qsizetype kMaxScaled = 256;
            // The whole table is dropped at 256 entries, which bounds memory without tracking use.
            if (DrawnScaled().size() >= kMaxScaled) DrawnScaled().clear();
            DrawnScaled().insert(drawnKey, scaled);
        }
    }
    scaled_ = scaled;
    // The ratio makes the painter draw the device-size copy at the box's logical size.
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
    // An empty box, or one with no picture, skips Scaled, so no zero-size pixmap is built.
    if ((!picture_.isNull() || file_) && !size().isEmpty()) painter.drawPixmap(0, 0, Scaled());
    if (focusCueShown()) {
        painter.setPen(QPen(QColor(0, 102, 153), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // Shrunk by one pixel on the right and bottom so that the 1-pixel pen stays inside the
        // widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void PictureBox::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Repainted because focusCueShown depends on hasFocus, so the frame follows the focus.
    update();
}

void PictureBox::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

}  // namespace kv
