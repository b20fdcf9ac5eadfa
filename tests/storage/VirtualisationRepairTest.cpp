/*
 * Tests the repair of databases whose files were redirected into the user's VirtualStore. SetUp
 * builds a fake system drive inside the test folder, sets the environment variables naming its
 * places and prepares the registry keys. It also installs an attribute provider that marks as
 * virtual exactly the files listed in virtualFiles. installDatabase writes a database with a
 * backup folder, an optional private copy below VirtualStore, and its DB_Pfad_ registration. The
 * cases then call RepairVirtualisedDatabases and read the outcome from the Admin registry values,
 * the copied files, the message boxes and whether ProgramExit is thrown. CopyFolderTree and
 * CreateFolderPath are also tested directly.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/AppState.h"
#include "common/TestSupport.h"
#include "platform/FileSystem.h"
#include "platform/ProgramExit.h"
#include "settings/ModRegistry.h"
#include "storage/VirtualisationRepair.h"

namespace kv {
namespace {

// A Windows-like system drive inside the test folder: the environment names its places with "\"
// as Windows does, and the file system reports the virtual-file attribute for the files that the
// test declares redirected.
class VirtualisationRepairTest : public test::KvTest {
  protected:
    void SetUp() override {
        KvTest::SetUp();
        drive = win(path("sysdrive"));
        setVariable("SystemDrive", drive);
        setVariable("ProgramFiles", drive + "\\Program Files");
        setVariable("ProgramData", drive + "\\ProgramData");
        setVariable("USERPROFILE", drive + "\\Users\\anna");
        setVariable("PUBLIC", drive + "\\Users\\Public");
        setVariable("LOCALAPPDATA", drive + "\\Users\\anna\\AppData\\Local");
        QDir().mkpath(path("sysdrive/ProgramData"));
        InitRegistryKeys();
        App().CurrentMode = "N";
        // The provider gets every native path with its attributes. Only an exact match in
        // virtualFiles gains kAttributeVirtual, so a file counts as redirected only when the case
        // lists it.
        fsys::SetAttributeProvider([this](const QString& native, quint32 attributes) {
            for (const QString& file : virtualFiles) {
                if (native == file) return attributes | fsys::kAttributeVirtual;
            }
            return attributes;
        });
    }
    // The environment is shared by the whole process, so the fake drive's variables are removed
    // before the next test.
    void TearDown() override {
        for (const char* name : {"SystemDrive", "ProgramFiles", "ProgramData", "USERPROFILE",
                                 "PUBLIC", "LOCALAPPDATA"})
            qunsetenv(name);
        KvTest::TearDown();
    }
    // Turns the test folder's "/" paths into the "\" form the repair code works with.
    static QString win(QString path) { return path.replace('/', '\\'); }
    static void setVariable(const char* name, const QString& value) {
        qputenv(name, value.toUtf8());
    }
    // A database installed at relative (below the test folder), with a private copy in the
    // user's VirtualStore when virtualised; registers its folder as DB_Pfad_(mode).
    QString installDatabase(const QString& mode, const QString& relative, bool virtualised) {
        const QString file = mode == "N" ? "Kuvero.mdb" : "KuveroJur.mdb";
        writeFile(relative + "/" + file, "seen by the user");
        writeFile(relative + "/BACKUP/old.mdb", "backup");
        if (virtualised) {
            // The same path below the user's VirtualStore in place of below the drive.
            const QString store =
                "sysdrive/Users/anna/AppData/Local/VirtualStore/" + relative.section('/', 1);
            writeFile(store + "/" + file, "private copy");
            // Listed in path() form, which the provider compares exactly against the native path
            // it is given.
            virtualFiles << path(relative + "/" + file);
        }
        const QString folder = win(path(relative)) + "\\";
        // Registered with a trailing backslash; a later call for the same mode overwrites the
        // value.
        RegWriteValue(RegRoot::LocalMachine, App().ProductKey, "DB_Pfad_" + mode, folder);
        return folder;
    }
    QString admin(const char* name) const {
        return RegReadText(RegRoot::CurrentUser, App().ProductKey + "\\Admin", name, "<none>");
    }
    QString drive;
    QStringList virtualFiles;
};

// The message is shown in the language of the system's locale (its name is only read, so the
// locale need not be installed).
struct SystemLocale {
    const char* locale;
    int language;
    const char* code;
    const char16_t* message;
};

class VirtualisationRepairMessage : public VirtualisationRepairTest,
                                    public ::testing::WithParamInterface<SystemLocale> {};

TEST_P(VirtualisationRepairMessage, CopiesAVirtualisedFolderAndHandsOverToTheAdministrationTool) {
    // The locale is set for this case only and chooses the message's language.
    const test::ScopedVariable locale("LC_ALL", GetParam().locale);
    RegWriteValue(RegRoot::LocalMachine, App().ProductKey, "Pfad_N",
                  drive + "\\Program Files\\Kuvero\\");
    const QString installed = installDatabase("N", "sysdrive/Program Files/Kuvero/DB", true);
    // After copying and writing the hand-over values, the repair ends the program.
    EXPECT_THROW(RepairVirtualisedDatabases(), ProgramExit);

    // "...\Program Files\Kuvero\DB\" maps to "...\ProgramData\Kuvero\DB\", and it is written in
    // lower case.
    const QString expected = (drive + "\\ProgramData\\Kuvero\\DB\\").toLower();
    EXPECT_EQ(admin("NEW_DB_PFAD_N"), expected);
    EXPECT_EQ(admin("NEW_DB_PFAD_J"), "<none>");
    EXPECT_EQ(admin("SETDBPATHRIGHTS"), "1");
    EXPECT_EQ(admin("STARTADMINAPP"), "1");
    // The first copy sets the counter to 1.
    EXPECT_EQ(admin("VSKopieCounter"), "1");
    EXPECT_TRUE(fsys::FileExists(expected + "Kuvero.mdb"));
    // The actual folder is named BACKUP, so fsys::FileExists must find it by the lower-case name.
    EXPECT_TRUE(fsys::FileExists(expected + "backup\\old.mdb"));
    // The new folders below the existing ProgramData folder are made in lower case; the copied
    // tree keeps its names.
    EXPECT_TRUE(QFileInfo(path("sysdrive/ProgramData/kuvero/db/BACKUP/old.mdb")).isFile());

    ASSERT_EQ(ui.plainBoxes.size(), 1u);
    EXPECT_EQ(ui.plainBoxes[0].style, 1);  // information
    EXPECT_EQ(ui.plainBoxes[0].title, "Kuvero");
    EXPECT_EQ(ui.plainBoxes[0].text, QString::fromUtf16(GetParam().message));
    EXPECT_EQ(App().InstallFolder, drive + "\\Program Files\\Kuvero\\");
    EXPECT_EQ(App().CurrentLanguage, GetParam().language);
    EXPECT_EQ(App().CurrentLanguageCode, GetParam().code);
    (void)installed;
}

// Test names end in the language code. The "C" locale gives German, language 1.
INSTANTIATE_TEST_SUITE_P(
    Locales, VirtualisationRepairMessage,
    ::testing::Values(
        SystemLocale{
            "C.UTF-8", 1, "de",
            u"Kuvero hat festgestellt, dass die Datenbanken vom Betriebsystem virtualisiert "
            u"wurden, \rda die Datenbanken an einem Ort ohne ausreichende Berechtigungen "
            u"installiert wurden.\rDas Problem wurde nun automatisch behoben.\r\rUm den Vorgang "
            u"abzuschliessen, benötigt Kuvero eine Administrationsberechtigungen."},
        SystemLocale{"fr_CH.UTF-8", 2, "fr",
                     u"Kuvero a constaté que les bases de données ont été virtualisées par le "
                     u"système \rd 'exploitation car le chemin de base de données se réfère au "
                     u"répertoire où il n\u2019y a\rpas de privilèges suffisants. Le problème a "
                     u"été résolu automatiquement.\r\rPour compléter le processus, Kuvero requiert "
                     u"une autorisation de l'administration."},
        SystemLocale{"it_CH.UTF-8", 3, "it",
                     u"Kuvero ha trovato che i database sono stati virtualizzati dal sistema "
                     u"operativo, perché il \rpercorso del database si riferisce alla directory in "
                     u"cui non ci sono privilegi sufficienti.\rIl problema ora è risolto "
                     u"automaticamente.\r\rPer completare il processo,  Kuvero richiede "
                     u"l'autorizzazione amministrativa."}),
    [](const auto& info) { return std::string(info.param.code); });

// Both modes point at one folder; the counter reaches only 1, and both modes get the same new
// path.
TEST_F(VirtualisationRepairTest, SharedFolderIsCopiedOnceForBothModes) {
    installDatabase("N", "sysdrive/Program Files/Kuvero/DB", true);
    installDatabase("J", "sysdrive/Program Files/Kuvero/DB", true);
    EXPECT_THROW(RepairVirtualisedDatabases(), ProgramExit);
    const QString expected = (drive + "\\ProgramData\\Kuvero\\DB\\").toLower();
    EXPECT_EQ(admin("VSKopieCounter"), "1");
    EXPECT_EQ(admin("NEW_DB_PFAD_N"), expected);
    EXPECT_EQ(admin("NEW_DB_PFAD_J"), expected);
}

// Already in ProgramData, below the user profile, on another drive, without the attribute, or with
// the attribute but no private copy: none of these may start a repair.
TEST_F(VirtualisationRepairTest, FoldersInNoRedirectedPlaceOrWithoutTheAttributeAreLeftAlone) {
    const struct {
        const char* folder;
        bool virtualised;
    } cases[] = {
        {"sysdrive/ProgramData/Kuvero/DB", true},
        {"sysdrive/Users/anna/Kuvero/DB", true},
        {"otherdrive/Kuvero/DB", true},
        {"sysdrive/Program Files/Kuvero/DB", false},  // a private copy, but not what the user sees
        {"sysdrive/Kuvero/NoCopy", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        // The loop re-registers DB_Pfad_N each round while virtualFiles keeps growing, so each
        // round checks the newly registered folder.
        installDatabase("N", c.folder, c.virtualised);
        if (QString(c.folder).endsWith("NoCopy")) {
            // Below the drive root with the attribute, but without a private copy.
            virtualFiles << path(QString(c.folder) + "/Kuvero.mdb");
        }
        RepairVirtualisedDatabases();
        EXPECT_FALSE(KeyExists(RegRoot::CurrentUser, App().ProductKey + "\\Admin"));
        EXPECT_TRUE(ui.plainBoxes.empty());
    }
}

TEST_F(VirtualisationRepairTest, DoesNothingWithoutLocalAppData) {
    installDatabase("N", "sysdrive/Program Files/Kuvero/DB", true);
    // Without LOCALAPPDATA there is no VirtualStore to look in. The user registry file is never
    // even written.
    qunsetenv("LOCALAPPDATA");
    RepairVirtualisedDatabases();
    EXPECT_FALSE(QFileInfo::exists(path("registry/user.reg")));
}

TEST_F(VirtualisationRepairTest, TheCounterStopsCopyingAtTheLimit) {
    installDatabase("N", "sysdrive/Program Files/Kuvero/DB", true);
    // With the counter at 10, the call raises it to 11 and then copies nothing, sets no hand-over
    // values and makes no folder.
    RegWriteValue(RegRoot::CurrentUser, App().ProductKey + "\\Admin", "VSKopieCounter", "10");
    RepairVirtualisedDatabases();
    EXPECT_EQ(admin("VSKopieCounter"), "11");
    EXPECT_EQ(admin("NEW_DB_PFAD_N"), "<none>");
    EXPECT_EQ(admin("STARTADMINAPP"), "<none>");
    EXPECT_EQ(admin("SETDBPATHRIGHTS"), "<none>");
    EXPECT_FALSE(QFileInfo::exists(path("sysdrive/ProgramData/kuvero")));
}

TEST_F(VirtualisationRepairTest, OnlyTheJuristicDatabaseVirtualisedIsCopiedUntilTheLimit) {
    installDatabase("N", "sysdrive/ProgramData/Kuvero/DB", false);
    installDatabase("J", "sysdrive/Program Files/Kuvero/DBJ", true);
    // The "J" copy and STARTADMINAPP are recorded, yet no box is shown.
    RepairVirtualisedDatabases();  // returns: the "N" value never asks for the tool
    EXPECT_EQ(admin("VSKopieCounter"), "11");
    EXPECT_EQ(admin("NEW_DB_PFAD_J"), (drive + "\\ProgramData\\Kuvero\\DBJ\\").toLower());
    EXPECT_EQ(admin("STARTADMINAPP"), "1");
    EXPECT_TRUE(ui.plainBoxes.empty());
}

TEST_F(VirtualisationRepairTest, AFinishedMoveIsNotStartedAgain) {
    const QString folder = installDatabase("N", "sysdrive/ProgramData/Kuvero/DB", false);
    // STARTADMINAPP together with a NEW_DB_PFAD_N equal to the lower-cased registered folder marks
    // the move as done, so no box is shown again.
    RegWriteValue(RegRoot::CurrentUser, App().ProductKey + "\\Admin", "STARTADMINAPP", "1");
    RegWriteValue(RegRoot::CurrentUser, App().ProductKey + "\\Admin", "NEW_DB_PFAD_N",
                  folder.toLower());
    RepairVirtualisedDatabases();
    EXPECT_TRUE(ui.plainBoxes.empty());
}

TEST_F(VirtualisationRepairTest, ARefusingUserRegistryCannotMakeTheRepairLoop) {
    installDatabase("N", "sysdrive/Program Files/Kuvero/DB", true);
    writeFile("registry/user.reg", "");
    // The user registry file becomes read-only, so the counter cannot be stored. The repair then
    // stops before any copy or message, so it cannot repeat on every start.
    QFile::setPermissions(path("registry/user.reg"), QFileDevice::ReadOwner);
    RepairVirtualisedDatabases();
    EXPECT_TRUE(ui.plainBoxes.empty());
}

TEST_F(VirtualisationRepairTest, CopyFolderTreeCopiesEverythingAndRefusesHugeFolders) {
    writeFile("src/a.txt", "a");
    writeFile("src/sub/b.txt", "b");
    writeFile("src/sub/deeper/c.txt", "c");
    writeFile("src/.hidden", "h");
    writeFile("dst/a.txt", "old");
    // Subfolders are copied, the dot-named file is left out, and an existing target file is
    // replaced.
    EXPECT_TRUE(CopyFolderTree(win(path("src")) + "\\", win(path("dst")) + "\\", false));
    EXPECT_TRUE(fsys::FileExists(path("dst/sub/deeper/c.txt")));
    EXPECT_FALSE(QFileInfo::exists(path("dst/.hidden")));
    QFile replaced(path("dst/a.txt"));
    ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
    EXPECT_EQ(replaced.readAll(), "a");

    // Missing parents: made only when asked.
    EXPECT_FALSE(CopyFolderTree(win(path("src")) + "\\", win(path("new/deep/dst")) + "\\", false));
    // The third argument makes missing parent folders; without it the copy fails.
    EXPECT_TRUE(CopyFolderTree(win(path("src")) + "\\", win(path("new/deep/dst")) + "\\", true));
    EXPECT_TRUE(fsys::FileExists(path("new/deep/dst/sub/b.txt")));

    // 1001 subfolders, numbered 0 to 1000, make the folder too big to copy.
    for (int i = 0; i <= 1000; ++i) QDir().mkpath(path(QString("huge/d%1").arg(i)));
    EXPECT_FALSE(CopyFolderTree(win(path("huge")) + "\\", win(path("hugecopy")) + "\\", false));
}

TEST_F(VirtualisationRepairTest, CreateFolderPathMakesEveryLevelAndIgnoresErrors) {
    // Every missing level of the path is made.
    CreateFolderPath(win(path("one/two/three")) + "\\");
    EXPECT_TRUE(QFileInfo(path("one/two/three")).isDir());
    writeFile("file", "x");
    // A plain file in the way makes the call fail quietly and leaves the file as it was.
    CreateFolderPath(win(path("file/below")) + "\\");  // no crash, nothing made
    EXPECT_TRUE(QFileInfo(path("file")).isFile());
}

}  // namespace
}  // namespace kv
