/*
 * Tests that SystemLocale takes LC_ALL, then LC_MESSAGES, then LANG, skipping an empty LC_ALL and
 * giving empty when none is set. Also tests that GetEnvVar returns a value of 254 characters but
 * gives empty for 255 characters and for an unset variable.
 */
#include "common/TestSupport.h"
#include "platform/Environment.h"

namespace kv {
namespace {

TEST(EnvironmentTest, SystemLocaleFollowsThePosixPrecedence) {
    const QByteArray saved[] = {qgetenv("LC_ALL"), qgetenv("LC_MESSAGES"), qgetenv("LANG")};
    qputenv("LC_ALL", "");
    qputenv("LC_MESSAGES", "it_CH.UTF-8");
    qputenv("LANG", "fr_CH.UTF-8");
    EXPECT_EQ(SystemLocale(), "it_CH.UTF-8");
    qputenv("LC_ALL", "de_CH.UTF-8");
    EXPECT_EQ(SystemLocale(), "de_CH.UTF-8");
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    EXPECT_EQ(SystemLocale(), "fr_CH.UTF-8");
    qunsetenv("LANG");
    EXPECT_EQ(SystemLocale(), "");
    qputenv("LC_ALL", saved[0]);
    qputenv("LC_MESSAGES", saved[1]);
    qputenv("LANG", saved[2]);
}

TEST(EnvironmentTest, GetEnvVarGivesEmptyForUnsetAndOverlongValues) {
    qputenv("KV_TEST_VALUE", QByteArray(254, 'a'));
    EXPECT_EQ(GetEnvVar("KV_TEST_VALUE").size(), 254);
    qputenv("KV_TEST_VALUE", QByteArray(255, 'a'));
    EXPECT_EQ(GetEnvVar("KV_TEST_VALUE"), QString());
    qunsetenv("KV_TEST_VALUE");
    EXPECT_EQ(GetEnvVar("KV_TEST_VALUE"), QString());
}

}  // namespace
}  // namespace kv
