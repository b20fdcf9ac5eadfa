/*
 * Implements the UserInterface calls with Qt: messages go to ShowMessageDialog, plain boxes to a
 * modal QMessageBox, and busy state to the application's override cursor, counted in busyDepth_.
 */
#include "dialogs/GuiUserInterface.h"

#include <QApplication>
#include <QMessageBox>

#include "dialogs/modMsgBoxCV.h"

namespace kv {

// Pops every override cursor still pushed, so no wait pointer outlives the object.
GuiUserInterface::~GuiUserInterface() {
    while (busyDepth_ > 0) setBusy(false);
}

int GuiUserInterface::presentMessage(const QString& text, int style, const QString& title) {
    return ShowMessageDialog(text, style, title);
}

void GuiUserInterface::presentPlainBox(const QString& text, const QString& title,
                                       PlainBoxIcon icon) {
    // Texts separate their lines by a bare carriage return as well ("Virtualisierung").
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QMessageBox box(icon == PlainBoxIcon::Error ? QMessageBox::Critical : QMessageBox::Information,
                    title, lines, QMessageBox::Ok, DialogOwner(nullptr));
    // Markup characters in the text show as typed.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void GuiUserInterface::setBusy(bool busy) {
    if (busy) {
        ++busyDepth_;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (busyDepth_ > 0) {
        --busyDepth_;
        QApplication::restoreOverrideCursor();
    }
}

void GuiUserInterface::processEvents() {
    QCoreApplication::processEvents();
}

}  // namespace kv
