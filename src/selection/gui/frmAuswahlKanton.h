#pragma once
// The selection window: two year lists (natural and juristic persons), the canton grid with
// Liechtenstein, the footer entries and the language list. Every state of a year row or canton
// slot is shown by exchanging pictures of BitmapFolder and caption colours.
// Controls carry their names as objectName; the members of control arrays are named with their
// index in brackets, as "KTImage(5)" or "JahrLabel(12)".
// Keyboard access and the texts for screen readers are KeyboardAccess's.
#include <QHash>
#include <QWidget>
#include <array>
#include <functional>

#include "base/SelectionWindowHost.h"
#include "platform/UserInterface.h"
#include "selection/SelectionModel.h"
#include "selection/gui/KeyboardAccess.h"

class QComboBox;
class QLabel;
class QStandardItemModel;
class QTimer;

namespace kv {

class PictureBox;
class SkinnedButton;

class frmAuswahlKanton final : public QWidget, public SelectionWindowHost, public SelectionView {
    Q_OBJECT
  public:
    enum Footer { FW, Homepage, Download, Exit, Abx, FooterCount };

    // Creates the controls and runs the window's Load (the model, the first picture). The load
    // may end the program (kv::ProgramExit) when the installation cannot be found. today gives
    // the calendar date for the year lists (tests fix it); empty means the system's date.
    explicit frmAuswahlKanton(QWidget* parent = nullptr, std::function<QDate()> today = {});
    ~frmAuswahlKanton() override;

    // Drawing of the model's state.
    void RenderYearRow(int row, PointerState state, bool force) override;
    void RenderCanton(int slot, PointerState state) override;
    void BuildYearListAndCaptions() override;
    void Check_migration_Status() override;

    // SelectionWindowHost
    void removeWindowHook() override;
    void closeWindow() override;
    void hideWindow() override;
    void showWindow() override;
    void setNormalWindowState() override;
    void setAbxTimerEnabled(bool enabled) override;
    qint16& abxAppCounter() override { return intAbxAppCounter; }
    void refreshImportEntry() override { Check_migration_Status(); }
    void showNote(const QString& text) override;
    void checkInstallations() override { Timer1_Timer(); }
    // The note of showNote (lblNote), made at the first note.
    QLabel* lblNote() const { return note_; }

    // Timer1's tick (installation watch).
    void Timer1_Timer();

    SelectionModel& model() { return model_; }
    qint16 intAbxAppCounter = 0;

    // Controls, for the window's users and tests.
    PictureBox* JahrImage(int row) const { return jahrImage_.at(row); }
    QLabel* JahrLabel(int row) const { return jahrLabel_.at(row); }
    PictureBox* KTImage(int slot) const { return ktImage_.at(slot); }
    QLabel* KTLabel(int slot) const { return ktLabel_.at(slot); }
    PictureBox* FooterImage(Footer entry) const { return footer_.at(entry).image; }
    QLabel* FooterLabel(Footer entry) const { return footer_.at(entry).label; }
    PictureBox* FooterIconBox(Footer entry) const { return footer_.at(entry).icon; }
    QWidget* SSPanBackGr() const { return panel_; }
    QWidget* Abdeckung() const { return abdeckung_; }
    QWidget* DisableFL() const { return disableFL_; }
    QComboBox* cmboSprache() const { return cmboSprache_; }
    QTimer* Timer1() const { return timer1_; }
    QTimer* TimerAbx() const { return timerAbx_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

  private:
    friend class KeyboardAccess;
    using Kind = ControlTarget::Kind;
    using Target = ControlTarget;
    struct FooterControls {
        PictureBox* image = nullptr;  // hit area, carries no picture (only the focus frame)
        QLabel* label = nullptr;
        PictureBox* icon = nullptr;
    };

    void CreateControls();
    void CreateFooter();
    QLabel* MakeLabel(const QString& name, int left, int top, bool bold);
    void Watch(QWidget* control, Kind kind, int index = 0, bool isIcon = false);
    void Load();
    void LoadLanguageList();
    void PlaceWebUpdateEntry();
    void SetUpHiddenButtons();
    void LoadSlotIcons();
    void SetCaptions();  // in CurrentLanguage
    // "für natürliche Personen" or "für juristische Personen" in CurrentLanguage.
    static QString PackageName(bool natural);
    void SetSlotEnabled(int slot, bool enabled);
    QString BitmapFile(const QString& name) const;

    void Guarded(const std::function<void()>& step);
    void OnPress(const Target& target);
    void OnMove(const Target& target);
    void OnRelease(const Target& target, QObject* control, const QPoint& position, bool left);
    void OnFooterClick(Footer entry, bool fromIcon);
    void ReleaseOnCanton(int slot);
    bool HeldOnCanton(int slot) const;
    bool InsideLaunchOrNetworkWait() const;
    void CatchUpActivation();
    void HighlightFooter(Footer entry, bool highlighted);
    void OnLanguagePicked(int row);

    SelectionModel model_;
    QWidget* panel_ = nullptr;
    QLabel* labelNTitel_ = nullptr;
    QLabel* labelJTitel_ = nullptr;
    QLabel* labelTitel_ = nullptr;
    QLabel* labelCH_ = nullptr;
    QLabel* note_ = nullptr;
    QLabel* labelFL_ = nullptr;
    QWidget* disableFL_ = nullptr;
    QWidget* abdeckung_ = nullptr;
    QComboBox* cmboSprache_ = nullptr;
    QStandardItemModel* languageRows_ = nullptr;
    std::array<PictureBox*, kYearRows> jahrImage_{};
    std::array<QLabel*, kYearRows> jahrLabel_{};
    std::array<PictureBox*, kCantonSlots> ktImage_{};
    std::array<QLabel*, kCantonSlots> ktLabel_{};
    std::array<FooterControls, FooterCount> footer_{};
    std::array<SkinnedButton*, 2> cmdOkEnd_{};
    std::array<PictureBox*, 2> imgCmdOkEnd_{};
    QTimer* timer1_ = nullptr;
    QTimer* timerAbx_ = nullptr;
    QHash<QObject*, Target> targets_;
    QObject* pressed_ = nullptr;                        // control under a held button (for clicks)
    int pressedKT_ = -1;                                // slot showing its pressed picture
    std::array<QString, kCantonSlots> hoverPicture_{};  // of each slot's look, for the focus cue
    KeyboardAccess keyboard_{*this};
    int launches_ = 0;  // launches running (nested through their message dialogs)
    bool activatedWhileWaiting_ = false;

    // Counts a running launch for the lifetime of the object.
    class LaunchRunning {
      public:
        // The whole launch is a wait of its own: nothing that comes meanwhile is decided under it.
        explicit LaunchRunning(int& count) : count_(count) { ++count_; }
        ~LaunchRunning() { --count_; }
        LaunchRunning(const LaunchRunning&) = delete;
        LaunchRunning& operator=(const LaunchRunning&) = delete;

      private:
        int& count_;
        const OwnedWait owned_;
    };
};

}  // namespace kv
