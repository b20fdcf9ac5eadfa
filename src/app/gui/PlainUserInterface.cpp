/*
 * Shows messages in standard Qt message boxes and switches a wait cursor on and off. A
 * Windows-style style number chooses the buttons, and the button that was pressed comes back as a
 * Windows button kind.
 */
#include "app/gui/PlainUserInterface.h"

#include <QApplication>
#include <QMessageBox>

namespace kv {
namespace {

QString titleOrDefault(const QString& title) {
    return title.isEmpty() ? QStringLiteral("Kuvero - Steuererklärung") : title;
}

// Windows button kinds: 1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No.
int buttonKind(QMessageBox::StandardButton button) {
    switch (button) {
        case QMessageBox::Cancel:
            return 2;
        case QMessageBox::Abort:
            return 3;
        case QMessageBox::Retry:
            return 4;
        case QMessageBox::Ignore:
            return 5;
        case QMessageBox::Yes:
            return 6;
        case QMessageBox::No:
            return 7;
        // Ok, and any button not listed above, counts as 1.
        default:
            return 1;
    }
}

QMessageBox::StandardButtons buttonSet(int style) {
    // Only the low four bits choose the buttons, and higher bits such as an icon flag are ignored:
    // a style of 20 gives 4, which is Yes and No. Any unlisted value, including a negative
    // remainder, gives Ok alone.
    switch (style % 16) {
        case 1:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case 2:
            return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
        case 3:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case 4:
            return QMessageBox::Yes | QMessageBox::No;
        case 5:
            return QMessageBox::Retry | QMessageBox::Cancel;
        default:
            return QMessageBox::Ok;
    }
}

}  // namespace

int PlainUserInterface::showMessage(const QString& text, int style, const QString& title) {
    QMessageBox box(QMessageBox::NoIcon, titleOrDefault(title), text, buttonSet(style));
    // exec returns the standard button that was pressed, and buttonKind maps it, so Retry gives 4.
    return buttonKind(static_cast<QMessageBox::StandardButton>(box.exec()));
}

void PlainUserInterface::showPlainBox(const QString& text, const QString& title,
                                      PlainBoxIcon icon) {
    // Unlike showMessage, this takes the title as it is, with no default for an empty one.
    QMessageBox box(icon == PlainBoxIcon::Error ? QMessageBox::Critical : QMessageBox::Information,
                    title, text, QMessageBox::Ok);
    box.exec();
}

void PlainUserInterface::setBusy(bool busy) {
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (QApplication::overrideCursor()) {
        QApplication::restoreOverrideCursor();
    }
}

void PlainUserInterface::processEvents() {
    QApplication::processEvents();
}

}  // namespace kv
