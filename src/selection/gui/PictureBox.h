#pragma once
// An image control: shows its picture stretched to its own size and remembers which file the
// picture came from. Loading a file that is missing or no picture leaves the current picture.
// When it holds the keyboard focus it can draw a focus frame over its picture; its window decides
// when the picture alone does not show the focus. For screen readers it can stand as a button
// (its press action does what Space does) or as a choice that is checked or not.
#include <QAccessible>
#include <QPixmap>
#include <QWidget>
#include <optional>

#include "dialogs/PictureCache.h"

namespace kv {

class PictureBox : public QWidget {
    Q_OBJECT
  public:
    explicit PictureBox(QWidget* parent = nullptr);

    // Loads the file through the PictureCache, which compares it with the disk once per
    // file-test generation; false (picture unchanged) when it is missing or no picture. A picture
    // the user's cache holds at this box's size (ScaledPictures.h) is taken from there, neither
    // decoded nor scaled; any other is decoded and scaled when it is first drawn, and kept in
    // that cache.
    bool LoadPicture(const QString& path);
    void SetPicture(const QPixmap& picture, const QString& name);
    // File name (without folder) of the picture shown; empty before the first picture.
    QString pictureName() const { return pictureName_; }
    // Whether a dotted frame marks the keyboard focus (drawn only while the box has the focus).
    void setFocusCue(bool shown);
    bool focusCueShown() const { return focusCue_ && hasFocus(); }
    // Role told to screen readers (the plain client area by default).
    void setAccessibleRole(QAccessible::Role role) { accessibleRole_ = role; }
    QAccessible::Role accessibleRole() const { return accessibleRole_; }
    // For the role RadioButton: whether this choice is the one taken.
    void setAccessibleChecked(bool checked);
    bool accessibleChecked() const { return accessibleChecked_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    // The picture at the box's size, scaled once: drawing it is a copy, so a redraw of the grid
    // under a moving pointer does not scale 27 pictures again.
    const QPixmap& Scaled();
    QSize DeviceSize() const;

    QPixmap picture_;  // null while only the scaled picture from the cache is needed
    std::optional<PictureFile> file_;  // the file picture_ comes from, when it comes from one
    QPixmap scaled_;
    QString pictureName_;
    bool focusCue_ = false;
    QAccessible::Role accessibleRole_ = QAccessible::Client;
    bool accessibleChecked_ = false;
};

}  // namespace kv
