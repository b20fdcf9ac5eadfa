/*
 * Shows a message as text laid out line by line with QTextLayout, one layout for each paragraph
 * once CR LF and lone CR have become LF. The same routine, layoutText, measures the text for
 * sizeHint and draws it in paintEvent, so the painted text fits the size the widget gave itself.
 * setText, setNaturalSize and setWrapWidth each resize the widget to sizeHint, and wrapWidth_ of 0
 * means no wrapping. The first construction installs an accessibility factory that reports every
 * MessageLabel as static text.
 */
#include "dialogs/MessageLabel.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

#include "dialogs/SkinnedButton.h"

namespace kv {
namespace {

// CR LF is replaced first; otherwise its CR and LF would each become a line feed, and "a\r\nb"
// would split into "a", an empty paragraph and "b".
QString WithLineFeeds(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// The line width given to unwrapped lines, so their natural width can be measured.
constexpr qreal kUnlimitedWidth = 1e6;

}  // namespace

namespace {

// A screen reader reads the painted text as the static text it is.
QAccessibleInterface* messageLabelAccessible(const QString& className, QObject* object) {
    // Returning nullptr leaves every other class to Qt's other factories; the class name includes
    // the namespace.
    if (className != QLatin1String("kv::MessageLabel") || !object->isWidgetType()) return nullptr;
    // Qt's accessibility cache owns the interface.
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StaticText);
}

}  // namespace

MessageLabel::MessageLabel(QWidget* parent) : QWidget(parent) {
    // The lambda in a static initializer runs once per process, so the factory is installed only
    // once however many labels are built.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(messageLabelAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    // Nothing is filled behind the text, so the parent's background shows through.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

void MessageLabel::setText(const QString& text) {
    text_ = text;
    setAccessibleName(text);
    resize(sizeHint());
    update();
}

void MessageLabel::setNaturalSize() {
    wrapWidth_ = 0;
    resize(sizeHint());
}

void MessageLabel::setWrapWidth(int width) {
    // Any call turns wrapping on: 0 or a negative width becomes 1 and does not fall back to the
    // natural size.
    wrapWidth_ = std::max(1, width);
    resize(sizeHint());
}

QSize MessageLabel::sizeHint() const {
    const QSize size = layoutText(wrapWidth_, nullptr);
    // In wrap mode the hint keeps the wrap width even for shorter text; only the height follows
    // the layout.
    return wrapWidth_ > 0 ? QSize(wrapWidth_, size.height()) : size;
}

void MessageLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(SkinnedButton::kCaptionColour);
    layoutText(wrapWidth_, &painter);
}

// Each line moves y down by the font's line spacing across all paragraphs, so 3 lines at a spacing
// of 16 give a height of 48. Each layout is drawn at (0, 0) because its lines already carry their
// absolute y.
QSize MessageLabel::layoutText(int width, QPainter* painter) const {
    const QFontMetrics metrics(font());
    QTextOption option;
    option.setWrapMode(width > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    qreal widest = 0;
    qreal y = 0;
    for (const QString& paragraph : WithLineFeeds(text_).split(u'\n')) {
        QTextLayout layout(paragraph, font());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Unwrapped lines still need a width before they can be measured.
            line.setLineWidth(width > 0 ? width : kUnlimitedWidth);
            line.setPosition(QPointF(0, y));
            widest = std::max(widest, line.naturalTextWidth());
            y += metrics.lineSpacing();
        }
        layout.endLayout();
        if (painter) layout.draw(painter, QPointF(0, 0));
    }
    // Rounding up keeps a fractional width such as 120.3 from clipping the last pixel, giving 121.
    return {static_cast<int>(std::ceil(widest)), static_cast<int>(std::ceil(y))};
}

}  // namespace kv
