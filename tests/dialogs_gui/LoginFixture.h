#pragma once
// Set-up of the login tests: an installation folder with a catalogue of the login's texts (each
// text is its key in angle brackets, so that a test sees which key was used), German as the
// language, and a real user database "BKTO.tax" made from the repository's format files with
// the demo accounts (passwords scrambled with the default constant 147):
//   Admin/admin12 (group 1), Müller/kuvero24, O'Brien/steuer1, Neu (no password, Check1),
//   Inaktiv (Check3), Gesperrt (Check4).
#include <sqlite3.h>

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <functional>

#include "base/AppState.h"
#include "common/TestSupport.h"
#include "dialogs/Anmeldung.h"
#include "dialogs/Password2.h"
#include "dialogs/PictureCache.h"
#include "settings/ModRegistry.h"
#include "text/Catalogue.h"

namespace kv::test {

inline QString RepositoryFile(const QString& name) {
    QFile file(QStringLiteral(KUVERO_SOURCE_DIR "/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// SQL run with the plain SQLite library, as another program of the family would.
inline void RunSql(const QString& database, const QString& sql) {
    sqlite3* db = nullptr;
    const QByteArray file = QFile::encodeName(database);
    ASSERT_EQ(
        sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
        SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

inline QVariant SqlValue(const QString& database, const QString& sql, const QString& parameter) {
    sqlite3* db = nullptr;
    const QByteArray file = QFile::encodeName(database);
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {};
    }
    sqlite3_stmt* statement = nullptr;
    QVariant value;
    const QByteArray parameterUtf8 = parameter.toUtf8();
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(statement, 1, parameterUtf8.constData(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(statement) == SQLITE_ROW &&
            sqlite3_column_type(statement, 0) != SQLITE_NULL) {
            value =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

// Owner of the scripts that wait for modal windows; a test's leftovers die with the test.
inline QObject& ModalScripts() {
    static QObject* owner = new QObject(qApp);
    return *owner;
}

// Runs act on the first visible modal window of type T for which accept holds.
template <typename T>
void OnModal(std::function<bool(T&)> accept, std::function<void(T&)> act) {
    auto* timer = new QTimer(&ModalScripts());
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, accept, act] {
        auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible() || !accept(*modal)) return;
        timer->stop();
        timer->deleteLater();
        act(*modal);
    });
    timer->start();
}

inline void OnLogin(std::function<void(Anmeldung&)> act) {
    OnModal<Anmeldung>([](Anmeldung&) { return true; }, std::move(act));
}

inline void OnPassword2(qint16 mode, std::function<void(Password2&)> act) {
    OnModal<Password2>([mode](Password2& dialog) { return dialog.intBenutzer == mode; },
                       std::move(act));
}

inline const char* const kLoginKeys[] = {
    "Login",
    "Benutzername",
    "Passwort",
    "btnAbbrechen",
    "Neues Passwort",
    "Passwort bestätigen",
    "Passwort erneut eingeben",
    "AchtungPasswort!",
    "Falsches Passwort",
    "Sie haben nicht das richtige Password eingegeben!",
    "Anzahl der verbleibenden Versuche:",
    "Sie müssen einen Benutzernamen eingeben",
    "Es sind nur Kennwörter mit mindestens 6 Zeichen zugelassen",
    "Sie müssen Ihr Kennwort ändern",
    "Es gibt keinen Benutzer mit dem Namen",
    "Das Benutzerkonto wurde deaktiviert.",
    "Das Benutzerkonto wurde gesperrt.",
    "msgGesperrt",
};

inline QByteArray LoginCatalogue() {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Kuvero>\n";
    for (const char* key : kLoginKeys) {
        const QByteArray escaped = QByteArray(key).replace("&", "&amp;");
        xml += "  <elements name=\"" + escaped + "\"><element sprache=\"1\">&lt;" + escaped +
               "&gt;</element></elements>\n";
    }
    return xml + "</Kuvero>\n";
}

// The catalogue text of a key in the test catalogue.
inline std::string T(const char* key) {
    return '<' + std::string(key) + '>';
}

class UserDatabaseTest : public KvTest {
  protected:
    void SetUp() override {
        KvTest::SetUp();
        ResetCatalogue();
        ResetLoginState();
        PictureCache::Instance().Clear();
        InitRegistryKeys();
        App().InstallFolder = path("Kuvero") + "\\";
        App().DatabaseFolder = App().InstallFolder;
        App().BitmapFolder = App().InstallFolder + "TaxBmps\\";
        App().CurrentLanguage = 1;
        App().CurrentLanguageCode = "de";
        App().UserDatabasePath = App().DatabaseFolder + "\\BKTO.tax";
        writeFile("Kuvero/SprachWahl.xml", LoginCatalogue());
        // A dialog that a failing script leaves open must not hang the whole run.
        watchdog.setInterval(30000);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "a dialog was left open: " << qPrintable(dialog->windowTitle());
                dialog->done(0);
            }
        });
        watchdog.start();
        userDatabase = path("Kuvero/BKTO.tax");
        RunSql(userDatabase, RepositoryFile("db/user-schema.sql"));
        RunSql(userDatabase, RepositoryFile("db/user-demo.sql"));
    }
    void TearDown() override {
        watchdog.stop();
        for (QObject* script : ModalScripts().children()) delete script;
        ResetCatalogue();
        ResetLoginState();
        PictureCache::Instance().Clear();
        KvTest::TearDown();
    }

    QVariant accountField(const QString& name, const QString& column) const {
        return SqlValue(userDatabase,
                        QStringLiteral("SELECT \"%1\" FROM U_BENUTZER WHERE Name = ?").arg(column),
                        name);
    }
    QString storedUser() const {
        return RegReadText(RegRoot::CurrentUser, App().ProductKey, QStringLiteral("Benutzer"),
                           QStringLiteral("{not written}"));
    }
    std::vector<std::string> messageTexts() const {
        std::vector<std::string> texts;
        for (const ShownMessage& message : ui.messages) {
            EXPECT_EQ(message.style, 0) << qPrintable(message.text);
            EXPECT_TRUE(message.title.isEmpty()) << qPrintable(message.title);
            texts.push_back(message.text.toStdString());
        }
        return texts;
    }

    QString userDatabase;
    QTimer watchdog;
};

}  // namespace kv::test
