#pragma once
// The message dialog: every message, question and error of the program is shown by this one
// modal window through ShowMessage (modMsgBoxCV.h). It sizes itself to its message, shows one of
// seven pictures of its own, up to four skinned buttons captioned in the current language (OK and
// two unused kinds with the program's own texts, the others with the catalogue's, see
// ButtonCaption), and on request a check box with which the user asks not to see the message
// again. It closes only through one of its buttons.
#include <QDialog>
#include <array>

class QCheckBox;
class QLabel;

namespace kv {

class MessageLabel;
class SkinnedButton;

class frmMsgBoxCV : public QDialog {
    Q_OBJECT

  public:
    explicit frmMsgBoxCV(QWidget* parent = nullptr);
    ~frmMsgBoxCV() override;

    // Set by ShowMessage before each showing.
    QString strDisplay;
    QString strTitle;
    quint8 PictureSelect = 0;   // 0 none, 1..7
    bool ClearMessage = false;  // shows the check box "Meldung nicht mehr anzeigen"
    quint8 DefaultSelect = 0;   // place 0..3 that takes the focus first
    qint16 intButton1 = 0;      // button kinds of places 0..3; 0 or less: place not used
    qint16 intButton2 = 0;
    qint16 intButton3 = 0;
    qint16 intButton4 = 0;

    // The kind of the clicked button, + 16 when the check box was shown and ticked. Valid once
    // the dialog has closed; kept until the next showing.
    qint32 Geklickt() const { return geklickt_; }

    // Loads the dialog (lays it out afresh), shows it modally and returns Geklickt.
    int ShowModal();

    // The caption of a button kind in CurrentLanguage: "&OK", "Debug", "Meldung deaktivieren" (the
    // program's own texts) or the catalogue text of the kind's key (CatalogueText: the translation
    // files' where the catalogue lacks it); empty for kinds without a caption.
    static QString ButtonCaption(int kind);

    // Controls, named as in the window's design.
    SkinnedButton* Command1(int place) const {
        return command1_.at(static_cast<std::size_t>(place));
    }
    QLabel* Picture1(int index) const { return picture1_.at(static_cast<std::size_t>(index - 1)); }
    QCheckBox* Checkbox1() const { return checkbox1_; }
    MessageLabel* Label1() const { return label1_; }
    QLabel* SSPanBackGr() const { return background_; }
    // Position (1..4) of a place in the button row; 0 for a place without a button.
    int Slot(int place) const { return slots_.at(static_cast<std::size_t>(place)); }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    void Form_Load();
    void clearState();
    std::array<int, 4> buttonKinds() const;
    void placeButtons(const std::array<int, 4>& kinds, int top, int windowWidth);
    void setTabOrderFrom(int firstPlace);
    void showPicture();
    void loadBackground();
    void centreOnScreen(int width, int height);
    void Command1_Click(int place);

    QLabel* background_ = nullptr;
    std::array<SkinnedButton*, 4> command1_{};
    QCheckBox* checkbox1_ = nullptr;
    std::array<QLabel*, 7> picture1_{};
    MessageLabel* label1_ = nullptr;

    bool closePermitted_ = false;
    std::array<int, 4> kinds_{};
    std::array<quint8, 4> slots_{};
    qint32 geklickt_ = 0;
};

}  // namespace kv
