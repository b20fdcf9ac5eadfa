#include "common/TestSupport.h"
#include "platform/Environment.h"

namespace kv {
namespace {

TEST(EnvironmentTest, LocalesMapToWindowsLanguageIdentifiers) {
    const struct {
        const char* locale;
        int id;
    } cases[] = {
        {"de_CH.UTF-8", 2055}, {"de_DE", 1031},       {"de_AT.UTF-8", 3079},
        {"de_LU", 4103},       {"de_LI", 5127},       {"fr_FR.UTF-8", 1036},
        {"fr_BE", 2060},       {"fr_CA", 3084},       {"fr_CH.UTF-8", 4108},
        {"fr_LU", 5132},       {"fr_MC", 6156},       {"it_IT", 1040},
        {"it_CH.UTF-8", 2064}, {"en_US.UTF-8", 1033}, {"en_GB", 2057},
        {"rm_CH", 1047},       {"fr", 1036},          {"de", 1031},
        {"it", 1040},          {"fr-CH", 4108},       {"de_ch.utf8", 2055},
        {"de_CH@euro", 2055},  {"fr_XX", 1036},       {"C", 0},
        {"C.UTF-8", 0},        {"POSIX", 0},          {"", 0},
        {"xx_YY", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LanguageIdFromLocale(QString::fromLatin1(c.locale)), c.id) << c.locale;
    }
}

TEST(EnvironmentTest, SystemLanguageFollowsThePosixPrecedence) {
    const QByteArray saved[] = {qgetenv("LC_ALL"), qgetenv("LC_MESSAGES"), qgetenv("LANG")};
    qputenv("LC_ALL", "");
    qputenv("LC_MESSAGES", "it_CH.UTF-8");
    qputenv("LANG", "fr_CH.UTF-8");
    EXPECT_EQ(SystemLanguageId(), 2064);
    qputenv("LC_ALL", "de_CH.UTF-8");
    EXPECT_EQ(SystemLanguageId(), 2055);
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    EXPECT_EQ(SystemLanguageId(), 4108);
    qunsetenv("LANG");
    EXPECT_EQ(SystemLanguageId(), 0);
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
