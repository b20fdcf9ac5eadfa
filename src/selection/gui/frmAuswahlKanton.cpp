/*
 * Runs the window where the user picks a tax year and a canton. It lays out year rows, canton
 * slots, a language list and a footer on one fixed-size panel, placed in twips. The year rows,
 * canton slots, headings and footer parts are registered through Watch in targets_, so one
 * eventFilter turns their pointer, key and focus events into a Target (kind, index, icon flag) for
 * OnPress, OnMove, OnRelease or keyboard_. The hover and selection state lives in model_ and
 * pressedKT_; RenderYearRow and RenderCanton swap pictures from the bitmap folder and redraw the
 * previous hover as normal. Handlers run through Guarded, and the timers and activation wait while
 * a launch or network wait runs.
 */
#include "selection/gui/frmAuswahlKanton.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStandardItemModel>
#include <QTimer>

#include "base/AppState.h"
#include "dialogs/DesignFont.h"
#include "dialogs/SkinnedButton.h"
#include "dialogs/modMsgBoxCV.h"
#include "migration/MigrationTrigger.h"
#include "platform/FileSystem.h"
#include "platform/ProgramExit.h"
#include "selection/CantonLaunch.h"
#include "selection/FooterActions.h"
#include "selection/gui/FooterIcons.h"
#include "selection/gui/PictureBox.h"
#include "selection/gui/ReaderCaptions.h"
#include "selection/gui/Twips.h"
#include "selection/gui/WineReadyAfterFirstPaint.h"
#include "settings/ModRegistry.h"
#include "startup/StartUp.h"
#include "system/HttpFetch.h"
#include "system/gui/WindowHook.h"
#include "text/BuiltinText.h"
#include "text/Languages.h"
#include "update/WebUpdate.h"

namespace kv {

namespace {

// Caption colours. Headings and footer labels use kHeadingBlue and a hovered footer label
// kHighlightBlue. Canton captions are near black when the program is present and grey when not,
// and the hidden buttons use kButtonCaption.
const QColor kHeadingBlue(0, 102, 153);
const QColor kHighlightBlue(0, 129, 194);
const QColor kInstalledCaption(9, 9, 9);
const QColor kMissingCaption(128, 128, 128);
const QColor kButtonCaption(0, 0, 128);

// These sizes are in twips; Twips, TwipsSize and TwipsRect turn them into pixels. kFooterTop is
// where the footer controls begin.
constexpr int kWindowWidth = 11700;
constexpr int kWindowHeight = 8256;
constexpr int kFooterTop = 7770;

// Where one footer entry stands in the design, in twips: its clickable image, the left edge of its
// label, its 240-twip square icon, and which icon DrawFooterIcon paints. name prefixes the object
// names, so "FW" gives FWImage, FWLabel and FWIcon.
struct FooterPlace {
    const char* name;
    int imageLeft, imageTop, imageWidth, imageHeight;
    int labelLeft;
    int iconLeft, iconTop;
    FooterIcon icon;
};

// Left to right, as the window was designed; labels stand at top 7860.
const std::array<FooterPlace, frmAuswahlKanton::FooterCount> kFooterPlaces{{
    {"FW", 120, 7770, 1755, 345, 570, 180, 7830, FooterIcon::RemoteMaintenance},
    {"Homepage", 3210, 7770, 1755, 345, 3660, 3270, 7830, FooterIcon::Homepage},
    {"Download", 5460, 7770, 1755, 345, 5904, 5490, 7830, FooterIcon::WebUpdate},
    {"Exit", 7740, 7776, 1752, 348, 8100, 7740, 7830, FooterIcon::Exit},
    {"abx", 9684, 7776, 1752, 348, 10044, 9756, 7848, FooterIcon::AbxImport},
}};

// Object name of one element of a control array; ArrayName("KTImage", 3) gives "KTImage(3)".
QString ArrayName(const char* name, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name), QString::number(index));
}

// Sets the colour for the active, inactive and disabled groups, so the text keeps it when the
// window loses focus or the control is disabled. WindowText colours labels and ButtonText colours
// buttons.
void SetForeColour(QWidget* control, const QColor& colour) {
    QPalette palette = control->palette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::WindowText, colour);
        palette.setColor(group, QPalette::ButtonText, colour);
    }
    control->setPalette(palette);
}

// A white filled rectangle that lets the pointer through, as a shape of the design does.
QWidget* MakeShape(QWidget* parent, const QString& name, const QRect& place) {
    auto* shape = new QWidget(parent);
    shape->setObjectName(name);
    shape->setGeometry(place);
    shape->setAutoFillBackground(true);
    QPalette palette = shape->palette();
    palette.setColor(QPalette::Window, Qt::white);
    shape->setPalette(palette);
    shape->setAttribute(Qt::WA_TransparentForMouseEvents);
    return shape;
}

// The background panel: white behind the lists and the grid, a quiet band behind the footer.
class BackgroundPanel final : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        // The band starts 90 twips above the footer controls, at 7680 twips, and runs to the
        // bottom of the panel.
        const int footerTop = Twips(kFooterTop - 90);
        QLinearGradient band(0, footerTop, 0, height());
        band.setColorAt(0, QColor(238, 245, 250));
        band.setColorAt(1, QColor(222, 234, 243));
        painter.fillRect(QRect(0, footerTop, width(), height() - footerTop), band);
        painter.setPen(QColor(190, 212, 228));
        painter.drawLine(0, footerTop, width(), footerTop);
        painter.setPen(QColor(214, 228, 238));
        // A thin vertical line at 2850 twips between the year lists and the canton grid. It stops
        // 150 twips short of the top and of the band.
        const int divider = Twips(2850);
        painter.drawLine(divider, Twips(150), divider, footerTop - Twips(150));
    }
};

}  // namespace

// When today is given it replaces the model's date source; otherwise the model keeps its own. The
// controls exist before Load fills them, and the window then registers itself as
// App().SelectionWindow.
frmAuswahlKanton::frmAuswahlKanton(QWidget* parent, std::function<QDate()> today)
    : QWidget(parent) {
    if (today) model_.today = std::move(today);
    setObjectName(QStringLiteral("frmAuswahlKanton"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(TwipsSize(kWindowWidth, kWindowHeight));
    CreateControls();
    // This is set before Load, so it is already in place for any loading step that uses it.
    model_.relocateInstallation = [] { LocateInstallation(); };
    Load();
    App().SelectionWindow = this;
    // The helper is parented to the window and is deleted with it, so no pointer to it is kept.
    new WineReadyAfterFirstPaint(this);
}

// The global pointer and the window hook are cleared only while they still refer to this window. A
// registration made by another window is left alone.
frmAuswahlKanton::~frmAuswahlKanton() {
    if (App().SelectionWindow == this) App().SelectionWindow = nullptr;
    if (HookedWindow() == this) UnhookWindow();
}

// ---------------------------------------------------------------------------------------------
// Controls

QLabel* frmAuswahlKanton::MakeLabel(const QString& name, int left, int top, bool bold) {
    // Labels are children of panel_ and are placed by their top-left corner in twips. Their size
    // comes later from adjustSize or resize.
    auto* label = new QLabel(panel_);
    label->setObjectName(name);
    label->move(TwipsPoint(left, top));
    label->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 7.8, bold));
    return label;
}

// Mouse tracking makes moves arrive without a held button, which the hover pictures need. The map
// entry is how eventFilter recognises the control and learns its kind and index.
void frmAuswahlKanton::Watch(QWidget* control, Kind kind, int index, bool isIcon) {
    control->setMouseTracking(true);
    control->installEventFilter(this);
    targets_.insert(control, Target{kind, index, isIcon});
}

void frmAuswahlKanton::CreateControls() {
    panel_ = new BackgroundPanel(this);
    panel_->setObjectName(QStringLiteral("SSPanBackGr"));
    panel_->setGeometry(TwipsRect(0, 0, 11685, 8280));
    // The panel is watched as Background, so moving onto the bare panel returns every hover to
    // normal.
    Watch(panel_, Kind::Background);

    labelNTitel_ = MakeLabel(QStringLiteral("LabelNTitel"), 540, 150, true);
    labelJTitel_ = MakeLabel(QStringLiteral("LabelJTitel"), 540, 3900, true);
    labelTitel_ = MakeLabel(QStringLiteral("LabelTitel"), 3300, 150, true);
    labelTitel_->resize(TwipsSize(5925, 195));
    labelCH_ = MakeLabel(QStringLiteral("LabelCH"), 3540, 885, true);
    labelFL_ = MakeLabel(QStringLiteral("LabelFL"), 3540, 5730, true);
    //: Caption beside Liechtenstein in the canton grid; the trailing blank belongs to the text.
    //% "Liechtenstein "
    labelFL_->setText(qtTrId("auswahl.labelFL"));
    // The two grid headings get an opaque white background and are sized to their text.
    for (QLabel* heading : {labelCH_, labelFL_}) {
        heading->setAutoFillBackground(true);
        QPalette palette = heading->palette();
        palette.setColor(QPalette::Window, Qt::white);
        heading->setPalette(palette);
        SetForeColour(heading, kHeadingBlue);
        heading->adjustSize();
    }
    // As Inert targets, the filter takes their mouse events without any reaction.
    for (QLabel* label : {labelNTitel_, labelJTitel_, labelTitel_, labelCH_, labelFL_})
        Watch(label, Kind::Inert);

    for (int row = 0; row < kYearRows; ++row) {
        // Rows below kRowsPerList fill the first list from 480 twips down; the others fill the
        // second list from 4230, 300 twips apart. Row 1 sits at 780, and row kRowsPerList at 4230.
        const int top = row < kRowsPerList ? 480 + 300 * row : 4230 + 300 * (row - kRowsPerList);
        auto* image = new PictureBox(panel_);
        image->setObjectName(ArrayName("JahrImage", row));
        image->setGeometry(TwipsRect(75, top, 2610, 270));
        auto* label = new QLabel(panel_);
        label->setObjectName(ArrayName("JahrLabel", row));
        label->setGeometry(TwipsRect(555, top + 30, 2070, 195));
        label->setFont(DesignFont(QStringLiteral("Calibri"), 9, false));
        // The picture box carries the accessible role, so screen readers skip the label and read
        // the box.
        HideFromScreenReaders(label);
        image->setFocusPolicy(Qt::TabFocus);  // the keyboard's only: a click keeps the focus
        image->setAccessibleRole(QAccessible::RadioButton);
        jahrImage_[row] = image;
        jahrLabel_[row] = label;
        // The picture and its label both answer as the same year row.
        Watch(image, Kind::YearRow, row);
        Watch(label, Kind::YearRow, row);
    }

    for (int slot = 0; slot < kCantonSlots; ++slot) {
        // Slots run in rows of seven, 1125 twips apart across and 1080 down, starting at (3240,
        // 1260). Slot 9 is column 2, row 1: (5490, 2340). Liechtenstein has its own place below
        // the Swiss grid.
        const QPoint place = slot == kLiechtensteinSlot
                                 ? TwipsPoint(3225, 6120)
                                 : TwipsPoint(3240 + 1125 * (slot % 7), 1260 + 1080 * (slot / 7));
        auto* image = new PictureBox(panel_);
        image->setObjectName(ArrayName("KTImage", slot));
        image->setGeometry(QRect(place, TwipsSize(1080, 1005)));
        auto* label = new QLabel(panel_);
        label->setObjectName(ArrayName("KTLabel", slot));
        // The caption sits 720 twips below the top of the picture, inside its 1005-twip height.
        label->setGeometry(QRect(place + TwipsPoint(0, 720), TwipsSize(1080, 195)));
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 7.8, true));
        HideFromScreenReaders(label);
        image->setFocusPolicy(Qt::TabFocus);
        image->setAccessibleRole(QAccessible::Button);
        ktImage_[slot] = image;
        ktLabel_[slot] = label;
        Watch(image, Kind::Canton, slot);
        Watch(label, Kind::Canton, slot);
    }

    // disableFL_ is a white cover over the Liechtenstein row, shown for years before 2005.
    // abdeckung_ covers the grid and is shown from a year press until its release. Both let the
    // pointer through to the controls below.
    disableFL_ = MakeShape(panel_, QStringLiteral("DisableFL"), TwipsRect(3000, 5580, 8115, 435));
    abdeckung_ = MakeShape(panel_, QStringLiteral("Abdeckung"), TwipsRect(2940, 510, 8535, 6975));
    abdeckung_->hide();

    cmboSprache_ = new QComboBox(panel_);
    cmboSprache_->setObjectName(QStringLiteral("cmboSprache"));
    cmboSprache_->setGeometry(TwipsRect(9870, 120, 1470, 255));
    cmboSprache_->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 7.8, false));
    // One row per language: its name, with its SpracheID as the row's data. The list shows the
    // names only, so that a screen reader offers the languages and no bare numbers.
    languageRows_ = new QStandardItemModel(0, 1, cmboSprache_);
    // The model is parented to the combo box, so it lives as long as the list.
    cmboSprache_->setModel(languageRows_);
    // activated fires only on a pick by the user, not on setCurrentIndex in LoadLanguageList.
    // Loading the list therefore never stores a language.
    connect(cmboSprache_, &QComboBox::activated, this,
            [this](int row) { Guarded([&] { OnLanguagePicked(row); }); });

    CreateFooter();

    // Two skinned buttons with their picture boxes, all hidden. Only cmdOkEnd(0) has a handler: it
    // forgets the canton and year and closes the window.
    for (int index = 0; index < 2; ++index) {
        auto* button = new SkinnedButton(panel_);
        button->setObjectName(ArrayName("cmdOkEnd", index));
        button->setGeometry(QRect(TwipsPoint(1560, 7770), TwipsSize(1215, 330)));
        button->hide();
        // Never shown, so never a stop of the keyboard or a screen reader.
        button->setFocusPolicy(Qt::NoFocus);
        auto* skin = new PictureBox(panel_);
        skin->setObjectName(ArrayName("ImgcmdOkEnd", index));
        skin->setGeometry(QRect(TwipsPoint(1620, 7800), TwipsSize(1215, 330)));
        skin->hide();
        cmdOkEnd_[index] = button;
        imgCmdOkEnd_[index] = skin;
    }
    connect(cmdOkEnd_[0], &QAbstractButton::clicked, this, [this] {
        App().LastCanton.clear();
        App().LastYear.clear();
        close();
    });

    // Timer1 fires every 10 seconds once Load starts it. A tick that falls inside a launch or
    // network wait is dropped, not put off.
    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(10000);
    connect(timer1_, &QTimer::timeout, this, [this] {
        if (!InsideLaunchOrNetworkWait()) Guarded([this] { Timer1_Timer(); });
    });
    // The abx timer fires each second while setAbxTimerEnabled keeps it running; it is held back
    // in the same way.
    timerAbx_ = new QTimer(this);
    timerAbx_->setObjectName(QStringLiteral("TimerAbx"));
    timerAbx_->setInterval(1000);
    connect(timerAbx_, &QTimer::timeout, this, [this] {
        if (!InsideLaunchOrNetworkWait()) Guarded([this] { TimerAbxTick(*this); });
    });
}

void frmAuswahlKanton::CreateFooter() {
    // Icons are drawn at the screen's pixel ratio when it is above 1; 1.25 stays 1.25. A ratio of
    // 1 or less draws at 2.0.
    const qreal ratio = devicePixelRatioF() > 1 ? devicePixelRatioF() : 2.0;
    for (int entry = 0; entry < FooterCount; ++entry) {
        const FooterPlace& place = kFooterPlaces[entry];
        FooterControls& controls = footer_[entry];
        const QString name = QLatin1String(place.name);
        controls.image = new PictureBox(panel_);
        controls.image->setFocusPolicy(Qt::TabFocus);
        controls.image->setAccessibleRole(QAccessible::Button);
        controls.image->setObjectName(name + QStringLiteral("Image"));
        controls.image->setGeometry(
            TwipsRect(place.imageLeft, place.imageTop, place.imageWidth, place.imageHeight));
        controls.icon = new PictureBox(panel_);
        controls.icon->setObjectName(name + QStringLiteral("Icon"));
        controls.icon->setGeometry(TwipsRect(place.iconLeft, place.iconTop, 240, 240));
        // The icon is painted at the pixel size of 240 twips, matching its box.
        controls.icon->SetPicture(DrawFooterIcon(place.icon, Twips(240), ratio), QString());
        controls.label = MakeLabel(name + QStringLiteral("Label"), place.labelLeft, 7860, true);
        SetForeColour(controls.label, kHeadingBlue);
        Watch(controls.image, Kind::FooterEntry, entry);
        Watch(controls.label, Kind::FooterEntry, entry);
        // The remote-maintenance icon answers to nothing, yet keeps the pointer for itself.
        Watch(controls.icon, entry == FW ? Kind::Inert : Kind::FooterEntry, entry, true);
    }
    // The abx entry starts hidden; Check_migration_Status shows it when MigrationEntryVisible
    // allows.
    footer_[Abx].image->hide();
    footer_[Abx].label->hide();
    footer_[Abx].icon->hide();
}

// ---------------------------------------------------------------------------------------------
// Load

void frmAuswahlKanton::Load() {
    // The window is centred on the full geometry of the primary screen. Without a screen it keeps
    // its place.
    HookWindow(this);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - width()) / 2,
             area.top() + (area.height() - height()) / 2);
    }
    for (const Footer entry : {Homepage, Exit, Download, Abx}) footer_[entry].image->raise();
    abdeckung_->resize(TwipsSize(8535, 6975));
    // The Liechtenstein cover is put back at 5580 twips and raised above the slots it hides.
    disableFL_->move(disableFL_->x(), Twips(5580));
    disableFL_->raise();
    model_.ResetPointerIndices();
    PlaceWebUpdateEntry();
    // The steps after this read model_.languages, slotTag and the chosen year, so their order must
    // stay as it is.
    model_.LoadProductTables();
    LoadLanguageList();
    // Slots before Liechtenstein get their tag as caption now. Liechtenstein's caption is set only
    // after CheckLiechtenstein.
    for (int slot = 0; slot < kLiechtensteinSlot; ++slot)
        ktLabel_[slot]->setText(model_.slotTag[slot]);
    model_.ChooseRememberedYear();
    model_.ChooseYearAndBitmapFolder();
    model_.CheckLiechtenstein();
    ktLabel_[kLiechtensteinSlot]->setText(model_.slotTag[kLiechtensteinSlot]);
    // Without its icon, the Liechtenstein slot is disabled and hidden, so it takes no pointer
    // events.
    if (!model_.liechtensteinIconFound) {
        SetSlotEnabled(kLiechtensteinSlot, false);
        ktImage_[kLiechtensteinSlot]->hide();
        ktLabel_[kLiechtensteinSlot]->hide();
    }
    // Both calls load pictures through BitmapFile, which reads App().BitmapFolder.
    SetUpHiddenButtons();
    LoadSlotIcons();
    model_.MarkRememberedYear(*this);
    model_.BuildAndRefresh(*this);
    // Timer1 starts only after the first build, so a tick never finds empty lists.
    timer1_->start();
    // The keyboard starts on the selected year, which the window shows already.
    if (QWidget* start = keyboard_.YearStop()) start->setFocus(Qt::OtherFocusReason);
}

// With WebUpdateMode -1, the Download entry is disabled and hidden, and Exit moves to its x
// position so no gap is left. For example, Exit's image moves from 7740 to 5460 twips. Any other
// mode keeps the design.
void frmAuswahlKanton::PlaceWebUpdateEntry() {
    if (App().WebUpdateMode != -1) return;
    FooterControls& download = footer_[Download];
    FooterControls& exit = footer_[Exit];
    download.image->setEnabled(false);
    download.image->hide();
    download.label->hide();
    download.icon->hide();
    exit.image->move(download.image->x(), exit.image->y());
    exit.label->move(download.label->x(), exit.label->y());
    exit.icon->move(download.icon->x(), exit.icon->y());
}

// The rows are rebuilt from model_.languages. The first row whose id equals App().CurrentLanguage
// is selected; if none matches, the index is -1 and the box shows nothing.
void frmAuswahlKanton::LoadLanguageList() {
    languageRows_->removeRows(0, languageRows_->rowCount());
    int selected = -1;
    for (const LanguageRow& language : model_.languages) {
        const int row = languageRows_->rowCount();
        auto* item = new QStandardItem(language.name);
        item->setData(language.id, Qt::UserRole);
        languageRows_->appendRow(item);
        if (selected < 0 && language.id == App().CurrentLanguage) selected = row;
    }
    cmboSprache_->setCurrentIndex(selected);
}

// The buttons take the current bitmap folder and skin, and each picture box gets its button's
// geometry and the bttnup1.bmp picture.
void frmAuswahlKanton::SetUpHiddenButtons() {
    for (int index = 0; index < 2; ++index) {
        SetForeColour(cmdOkEnd_[index], kButtonCaption);
        cmdOkEnd_[index]->setBitmapFolder(App().BitmapFolder);
        cmdOkEnd_[index]->resetSkin();
        imgCmdOkEnd_[index]->setGeometry(cmdOkEnd_[index]->geometry());
        imgCmdOkEnd_[index]->LoadPicture(BitmapFile(QStringLiteral("bttnup1.bmp")));
    }
}

// A slot with an empty tag gets no picture. A tag X loads X.ico from the bitmap folder.
void frmAuswahlKanton::LoadSlotIcons() {
    for (int slot = 0; slot < kCantonSlots; ++slot) {
        if (model_.slotTag[slot].isEmpty()) continue;
        ktImage_[slot]->LoadPicture(BitmapFile(model_.slotTag[slot] + QStringLiteral(".ico")));
    }
}

// The path is a plain concatenation, so BitmapFolder must already end with a separator.
QString frmAuswahlKanton::BitmapFile(const QString& name) const {
    return App().BitmapFolder + name;
}

// ---------------------------------------------------------------------------------------------
// Drawing

void frmAuswahlKanton::RenderYearRow(int row, PointerState state, bool force) {
    // Rows out of range are ignored, including the -1 that means no row is hovered.
    if (row < 0 || row >= kYearRows) return;
    // The selected row keeps its blue picture unless force is set.
    if (force || row != model_.selectJahrID) {
        QString picture;
        switch (state) {
            case PointerState::Hover:
                // Hover changes only on a new row. Moving from row 2 to row 3 first draws row 2
                // white, then sets hoverJahrID to 3 and row 3 grey.
                if (row != model_.hoverJahrID) {
                    picture = QStringLiteral("navi_grey_doc.gif");
                    RenderYearRow(model_.hoverJahrID, PointerState::Normal, false);
                    model_.hoverJahrID = static_cast<qint16>(row);
                }
                break;
            case PointerState::Pressed:
                // The old selection is redrawn white with force first. This row then turns blue
                // and becomes the only checked radio button.
                RenderYearRow(model_.selectJahrID, PointerState::Normal, true);
                picture = QStringLiteral("navi_blue_doc.gif");
                model_.selectJahrID = static_cast<qint16>(row);
                for (int other = 0; other < kYearRows; ++other)
                    jahrImage_[other]->setAccessibleChecked(other == row);
                break;
            case PointerState::Normal:
                picture = QStringLiteral("navi_white_doc.gif");
                break;
        }
        if (!picture.isEmpty()) jahrImage_[row]->LoadPicture(BitmapFile(picture));
    }
    jahrLabel_[row]->raise();
    // The focus cue is redrawn, because the new picture may have covered it.
    keyboard_.ShowFocusCue(Target{Kind::YearRow, row});
}

void frmAuswahlKanton::SetSlotEnabled(int slot, bool enabled) {
    // A disabled slot lets the pointer through to the panel, so that it does not react at all.
    for (QWidget* control :
         {static_cast<QWidget*>(ktImage_[slot]), static_cast<QWidget*>(ktLabel_[slot])}) {
        control->setEnabled(enabled);
        control->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
    }
}

void frmAuswahlKanton::RenderCanton(int slot, PointerState state) {
    if (slot < 0 || slot >= kCantonSlots) return;
    const AppState& app = App();
    // Liechtenstein shows only from 2005 on, and only when its icon was found. Its cover shows
    // before 2005, so 2004 hides the slot and shows disableFL_.
    if (slot == kLiechtensteinSlot) {
        const bool shown = model_.liechtensteinIconFound && model_.selectJahr > 2004;
        ktImage_[slot]->setVisible(shown);
        ktLabel_[slot]->setVisible(shown);
        disableFL_->setVisible(model_.selectJahr < 2005);
    }
    const QString code = model_.slotTag[slot];
    const QString name = BuiltinText(code);
    const bool present = model_.ProgramPresent(slot);
    const QString filled = QStringLiteral("Kuvero ") + name + QLatin1Char(' ') +
                           QString::number(model_.selectJahr) + QLatin1Char(' ') +
                           model_.strPaketShortName;
    // The hover picture replaces the pressed one after a release on the same slot.
    const bool newHover = slot != model_.hoverKT || slot == pressedKT_;
    QString picture;
    QString tooltip;
    bool enabled = true;
    // A slot is live when its program is present, or, under WebUpdateMode 1, from 2003 on for a
    // download. Present programs use the C pictures and downloadable ones the GD or G pictures;
    // "HC.gif" is appended to the slot's tag for hover.
    if (present || (app.WebUpdateMode == 1 && model_.selectJahr > 2002)) {
        const QString hover = present ? QStringLiteral("HC.gif") : QStringLiteral("HGD.gif");
        const QString pressed = present ? QStringLiteral("PC.gif") : QStringLiteral("PGD.gif");
        const QString normal = present ? QStringLiteral("NC.gif") : QStringLiteral("NG.gif");
        // The hover picture is recorded for this slot; a slot that is not live has it cleared.
        hoverPicture_[slot] = code + hover;
        switch (state) {
            case PointerState::Hover:
                if (newHover) {
                    picture = code + hover;
                    // The previous hover slot is drawn normal first. When there was none (-1),
                    // that call returns at once.
                    if (model_.hoverKT != slot) RenderCanton(model_.hoverKT, PointerState::Normal);
                    model_.hoverKT = static_cast<qint16>(slot);
                }
                break;
            case PointerState::Pressed:
                picture = code + pressed;
                break;
            case PointerState::Normal:
                picture = code + normal;
                break;
        }
        // The built-in text for run or download gets {kuvero} replaced by "Kuvero <canton> <year>
        // <package>".
        tooltip =
            BuiltinText(present ? QStringLiteral("ausfuehren") : QStringLiteral("herunterladen"))
                .replace(QStringLiteral("{kuvero}"), filled);
    } else {
        // A slot that is not live gets the grey picture and only the canton's name. It is
        // disabled, so the pointer passes through to the panel.
        picture = code + QStringLiteral("NG.gif");
        hoverPicture_[slot].clear();
        tooltip = name;
        enabled = false;
    }
    SetSlotEnabled(slot, enabled);
    SetForeColour(ktLabel_[slot], present ? kInstalledCaption : kMissingCaption);
    ktImage_[slot]->setToolTip(tooltip);
    ktImage_[slot]->setAccessibleDescription(tooltip);
    // pressedKT_ names the slot that shows the pressed picture. A pressed draw sets it, any other
    // draw of that slot clears it, and it changes only when the picture loaded. Pressing slot 4
    // gives 4; the hover draw on release gives -1.
    if (!picture.isEmpty() && ktImage_[slot]->LoadPicture(BitmapFile(picture)))
        pressedKT_ = state == PointerState::Pressed ? slot : (pressedKT_ == slot ? -1 : pressedKT_);
    ktLabel_[slot]->setToolTip(tooltip);
    ktLabel_[slot]->raise();
    keyboard_.ShowFocusCue(Target{Kind::Canton, slot});
}

void frmAuswahlKanton::SetCaptions() {
    //: Caption above the canton grid; the trailing blank belongs to the text.
    //% "Schweiz "
    labelCH_->setText(qtTrId("auswahl.labelCH"));
    labelCH_->resize(Twips(30), labelCH_->height());
    labelCH_->adjustSize();
    //: Heading of the year list of natural persons.
    //% "Natürliche Personen"
    labelNTitel_->setText(qtTrId("auswahl.labelNTitel"));
    //: Heading of the year list of juristic persons (companies).
    //% "Juristische Personen"
    labelJTitel_->setText(qtTrId("auswahl.labelJTitel"));
    //: Footer entry that ends the program.
    //% "Abbrechen"
    footer_[Exit].label->setText(qtTrId("auswahl.exit"));
    //: Footer entry that starts the web update.
    //% "Web-Update"
    footer_[Download].label->setText(qtTrId("auswahl.download"));
    //: Footer entry that opens the product's homepage.
    //% "Homepage"
    footer_[Homepage].label->setText(qtTrId("auswahl.homepage"));
    //: Footer entry that imports the data of abx-tax.pro.
    //% "abx-tax Import"
    footer_[Abx].label->setText(qtTrId("auswahl.abx"));
    //: Footer entry that starts remote maintenance.
    //% "Fernwartung"
    footer_[FW].label->setText(qtTrId("auswahl.fw"));
    for (QLabel* label : {labelNTitel_, labelJTitel_}) label->adjustSize();
    for (const FooterControls& entry : footer_) entry.label->adjustSize();
    setWindowTitle(SelectionWindowCaption(App().CurrentLanguage));
    // The package name is the one for natural persons unless CurrentMode is "J".
    model_.strPaketShortName = PackageName(App().CurrentMode != QStringLiteral("J"));
}

QString frmAuswahlKanton::PackageName(bool natural) {
    if (natural) {
        //: The kind of persons after the year in the window's title and in the tooltips:
        //: "Steuererklärung 2025 für natürliche Personen".
        //% "für natürliche Personen"
        return qtTrId("auswahl.paketN");
    }
    //: The kind of persons after the year in the window's title and in the tooltips:
    //: "Steuererklärung 2025 für juristische Personen".
    //% "für juristische Personen"
    return qtTrId("auswahl.paketJ");
}

// Both lists show the same years from ListedYears. Unused rows are hidden, disabled and lose their
// tag: with three years, rows 0 to 2 and the first three rows of the second list are used. Normal
// rendering here leaves the selected row's blue picture alone.
void frmAuswahlKanton::BuildYearListAndCaptions() {
    const QList<int> years = ListedYears(model_.currentYear());
    const QString steuerjahr = BuiltinText(QStringLiteral("Steuerjahr"));
    for (int first : {0, kRowsPerList}) {
        for (int i = 0; i < kRowsPerList; ++i) {
            const int row = first + i;
            const bool used = i < years.size();
            if (used) {
                RenderYearRow(row, PointerState::Normal, false);
                jahrLabel_[row]->setText(steuerjahr + QLatin1Char(' ') + QString::number(years[i]));
                model_.yearTag[row] = QString::number(years[i]);
            } else {
                model_.yearTag[row].clear();
            }
            for (QWidget* control :
                 {static_cast<QWidget*>(jahrImage_[row]), static_cast<QWidget*>(jahrLabel_[row])}) {
                control->setEnabled(used);
                control->setVisible(used);
            }
        }
    }
    // SetCaptions sets strPaketShortName, which the title just below uses, so it must run first.
    SetCaptions();
    for (int slot = 0; slot < kCantonSlots; ++slot)
        ktImage_[slot]->setToolTip(BuiltinText(model_.slotTag[slot]));
    labelTitel_->setText(BuiltinText(QStringLiteral("Steuererklärung")) + QLatin1Char(' ') +
                         QString::number(model_.selectJahr) + QLatin1Char(' ') +
                         model_.strPaketShortName);
    labelTitel_->adjustSize();
    // The remote-maintenance entry shows only while the remote support program exists on disk.
    const bool remoteSupport = fsys::FileExists(RemoteSupportProgramPath());
    footer_[FW].label->setVisible(remoteSupport);
    footer_[FW].icon->setVisible(remoteSupport);
    footer_[FW].image->setVisible(remoteSupport);
    keyboard_.UpdateAccessibleTexts();
}

// The entry is hidden first, so it ends up hidden whenever MigrationEntryVisible is false.
void frmAuswahlKanton::Check_migration_Status() {
    const FooterControls& abx = footer_[Abx];
    abx.label->hide();
    abx.icon->hide();
    abx.image->hide();
    if (!MigrationEntryVisible()) return;
    abx.label->show();
    abx.icon->show();
    abx.image->show();
}

// Under the title, where the eye is when a click seems to do nothing.
void frmAuswahlKanton::showNote(const QString& text) {
    // The note label is made on first use. Empty text hides it, and the accessible name follows
    // the text.
    if (!note_) {
        note_ = MakeLabel(QStringLiteral("lblNote"), 3300, 420, true);
        note_->resize(TwipsSize(5925, 240));
        note_->setAutoFillBackground(true);
    }
    note_->setText(text);
    note_->setAccessibleName(text);
    note_->setVisible(!text.isEmpty());
    note_->raise();
}

void frmAuswahlKanton::Timer1_Timer() {
    model_.Timer1Tick(*this);
}

// ---------------------------------------------------------------------------------------------
// Pointer

// An ending of the program inside a handler (the installation gone at a rebuild) must not unwind
// through the event loop, which does not carry exceptions: the loop is told to end instead.
void frmAuswahlKanton::Guarded(const std::function<void()>& step) {
    try {
        step();
    } catch (const ProgramExit& exit) {
        UnhookWindow();
        hide();
        QCoreApplication::exit(exit.code);
    }
}

bool frmAuswahlKanton::eventFilter(QObject* watched, QEvent* event) {
    const auto found = targets_.constFind(watched);
    // Objects that were never watched fall through to the normal handling.
    if (found == targets_.constEnd()) return QWidget::eventFilter(watched, event);
    // A disabled control does not react to the pointer at all.
    if (!static_cast<QWidget*>(watched)->isEnabled()) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        // The pressed control is recorded so that the release can tell a real click. A double
        // click counts as one more press. Mouse events of watched controls are consumed here.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            pressed_ = watched;
            Guarded([&] { OnPress(*found); });
            return true;
        case QEvent::MouseMove:
            Guarded([&] { OnMove(*found); });
            return true;
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const Target target = *found;
            Guarded([&] {
                OnRelease(target, watched, mouse->position().toPoint(),
                          mouse->button() == Qt::LeftButton);
            });
            return true;
        }
        case QEvent::KeyPress: {
            const Target target = *found;
            bool handled = false;
            // A key is consumed only when keyboard_ handles it; other keys such as Tab go on to
            // normal processing.
            Guarded([&] { handled = keyboard_.OnKey(target, *static_cast<QKeyEvent*>(event)); });
            return handled || QWidget::eventFilter(watched, event);
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut: {
            const Target target = *found;
            // keyboard_ sees focus changes, but they still go on, so Qt's focus handling keeps
            // working.
            Guarded([&] { keyboard_.OnFocus(target, *static_cast<QFocusEvent*>(event)); });
            return QWidget::eventFilter(watched, event);
        }
        default:
            return QWidget::eventFilter(watched, event);
    }
}

// A year press shows the cover, marks the row and tells the model which year was picked. A canton
// press only draws the pressed picture; the launch waits for the release.
void frmAuswahlKanton::OnPress(const Target& target) {
    switch (target.kind) {
        case Kind::YearRow:
            abdeckung_->show();
            abdeckung_->raise();
            RenderYearRow(target.index, PointerState::Pressed, false);
            model_.PickYear(target.index, *this);
            break;
        case Kind::Canton:
            RenderCanton(target.index, PointerState::Pressed);
            break;
        default:
            break;
    }
}

void frmAuswahlKanton::OnMove(const Target& target) {
    switch (target.kind) {
        case Kind::YearRow:
            RenderYearRow(target.index, PointerState::Hover, false);
            break;
        case Kind::Canton:
            // A held button keeps the pressed picture until it is released.
            if (!HeldOnCanton(target.index)) RenderCanton(target.index, PointerState::Hover);
            break;
        // Moving onto the bare panel returns the hovered canton, the hovered year and every footer
        // label to normal, and clears both hover indices to -1.
        case Kind::Background:
            RenderCanton(model_.hoverKT, PointerState::Normal);
            model_.hoverKT = -1;
            RenderYearRow(model_.hoverJahrID, PointerState::Normal, false);
            model_.hoverJahrID = -1;
            for (int entry = 0; entry < FooterCount; ++entry)
                HighlightFooter(static_cast<Footer>(entry), false);
            break;
        case Kind::FooterEntry:
            HighlightFooter(static_cast<Footer>(target.index), true);
            break;
        case Kind::Inert:
            break;
    }
}

// This is true only while pressedKT_ is this slot and the held control is this canton's picture or
// label. After pressing slot 4 and moving over slot 5, slot 5 still shows hover and slot 4 keeps
// the pressed picture.
bool frmAuswahlKanton::HeldOnCanton(int slot) const {
    const auto held = targets_.constFind(pressed_);
    return pressedKT_ == slot && held != targets_.constEnd() && held->kind == Kind::Canton &&
           held->index == slot;
}

void frmAuswahlKanton::OnRelease(const Target& target, QObject* control, const QPoint& position,
                                 bool left) {
    // A click needs the left button, a release on the control that was pressed, and a position
    // inside it. Only footer entries require a click; year rows and cantons act on any release.
    const bool click =
        left && pressed_ == control && static_cast<QWidget*>(control)->rect().contains(position);
    pressed_ = nullptr;
    switch (target.kind) {
        case Kind::YearRow:
            RenderYearRow(target.index, PointerState::Hover, false);
            abdeckung_->hide();
            break;
        case Kind::Canton:
            ReleaseOnCanton(target.index);
            break;
        case Kind::FooterEntry:
            if (click) OnFooterClick(static_cast<Footer>(target.index), target.isIcon);
            break;
        default:
            break;
    }
}

// The canton and year are remembered in App. The request asks for a download when the program is
// not installed. LaunchRunning counts launches_ for the span of the launch, which holds back the
// timers and activation.
void frmAuswahlKanton::ReleaseOnCanton(int slot) {
    RenderCanton(slot, PointerState::Hover);
    App().LastCanton = model_.slotTag[slot];
    App().LastYear = QString::number(model_.selectJahr);
    const LaunchRequest launch =
        CaptureLaunch(App().LastCanton, App().LastYear, !model_.CantonInstalled[slot]);
    LaunchOutcome outcome = LaunchOutcome::KeepWindow;
    {
        const LaunchRunning running(launches_);
        outcome = LaunchSelectedCanton(launch);
    }
    // When the launch ends the program, the window is unhooked and closed. Otherwise a pending
    // activation is handled now.
    if (outcome == LaunchOutcome::EndProgram) {
        UnhookWindow();
        close();
        return;
    }
    CatchUpActivation();
}

// The timers and the activation run inside the nested event loops of a launch (the server
// queries, the messages) and of every other network wait; there they would rebuild the grid,
// end the program or forget the canton under the running launch.
bool frmAuswahlKanton::InsideLaunchOrNetworkWait() const {
    return launches_ > 0 || NetworkWaitRunning();
}

// An activation that came while the window was waiting counts once the wait is over, as if it
// had been queued behind the release.
void frmAuswahlKanton::CatchUpActivation() {
    // Clearing LastCanton here matches what event does for an activation that comes outside a
    // wait.
    if (!activatedWhileWaiting_ || InsideLaunchOrNetworkWait()) return;
    activatedWhileWaiting_ = false;
    App().LastCanton.clear();
}

// Homepage and Exit forget the canton and year before closing. Download closes only when
// StartWebUpdate returns true. Abx checks the entry's visibility again only after a click on its
// icon.
void frmAuswahlKanton::OnFooterClick(Footer entry, bool fromIcon) {
    switch (entry) {
        case FW:
            StartRemoteMaintenance();
            break;
        case Homepage:
            OpenHomepage();
            App().LastCanton.clear();
            App().LastYear.clear();
            close();
            break;
        case Download:
            if (StartWebUpdate()) close();
            break;
        case Exit:
            App().LastCanton.clear();
            App().LastYear.clear();
            close();
            break;
        case Abx:
            StartAbxMigration(*this);
            if (fromIcon) Check_migration_Status();
            break;
        case FooterCount:
            break;
    }
}

// A highlighted footer label turns lighter blue and is underlined; unhighlighting restores both.
void frmAuswahlKanton::HighlightFooter(Footer entry, bool highlighted) {
    QLabel* label = footer_[entry].label;
    SetForeColour(label, highlighted ? kHighlightBlue : kHeadingBlue);
    QFont font = label->font();
    font.setUnderline(highlighted);
    label->setFont(font);
}

// ---------------------------------------------------------------------------------------------
// Language and window events

void frmAuswahlKanton::OnLanguagePicked(int row) {
    // Rows out of range, including the -1 of an empty list, are ignored.
    if (row < 0 || row >= languageRows_->rowCount()) return;
    AppState& app = App();
    app.CurrentLanguage = static_cast<qint16>(languageRows_->item(row)->data(Qt::UserRole).toInt());
    // An id with no known language skips UseLanguage, but the list and captions are still rebuilt
    // and the id is still stored.
    if (const Language* language = LanguageWithId(app.CurrentLanguage)) UseLanguage(*language);
    BuildYearListAndCaptions();
    // The choice is kept under the product's key for the current user as "Sprache".
    RegWriteValue(RegRoot::CurrentUser, app.ProductKey, QStringLiteral("Sprache"),
                  QString::number(app.CurrentLanguage));
}

bool frmAuswahlKanton::event(QEvent* event) {
    // Activating the window forgets the last canton at once. During a launch or network wait, this
    // is put off until CatchUpActivation.
    if (event->type() == QEvent::WindowActivate) {
        if (InsideLaunchOrNetworkWait())
            activatedWhileWaiting_ = true;
        else
            App().LastCanton.clear();
    }
    return QWidget::event(event);
}

bool frmAuswahlKanton::focusNextPrevChild(bool next) {
    // Tab and Shift+Tab move between the groups kept by keyboard_, not along Qt's own focus chain.
    return keyboard_.TabToGroup(next);
}

void frmAuswahlKanton::closeEvent(QCloseEvent* event) {
    // The window is unhooked before the base class handles the close.
    UnhookWindow();
    QWidget::closeEvent(event);
}

// These are thin wrappers, so callers can act on the window through plain methods.
void frmAuswahlKanton::removeWindowHook() {
    UnhookWindow();
}
void frmAuswahlKanton::closeWindow() {
    close();
}
void frmAuswahlKanton::hideWindow() {
    hide();
}
void frmAuswahlKanton::showWindow() {
    show();
}
void frmAuswahlKanton::setNormalWindowState() {
    // Only the minimized and maximized flags are cleared; other flags such as full screen remain.
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
}
// Starts or stops the one-second abx timer.
void frmAuswahlKanton::setAbxTimerEnabled(bool enabled) {
    if (enabled)
        timerAbx_->start();
    else
        timerAbx_->stop();
}

}  // namespace kv
