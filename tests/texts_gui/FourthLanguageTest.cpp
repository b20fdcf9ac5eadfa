// A fourth interface language from data alone. This test program embeds, as the product embeds
// translations/, a translation file for Romansh (tests/data/texts/kuvero_rm.ts) and its row of
// the language table (tests/data/texts/romansh.tsv); the installation's product database brings
// its row of the table Sprache. No line of the program names the language.
#include <sqlite3.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "dialogs/SkinnedButton.h"
#include "dialogs/frmMsgBoxCV.h"
#include "dialogs/modMsgBoxCV.h"
#include "dialogs_gui/DialogFixture.h"
#include "selection_gui/SelectionWindowFixture.h"
#include "text/BuiltinText.h"
#include "text/Catalogue.h"
#include "text/Languages.h"

namespace kv {
namespace {

class FourthLanguageTest : public SelectionWindowTest {
  protected:
    void SetUp() override {
        SelectionWindowTest::SetUp();
        sqlite3* db = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open(path("db/Kuvero.mdb").toUtf8().constData(), &db));
        EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, "INSERT INTO Sprache VALUES (4, 'Rumantsch');",
                                          nullptr, nullptr, nullptr));
        sqlite3_close(db);
    }

    QString label(const char* name) const {
        const auto* found = window->findChild<QLabel*>(QLatin1String(name));
        return found ? found->text() : QStringLiteral("(no %1)").arg(QLatin1String(name));
    }
};

TEST_F(FourthLanguageTest, TheWindowSpeaksTheLanguageThatThePickedRowNames) {
    program("N", "ZH", 2010);
    open();
    QComboBox* languages = window->cmboSprache();
    ASSERT_EQ(languages->count(), 4);
    EXPECT_EQ(languages->itemText(3), "Rumantsch");
    languages->setCurrentIndex(3);
    Q_EMIT languages->activated(3);

    EXPECT_EQ(App().CurrentLanguage, 4);
    EXPECT_EQ(App().CurrentLanguageCode, "rm");
    EXPECT_EQ(ReadUserSetting(kProductKey, "Sprache", QString()), "4");
    EXPECT_EQ(window->windowTitle(), "Kuvero - Decleraziun da taglia");
    EXPECT_EQ(label("LabelNTitel"), "Persunas natiralas");
    EXPECT_EQ(label("LabelJTitel"), "Persunas giuridicas");
    EXPECT_EQ(label("LabelCH"), "Svizra ");
    EXPECT_EQ(label("LabelTitel"), "Decleraziun da taglia 2010 per persunas natiralas");
    EXPECT_EQ(window->JahrLabel(0)->text().section(' ', 0, 1), "Onn fiscal");
    EXPECT_EQ(window->FooterLabel(frmAuswahlKanton::Exit)->text(), "Interrumper");
    EXPECT_EQ(window->KTImage(kZH)->accessibleName(), "Turitg");
    moveTo(window->KTImage(kZH));
    EXPECT_EQ(window->KTImage(kZH)->toolTip(), "Aviar Kuvero Turitg 2010 per persunas natiralas");
    EXPECT_EQ(languages->accessibleName(), "Lingua");
    // A text the language's file lacks is shown in German.
    EXPECT_EQ(window->FooterLabel(frmAuswahlKanton::Download)->text(), "Web-Update");
    // Messages without a title of their own carry the window's title of the language.
    EXPECT_EQ(SelectionWindowCaption(4), "Kuvero - Decleraziun da taglia");

    // Back to German: the captions follow.
    languages->setCurrentIndex(0);
    Q_EMIT languages->activated(0);
    EXPECT_EQ(label("LabelNTitel"), "Natürliche Personen");
    EXPECT_EQ(window->KTImage(kZH)->accessibleName(), "Zürich");
}

// The installation's catalogue knows the family's languages only (here German and French): what it
// lacks comes from the translation files, the language's own text where it has one, else German.
TEST_F(FourthLanguageTest, TheMessageDialogCaptionsEveryButtonThatTheCatalogueLacks) {
    writeFile("inst/SprachWahl.xml", test::kButtonCatalogue);
    ResetCatalogue();
    App().CurrentLanguage = 4;
    App().CurrentLanguageCode = "rm";
    for (int set = kStyleOk; set <= kStyleAbortRetryIgnoreSendReport; ++set) {
        for (int kind : ButtonSetKinds(set)) {
            if (kind > 0) {
                EXPECT_FALSE(frmMsgBoxCV::ButtonCaption(kind).isEmpty()) << kind;
            }
        }
    }

    QStringList captions;
    QString box;
    test::WhenModalShown([&](QWidget* modal) {
        auto* dialog = qobject_cast<frmMsgBoxCV*>(modal);
        ASSERT_NE(dialog, nullptr);
        for (int place = 0; place < 4; ++place)
            if (!dialog->Command1(place)->isHidden()) captions << dialog->Command1(place)->text();
        box = dialog->Checkbox1()->text();
        QTest::mouseClick(dialog->Command1(0), Qt::LeftButton);
    });
    EXPECT_EQ(ShowMessageDialog("Messagi", kStyleYesNoCancel + kStyleNoMoreBox, QString()),
              kAnswerYes);
    EXPECT_EQ(captions, (QStringList{"Gea", "Na", "Interrumper"}));
    EXPECT_EQ(box, "Meldung nicht mehr anzeigen");

    // The catalogue still wins where it has the text.
    EXPECT_EQ(CatalogueText("btnJa", 2), "&Oui");
    EXPECT_EQ(CatalogueText("btnAbbruch", 2), "Abandonner");
    EXPECT_EQ(CatalogueText("keinSchluessel", 4), QString());
}

TEST_F(FourthLanguageTest, TheSystemLocaleChoosesItAndTheTablesAnswerInIt) {
    EXPECT_EQ(LanguageOfLocale("rm_CH.UTF-8").id, 4);
    EXPECT_EQ(LanguageOfLocale("rm").code, "rm");
    EXPECT_EQ(BuiltinText("GR", 4), "Grischun");
    EXPECT_EQ(BuiltinText("Virtualisierung", 4), BuiltinText("Virtualisierung", 1));
    EXPECT_EQ(BuiltinText("ZH", 5), QString());
}

}  // namespace
}  // namespace kv
