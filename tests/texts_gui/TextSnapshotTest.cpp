// Every text of the program in every language of translations/languages.tsv, taken through the
// functions that show them, against a snapshot: tests/data/texts/snapshot.json holds the texts as
// the program showed them in German, French and Italian before they moved from tables in C++ into
// the translation files, and each must stay as it was, byte for byte. A language of the table that
// the snapshot does not hold must show each of those texts (none empty). The built-in table and the
// --check texts are enumerated by the snapshot's own keys; the other texts by the cases below.
// On a difference the test writes every text it found to a file and names it, so that the
// differences can be read side by side with the snapshot.
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "admin/CheckTexts.h"
#include "app/gui/UnhandledError.h"
#include "dialogs/frmMsgBoxCV.h"
#include "dialogs/modMsgBoxCV.h"
#include "migration/ImportRun.h"
#include "platform/ProgramExit.h"
#include "selection_gui/SelectionWindowFixture.h"
#include "storage/Database.h"
#include "storage/SqliteSupport.h"
#include "system/ChildProcesses.h"
#include "system/WineStartFailure.h"
#include "text/BuiltinText.h"
#include "text/Languages.h"

namespace kv {
namespace {

// The product's languages: the rows of translations/languages.tsv (the test program embeds a
// language of its own as well, which its own test covers).
QList<Language> productLanguages() {
    QList<Language> languages;
    QFile table(QStringLiteral(KUVERO_SOURCE_DIR "/translations/languages.tsv"));
    if (!table.open(QIODevice::ReadOnly | QIODevice::Text)) return languages;
    while (!table.atEnd()) {
        const QString line = QString::fromUtf8(table.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const Language* language = LanguageWithId(line.section(u'\t', 0, 0).toInt());
        if (language) languages << *language;
    }
    return languages;
}

class TextSnapshotTest : public SelectionWindowTest {
  protected:
    static QJsonObject readSnapshot() {
        QFile file(dataPath(QStringLiteral("texts/snapshot.json")));
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    // The text of name in language.
    void add(const QString& name, const Language& language, const QString& text) {
        QJsonObject texts = found[name].toObject();
        texts[language.code] = text;
        found[name] = texts;
    }

    // Names of the snapshot that begin with prefix, without it.
    QStringList keysOf(const QString& prefix) const {
        QStringList keys;
        for (const QString& name : snapshot.keys())
            if (name.startsWith(prefix)) keys << name.mid(prefix.size());
        return keys;
    }

    // What the program prints for arguments, with the locale of language; standard output and
    // standard error together.
    static QString commandLine(const QStringList& arguments, const Language& language) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), language.code + QStringLiteral("_CH.UTF-8"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(KUVERO_BUILD_DIR "/kuvero-start"), arguments);
        if (!process.waitForFinished(60000)) return QStringLiteral("(did not end)");
        return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    }

    QJsonObject snapshot = readSnapshot();
    QJsonObject found;
};

TEST_F(TextSnapshotTest, EveryTextAsBefore) {
    ASSERT_FALSE(snapshot.isEmpty()) << "no snapshot";
    open();
    const QList<Language> languages = productLanguages();
    ASSERT_FALSE(languages.isEmpty()) << "no language table";
    for (const Language& language : languages) {
        UseLanguage(language);
        for (const QString& key : keysOf(QStringLiteral("builtin/")))
            add(QStringLiteral("builtin/") + key, language, BuiltinText(key, language.id));
        for (const QString& id : keysOf(QStringLiteral("check/")))
            add(QStringLiteral("check/") + id, language,
                CheckText(id.toUtf8().constData(), language.id));

        for (const auto& [name, failure] :
             {std::pair{"NotFound", child::StartFailure::NotFound},
              std::pair{"NotStartable", child::StartFailure::NotStartable}})
            add(QStringLiteral("start/") + QLatin1String(name), language,
                child::StartFailureText(failure, QStringLiteral("%1"), QString()));
        using Windows = WindowsStartFailure;
        const std::pair<const char*, Windows> windowsFailures[] = {
            {"NeedsWine", Windows::NeedsWine},
            {"NeedsWine32", Windows::NeedsWine32},
            {"Wine32CannotRun", Windows::Wine32CannotRun},
            {"Wine32StopsWine", Windows::Wine32StopsWine},
            {"NotLoadable", Windows::NotLoadable}};
        for (const auto& [name, failure] : windowsFailures)
            add(QStringLiteral("start/") + QLatin1String(name), language,
                WindowsStartFailureText(failure, QStringLiteral("%1"), QString()));
        add(QStringLiteral("start/CommandLineTooLong"), language,
            WindowsStartFailureText(Windows::CommandLineTooLong, QStringLiteral("%1"),
                                    QStringLiteral("%2")));

        add(QStringLiteral("import/crashed"), language, ImportCrashedText());
        add(QStringLiteral("import/storedElsewhere"), language,
            ImportLogStoredElsewhereText(QStringLiteral("%1"), QStringLiteral("%2")));
        add(QStringLiteral("import/notStored"), language,
            ImportLogNotStoredText(QStringLiteral("%1")));

        add(QStringLiteral("msgbox/title"), language, SelectionWindowCaption(language.id));
        for (const int kind : {kAnswerOk, kAnswerDebug, kAnswerSwitchOff})
            add(QStringLiteral("msgbox/button%1").arg(kind), language,
                frmMsgBoxCV::ButtonCaption(kind));

        for (int failure = 0; failure <= static_cast<int>(db::detail::Failure::Other); ++failure) {
            try {
                db::detail::Fail(static_cast<db::detail::Failure>(failure), QStringLiteral("%1"));
            } catch (const db::JetError& error) {
                add(QStringLiteral("jet/%1").arg(error.number), language, error.description);
            }
        }

        // The selection window, switched to the language through its language list.
        const int row = window->cmboSprache()->findData(language.id, Qt::UserRole);
        ASSERT_GE(row, 0) << "the window's language list lacks " << language.code.toStdString();
        window->cmboSprache()->setCurrentIndex(row);
        Q_EMIT window->cmboSprache()->activated(row);
        add(QStringLiteral("window/title"), language, window->windowTitle());
        for (const char* name :
             {"LabelCH", "LabelNTitel", "LabelJTitel", "LabelFL", "LabelTitel"}) {
            const auto* label = window->findChild<QLabel*>(QLatin1String(name));
            add(QStringLiteral("window/") + QLatin1String(name), language,
                label ? label->text() : QStringLiteral("(missing)"));
        }
        for (int entry = 0; entry < frmAuswahlKanton::FooterCount; ++entry) {
            const auto footer = static_cast<frmAuswahlKanton::Footer>(entry);
            add(QStringLiteral("window/footer%1").arg(entry), language,
                window->FooterLabel(footer)->text());
            add(QStringLiteral("window/footer%1.description").arg(entry), language,
                window->FooterImage(footer)->accessibleDescription());
        }
        add(QStringLiteral("window/package.N"), language, window->model().strPaketShortName);
        add(QStringLiteral("window/JahrImage(11).description"), language,
            window->JahrImage(11)->accessibleDescription());
        add(QStringLiteral("window/cmboSprache.name"), language,
            window->cmboSprache()->accessibleName());

        for (const auto& [name, arguments] :
             {std::pair{"help", QStringList{QStringLiteral("--help")}},
              std::pair{"version", QStringList{QStringLiteral("--version")}},
              std::pair{"unknownOption", QStringList{QStringLiteral("--colour")}},
              std::pair{"jsonWithoutCheck", QStringList{QStringLiteral("--json")}}})
            add(QStringLiteral("cli/") + QLatin1String(name), language,
                commandLine(arguments, language));
    }
    window.reset();

    // The start-up's plain error boxes: no installation in the settings, then no database.
    for (const Language& language : languages) {
        UseLanguage(language);
        for (const auto& [name, database] :
             {std::pair{"notInRegistry", false}, std::pair{"databaseNotFound", true}}) {
            RegDeleteValue(RegRoot::LocalMachine, kProductKey, QStringLiteral("Pfad_N"));
            RegDeleteValue(RegRoot::LocalMachine, kProductKey, QStringLiteral("DB_Pfad_N"));
            if (database) {
                RegWriteValue(RegRoot::LocalMachine, kProductKey, QStringLiteral("Pfad_N"), inst);
                RegWriteValue(RegRoot::LocalMachine, kProductKey, QStringLiteral("DB_Pfad_N"),
                              path(QStringLiteral("nodb")) + QStringLiteral("\\"));
            }
            ui.plainBoxes.clear();
            EXPECT_THROW(LocateInstallation(), ProgramExit);
            ASSERT_EQ(ui.plainBoxes.size(), 1u) << name;
            add(QStringLiteral("startup/") + QLatin1String(name), language, ui.plainBoxes[0].text);
            add(QStringLiteral("startup/title"), language, ui.plainBoxes[0].title);
        }
    }

    // The unhandled error is shown once per process; the first language, German, is enough.
    UseLanguage(languages.first());
    ui.messages.clear();
    try {
        throw 42;
    } catch (...) {
        ReportUnhandledException();
    }
    ASSERT_EQ(ui.messages.size(), 1u);
    add(QStringLiteral("error/unknown"), languages.first(), ui.messages[0].text);

    // The languages the snapshot holds are compared with it; a further one shows every text.
    QSet<QString> snapshotLanguages;
    for (const QJsonValue& texts : snapshot) {
        const QStringList codes = texts.toObject().keys();
        snapshotLanguages.unite(QSet<QString>(codes.begin(), codes.end()));
    }
    for (auto entry = found.begin(); entry != found.end(); ++entry) {
        QJsonObject texts = entry.value().toObject();
        for (const QString& code : texts.keys()) {
            if (snapshotLanguages.contains(code)) continue;
            EXPECT_FALSE(texts.take(code).toString().isEmpty())
                << entry.key().toStdString() << " has no text in " << code.toStdString();
        }
        entry.value() = texts;
    }

    if (found == snapshot) return;
    const QStringList names = snapshot.keys() + found.keys();
    QTemporaryFile written(QDir::tempPath() + QStringLiteral("/kuvero-texts-XXXXXX.json"));
    written.setAutoRemove(false);
    if (written.open()) written.write(QJsonDocument(found).toJson(QJsonDocument::Indented));
    for (const QString& name : QSet<QString>(names.begin(), names.end())) {
        if (snapshot.value(name) != found.value(name))
            ADD_FAILURE() << name.toStdString() << ": snapshot "
                          << QJsonDocument(QJsonObject{{name, snapshot.value(name)}})
                                 .toJson(QJsonDocument::Compact)
                                 .toStdString()
                          << ", found "
                          << QJsonDocument(QJsonObject{{name, found.value(name)}})
                                 .toJson(QJsonDocument::Compact)
                                 .toStdString();
    }
    FAIL() << "the texts found are in " << written.fileName().toStdString();
}

}  // namespace
}  // namespace kv
