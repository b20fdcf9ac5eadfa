/*
 * Hides captions from screen readers by marking the caption and its parent with properties. A
 * factory, installed on first use, gives each marked parent an accessible interface whose children
 * skip the marked captions. The list of children is rebuilt on each query, so captions hidden
 * later are left out as well.
 */
#include "selection/gui/ReaderCaptions.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace kv {
namespace {

constexpr const char* kHidden = "kvHiddenFromScreenReaders";
constexpr const char* kHidesChildren = "kvHidesChildrenFromScreenReaders";

// A container whose accessible children are its child widgets without the hidden captions.
class CaptionParentAccessible final : public QAccessibleWidget {
  public:
    explicit CaptionParentAccessible(QWidget* widget) : QAccessibleWidget(widget) {}

    // childCount, child and indexOfChild all use the same filtered list, so their indexes agree.
    int childCount() const override { return static_cast<int>(readable().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = readable();
        if (index < 0 || index >= children.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(children[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        // A hidden caption, or an interface without a widget, gives -1.
        return static_cast<int>(readable().indexOf(qobject_cast<QWidget*>(child->object())));
    }

  private:
    QList<QWidget*> readable() const {
        QList<QWidget*> children;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            // Child windows are left out as well as the marked captions.
            if (child && !child->isWindow() && !child->property(kHidden).toBool())
                children << child;
        }
        return children;
    }
};

QAccessibleInterface* captionParentFactory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType() || !object->property(kHidesChildren).toBool())
        return nullptr;
    // Qt's accessibility cache owns the interface.
    return new CaptionParentAccessible(static_cast<QWidget*>(object));
}

}  // namespace

void HideFromScreenReaders(QWidget* caption) {
    static const bool installed = [] {
        QAccessible::installFactory(captionParentFactory);
        return true;
    }();
    Q_UNUSED(installed);
    caption->setProperty(kHidden, true);
    // The factory answers for the parent, so the caption must already sit in its parent when this
    // is called.
    if (QWidget* parent = caption->parentWidget()) parent->setProperty(kHidesChildren, true);
}

}  // namespace kv
