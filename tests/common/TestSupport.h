#pragma once
// Shared fixture: every test runs in a fresh temporary folder with its own registry files and
// known folders (set through the environment), the empty process-wide state, and a scripted
// user interface that records every message and answers from a queue.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>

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
    std::vector<ShownMessage> messages;
    std::vector<ShownMessage> plainBoxes;  // style: 0 error, 1 information
    int busyCalls = 0;
};

// Wine for the tests that run Windows programs: one prefix in the build folder, shared by every
// test of the run and made once (Wine's crash dialog and debugger off, so that a crash just
// ends the program with its exception code); WINEPREFIX and WINEDEBUG point there. Returns
// why Wine cannot be used, empty when it can.
QString PrepareWine();

// The Windows stand-in program (tools/windows-standin), 64 or 32 bits.
QString WindowsStandIn(int bits);

// Copies the 64-bit stand-in to target and gives it an action ("crash", "exit 3", "stay 2"),
// empty for none; returns target.
QString InstallStandIn(const QString& target, const QByteArray& action = {});

// The stand-in's record: its command line and working folder; empty until it has run.
QStringList StandInRecord(const QString& program);
// The same, waiting up to 60 seconds for a program that was started and not waited for.
QStringList AwaitStandInRecord(const QString& program);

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
    // Sets the modification time of a file or folder far back (always to the same time), so that
    // what the program keeps while an entry is unchanged can be tested: the change time still
    // moves with every change.
    void setTimeBack(const QString& name) const;
    // Copies tests/data/<name> into the temporary folder; returns its path.
    QString copyData(const QString& name, const QString& target = QString()) const;
    static QString dataPath(const QString& name);

    QTemporaryDir dir;
    QTemporaryDir stateDir;  // XDG_STATE_HOME: the support log of the messages a test shows
    ScriptedUi ui;
};

}  // namespace kv::test
