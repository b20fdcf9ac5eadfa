#pragma once
// The text of the message dialog: sizes itself to its text, as wide as its longest line, or
// wrapped at a fixed width and as high as the wrapped text needs. Words longer than the width
// break where they must, so no message is ever cut off at the side. Transparent background,
// dark blue text; line breaks may be written as CR LF, LF or a bare CR.
#include <QWidget>

namespace kv {

class MessageLabel : public QWidget {
    Q_OBJECT

  public:
    explicit MessageLabel(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }

    // No wrapping: the label takes the size of its text.
    void setNaturalSize();
    // Wrapping at width pixels: the label keeps that width and grows in height.
    void setWrapWidth(int width);
    bool wordWrap() const { return wrapWidth_ > 0; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // Lays the text out at the given width (0: no wrapping); draws it when painter is given.
    QSize layoutText(int width, QPainter* painter) const;

    QString text_;
    int wrapWidth_ = 0;
};

}  // namespace kv
