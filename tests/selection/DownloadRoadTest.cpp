// The download road inside the program: which targets stay inside, the download against the
// package server on 127.0.0.1, the user's choices, and the setup run under real Wine.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <optional>

#include "common/CodeSigning.h"
#include "common/PackageServer.h"
#include "common/TestAuthority.h"
#include "platform/SupportLog.h"
#include "selection/DownloadRoad.h"
#include "selection/LaunchTestSupport.h"
#include "settings/ModRegistry.h"
#include "system/Download.h"
#include "system/DownloadProgress.h"
#include "system/SetupSignature.h"
#include "system/WineReadyAhead.h"

namespace kv {
namespace {

// The user in front of the progress dialog: waits for the end, or chooses once `after` bytes are
// in.
class ScriptedWatcher final : public DownloadWatcher {
  public:
    DownloadChoice watch(FileDownload& download, const DownloadShown& shown) override {
        this->shown.push_back(shown.canton + QLatin1Char('|') + shown.file);
        while (!download.finished() && !(choice && download.received() >= after))
            QThread::msleep(5);
        if (!choice || download.finished()) return DownloadChoice::Finished;
        download.cancel();
        return *choice;
    }
    std::optional<DownloadChoice> choice;
    qint64 after = 0;
    QStringList shown;
};

QString supportLog() {
    QFile file(SupportLogPath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(TrustedDownloadAddress, HttpsOrLoopback) {
    const struct {
        const char* address;
        bool trusted;
    } cases[] = {
        {"https://download.kuvero.ch/ZH.exe", true},
        {"HTTPS://download.kuvero.ch/ZH.exe", true},
        {"http://127.0.0.1:8765/ZH.exe", true},
        {"http://127.3.4.5/ZH.exe", true},
        {"http://localhost/ZH.exe", true},
        {"http://[::1]:80/ZH.exe", true},
        {"http://download.kuvero.ch/ZH.exe", false},
        {"http://127.0.0.1.example.ch/ZH.exe", false},
        {"http://127.1/ZH.exe", true},  // 127.0.0.1 in short
        {"http://127.0.0.256/ZH.exe", false},
        {"ftp://127.0.0.1/ZH.exe", false},
        {"file:///tmp/ZH.exe", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrustedDownloadAddress(QString::fromUtf8(c.address)), c.trusted) << c.address;
}

class DownloadRoadTest : public test::LaunchInstallationTest {
  protected:
    void SetUp() override {
        LaunchInstallationTest::SetUp();
        App().LastCanton = QStringLiteral("ZH");
        App().LastYear = QStringLiteral("2025");
        SetLaunchToday([] { return QDate(2026, 1, 29); });
        SetDownloadWatcher(&watcher);
        // Wine whose set-up of a new prefix fails at once: the road makes the prefix ahead when a
        // download begins, and these tests need none.
        writeExecutable(QStringLiteral("bin/wineboot"), "exit 1\n");
        // Wine counts as installed (these tests run no Windows program): the road stays inside
        // on machines without Wine as well.
        writeExecutable(QStringLiteral("bin/wine"), "exit 1\n");
        savedPath_ = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(path(QStringLiteral("bin"))) + ":" + savedPath_);
        setup =
            writeFile(QStringLiteral("served/TAXNZH26setup.exe"), "MZ" + QByteArray(300000, 'k'));
        writeFile(QStringLiteral("served/page.html"), "<html><body>Download</body></html>");
    }
    void TearDown() override {
        qputenv("PATH", savedPath_);
        SetDownloadWatcher(nullptr);
        SetLaunchToday({});
        LaunchInstallationTest::TearDown();
    }
    // A ready server whose target is `target` ({base} is the server) and the files it serves.
    std::unique_ptr<test::PackageServer> serve(const QByteArray& target,
                                               const QByteArray& setupOptions = {}) {
        auto server = std::make_unique<test::PackageServer>(
            "{\"list\": \"{base}/s\", \"servers\": {\"s\": \"bereit|1.0.0.0|-|-|" + target +
            "\"}, \"files\": {\"/TAXNZH26setup.exe\": {\"path\": \"" + QFile::encodeName(setup) +
            "\"" + setupOptions + "}, \"/TAXNZH26setup\": \"" + QFile::encodeName(setup) +
            "\", \"/page\": \"" + QFile::encodeName(path(QStringLiteral("served/page.html"))) +
            "\", \"/Wartung.exe\": \"" +
            QFile::encodeName(path(QStringLiteral("served/page.html"))) +
            "\"}, \"routes\": {\"/moved\": {\"status\": 302, \"location\": "
            "\"{base}/TAXNZH26setup.exe\"}}}");
        EXPECT_TRUE(server->running());
        App().PackageServerUrl = server->base() + QStringLiteral("/list");
        return server;
    }
    static LaunchOutcome launch() {
        return LaunchSelectedCanton(CaptureLaunch(App().LastCanton, App().LastYear, true));
    }
    QString cache() const { return cacheDir.path() + QStringLiteral("/kuvero/downloads"); }
    QStringList cached() const { return QDir(cache()).entryList(QDir::Files); }
    // A file in the downloads folder, last changed `days` ago.
    void keep(const QString& name, const QByteArray& bytes, int days = 0) const {
        QDir().mkpath(cache());
        QFile file(cache() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.flush();
        file.setFileTime(QDateTime::currentDateTime().addDays(-days),
                         QFileDevice::FileModificationTime);
    }
    // The question before the stand-in setup, which is unsigned, runs.
    QString confirmation(const char* file) const {
        return QStringLiteral(
                   "Herausgeber: kann nicht geprüft werden (das Setup ist nicht signiert)\r\n"
                   "SHA-256: %1\r\n\r\nWarnung: Installieren Sie dieses Setup nur, wenn Sie "
                   "sicher wissen, woher es stammt.\r\n\r\n"
                   "%2 (293,0 kB) von 127.0.0.1 ist heruntergeladen.\r\n\r\n"
                   "Jetzt installieren? Das Setup läuft unter Wine und stellt seine "
                   "eigenen Fragen.")
            .arg(QString::fromLatin1(FileSha256(setup)), QLatin1String(file));
    }
    QString program() const { return path(QStringLiteral("Kuvero Install/PGMS/TAXNZH26.exe")); }

    ScriptedWatcher watcher;
    QString setup;
    QByteArray savedPath_;
};

// Every case that does not qualify goes to the browser as before, and nothing is downloaded.
TEST_F(DownloadRoadTest, WhatDoesNotQualifyGoesToTheBrowser) {
    const struct {
        const char* name;
        QByteArray target;
        bool turnedOff;
        bool noWine;
    } cases[] = {
        {"an http target of another host", "http://download.kuvero.example/TAXNZH26setup.exe",
         false, false},
        {"the road turned off", "{base}/TAXNZH26setup.exe", true, false},
        {"no Wine", "{base}/TAXNZH26setup.exe", false, true},
        {"a web page", "{base}/page", false, false},
    };
    const QByteArray savedPath = qgetenv("PATH");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path(QStringLiteral("opened.txt")));
        const auto server = serve(c.target);
        RegWriteValue(RegRoot::LocalMachine, App().ProductKey, QStringLiteral("DownloadInBrowser"),
                      c.turnedOff ? QStringLiteral("1") : QStringLiteral("0"));
        if (c.noWine) qputenv("PATH", QFile::encodeName(path(QStringLiteral("nothing"))));
        const LaunchOutcome outcome = launch();
        qputenv("PATH", savedPath);
        EXPECT_EQ(outcome, LaunchOutcome::EndProgram);
        EXPECT_EQ(awaitLines(QStringLiteral("opened.txt")),
                  QStringList{QString::fromUtf8(c.target).replace(QStringLiteral("{base}"),
                                                                  server->base())});
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(cached(), QStringList());
        EXPECT_FALSE(server->requestPaths().contains(QStringLiteral("/TAXNZH26setup.exe")));
    }
}

// A setup's name that leads to nothing or to something else, a refused redirection, a folder
// that cannot be made and a name that cannot be taken: each is said as what happened, with what
// to do, and leaves nothing but a whole part.
TEST_F(DownloadRoadTest, ARefusedDownloadIsToldWithWhatToDo) {
    enum class InTheWay { Nothing, FileForTheFolder, FolderForTheFile };
    const struct {
        const char* target;
        InTheWay inTheWay;
        const char* says;
        QStringList leaves;
    } cases[] = {
        {"{base}/missing.exe",
         InTheWay::Nothing,
         "ist auf dem Server 127.0.0.1 nicht vorhanden",
         {}},
        {"{base}/Wartung.exe",
         InTheWay::Nothing,
         "Wartung.exe von 127.0.0.1 ist kein Windows-Setup",
         {}},
        {"{base}/moved",
         InTheWay::Nothing,
         "127.0.0.1 hat den Download von moved an eine Adresse weitergeleitet, die nicht sicher "
         "ist",
         {}},
        {"{base}/TAXNZH26setup.exe",
         InTheWay::FileForTheFolder,
         "kann nicht angelegt oder beschrieben werden; TAXNZH26setup.exe wurde nicht "
         "heruntergeladen",
         {}},
        {"{base}/TAXNZH26setup.exe",
         InTheWay::FolderForTheFile,
         "TAXNZH26setup.exe ist vollständig heruntergeladen, kann im Ordner",
         {QStringLiteral("TAXNZH26setup.exe.part"),
          QStringLiteral("TAXNZH26setup.exe.part.validator")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        ui.messages.clear();
        QFile::remove(cache());
        QDir(cache()).removeRecursively();
        if (c.inTheWay == InTheWay::FileForTheFolder) {
            QDir().mkpath(QFileInfo(cache()).path());
            QFile file(cache());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        } else if (c.inTheWay == InTheWay::FolderForTheFile) {
            QDir().mkpath(cache() + QStringLiteral("/TAXNZH26setup.exe/in-the-way"));
        }
        const auto server = serve(c.target);
        EXPECT_EQ(launch(), LaunchOutcome::KeepWindow);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_TRUE(ui.messages[0].text.contains(QString::fromUtf8(c.says)))
            << ui.messages[0].text.toStdString();
        EXPECT_EQ(ui.messages[0].title, QStringLiteral("Fehler beim Herunterladen"));
        EXPECT_EQ(ui.messages[0].style, kStyleError);
        EXPECT_EQ(cached(), c.leaves);
        EXPECT_TRUE(lines(QStringLiteral("opened.txt")).isEmpty());
    }
    QFile::remove(cache());
}

// Cancel keeps the window and the part; "in the browser instead" hands the target over and ends.
TEST_F(DownloadRoadTest, CancelAndTheBrowserInsteadKeepThePart) {
    const auto server = serve("{base}/TAXNZH26setup.exe", ", \"rate\": 100000");
    watcher.choice = DownloadChoice::Cancelled;
    watcher.after = 20000;
    EXPECT_EQ(launch(), LaunchOutcome::KeepWindow);
    EXPECT_EQ(watcher.shown, QStringList{QStringLiteral("Zürich|TAXNZH26setup.exe")});
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(lines(QStringLiteral("opened.txt")).isEmpty());
    EXPECT_TRUE(cached().contains(QStringLiteral("TAXNZH26setup.exe.part")));

    watcher.choice = DownloadChoice::InBrowser;
    EXPECT_EQ(launch(), LaunchOutcome::EndProgram);
    EXPECT_EQ(awaitLines(QStringLiteral("opened.txt")),
              QStringList{server->base() + QStringLiteral("/TAXNZH26setup.exe")});
    EXPECT_EQ(window.unhookCalls, 1);
    EXPECT_TRUE(cached().contains(QStringLiteral("TAXNZH26setup.exe.part")));
}

// The question names the file, its size and the host; No runs nothing and keeps the file.
TEST_F(DownloadRoadTest, NothingRunsWithoutTheUsersYes) {
    const auto server = serve("{base}/TAXNZH26setup.exe");
    ui.answers = {kAnswerNo};
    EXPECT_EQ(launch(), LaunchOutcome::KeepWindow);
    ASSERT_EQ(ui.messages.size(), 1u);
    // An unsigned setup: its publisher cannot be checked, and No is the default answer.
    EXPECT_EQ(ui.messages[0].text,
              QStringLiteral("Herausgeber: kann nicht geprüft werden (das Setup ist nicht "
                             "signiert)\r\nSHA-256: ") +
                  QString::fromLatin1(FileSha256(setup)) +
                  QStringLiteral("\r\n\r\nWarnung: Installieren Sie dieses Setup nur, wenn Sie "
                                 "sicher wissen, woher es stammt.\r\n\r\n"
                                 "TAXNZH26setup.exe (293,0 kB) von 127.0.0.1 ist "
                                 "heruntergeladen.\r\n\r\nJetzt installieren? Das Setup läuft "
                                 "unter Wine und stellt seine eigenen Fragen."));
    EXPECT_EQ(ui.messages[0].style, kStyleYesNo + kStyleWarning + kStyleDefaultStep);
    EXPECT_EQ(cached(), (QStringList{QStringLiteral("TAXNZH26setup.exe"),
                                     QStringLiteral("TAXNZH26setup.exe.validator")}));
    EXPECT_FALSE(QFileInfo::exists(cache() + QStringLiteral("/TAXNZH26setup.exe.record")));
}

// A part that holds the whole setup (a kill during the last flush, a cancel as the last bytes
// came) is the downloaded setup: the server answers 416, and the question names the file and its
// size. Nothing outside the downloads folder is touched (a ".msi" in the current folder stays).
TEST_F(DownloadRoadTest, AWholePartIsTheDownloadedSetup) {
    const auto server = serve("{base}/TAXNZH26setup.exe", ", \"etag\": \"\\\"v1\\\"\"");
    QFile served(setup);
    ASSERT_TRUE(served.open(QIODevice::ReadOnly));
    keep(QStringLiteral("TAXNZH26setup.exe.part"), served.readAll());
    keep(QStringLiteral("TAXNZH26setup.exe.part.validator"),
         (server->base() + QStringLiteral("/TAXNZH26setup.exe\n\"v1\"\n300002\n")).toUtf8());
    const QString savedCurrent = QDir::currentPath();
    const QString stray = writeFile(QStringLiteral("current/.msi"), "not ours");
    QDir::setCurrent(path(QStringLiteral("current")));
    ui.answers = {kAnswerNo};
    const LaunchOutcome outcome = launch();
    QDir::setCurrent(savedCurrent);
    EXPECT_EQ(outcome, LaunchOutcome::KeepWindow);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, confirmation("TAXNZH26setup.exe"));
    EXPECT_EQ(cached(), (QStringList{QStringLiteral("TAXNZH26setup.exe"),
                                     QStringLiteral("TAXNZH26setup.exe.validator")}));
    EXPECT_TRUE(QFileInfo::exists(stray));
}

// A setup kept after a No is offered again at the next click through the same question, without
// a download: the server is only asked whether it is still the file offered. Also for a setup
// whose name took the ending of its kind.
TEST_F(DownloadRoadTest, AKeptSetupIsOfferedAgainWithoutADownload) {
    const struct {
        const char* target;
        const char* file;
        const char* job;
    } cases[] = {
        {"{base}/TAXNZH26setup.exe", "TAXNZH26setup.exe", "TAXNZH26setup.exe"},
        {"{base}/TAXNZH26setup", "TAXNZH26setup.exe", "TAXNZH26setup"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        QDir(cache()).removeRecursively();
        ui.messages.clear();
        const auto server = serve(c.target);
        const QString taken = QStringLiteral(
            "ZH 2025 N: download complete, HTTP 416, 300002 bytes on disk, resumed, already whole");
        const qsizetype takenBefore = supportLog().count(taken);
        ui.answers = {kAnswerNo, kAnswerNo};
        launch();
        launch();
        ASSERT_EQ(ui.messages.size(), 2u);
        EXPECT_EQ(ui.messages[0].text, confirmation(c.file));
        EXPECT_EQ(ui.messages[1].text, confirmation(c.file));
        EXPECT_EQ(supportLog().count(taken), takenBefore + 1);
        EXPECT_EQ(cached(), (QStringList{QString::fromUtf8(c.file),
                                         QString::fromUtf8(c.job) + QStringLiteral(".validator")}));
    }
}

// Parts and kept setups that no try has touched for 30 days go after the next download; newer
// ones stay.
TEST_F(DownloadRoadTest, OldPartsAndKeptSetupsGoAfterTheNextDownload) {
    const auto server = serve("{base}/TAXNZH26setup.exe");
    keep(QStringLiteral("TAXNBE26setup.exe"), "MZ old", 40);
    keep(QStringLiteral("TAXNBE26setup.exe.validator"), "record", 40);
    keep(QStringLiteral("TAXNLU26setup.exe.part"), "MZ", 31);
    keep(QStringLiteral("TAXNGE26setup.exe"), "MZ recent", 5);
    ui.answers = {kAnswerNo};
    launch();
    EXPECT_EQ(cached(),
              (QStringList{QStringLiteral("TAXNGE26setup.exe"), QStringLiteral("TAXNZH26setup.exe"),
                           QStringLiteral("TAXNZH26setup.exe.validator")}));
}

// Every address on the way is trusted, not only the configured ones: an https list that
// redirects to plain http sends the road to the browser, as an http list would; redirected to
// https, it stays inside.
TEST_F(DownloadRoadTest, AnHttpsListRedirectedToHttpSendsTheRoadToTheBrowser) {
    const test::TestAuthority authority;
    ASSERT_TRUE(authority.made());
    const test::ScopedVariable trusted("KUVERO_TEST_CA_FILE",
                                       QFile::encodeName(authority.authority()));
    const auto plain = serve("{base}/TAXNZH26setup.exe");
    const QString plainList = App().PackageServerUrl;
    test::PackageServer secure("{\"list\": \"" + plain->base().toUtf8() +
                                   "/s\", \"routes\": {\"/to-http\": {\"status\": 302, "
                                   "\"location\": \"" +
                                   plainList.toUtf8() +
                                   "\"}, \"/to-https\": {\"status\": 301, \"location\": "
                                   "\"{base}/list\"}}}",
                               authority.serverOptions());
    ASSERT_TRUE(secure.running());

    App().PackageServerUrl = secure.base() + QStringLiteral("/to-http");
    EXPECT_EQ(launch(), LaunchOutcome::EndProgram);
    EXPECT_EQ(awaitLines(QStringLiteral("opened.txt")),
              QStringList{plain->base() + QStringLiteral("/TAXNZH26setup.exe")});
    EXPECT_EQ(cached(), QStringList());
    EXPECT_FALSE(plain->requestPaths().contains(QStringLiteral("/TAXNZH26setup.exe")));

    App().PackageServerUrl = secure.base() + QStringLiteral("/to-https");
    ui.answers = {kAnswerNo};
    EXPECT_EQ(launch(), LaunchOutcome::KeepWindow);
    EXPECT_EQ(cached(), (QStringList{QStringLiteral("TAXNZH26setup.exe"),
                                     QStringLiteral("TAXNZH26setup.exe.validator")}));
}

// The demo's setup signed by an authority of the test's own, checked before the question.
class SignedSetupTest : public DownloadRoadTest {
  protected:
    void SetUp() override {
        DownloadRoadTest::SetUp();
        using Options = test::Certified::Options;
        const QString folder = path(QStringLiteral("signing"));
        QDir().mkpath(folder);
        authority_.emplace(folder, QStringLiteral("root"),
                           Options{"Kuvero Test Code Authority", {}, -30, 30, true, nullptr});
        publisher_.emplace(folder, QStringLiteral("publisher"),
                           Options{"Kuvero Setup", "Kuvero Test AG", -30, 30, false, "codeSigning"},
                           &*authority_);
        ASSERT_TRUE(authority_->made() && publisher_->made());
        test::Signing signing;
        signing.chainFile = publisher_->certificateFile();
        signing.keyFile = publisher_->keyFile();
        QFile::remove(setup);
        ASSERT_EQ(test::SignWithOsslsigncode(QStringLiteral(KUVERO_DEMO_SETUP), setup, signing),
                  QString());
    }
    // The machine's settings: the test's authority trusted or not, and the policy.
    void machine(bool trusted, const QByteArray& policy = {}) const {
        QByteArray values;
        if (trusted)
            values += "\"DownloadTrustedPublishers\"=\"" +
                      QFile::encodeName(authority_->certificateFile()) + "\"\n";
        if (!policy.isEmpty()) values += "\"DownloadUnconfirmedPublisher\"=\"" + policy + "\"\n";
        writeSettings(QStringLiteral("machine.reg"),
                      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvana\\Kuvero]\n" + values);
    }
    void change(const std::function<void(QByteArray&)>& how) const {
        QFile file(setup);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        how(bytes);
        file.resize(0);
        file.seek(0);
        file.write(bytes);
    }

    std::optional<test::Certified> authority_, publisher_;
};

TEST_F(SignedSetupTest, TheQuestionNamesACheckedPublisherAndWarnsOfAnUnconfirmedOne) {
    const auto server = serve("{base}/TAXNZH26setup.exe");
    const QString sha256 = QString::fromLatin1(FileSha256(setup));
    const struct {
        bool trusted;
        QString begins;
        int style;
    } cases[] = {
        {true,
         QStringLiteral("Herausgeber: Kuvero Test AG (geprüft)\r\nSHA-256: ") + sha256 +
             QStringLiteral("\r\n\r\nTAXNZH26setup.exe ("),
         kStyleYesNo + kStyleQuestion},
        {false,
         QStringLiteral("Herausgeber: Kuvero Test AG (nicht bestätigt: Diesem Herausgeber "
                        "vertraut dieser Computer nicht)\r\nSHA-256: ") +
             sha256 + QStringLiteral("\r\n\r\nWarnung: "),
         kStyleYesNo + kStyleWarning + kStyleDefaultStep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trusted);
        machine(c.trusted);
        ui.messages.clear();
        ui.answers = {kAnswerNo};
        EXPECT_EQ(launch(), LaunchOutcome::KeepWindow);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_TRUE(ui.messages[0].text.startsWith(c.begins)) << ui.messages[0].text.toStdString();
        EXPECT_EQ(ui.messages[0].style, c.style);
        EXPECT_EQ(cached(), (QStringList{QStringLiteral("TAXNZH26setup.exe"),
                                         QStringLiteral("TAXNZH26setup.exe.validator")}));
    }
}

TEST_F(SignedSetupTest, UnderTheRefusalSettingAnUnconfirmedSetupGetsAMessageAndDoesNotRun) {
    machine(false, "refuse");
    const auto server = serve("{base}/TAXNZH26setup.exe");
    ui.answers = {kAnswerYes};
    EXPECT_EQ(launch(), LaunchOutcome::KeepWindow);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.startsWith(
        QStringLiteral("TAXNZH26setup.exe wird nicht installiert: Sein Herausgeber ist nicht "
                       "bestätigt")))
        << ui.messages[0].text.toStdString();
    EXPECT_EQ(ui.messages[0].style, kStyleError);
    EXPECT_FALSE(supportLog().contains(QStringLiteral(": setup ")));
}

// A change anywhere in the signed part, or data after the signature: refused whatever the
// settings, the file removed, a line in the support log, nothing run.
TEST_F(SignedSetupTest, ASetupChangedAfterSigningIsRefusedAndRemoved) {
    const struct {
        const char* name;
        std::function<void(QByteArray&)> how;
    } cases[] = {
        {"one byte of the code", [](QByteArray& b) { b[0x600] = char(b[0x600] ^ 1); }},
        {"4 KiB after the signature", [](QByteArray& b) { b += QByteArray(4096, '\0'); }},
    };
    machine(true);
    const QByteArray signedBytes = [this] {
        QFile file(setup);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        change([&signedBytes, &c](QByteArray& b) {
            b = signedBytes;
            c.how(b);
        });
        const auto server = serve("{base}/TAXNZH26setup.exe");
        ui.messages.clear();
        ui.answers = {kAnswerYes};
        EXPECT_EQ(launch(), LaunchOutcome::KeepWindow);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text,
                  QStringLiteral("TAXNZH26setup.exe wurde verworfen: Die Datei ist nach dem "
                                 "Signieren verändert worden, oder ihre Signatur ist ungültig. Es "
                                 "wurde nichts installiert. Bitte versuchen Sie es später "
                                 "nochmals; besteht der Fehler weiter, wenden Sie sich an den "
                                 "Support."));
        EXPECT_EQ(ui.messages[0].style, kStyleError);
        EXPECT_EQ(cached(), QStringList());
        const QString log = supportLog();
        EXPECT_TRUE(log.contains(QStringLiteral("signature broken"))) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("refused and removed")));
        EXPECT_FALSE(log.contains(QStringLiteral(": setup ")));
    }
}

// The file that runs is the file that was checked: one replaced while the question is open is
// not run.
TEST_F(SignedSetupTest, ASetupChangedAfterItsCheckDoesNotRun) {
    machine(true);
    const auto server = serve("{base}/TAXNZH26setup.exe");
    ui.whileShown = [this](const test::ShownMessage& shown) {
        if (!shown.text.contains(QStringLiteral("Jetzt installieren?"))) return;
        QFile file(cache() + QStringLiteral("/TAXNZH26setup.exe"));
        if (file.open(QIODevice::Append)) file.write("x");
    };
    ui.answers = {kAnswerYes};
    EXPECT_EQ(launch(), LaunchOutcome::KeepWindow);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_TRUE(ui.messages[1].text.startsWith(
        QStringLiteral("TAXNZH26setup.exe hat sich nach der Prüfung seiner Signatur verändert")));
    EXPECT_EQ(cached(), QStringList());
    EXPECT_FALSE(supportLog().contains(QStringLiteral(": setup ")));
}

// The setup under real Wine: the verdict is the canton program's file, not the exit code.
class WineSetupTest : public DownloadRoadTest {
  protected:
    void SetUp() override {
        DownloadRoadTest::SetUp();
        // The real Wine (the shared prefix is there: nothing is made ahead).
        QFile::remove(path(QStringLiteral("bin/wine")));
        QFile::remove(path(QStringLiteral("bin/wineboot")));
        const QString problem = test::PrepareWine();
        if (!problem.isEmpty()) GTEST_SKIP() << qPrintable(problem);
        QFile::remove(setup);
        QFile::copy(test::WindowsStandIn(64), setup);
        // The installation's folder, where the setup installs (the shared prefix may hold
        // another test's).
        writeSettings(QStringLiteral("machine.reg"),
                      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvana\\Kuvero]\n\"Pfad_N\"=\"" +
                          QFile::encodeName(path(QStringLiteral("Kuvero Install"))) + "/\"\n");
    }
    void actOnSetup(const QByteArray& action) const {
        QDir().mkpath(cache());
        QFile file(cache() + QStringLiteral("/TAXNZH26setup.exe.action"));
        if (file.open(QIODevice::WriteOnly)) file.write(action);
    }
};

// The program installed carries only the provisional forms (the stand-in has no version), on a
// day they are offered: the start that follows the install does not offer them, as the servers
// have just given the newest setup there is; a later start does.
TEST_F(WineSetupTest, ASetupThatInstallsTurnsTheSlotAndStartsTheProgram) {
    SetLaunchToday([] { return QDate(2026, 2, 2); });
    const auto server = serve("{base}/TAXNZH26setup.exe");
    actOnSetup("install Pfad_N PGMS\\TAXNZH26.exe");
    ui.answers = {kAnswerYes, kAnswerYes};
    EXPECT_EQ(launch(), LaunchOutcome::EndProgram);
    ASSERT_EQ(ui.messages.size(), 2u) << ui.messages.back().text.toStdString();
    EXPECT_EQ(ui.messages[1].text, QStringLiteral("Das Programm für Zürich 2025 ist installiert. "
                                                  "Möchten Sie es jetzt starten?"));
    EXPECT_EQ(window.installationChecks, 1);
    EXPECT_EQ(window.notes, (QStringList{QStringLiteral("Zürich 2025 wird installiert …"), {}}));
    EXPECT_EQ(
        test::AwaitStandInRecord(program()).value(0),
        QStringLiteral("\"Z:") + windowsForm(program()) + QStringLiteral("\"<0000000000><  >"));
    // The setup and its record go; the stand-in's own files (.action, .record) stay.
    EXPECT_FALSE(cached().contains(QStringLiteral("TAXNZH26setup.exe")));
    EXPECT_FALSE(cached().contains(QStringLiteral("TAXNZH26setup.exe.validator")));
    const QString log = supportLog();
    EXPECT_TRUE(log.contains(QStringLiteral("ZH 2025 N: installing TAXNZH26setup.exe: confirmed")));
    EXPECT_TRUE(log.contains(QStringLiteral("installed\n"))) << log.toStdString();

    ui.messages.clear();
    ui.answers = {kAnswerNo};
    EXPECT_EQ(
        LaunchSelectedCanton(CaptureLaunch(QStringLiteral("ZH"), QStringLiteral("2025"), false)),
        LaunchOutcome::EndProgram);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("Update Manager"));
}

TEST_F(WineSetupTest, ACrashAndAnEndWithoutTheProgramAreToldAndKeepTheFile) {
    const struct {
        QByteArray action;
        const char* says;
    } cases[] = {
        {"crash", "ist abgestürzt (Ausnahme 0xC0000005)"},
        {"exit 0", "ist beendet, ohne das Programm für Zürich 2025 zu installieren"},
    };
    const auto server = serve("{base}/TAXNZH26setup.exe");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action.constData());
        ui.messages.clear();
        actOnSetup(c.action);
        ui.answers = {kAnswerYes};
        EXPECT_EQ(launch(), LaunchOutcome::KeepWindow);
        ASSERT_EQ(ui.messages.size(), 2u);
        EXPECT_TRUE(ui.messages[1].text.contains(QString::fromUtf8(c.says)))
            << ui.messages[1].text.toStdString();
        EXPECT_EQ(ui.messages[1].style, kStyleError);
        EXPECT_TRUE(cached().contains(QStringLiteral("TAXNZH26setup.exe")));
        EXPECT_FALSE(QFileInfo::exists(program()));
    }
}

// The verdict comes once the setup's whole process tree has ended: a bootstrapper that starts its
// installer and ends at once, the installer copying the program two seconds later, has installed;
// and a setup that ends normally and leaves the program file that was there as it was has not
// failed.
TEST_F(WineSetupTest, ASetupIsJudgedOnceEveryProcessItStartedHasEnded) {
    const struct {
        const char* name;
        QByteArray action;
        bool programBefore;
        bool installed;
    } cases[] = {
        {"bootstrapper", "bootstrap 2 Pfad_N PGMS\\TAXNZH26.exe", false, true},
        {"program left as it was", "exit 0", true, true},
        // Cancelled, say: the program that was there before is no sign of an installation.
        {"program left as it was, setup failed", "exit 1", true, false},
    };
    const auto server = serve("{base}/TAXNZH26setup.exe");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        QFile::remove(program());
        if (c.programBefore) test::InstallStandIn(program());
        actOnSetup(c.action);
        ui.answers = {kAnswerYes, kAnswerNo};
        EXPECT_EQ(launch(), LaunchOutcome::KeepWindow);
        ASSERT_EQ(ui.messages.size(), 2u);
        if (c.installed)
            EXPECT_EQ(ui.messages[1].text,
                      QStringLiteral("Das Programm für Zürich 2025 ist installiert. Möchten Sie "
                                     "es jetzt starten?"));
        else
            EXPECT_TRUE(ui.messages[1].text.contains(QStringLiteral("ist beendet, ohne")))
                << ui.messages[1].text.toStdString();
        EXPECT_TRUE(QFileInfo::exists(program()));
    }
}

// A new account: the prefix is made ahead, and a click meanwhile waits for it with a note.
class FirstWindowsStartTest : public test::LaunchInstallationTest {
  protected:
    void SetUp() override {
        LaunchInstallationTest::SetUp();
        const QString problem = test::PrepareWine();
        if (!problem.isEmpty()) GTEST_SKIP() << qPrintable(problem);
        QDir().mkpath(path(QStringLiteral("new-account")));  // the account's home
        qputenv("WINEPREFIX", QFile::encodeName(path(QStringLiteral("new-account/.wine"))));
        SetLaunchToday([] { return QDate(2026, 1, 29); });
    }
    void TearDown() override {
        // The new prefix's processes end before its folder goes.
        for (const char* option : {"-k", "-w"})
            QProcess::execute(QStringLiteral("wineserver"), {QLatin1String(option)});
        SetLaunchToday({});
        LaunchInstallationTest::TearDown();
    }
};

TEST_F(FirstWindowsStartTest, AClickWhileThePrefixIsMadeWaitsForItWithANote) {
    const QString program =
        test::InstallStandIn(path(QStringLiteral("Kuvero Install/PGMS/TAXNZH26.exe")));
    MakeWineReadyAhead();
    EXPECT_TRUE(WinePrefixBeingMade());
    EXPECT_EQ(
        LaunchSelectedCanton(CaptureLaunch(QStringLiteral("ZH"), QStringLiteral("2025"), false)),
        LaunchOutcome::EndProgram);
    EXPECT_EQ(window.notes,
              (QStringList{QStringLiteral("Wine wird für den ersten Start eines Windows-Programms "
                                          "eingerichtet …"),
                           {}}));
    EXPECT_FALSE(test::AwaitStandInRecord(program).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("new-account/.wine/system.reg"))));
    EXPECT_TRUE(supportLog().contains(QStringLiteral("new-account/.wine made ahead: there")));
}

}  // namespace
}  // namespace kv
