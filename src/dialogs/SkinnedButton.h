#pragma once
// A command button drawn with the bitmap skins of the bitmap folder instead of the system look:
// "bttnup1.bmp" normal, "bttndn1.bmp" pressed and while it has the keyboard focus, "bttnov1.bmp"
// while the pointer is over it, with the caption in dark blue on the picture and the window's
// pointer turned into the hand of "H_point.Cur" while the pointer is over the button. Every
// window of the program uses it for its command buttons; they differ only in the options below.
//
// The picture follows the last event, as the skin image beside the original buttons did: focus
// in and press show the pressed picture, focus out and leave the normal one, enter the hover one.
// When a skin file is missing the button draws a plain system button instead.
#include <QAbstractButton>
#include <QColor>

namespace kv {

class SkinnedButton : public QAbstractButton {
    Q_OBJECT

  public:
    enum class Skin { Normal, Pressed, Hover };

    static const QColor kCaptionColour;    // dark blue, RGB(0, 0, 128)
    static const QString kNormalFile;      // "bttnup1.bmp"
    static const QString kPressedFile;     // "bttndn1.bmp"
    static const QString kHoverFile;       // "bttnov1.bmp"
    static const QString kHandCursorFile;  // "H_point.Cur"

    explicit SkinnedButton(QWidget* parent = nullptr);

    // The folder of the skin files, ending with "\" (BitmapFolder); read at each event, so a
    // window sets it once when it loads.
    void setBitmapFolder(const QString& folder) { bitmapFolder_ = folder; }
    QString bitmapFolder() const { return bitmapFolder_; }

    // In the message dialog releasing the mouse button keeps the pressed picture until the dialog
    // closes on the click; elsewhere the release shows the normal picture.
    void setPressedAfterRelease(bool pressed) { pressedAfterRelease_ = pressed; }

    // The load step of a window: back to the normal picture.
    void resetSkin();

    Skin skin() const { return skin_; }
    // The file of the picture shown now; empty when the plain look is drawn.
    QString skinFile() const;
    bool isPlain() const;

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void show(Skin skin);
    void showHandPointer();
    void showDefaultPointer();
    QPixmap picture(Skin skin) const;
    void paintPlain(QPainter& painter);

    QString bitmapFolder_;
    bool pressedAfterRelease_ = false;
    Skin skin_ = Skin::Normal;
};

}  // namespace kv
