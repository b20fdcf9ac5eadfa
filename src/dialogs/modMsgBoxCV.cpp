#include "dialogs/modMsgBoxCV.h"

#include <QApplication>
#include <QPointer>
#include <QWindow>
#include <memory>

#include "base/AppState.h"
#include "dialogs/frmMsgBoxCV.h"

namespace kv {

MessageStyleParts DecodeMessageStyle(int style) {
    MessageStyleParts parts;
    if (style >= 1024) {
        parts.clearMessage = true;
        style -= 1024;
    }
    for (int select = 3; select >= 1; --select) {
        if (style >= 256 * select) {
            parts.defaultSelect = select;
            style -= 256 * select;
            break;
        }
    }
    for (int picture = 7; picture >= 1; --picture) {
        if (style >= 16 * picture) {
            parts.picture = picture;
            style -= 16 * picture;
            break;
        }
    }
    parts.buttonSet = style;
    return parts;
}

std::array<int, 4> ButtonSetKinds(int buttonSet) {
    switch (buttonSet) {
        case 1:
            return {1, 2, 0, 0};  // OK, Cancel
        case 2:
            return {3, 4, 5, 0};  // Abort, Retry, Ignore
        case 3:
            return {6, 7, 2, 0};  // Yes, No, Cancel
        case 4:
            return {6, 7, 0, 0};  // Yes, No
        case 5:
            return {4, 2, 0, 0};  // Retry, Cancel
        case 6:
            return {6, 8, 7, 0};  // Yes, Yes to all, No
        case 7:
            return {6, 8, 7, 9};  // Yes, Yes to all, No, No to all
        case 8:
            return {1, 10, 0, 0};  // OK, Send report
        case 9:
            return {3, 4, 5, 10};  // Abort, Retry, Ignore, Send report
        default:
            return {1, 0, 0, 0};  // 0: OK; no set: OK as well, so the dialog can close
    }
}

QString SelectionWindowCaption(int language) {
    switch (language) {
        case 2:
            return QString::fromUtf8("Kuvero - Déclaration d'impôt");
        case 3:
            return QStringLiteral("Kuvero - Dichiarazione d'imposta");
        default:
            return QString::fromUtf8("Kuvero - Steuererklärung");
    }
}

QString SelectionWindowTitle() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("frmAuswahlKanton") &&
            !window->windowTitle().isEmpty())
            return window->windowTitle();
    }
    return SelectionWindowCaption(App().CurrentLanguage);
}

frmMsgBoxCV& MessageDialog() {
    static QPointer<frmMsgBoxCV> dialog;
    if (!dialog) {
        dialog = new frmMsgBoxCV;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, dialog, &QObject::deleteLater);
    }
    return *dialog;
}

namespace {

// Keeps the dialog above the window the user works in, and out of the task bar.
void StayAboveActiveWindow(frmMsgBoxCV& dialog) {
    QWidget* active = QApplication::activeWindow();
    if (!active || active == &dialog) return;
    dialog.winId();
    if (dialog.windowHandle() && active->windowHandle())
        dialog.windowHandle()->setTransientParent(active->windowHandle());
}

int Show(frmMsgBoxCV& dialog, const QString& text, int style, const QString& title) {
    const MessageStyleParts parts = DecodeMessageStyle(style);
    const std::array<int, 4> kinds = ButtonSetKinds(parts.buttonSet);
    dialog.ClearMessage = parts.clearMessage;
    dialog.DefaultSelect = static_cast<quint8>(parts.defaultSelect);
    dialog.PictureSelect = static_cast<quint8>(parts.picture);
    dialog.intButton1 = static_cast<qint16>(kinds[0]);
    dialog.intButton2 = static_cast<qint16>(kinds[1]);
    dialog.intButton3 = static_cast<qint16>(kinds[2]);
    dialog.intButton4 = static_cast<qint16>(kinds[3]);
    dialog.strDisplay = text;
    dialog.strTitle = title.isEmpty() ? SelectionWindowTitle() : title;
    StayAboveActiveWindow(dialog);
    return dialog.ShowModal();
}

}  // namespace

int ShowMessageDialog(const QString& text, int style, const QString& title) {
    frmMsgBoxCV& shared = MessageDialog();
    if (!shared.isVisible()) return Show(shared, text, style, title);
    // A message raised while another one is open (from a timer, say) gets a dialog of its own
    // instead of taking over the open one.
    frmMsgBoxCV nested;
    return Show(nested, text, style, title);
}

}  // namespace kv
