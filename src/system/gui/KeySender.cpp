/*
 * Turns a key string into Qt key events sent to the widget that has focus. SendKeyString queues
 * one delivery per KeyInput on the event loop, in order, and every delivery for that string shares
 * one set of held modifiers. Each delivery maps the virtual key to a Qt key code and text, then
 * sends a press or release to whichever widget has focus at that moment.
 */
#include "system/gui/KeySender.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "system/KeyString.h"

namespace kv {
namespace {

int qtKeyForVirtualKey(int virtualKey) {
    switch (virtualKey) {
        case vk::Back:
            return Qt::Key_Backspace;
        case vk::Tab:
            return Qt::Key_Tab;
        case vk::Return:
            return Qt::Key_Return;
        case vk::Shift:
            return Qt::Key_Shift;
        case vk::Control:
            return Qt::Key_Control;
        case vk::Menu:
            return Qt::Key_Alt;
        case vk::Pause:
            return Qt::Key_Pause;
        case vk::Capital:
            return Qt::Key_CapsLock;
        case vk::Escape:
            return Qt::Key_Escape;
        case vk::Space:
            return Qt::Key_Space;
        case vk::Prior:
            return Qt::Key_PageUp;
        case vk::Next:
            return Qt::Key_PageDown;
        case vk::End:
            return Qt::Key_End;
        case vk::Home:
            return Qt::Key_Home;
        case vk::Left:
            return Qt::Key_Left;
        case vk::Up:
            return Qt::Key_Up;
        case vk::Right:
            return Qt::Key_Right;
        case vk::Down:
            return Qt::Key_Down;
        case vk::Snapshot:
            return Qt::Key_Print;
        case vk::Insert:
            return Qt::Key_Insert;
        case vk::Delete:
            return Qt::Key_Delete;
        case vk::Help:
            return Qt::Key_Help;
        case vk::LWin:
            return Qt::Key_Meta;
        case vk::Apps:
            return Qt::Key_Menu;
        case vk::NumLock:
            return Qt::Key_NumLock;
        case vk::Scroll:
            return Qt::Key_ScrollLock;
        default:
            break;
    }
    // F1 to F16 are contiguous in both tables: F5 gives Key_F1 + 4.
    if (virtualKey >= vk::F1 && virtualKey <= vk::F16) return Qt::Key_F1 + (virtualKey - vk::F1);
    return 0;
}

int qtKeyFor(const KeyInput& input) {
    if (const int key = qtKeyForVirtualKey(input.virtualKey)) return key;
    // Printable characters: Qt's key code is the character's capital form.
    if (!input.character.isNull()) return input.character.toUpper().unicode();
    return Qt::Key_unknown;
}

QString textFor(const KeyInput& input) {
    if (!input.character.isNull()) return QString(input.character);
    // Without a character, only Tab, Return, Backspace and Escape carry text; other keys send an
    // empty text.
    switch (input.virtualKey) {
        case vk::Tab:
            return QStringLiteral("\t");
        case vk::Return:
            return QStringLiteral("\r");
        case vk::Back:
            return QStringLiteral("\b");
        case vk::Escape:
            return QStringLiteral("\x1b");
        default:
            return {};
    }
}

Qt::KeyboardModifier modifierOf(int virtualKey) {
    // Only Shift, Control and Alt (Menu) change the held modifiers; NoModifier sets no flag, so
    // other keys leave them as they were.
    switch (virtualKey) {
        case vk::Shift:
            return Qt::ShiftModifier;
        case vk::Control:
            return Qt::ControlModifier;
        case vk::Menu:
            return Qt::AltModifier;
        default:
            return Qt::NoModifier;
    }
}

// The modifiers held by the sender's own presses; like the system's key state, a modifier
// counts as held from its press event on and no longer in its release event.
void deliver(const KeyInput& input, Qt::KeyboardModifiers& held) {
    held.setFlag(modifierOf(input.virtualKey), !input.keyUp);
    QWidget* target = QApplication::focusWidget();
    // Without a focus widget the key is dropped, but its modifier still counts for the keys after
    // it.
    if (!target) return;
    // The virtual key goes along as the native virtual key; scan code and native modifiers are 0.
    QKeyEvent event(input.keyUp ? QEvent::KeyRelease : QEvent::KeyPress, qtKeyFor(input), held, 0,
                    quint32(input.virtualKey), 0, textFor(input));
    QApplication::sendEvent(target, &event);
}

}  // namespace

void SendKeyString(const QString& keys) {
    // Shared so the queued calls of this string update one modifier state; each call starts with
    // none held.
    auto held = std::make_shared<Qt::KeyboardModifiers>();
    for (const KeyInput& input : KeyInputsFor(keys)) {
        // Queued, so the keys arrive in order on later turns of the event loop, after this
        // function has returned.
        QMetaObject::invokeMethod(
            qApp, [input, held] { deliver(input, *held); }, Qt::QueuedConnection);
    }
}

}  // namespace kv
