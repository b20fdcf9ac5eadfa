#include "selection/gui/KeyboardAccess.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <algorithm>
#include <array>
#include <vector>

#include "base/AppState.h"
#include "selection/gui/PictureBox.h"
#include "selection/gui/frmAuswahlKanton.h"
#include "text/BuiltinText.h"
#include "text/Languages.h"

namespace kv {

namespace {

using Kind = ControlTarget::Kind;

// What a footer entry does, for screen readers (the entries carry no tooltip), in
// CurrentLanguage.
QString FooterDescription(int entry) {
    switch (entry) {
        case frmAuswahlKanton::FW:
            //: For screen readers: what the footer entry "auswahl.fw" does.
            //% "Startet die Fernwartung"
            return qtTrId("auswahl.fw.description");
        case frmAuswahlKanton::Homepage:
            //: For screen readers: what the footer entry "auswahl.homepage" does.
            //% "Öffnet die Homepage und beendet das Programm"
            return qtTrId("auswahl.homepage.description");
        case frmAuswahlKanton::Download:
            //: For screen readers: what the footer entry "auswahl.download" does.
            //% "Startet das Web-Update"
            return qtTrId("auswahl.download.description");
        case frmAuswahlKanton::Exit:
            //: For screen readers: what the footer entry "auswahl.exit" does.
            //% "Beendet das Programm"
            return qtTrId("auswahl.exit.description");
        default:
            //: For screen readers: what the footer entry "auswahl.abx" does.
            //% "Importiert die Daten aus abx-tax.pro"
            return qtTrId("auswahl.abx.description");
    }
}

bool IsActivationKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

bool IsArrowKey(int key) {
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

QPoint ArrowStep(int key) {
    switch (key) {
        case Qt::Key_Left:
            return {-1, 0};
        case Qt::Key_Right:
            return {1, 0};
        case Qt::Key_Up:
            return {0, -1};
        default:
            return {0, 1};
    }
}

// Column and row of a slot in the grid; Liechtenstein lies below the first column.
QPoint GridCell(int slot) {
    return slot == kLiechtensteinSlot ? QPoint(0, 4) : QPoint(slot % 7, slot / 7);
}

int SlotAtCell(const QPoint& cell) {
    if (cell == QPoint(0, 4)) return kLiechtensteinSlot;
    if (cell.x() < 0 || cell.x() > 6 || cell.y() < 0 || cell.y() > 3) return -1;
    const int slot = cell.y() * 7 + cell.x();
    return slot < kLiechtensteinSlot ? slot : -1;
}

}  // namespace

bool KeyboardAccess::Reachable(const QWidget* control) const {
    return control->isEnabled() && control->isVisibleTo(&window_);
}

// Up and down stay in the row's own list; left and right change list, keeping the year.
int KeyboardAccess::NeighbourRow(int row, int key) const {
    const auto& rows = window_.jahrImage_;
    const int list = row / kRowsPerList;
    const int index = row % kRowsPerList;
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        const int other = key == Qt::Key_Right ? 1 : 0;
        if (other == list) return row;
        for (int i = index; i >= 0; --i)
            if (Reachable(rows[other * kRowsPerList + i])) return other * kRowsPerList + i;
        return row;
    }
    const int step = key == Qt::Key_Down ? 1 : -1;
    for (int i = index + step; i >= 0 && i < kRowsPerList; i += step)
        if (Reachable(rows[list * kRowsPerList + i])) return list * kRowsPerList + i;
    return row;
}

// The next reachable slot along the slot's grid row or column; the slot itself when none.
int KeyboardAccess::NeighbourSlot(int slot, int key) const {
    const QPoint step = ArrowStep(key);
    for (QPoint cell = GridCell(slot) + step;
         cell.x() >= 0 && cell.x() <= 6 && cell.y() >= 0 && cell.y() <= 4; cell += step) {
        const int next = SlotAtCell(cell);
        if (next >= 0 && Reachable(window_.ktImage_[next])) return next;
    }
    return slot;
}

QWidget* KeyboardAccess::YearStop() const {
    const auto& rows = window_.jahrImage_;
    for (const int row : {focusRow_, static_cast<int>(window_.model_.selectJahrID)})
        if (row >= 0 && row < kYearRows && Reachable(rows[row])) return rows[row];
    for (PictureBox* image : rows)
        if (Reachable(image)) return image;
    return nullptr;
}

QWidget* KeyboardAccess::CantonStop() const {
    const auto& slots = window_.ktImage_;
    if (focusSlot_ >= 0 && Reachable(slots[focusSlot_])) return slots[focusSlot_];
    for (PictureBox* image : slots)
        if (Reachable(image)) return image;
    return nullptr;
}

bool KeyboardAccess::TabToGroup(bool next) {
    keyboardCues_ = true;
    QWidget* focus = window_.focusWidget();
    std::vector<QWidget*> stops;
    int at = -1;
    const auto add = [&](QWidget* stop, bool holdsFocus) {
        if (stop == nullptr) return;
        if (holdsFocus) at = static_cast<int>(stops.size());
        stops.push_back(stop);
    };
    const auto holds = [focus](const auto& controls) {
        return std::find(controls.begin(), controls.end(), focus) != controls.end();
    };
    QComboBox* languages = window_.cmboSprache_;
    add(YearStop(), holds(window_.jahrImage_));
    add(CantonStop(), holds(window_.ktImage_));
    if (Reachable(languages)) add(languages, focus == languages || languages->isAncestorOf(focus));
    for (const frmAuswahlKanton::FooterControls& entry : window_.footer_)
        if (Reachable(entry.image)) add(entry.image, focus == entry.image);
    if (stops.empty()) return false;
    const int count = static_cast<int>(stops.size());
    const int target = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    stops[static_cast<std::size_t>(target)]->setFocus(next ? Qt::TabFocusReason
                                                           : Qt::BacktabFocusReason);
    return true;
}

bool KeyboardAccess::OnKey(const ControlTarget& target, const QKeyEvent& key) {
    const int code = key.key();
    const bool activate = IsActivationKey(code);
    if (!activate && !IsArrowKey(code)) return false;
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    keyboardCues_ = true;
    switch (target.kind) {
        case Kind::YearRow:
            if (activate) {
                if (key.isAutoRepeat()) return true;
                window_.OnPress(target);
                window_.RenderYearRow(target.index, PointerState::Hover, false);
                window_.abdeckung_->hide();
            } else {
                window_.jahrImage_[NeighbourRow(target.index, code)]->setFocus(
                    Qt::OtherFocusReason);
            }
            return true;
        case Kind::Canton:
            if (activate) {
                if (!key.isAutoRepeat()) window_.ReleaseOnCanton(target.index);
            } else {
                window_.ktImage_[NeighbourSlot(target.index, code)]->setFocus(Qt::OtherFocusReason);
            }
            return true;
        case Kind::FooterEntry:
            if (!activate || target.isIcon) return false;
            if (!key.isAutoRepeat())
                window_.OnFooterClick(static_cast<frmAuswahlKanton::Footer>(target.index), false);
            return true;
        default:
            return false;
    }
}

// The keyboard focus draws its row or slot hovered and, leaving, normal again; a focus that
// comes back with the window only does so once the keyboard has been used.
void KeyboardAccess::OnFocus(const ControlTarget& target, const QFocusEvent& event) {
    SelectionModel& model = window_.model_;
    const Qt::FocusReason reason = event.reason();
    const bool byWindow = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    const bool byKeyboard = byWindow ? keyboardCues_ : reason != Qt::MouseFocusReason;
    const bool in = event.gotFocus();
    switch (target.kind) {
        case Kind::YearRow:
            if (in) {
                focusRow_ = target.index;
                if (byKeyboard) window_.RenderYearRow(target.index, PointerState::Hover, false);
            } else if (!byWindow && model.hoverJahrID == target.index) {
                window_.RenderYearRow(target.index, PointerState::Normal, false);
                model.hoverJahrID = -1;
            }
            break;
        case Kind::Canton:
            if (in) {
                focusSlot_ = target.index;
                if (byKeyboard) window_.RenderCanton(target.index, PointerState::Hover);
            } else if (!byWindow && model.hoverKT == target.index) {
                window_.RenderCanton(target.index, PointerState::Normal);
                model.hoverKT = -1;
            }
            break;
        case Kind::FooterEntry:
            if (in ? byKeyboard : !byWindow)
                window_.HighlightFooter(static_cast<frmAuswahlKanton::Footer>(target.index), in);
            break;
        default:
            return;
    }
    ShowFocusCue(target);
}

// A frame marks the focus where the picture does not: on the selected year row, on a slot whose
// hover picture is missing, and on the footer entries, whose highlight the pointer leaves behind.
void KeyboardAccess::ShowFocusCue(const ControlTarget& target) {
    PictureBox* box = nullptr;
    QString hoverPicture;
    switch (target.kind) {
        case Kind::YearRow:
            box = window_.jahrImage_[target.index];
            hoverPicture = QStringLiteral("navi_grey_doc.gif");
            break;
        case Kind::Canton:
            box = window_.ktImage_[target.index];
            hoverPicture = window_.hoverPicture_[target.index];
            break;
        case Kind::FooterEntry:
            box = window_.footer_[target.index].image;
            break;
        default:
            return;
    }
    if (!box->hasFocus()) return;
    box->setFocusCue(keyboardCues_ &&
                     (hoverPicture.isEmpty() || box->pictureName() != hoverPicture));
}

// Names and descriptions for screen readers, in the current language: a year row is its caption
// and list, a slot its canton, a footer entry its caption; descriptions follow the tooltips.
void KeyboardAccess::UpdateAccessibleTexts() {
    // A language without a row (none but in tests) keeps the descriptions as they are.
    const bool known = LanguageWithId(App().CurrentLanguage) != nullptr;
    const QString declaration = BuiltinText(QStringLiteral("Steuererklärung"));
    for (int row = 0; row < kYearRows; ++row) {
        const bool natural = row < kRowsPerList;
        const QLabel* heading = natural ? window_.labelNTitel_ : window_.labelJTitel_;
        PictureBox* image = window_.jahrImage_[row];
        image->setAccessibleName(window_.jahrLabel_[row]->text() + QStringLiteral(", ") +
                                 heading->text());
        QString description = declaration + QLatin1Char(' ') + window_.model_.yearTag[row];
        if (known) description += QLatin1Char(' ') + frmAuswahlKanton::PackageName(natural);
        image->setAccessibleDescription(description);
    }
    for (int slot = 0; slot < kCantonSlots; ++slot) {
        PictureBox* image = window_.ktImage_[slot];
        image->setAccessibleName(BuiltinText(window_.model_.slotTag[slot]));
        image->setAccessibleDescription(image->toolTip());
    }
    for (int entry = 0; entry < frmAuswahlKanton::FooterCount; ++entry) {
        const frmAuswahlKanton::FooterControls& controls = window_.footer_[entry];
        controls.image->setAccessibleName(controls.label->text());
        if (known) controls.image->setAccessibleDescription(FooterDescription(entry));
    }
    if (known) {
        QComboBox* languages = window_.cmboSprache_;
        //: For screen readers: the name of the language list.
        //% "Sprache"
        languages->setAccessibleName(qtTrId("auswahl.sprache"));
        languages->view()->setAccessibleName(languages->accessibleName());
    }
}

}  // namespace kv
