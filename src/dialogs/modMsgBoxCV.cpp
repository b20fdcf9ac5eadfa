#include "dialogs/modMsgBoxCV.h"

#include <QApplication>
#include <QPointer>
#include <QWindow>
#include <memory>

#include "base/AppState.h"
#include "dialogs/frmMsgBoxCV.h"
#include "platform/UserInterface.h"
#include "text/Languages.h"
#include "text/Texts.h"

namespace kv {

MessageStyleParts DecodeMessageStyle(int style) {
    MessageStyleParts parts;
    if (style >= kStyleNoMoreBox) {
        parts.dontShowAgainBox = true;
        style -= kStyleNoMoreBox;
    }
    for (int select = 3; select >= 1; --select) {
        if (style >= kStyleDefaultStep * select) {
            parts.defaultSelect = select;
            style -= kStyleDefaultStep * select;
            break;
        }
    }
    for (int picture = 7; picture >= 1; --picture) {
        if (style >= kStylePictureStep * picture) {
            parts.picture = picture;
            style -= kStylePictureStep * picture;
            break;
        }
    }
    parts.buttonSet = style;
    return parts;
}

std::array<int, 4> ButtonSetKinds(int buttonSet) {
    switch (buttonSet) {
        case kStyleOkCancel:
            return {kAnswerOk, kAnswerCancel, kNoButton, kNoButton};
        case kStyleAbortRetryIgnore:
            return {kAnswerAbort, kAnswerRetry, kAnswerIgnore, kNoButton};
        case kStyleYesNoCancel:
            return {kAnswerYes, kAnswerNo, kAnswerCancel, kNoButton};
        case kStyleYesNo:
            return {kAnswerYes, kAnswerNo, kNoButton, kNoButton};
        case kStyleRetryCancel:
            return {kAnswerRetry, kAnswerCancel, kNoButton, kNoButton};
        case kStyleYesYesToAllNo:
            return {kAnswerYes, kAnswerYesToAll, kAnswerNo, kNoButton};
        case kStyleYesYesToAllNoNoToAll:
            return {kAnswerYes, kAnswerYesToAll, kAnswerNo, kAnswerNoToAll};
        case kStyleOkSendReport:
            return {kAnswerOk, kAnswerSendReport, kNoButton, kNoButton};
        case kStyleAbortRetryIgnoreSendReport:
            return {kAnswerAbort, kAnswerRetry, kAnswerIgnore, kAnswerSendReport};
        default:
            // kStyleOk; no set: OK as well, so that the dialog can close
            return {kAnswerOk, kNoButton, kNoButton, kNoButton};
    }
}

QString SelectionWindowCaption(int language) {
    //: Title of the selection window, and of every message that brings no title of its own.
    //% "Kuvero - Steuererklärung"
    const char* const id = QT_TRID_NOOP("auswahl.title");
    const Language* row = LanguageWithId(language);
    return TextIn(row ? row->id : Languages().front().id, id);
}

QString SelectionWindowTitle() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("frmAuswahlKanton") &&
            !window->windowTitle().isEmpty())
            return window->windowTitle();
    }
    return SelectionWindowCaption(App().CurrentLanguage);
}

QWidget* DialogOwner(const QWidget* dialog) {
    QWidget* active = QApplication::activeWindow();
    if (active && active != dialog) return active;
    // A program without the focus has no active window (on Wayland it does not even learn which
    // window has it): the dialog belongs over the modal dialog that is open, else the window.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != dialog) return modal;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != dialog && window->isVisible() && window->windowType() == Qt::Window)
            return window;
    }
    return nullptr;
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

// Keeps the dialog above the program's window, and out of the task bar. On Wayland this is also
// what places it: a client cannot position its windows, and the compositor opens a dialog over
// its transient parent, a dialog without one wherever it likes.
void StayAboveOwner(frmMsgBoxCV& dialog) {
    QWidget* owner = DialogOwner(&dialog);
    if (!owner) return;
    dialog.winId();
    if (dialog.windowHandle() && owner->windowHandle())
        dialog.windowHandle()->setTransientParent(owner->windowHandle());
}

int Show(frmMsgBoxCV& dialog, const QString& text, int style, const QString& title) {
    const MessageStyleParts parts = DecodeMessageStyle(style);
    const std::array<int, 4> kinds = ButtonSetKinds(parts.buttonSet);
    dialog.ClearMessage = parts.dontShowAgainBox;
    dialog.DefaultSelect = static_cast<quint8>(parts.defaultSelect);
    dialog.PictureSelect = static_cast<quint8>(parts.picture);
    dialog.intButton1 = static_cast<qint16>(kinds[0]);
    dialog.intButton2 = static_cast<qint16>(kinds[1]);
    dialog.intButton3 = static_cast<qint16>(kinds[2]);
    dialog.intButton4 = static_cast<qint16>(kinds[3]);
    dialog.strDisplay = text;
    dialog.strTitle = title.isEmpty() ? SelectionWindowTitle() : title;
    StayAboveOwner(dialog);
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
