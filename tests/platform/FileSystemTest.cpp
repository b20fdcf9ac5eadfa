#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <optional>
#include <thread>

#include "common/TestSupport.h"
#include "platform/FileSystem.h"

namespace kv::fsys {
namespace {

// The lookups give the same answers one by one and inside a FileTestScope, where names are
// looked up in the folders' listings instead of being stat'ed each.
class FileSystemTest : public test::KvTest, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        KvTest::SetUp();
        if (GetParam()) scope.emplace();
    }
    void TearDown() override {
        scope.reset();
        KvTest::TearDown();
    }
    std::optional<FileTestScope> scope;
};
INSTANTIATE_TEST_SUITE_P(OneByOneAndInAScope, FileSystemTest, ::testing::Bool());

class FileSystemCacheTest : public test::KvTest {};

TEST_P(FileSystemTest, ResolvesBackslashesAndLetterCase) {
    writeFile("Inst/PGMS/TAXNZH11.exe", "x");
    writeFile("Inst/Kuvero.mdb", "x");
    const QString base = path("Inst").replace(QLatin1Char('/'), QLatin1Char('\\'));
    EXPECT_EQ(NativePath(base + "\\pgms\\taxnzh11.EXE"), path("Inst/PGMS/TAXNZH11.exe"));
    EXPECT_TRUE(FileExists(path("Inst") + "\\\\kuvero.mdb"));
    EXPECT_TRUE(FolderExists(path("inst/Pgms") + "\\"));
    EXPECT_FALSE(FileExists(path("Inst/PGMS")));
    // A name that matches nothing is kept as written below the resolved part.
    EXPECT_EQ(NativePath(path("inst") + "\\pgms\\New\\File.txt"), path("Inst/PGMS/New/File.txt"));
}

TEST_P(FileSystemTest, ExactNameWinsOverOtherCase) {
    writeFile("a/Name.txt", "1");
    writeFile("a/name.txt", "2");
    EXPECT_EQ(NativePath(path("a/name.txt")), path("a/name.txt"));
    EXPECT_EQ(NativePath(path("a/Name.txt")), path("a/Name.txt"));
}

TEST_P(FileSystemTest, HiddenEntriesCountAsMissing) {
    writeFile("a/.hidden", "1");
    EXPECT_FALSE(Exists(path("a/.hidden")));
    EXPECT_EQ(ListFolder(path("a")), QStringList());
}

TEST_P(FileSystemTest, WildcardsMatchWithoutRegardToCase) {
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    const Case cases[] = {{"data.XML", "*.xml", true}, {"ZH", "??", true},     {"ZHX", "??", false},
                          {"a.b.c", "*.c", true},      {"abc", "a*c*", true},  {"", "*", true},
                          {"abc", "", false},          {"Zürich", "ZÜ*", true}};
    for (const Case& c : cases) {
        EXPECT_EQ(WildcardMatch(QString::fromUtf8(c.name), QString::fromUtf8(c.pattern)), c.match)
            << c.name << " " << c.pattern;
    }
    writeFile("m/ZH/a.xml", "");
    writeFile("m/BE/b.XML", "");
    writeFile("m/x.txt", "");
    EXPECT_EQ(ListFolder(path("m"), "??", ListFolders), QStringList({"BE", "ZH"}));
    EXPECT_EQ(ListFolder(path("m/be"), "*.xml", ListFiles), QStringList({"b.XML"}));
}

TEST_P(FileSystemTest, CopyReplacesOnlyWhenAsked) {
    const QString a = writeFile("a.txt", "new");
    const QString b = writeFile("b.txt", "old");
    EXPECT_FALSE(CopyFile(a, b, false));
    EXPECT_TRUE(CopyFile(a, b, true));
    QFile file(b);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("new"));
    EXPECT_FALSE(CopyFile(path("missing"), b, true));
}

TEST_P(FileSystemTest, ExistenceThroughLinksDotsAndOtherCase) {
    writeFile("Inst/PGMS/TAXNZH26.exe", "x");
    ASSERT_TRUE(QFile::link(path("Inst/PGMS/TAXNZH26.exe"), path("Inst/PGMS/link.exe")));
    ASSERT_TRUE(QFile::link(path("Inst/PGMS/gone.exe"), path("Inst/PGMS/dangling.exe")));
    struct Case {
        const char* path;
        bool file;
        bool folder;
    };
    const Case cases[] = {{"inst\\pgms\\taxnzh26.EXE", true, false},
                          {"Inst\\PGMS\\TAXNBE26.exe", false, false},
                          {"Inst\\pgms\\..\\PGMS\\TAXNZH26.exe", true, false},
                          {"inst\\.\\Pgms\\", false, true},
                          {"Inst\\PGMS\\LINK.exe", true, false},
                          {"Inst\\PGMS\\dangling.exe", false, false},
                          {"Inst\\Missing\\TAXNZH26.exe", false, false}};
    for (const Case& c : cases) {
        const QString full = path("") + "\\" + QString::fromUtf8(c.path);
        EXPECT_EQ(FileExists(full), c.file) << c.path;
        EXPECT_EQ(FolderExists(full), c.folder) << c.path;
        EXPECT_EQ(StatFile(full).isFile, c.file) << c.path;
    }
    // A dangling link is an entry of its folder all the same (a name that can be replaced).
    EXPECT_EQ(NativePath(path("inst/pgms/DANGLING.exe")), path("Inst/PGMS/dangling.exe"));
}

TEST_P(FileSystemTest, StatFileGivesSizeAndAgeOfFilesOnly) {
    const QString file = writeFile("Bmps/AGNC.gif", "12345");
    const FileStatus status = StatFile(path("bmps") + "\\agnc.GIF");
    EXPECT_TRUE(status.isFile);
    EXPECT_EQ(status.nativePath, file);
    EXPECT_EQ(status.size, 5);
    EXPECT_EQ(status.modifiedUtc, QFileInfo(file).lastModified());
    writeFile("Bmps/.hidden.gif", "1");
    EXPECT_FALSE(StatFile(path("Bmps/.hidden.gif")).isFile);
    EXPECT_FALSE(StatFile(path("Bmps")).isFile);
    EXPECT_FALSE(StatFile(path("Bmps/missing.gif")).isFile);
}

// Letter-case lookups keep a folder's listing while the folder is unchanged; an entry added
// later must still be found, also once the listing is old enough to be kept.
TEST_F(FileSystemCacheTest, LookupInOtherCaseSeesEntriesAddedLater) {
    writeFile("PGMS/TAXNZH26.exe", "x");
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    EXPECT_TRUE(FileExists(path("pgms/taxnzh26.exe")));
    EXPECT_FALSE(FileExists(path("pgms/taxnbe26.exe")));
    writeFile("PGMS/TAXNBE26.exe", "x");
    EXPECT_TRUE(FileExists(path("pgms/taxnbe26.exe")));
    ASSERT_TRUE(QFile::remove(path("PGMS/TAXNZH26.exe")));
    EXPECT_FALSE(FileExists(path("pgms/taxnzh26.exe")));
}

// A scope looks at each folder once; the next scope sees what changed in between, even when the
// folder's time was set back, and a change made through this layer is seen at once.
TEST_F(FileSystemCacheTest, ScopesSeeChangesOfTheFolderBetweenThem) {
    writeFile("PGMS/TAXNZH26.exe", "x");
    setTimeBack("PGMS");
    const quint64 before = FileTestGeneration();
    {
        FileTestScope scope;
        FileTestScope nested;
        EXPECT_TRUE(FileExists(path("pgms\\TAXNZH26.exe")));
        EXPECT_FALSE(FileExists(path("PGMS\\TAXNBE26.exe")));
    }
    EXPECT_EQ(before + 1, FileTestGeneration());
    writeFile("PGMS/TAXNBE26.exe", "x");
    setTimeBack("PGMS");  // same time as before: only the change time tells
    FileTestScope scope;
    EXPECT_TRUE(FileExists(path("PGMS\\taxnbe26.exe")));
    EXPECT_TRUE(DeleteFile(path("PGMS\\TAXNZH26.exe")));
    EXPECT_FALSE(FileExists(path("PGMS\\TAXNZH26.exe")));
    EXPECT_EQ(before + 2, FileTestGeneration());
}

}  // namespace
}  // namespace kv::fsys
