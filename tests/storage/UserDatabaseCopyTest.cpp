/*
 * Tests copying the program's common databases and catalogue into a per-user folder, with both
 * folders passed Windows-style and ending in a backslash, as CopyDatabasesToUserFolder receives
 * them. SetUp puts four files in the common folder, each holding "common " plus its own name, so
 * every check can tell from a target's content which source it came from. Cases call
 * CopyDatabasesToUserFolder and CopyFileIfNeeded directly. They read results through content(),
 * through QFileInfo and through the test UI's busy counter.
 */
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/TestSupport.h"
#include "storage/UserDatabaseCopy.h"

namespace kv {
namespace {

class UserDatabaseCopyTest : public test::KvTest {
  protected:
    void SetUp() override {
        KvTest::SetUp();
        // The folders are handed over as backslash text, while writeFile and content address the
        // same files with forward slashes relative to the test folder.
        common = path("ProgramData") + "\\Corvana\\Kuvero\\";
        personal = path("Documents") + "\\Corvana\\Kuvero\\";
        // BKTO.tax is put there too, yet no case below expects it in the user folder.
        for (const char* name : {"Kuvero.mdb", "KuveroJur.mdb", "SprachWahl.xml", "BKTO.tax"}) {
            writeFile(QString("ProgramData/Corvana/Kuvero/") + name, QByteArray("common ") + name);
        }
    }
    // An unreadable or absent file yields "<missing>", which never equals an expected content, so
    // a missing copy fails the comparison instead of matching an empty file.
    QByteArray content(const QString& relative) const {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void setAge(const QString& relative, qint64 secondsAgo) const {
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(QDateTime::fromSecsSinceEpoch(1700000000 - secondsAgo),
                         QFileDevice::FileModificationTime);
    }
    QString common;
    QString personal;
};

TEST_F(UserDatabaseCopyTest, FirstStartCreatesTheFolderAndCopiesTheModesDatabaseAndCatalogue) {
    // Mode "N" brings only Kuvero.mdb and the catalogue; the busy counter shows the UI was told of
    // the work.
    CopyDatabasesToUserFolder(common, personal, "N");
    EXPECT_EQ(content("Documents/Corvana/Kuvero/Kuvero.mdb"), "common Kuvero.mdb");
    EXPECT_EQ(content("Documents/Corvana/Kuvero/SprachWahl.xml"), "common SprachWahl.xml");
    EXPECT_FALSE(QFileInfo::exists(path("Documents/Corvana/Kuvero/KuveroJur.mdb")));
    EXPECT_FALSE(QFileInfo::exists(path("Documents/Corvana/Kuvero/BKTO.tax")));
    EXPECT_GT(ui.busyCalls, 0);

    // Mode "J" into a second folder brings KuveroJur.mdb and not Kuvero.mdb.
    CopyDatabasesToUserFolder(common, path("Other") + "\\", "J");
    EXPECT_EQ(content("Other/KuveroJur.mdb"), "common KuveroJur.mdb");
    EXPECT_FALSE(QFileInfo::exists(path("Other/Kuvero.mdb")));
}

TEST_F(UserDatabaseCopyTest, NeverReplacesTheUsersDatabaseButRefreshesANewerCatalogue) {
    writeFile("Documents/Corvana/Kuvero/Kuvero.mdb", "mine");
    writeFile("Documents/Corvana/Kuvero/SprachWahl.xml", "old catalogue");
    setAge("Documents/Corvana/Kuvero/Kuvero.mdb", 1000);
    setAge("Documents/Corvana/Kuvero/SprachWahl.xml", 1000);
    setAge("ProgramData/Corvana/Kuvero/Kuvero.mdb", 0);
    // Same modification time: the catalogue stays.
    setAge("ProgramData/Corvana/Kuvero/SprachWahl.xml", 1000);
    CopyDatabasesToUserFolder(common, personal, "N");
    EXPECT_EQ(content("Documents/Corvana/Kuvero/Kuvero.mdb"), "mine");
    EXPECT_EQ(content("Documents/Corvana/Kuvero/SprachWahl.xml"), "old catalogue");
    // A newer common catalogue replaces the user's, and the copy keeps the common file's age.
    setAge("ProgramData/Corvana/Kuvero/SprachWahl.xml", 10);
    CopyDatabasesToUserFolder(common, personal, "N");
    EXPECT_EQ(content("Documents/Corvana/Kuvero/Kuvero.mdb"), "mine");
    EXPECT_EQ(content("Documents/Corvana/Kuvero/SprachWahl.xml"), "common SprachWahl.xml");
    EXPECT_EQ(QFileInfo(path("Documents/Corvana/Kuvero/SprachWahl.xml")).lastModified(),
              QDateTime::fromSecsSinceEpoch(1700000000 - 10));
}

TEST_F(UserDatabaseCopyTest, EqualFoldersAndMissingSourcesDoNothing) {
    // Source and target are the same folder, so nothing is done and the busy counter stays at 0.
    CopyDatabasesToUserFolder(common, common, "N");
    EXPECT_EQ(ui.busyCalls, 0);
    // A missing source file is skipped while the others are still copied.
    QFile::remove(path("ProgramData/Corvana/Kuvero/SprachWahl.xml"));
    CopyDatabasesToUserFolder(common, personal, "N");
    EXPECT_EQ(content("Documents/Corvana/Kuvero/Kuvero.mdb"), "common Kuvero.mdb");
    EXPECT_FALSE(QFileInfo::exists(path("Documents/Corvana/Kuvero/SprachWahl.xml")));
}

TEST_F(UserDatabaseCopyTest, FoldersThatCannotBeMadeAreSkippedQuietly) {
    // A network share: the server part is never created, the share fails, nothing is copied.
    const QString server = "kv-no-such-server-" + QFileInfo(dir.path()).fileName();
    CopyDatabasesToUserFolder(common, "\\\\" + server + "\\share\\Corvana\\Kuvero\\", "N");
    // No folder named after the server may appear at the file system root.
    EXPECT_FALSE(QFileInfo::exists("/" + server));
    // A folder below a plain file.
    writeFile("blocked", "x");
    // The path runs through the plain file "blocked", so no folder can be made, and the file keeps
    // its content.
    CopyDatabasesToUserFolder(common, path("blocked") + "\\Corvana\\Kuvero\\", "N");
    EXPECT_EQ(content("blocked"), "x");
    // A network path whose share lies in reach: the folders below the server part are created.
    const QString share = path("share");
    // The absolute test path, e.g. "/tmp/x/share", becomes "\tmp\x\share"; the extra leading
    // backslash turns it into "\\tmp\x\share\...", whose server part "tmp" is an existing folder,
    // so the levels below it are made.
    CopyDatabasesToUserFolder(
        common, "\\" + QString(share).replace('/', '\\') + "\\Corvana\\Kuvero\\", "N");
    EXPECT_EQ(content("share/Corvana/Kuvero/Kuvero.mdb"), "common Kuvero.mdb");
}

TEST_F(UserDatabaseCopyTest, CopyFileIfNeededFollowsItsFlags) {
    writeFile("src/a.txt", "new");
    writeFile("src/other.txt", "renamed");
    writeFile("dst/a.txt", "old");
    setAge("src/a.txt", 1000);
    setAge("dst/a.txt", 0);
    const QString source = path("src") + "\\";
    const QString target = path("dst") + "\\";
    // With the first flag set and no force, an older source leaves the newer target as it was.
    CopyFileIfNeeded(source, target, "a.txt", true, false);  // the target is newer
    EXPECT_EQ(content("dst/a.txt"), "old");
    CopyFileIfNeeded(source, target, "a.txt", false, true);  // forced
    EXPECT_EQ(content("dst/a.txt"), "new");
    // The last argument names the source file, which is copied under the target name b.txt.
    CopyFileIfNeeded(source, target, "b.txt", false, false, "other.txt");
    EXPECT_EQ(content("dst/b.txt"), "renamed");
    // A missing source creates nothing, even when forced.
    CopyFileIfNeeded(source, target, "missing.txt", false, true);
    EXPECT_FALSE(QFileInfo::exists(path("dst/missing.txt")));
}

}  // namespace
}  // namespace kv
