/*
 * Runs the registered child program when KV_CHILD_PROGRAM names one; otherwise it sets the test
 * environment, a core application and the texts, then runs every test.
 */
#include <gtest/gtest.h>
#include <QCoreApplication>

#include "common/TestSupport.h"
#include "text/Texts.h"

int main(int argc, char** argv) {
    if (const kv::test::ChildProgram child = kv::test::ChildProgramToRun())
        return child(argc, argv);
    kv::test::UseTestEnvironment();
    QCoreApplication app(argc, argv);
    kv::InstallTexts();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
