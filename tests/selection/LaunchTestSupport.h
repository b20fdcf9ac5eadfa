#pragma once
// Shared by the launch and footer tests: an installation folder with a blank in its name, a
// selection window that records what the actions ask of it, programs that record how they
// were started, and an open command that records what was handed to it.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include "base/AppState.h"
#include "base/SelectionWindowHost.h"
#include "common/TestSupport.h"
#include "text/Catalogue.h"

namespace kv::test {

class LaunchWindowRecorder final : public SelectionWindowHost {
  public:
    void removeWindowHook() override { ++unhookCalls; }
    void closeWindow() override {}
    void hideWindow() override {}
    void showWindow() override {}
    void setNormalWindowState() override { ++normalStateCalls; }
    void setAbxTimerEnabled(bool) override {}
    qint16& abxAppCounter() override { return counter; }
    void refreshImportEntry() override {}
    void showNote(const QString& text) override { notes << text; }
    void checkInstallations() override { ++installationChecks; }
    int unhookCalls = 0;
    QStringList notes;
    int installationChecks = 0;
    int normalStateCalls = 0;
    qint16 counter = 0;
};

class LaunchInstallationTest : public KvTest {
  protected:
    void SetUp() override {
        KvTest::SetUp();
        QDir().mkpath(path("Kuvero Install/PGMS"));
        QDir().mkpath(path("db"));
        App().ProductKey = QStringLiteral("SOFTWARE\\Corvana\\Kuvero");
        App().InstallFolder = windowsForm(path("Kuvero Install")) + QLatin1Char('\\');
        App().DatabaseFolder = windowsForm(path("db")) + QLatin1Char('\\');
        App().CurrentMode = QStringLiteral("N");
        App().CurrentLanguage = 1;
        App().CurrentLanguageCode = QStringLiteral("de");
        App().WebUpdateMode = 1;
        App().SelectionWindow = &window;
        writeExecutable(
            QStringLiteral("bin/opener"),
            "printf '%s\\n' \"$1\" >> \"" + QFile::encodeName(path("opened.txt")) + "\"\n");
        qputenv("KUVERO_OPEN_COMMAND", QFile::encodeName(path("bin/opener")));
    }
    void TearDown() override {
        qunsetenv("KUVERO_OPEN_COMMAND");
        ResetCatalogue();
        KvTest::TearDown();
    }

    static QString windowsForm(QString nativePath) {
        return nativePath.replace(QLatin1Char('/'), QLatin1Char('\\'));
    }
    QString writeExecutable(const QString& name, const QByteArray& body) const {
        const QString file = writeFile(name, "#!/bin/sh\n" + body);
        QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                   QFileDevice::ExeOwner);
        return file;
    }
    // A program that writes its arguments and its Windows command line to child.txt: beside it
    // and renamed into place, so that a reader sees the whole record or none.
    QString writeRecorder(const QString& name) const {
        const QByteArray record = QFile::encodeName(path("child.txt"));
        return writeExecutable(name,
                               "{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done\n"
                               "printf 'CL=%s\\n' \"$KUVERO_COMMAND_LINE\"; } > \"" +
                                   record + ".part\" && mv \"" + record + ".part\" \"" + record +
                                   "\"\n");
    }
    QStringList lines(const QString& name) const {
        QFile file(path(name));
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // For programs that run on their own after the hand-over.
    QStringList awaitLines(const QString& name) const {
        QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired() && lines(name).isEmpty()) QThread::msleep(20);
        return lines(name);
    }

    LaunchWindowRecorder window;
};

}  // namespace kv::test
