/*
 * Starts scripts that exit or kill themselves and checks that ProcessCrashed tells death by a
 * signal from any exit, nonzero ones included.
 */
#include <QFile>

#include "common/TestSupport.h"
#include "system/ShellProcess.h"

namespace kv {
namespace {

class ProcessCrashTest : public test::KvTest {};

TEST_F(ProcessCrashTest, TellsACrashFromAnExit) {
    struct Case {
        const char* script;
        bool crashed;
    };
    const Case cases[] = {
        {"exit 0", false}, {"exit 3", false}, {"kill -SEGV $$", true}, {"kill -KILL $$", true}};
    for (const Case& c : cases) {
        const QString script =
            writeFile(QStringLiteral("peer.sh"), QByteArray("#!/bin/sh\n") + c.script + "\n");
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const qint64 pid = StartProgram(QLatin1Char('"') + script + QLatin1Char('"'));
        ASSERT_NE(pid, 0) << c.script;
        EXPECT_TRUE(WaitForProcess(pid));
        EXPECT_EQ(ProcessCrashed(pid), c.crashed) << c.script;
    }
    // Process 1 was not started by the test and is expected to read as not crashed.
    EXPECT_FALSE(ProcessCrashed(1));
}

}  // namespace
}  // namespace kv
