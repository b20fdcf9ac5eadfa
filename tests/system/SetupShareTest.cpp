// The office's share of setups as files on a folder: what is taken from it, what is placed into it,
// and the lock of a workstation that downloads for it. The road through it, with the server and
// many workstations, is tested with the program itself (tests/admin/InstallCommandTest.cpp).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>
#include <thread>

#include "common/TestSupport.h"
#include "system/SetupShare.h"

namespace kv {
namespace {

class SetupShareTest : public test::KvTest {
  protected:
    void SetUp() override {
        KvTest::SetUp();
        QDir().mkpath(path("share"));
        QDir().mkpath(path("cache"));
        setup = writeFile("downloaded/setup.exe", "MZ" + QByteArray(5000, 's'));
        now.known = true;
        now.size = 5002;
        now.validator = "\"1388-5f\"";
    }
    void TearDown() override {
        SetShareLockLimits({});
        KvTest::TearDown();
    }
    QStringList shareFiles() const {
        return QDir(path("share")).entryList(QDir::Files | QDir::Hidden);
    }
    static QByteArray contents(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    SetupShare share{path("share"), QStringLiteral("setup.exe")};
    QString setup;
    RemoteFile now;
};

// What is placed is taken out whole, only for the size and validator the server gives now, and
// only while its bytes are the recorded ones.
TEST_F(SetupShareTest, ASetupIsTakenOnlyAsItWasPlaced) {
    QString detail;
    ASSERT_TRUE(share.place(setup, now, &detail)) << detail.toStdString();
    EXPECT_EQ(shareFiles(), (QStringList{"setup.exe", "setup.exe.info"}));  // no temporary left
    const QString target = path("cache/setup.exe");

    EXPECT_EQ(share.copyOut(now, target).lookup, ShareLookup::Hit);
    EXPECT_EQ(contents(target), contents(setup));
    QFile::remove(target);

    RemoteFile changed = now;
    changed.validator = "\"1388-60\"";
    EXPECT_EQ(share.copyOut(changed, target).lookup, ShareLookup::Missing);
    EXPECT_FALSE(QFile::exists(target));

    // The same size, one byte changed: refused, and nothing of it stays in the private cache.
    QByteArray bytes = contents(share.path());
    bytes[100] = 't';
    writeFile("share/setup.exe", bytes);
    const ShareFound refused = share.copyOut(now, target);
    EXPECT_EQ(refused.lookup, ShareLookup::Refused);
    EXPECT_EQ(refused.detail, "its digest is not the recorded one");
    EXPECT_EQ(QDir(path("cache")).entryList(QDir::Files), QStringList());
}

// A lock left by a workstation that died is taken over once it has not changed for the stale
// time; one that is kept fresh is not. The holder removes its own lock only.
TEST_F(SetupShareTest, AStaleLockIsTakenOverAndAFreshOneWaitedFor) {
    SetShareLockLimits({1, 4, 50});
    writeFile("share/setup.exe.lock", "otherhost-4242 2026-01-01T00:00:00Z\n");
    bool told = false;
    ShareTurn turn = AwaitShareTurn(share, now, path("cache/setup.exe"), [&] { told = true; });
    EXPECT_TRUE(told);
    ASSERT_NE(turn.lock, nullptr);
    EXPECT_TRUE(contents(path("share/setup.exe.lock"))
                    .startsWith(QSysInfo::machineHostName().toUtf8() + '-'));

    // Held and kept fresh beyond the stale time, the lock makes another wait until the setup is
    // in the share.
    ShareTurn other;
    std::jthread waiter([&] { other = AwaitShareTurn(share, now, path("cache/other.exe"), {}); });
    QThread::msleep(6000);
    QString detail;
    ASSERT_TRUE(share.place(setup, now, &detail)) << detail.toStdString();
    waiter.join();
    EXPECT_EQ(other.found.lookup, ShareLookup::Hit);
    EXPECT_EQ(other.lock, nullptr);

    turn.lock.reset();
    EXPECT_FALSE(QFile::exists(path("share/setup.exe.lock")));
}

}  // namespace
}  // namespace kv
