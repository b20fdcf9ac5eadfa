#include <QDir>

#include "common/TestSupport.h"
#include "platform/FileSystem.h"

namespace kv::fsys {
namespace {

class FileSystemTest : public test::KvTest {};

TEST_F(FileSystemTest, ResolvesBackslashesAndLetterCase) {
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

TEST_F(FileSystemTest, ExactNameWinsOverOtherCase) {
    writeFile("a/Name.txt", "1");
    writeFile("a/name.txt", "2");
    EXPECT_EQ(NativePath(path("a/name.txt")), path("a/name.txt"));
    EXPECT_EQ(NativePath(path("a/Name.txt")), path("a/Name.txt"));
}

TEST_F(FileSystemTest, HiddenEntriesCountAsMissing) {
    writeFile("a/.hidden", "1");
    EXPECT_FALSE(Exists(path("a/.hidden")));
    EXPECT_EQ(ListFolder(path("a")), QStringList());
}

TEST_F(FileSystemTest, WildcardsMatchWithoutRegardToCase) {
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    const Case cases[] = {{"data.XML", "*.xml", true}, {"ZH", "??", true},   {"ZHX", "??", false},
                          {"a.b.c", "*.c", true},      {"abc", "a*c*", true}, {"", "*", true},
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

TEST_F(FileSystemTest, CopyReplacesOnlyWhenAsked) {
    const QString a = writeFile("a.txt", "new");
    const QString b = writeFile("b.txt", "old");
    EXPECT_FALSE(CopyFile(a, b, false));
    EXPECT_TRUE(CopyFile(a, b, true));
    QFile file(b);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("new"));
    EXPECT_FALSE(CopyFile(path("missing"), b, true));
}

}  // namespace
}  // namespace kv::fsys
