// The support log: one line per event, owner-only, rotated below its limit, and never in the way.
#include <sys/stat.h>

#include <QFile>
#include <QRegularExpression>

#include "common/TestSupport.h"
#include "platform/SupportLog.h"
#include "platform/UserInterface.h"

namespace kv::test {
namespace {

class SupportLogTest : public KvTest {
  protected:
    void TearDown() override {
        SetSupportLogLimit(1000000);
        KvTest::TearDown();
    }
    QString log() const { return stateDir.filePath("kuvero/kuvero-start.log"); }
    QStringList lines(const QString& file) const {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
};

TEST_F(SupportLogTest, AppendsOneStampedLinePerEventOnlyForTheOwner) {
    EXPECT_EQ(SupportLogPath(), log());
    SupportLog("launch", "ZH 2025 N\nTAXNZH26.exe\r started");
    SupportLog("download", "asked 2 servers");
    const QStringList written = lines(log());
    ASSERT_EQ(written.size(), 2);
    static const QRegularExpression stamp(
        "^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}([+-]\\d\\d:\\d\\d|Z) ");
    EXPECT_TRUE(stamp.match(written[0]).hasMatch()) << written[0].toStdString();
    EXPECT_TRUE(written[0].endsWith(" launch: ZH 2025 N TAXNZH26.exe  started"));
    EXPECT_TRUE(written[1].endsWith(" download: asked 2 servers"));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(log()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // Without XDG_STATE_HOME (or with a relative one, which XDG says to ignore) the log lives
    // under ~/.local/state.
    qputenv("XDG_STATE_HOME", "relative/state");
    EXPECT_TRUE(SupportLogPath().endsWith("/.local/state/kuvero/kuvero-start.log"));
    EXPECT_TRUE(SupportLogPath().startsWith("/"));
}

TEST_F(SupportLogTest, RotatesIntoOneOlderFileBelowTheLimit) {
    SetSupportLogLimit(400);
    for (int i = 0; i < 40; ++i)
        SupportLog("event", QString("number %1").arg(i, 2, 10, QChar('0')));
    EXPECT_LT(QFile(log()).size(), 400);
    EXPECT_LT(QFile(log() + ".1").size(), 400);
    EXPECT_FALSE(QFile::exists(log() + ".2"));
    const QStringList current = lines(log());
    const QStringList older = lines(log() + ".1");
    ASSERT_FALSE(current.isEmpty());
    ASSERT_FALSE(older.isEmpty());
    EXPECT_TRUE(current.last().endsWith("number 39"));
    // The older file ends where the current one begins.
    const int lastOlder = older.last().right(2).toInt();
    EXPECT_TRUE(
        current.first().endsWith(QString("number %1").arg(lastOlder + 1, 2, 10, QChar('0'))));
}

TEST_F(SupportLogTest, AFailureToWriteDisturbsNothing) {
    // The state folder is a file: nothing can be made below it.
    writeFile("blocked", "x");
    qputenv("XDG_STATE_HOME", QFile::encodeName(path("blocked")));
    SupportLog("event", "lost");
    EXPECT_EQ(ShowMessage("Die Datenbank fehlt.", 16, "Fehler"), 1);
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(SupportLogTest, EveryMessageShownIsNotedWithItsAnswer) {
    ui.answers = {7};
    EXPECT_EQ(ShowMessage("Definitive Formulare holen?", 1060, "Update Manager"), 7);
    ShowPlainBox("Database not found", "Error", PlainBoxIcon::Error);
    const QStringList written = lines(log());
    ASSERT_EQ(written.size(), 2);
    EXPECT_TRUE(written[0].endsWith(
        " message: Update Manager | Definitive Formulare holen? | style 1060, answer 7"));
    EXPECT_TRUE(written[1].endsWith(" message: Error | Database not found"));
    EXPECT_EQ(ui.plainBoxes.size(), 1u);
}

}  // namespace
}  // namespace kv::test
