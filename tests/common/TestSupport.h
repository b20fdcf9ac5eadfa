#pragma once
// Shared fixture: every test runs in a fresh temporary folder with its own registry files, known
// folders and (empty) Wine prefix "wine-prefix" (set through the environment), the empty
// process-wide state, and a scripted user interface that records every message and answers from a
// queue.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>

#include "platform/UserInterface.h"

namespace kv::test {

struct ShownMessage {
    QString text;
    int style = 0;
    QString title;
};

class ScriptedUi final : public UserInterface {
  public:
    int presentMessage(const QString& text, int style, const QString& title) override;
    void presentPlainBox(const QString& text, const QString& title, PlainBoxIcon icon) override;
    void setBusy(bool busy) override { busy ? ++busyCalls : 0; }
    void processEvents() override {}

    std::deque<int> answers;  // next answers of presentMessage; empty queue answers 1 (OK)
    // Runs while a message is shown, before its answer (what else happens meanwhile).
    std::function<void(const ShownMessage&)> whileShown;
    std::vector<ShownMessage> messages;
    std::vector<ShownMessage> plainBoxes;  // style: 0 error, 1 information
    int busyCalls = 0;
};

// An environment variable set for the life of the object, then restored (or unset again).
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const QByteArray& value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* name_;
    QByteArray saved_;
    bool wasSet_;
};

// The environment every test program runs in, set first thing in its main so that a test program
// started directly runs as under ctest: the offscreen platform without a platform theme, the
// C.UTF-8 locale and Swiss time (TZ=Europe/Zurich).
void UseTestEnvironment();

// True under CI=true and in scripts/test (KUVERO_REQUIRE_ALL_TESTS=1): there a test that cannot
// run on the machine is a failure, since the machine is set up by scripts/deps.sh to run all.
bool EveryTestMustRun();

// Ends a test that cannot run here: skipped on a developer's machine, failed where every test
// must run.
#define KV_CANNOT_RUN(reason)                                   \
    do {                                                        \
        if (::kv::test::EveryTestMustRun()) FAIL() << (reason); \
        GTEST_SKIP() << (reason);                               \
    } while (false)

// The user and group id (nobody) that tests take where running as root would bypass a check.
constexpr unsigned kUnprivilegedUser = 65534;
// Gives up root for that user, in a child process after fork (all groups dropped); false when
// that failed.
bool BecomeUnprivilegedUser();

// Runs check in a child process under an unprivileged user id when running as root (where file
// permissions would not apply), else directly; returns check's result, or -1 when the child
// could not drop its privileges or cannot reach folder as that user (the test then cannot run:
// KV_CANNOT_RUN).
int RunUnprivileged(const QString& folder, const std::function<int()>& check);
// Opens a folder for the unprivileged user of RunUnprivileged (the test folder is private).
void OpenForEveryone(const QString& folder);

// Wine for the tests that run Windows programs: one prefix in the build folder, shared by every
// test of the run and made once (Wine's crash dialog and debugger off, so that a crash just
// ends the program with its exception code); WINEPREFIX and WINEDEBUG point there. Returns
// why Wine cannot be used, empty when it can; where every test must run, that is also a failure
// of the calling test.
QString PrepareWine();

// Runs Wine's registry tool ("wine reg ARGUMENT...") to its end, as a setup's script would;
// false when it fails.
bool RunWineReg(const QStringList& arguments);

// Ends the Wine server of the tests' prefix, which writes its registry into system.reg as it ends
// (it writes it only some seconds after a change otherwise); the next Wine program starts a new
// one. False when that fails.
bool SaveWineRegistry();

// The Windows stand-in program (tools/windows-standin), 64 or 32 bits.
QString WindowsStandIn(int bits);

// Copies the 64-bit stand-in to target and gives it an action ("crash", "exit 3", "stay 2",
// "wait": until the file target + ".release" exists), empty for none; returns target.
QString InstallStandIn(const QString& target, const QByteArray& action = {});

// Makes the stand-in record these registry values ("HKLM32 SOFTWARE\Corvana\Kuvero\Pfad_N";
// views HKCU, HKLM64, HKLM32) after its command line and folder, each as "<asked>=<value>".
void AskStandInForRegistryValues(const QString& program, const QStringList& values);

// The stand-in's record: its command line and working folder; empty until it has run.
QStringList StandInRecord(const QString& program);
// The same, waiting up to 60 seconds for a program that was started and not waited for.
QStringList AwaitStandInRecord(const QString& program);

// A sqlite3 shell on the database that has run the statements and keeps its transaction or lock
// open until Release(); Start() returns once the shell has answered.
class ShellHolder {
  public:
    ShellHolder(const QString& database, const QString& statements);
    ~ShellHolder();
    bool Started() const { return started_; }
    void Release();  // commits and ends the shell
    // Commits after the given time without waiting for it: a long write that ends by itself.
    void ReleaseAfter(double seconds);

  private:
    QProcess process_;
    bool started_ = false;
};

// A program that a test starts as a real child process: the test binary itself, started with
// the environment variable KV_CHILD_PROGRAM naming a registered program, runs it instead of the
// tests (from main, so every static object of the program exists) and ends with its result.
using ChildProgram = int (*)(int argc, char** argv);
bool RegisterChildProgram(const char* name, ChildProgram program);  // at static initialisation
ChildProgram ChildProgramToRun();  // null when KV_CHILD_PROGRAM names none

class KvTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Absolute path of name inside the test's temporary folder.
    QString path(const QString& name) const;
    // Writes a file (creating folders); returns its path.
    QString writeFile(const QString& name, const QByteArray& content) const;
    // Writes a settings file of the test ("machine.reg" or "user.reg") with its header and the
    // key sections given.
    void writeSettings(const QString& file, const QByteArray& sections) const;
    // Sets the modification time of a file or folder far back (always to the same time), so that
    // what the program keeps while an entry is unchanged can be tested: the change time still
    // moves with every change.
    void setTimeBack(const QString& name) const;
    // Puts the tests' text catalogue (tests/data/common/SprachWahl.xml: texts that differ from
    // their keys) into folder; the caller resets the catalogue before and after (ResetCatalogue).
    void installTestCatalogue(const QString& folder) const;
    // Copies tests/data/<name> into the temporary folder; returns its path.
    QString copyData(const QString& name, const QString& target = QString()) const;
    static QString dataPath(const QString& name);

    QTemporaryDir dir;
    QTemporaryDir stateDir;  // XDG_STATE_HOME: the support log of the messages a test shows
    QTemporaryDir cacheDir;  // XDG_CACHE_HOME: what the program keeps in the user's cache
    ScriptedUi ui;
};

}  // namespace kv::test
