#include <gtest/gtest.h>

#include "common/TestSupport.h"
#include "settings/ModRegistry.h"
#include "storage/PasswordScramble.h"

namespace kv {
namespace {

std::string codes(const QString& text) {
    std::string out;
    for (const QChar ch : text) out += std::to_string(ch.unicode()) + ' ';
    return out;
}

// The stored form of the family's programs: Windows-1252 code XOR the constant, as the
// Windows-1252 character of the result ('a' 0x61 ^ 0x93 = 0xF2 'ò').
TEST(ScramblePassword, KnownStoredForms) {
    EXPECT_EQ(codes(ScramblePassword(QStringLiteral("admin12"), ScrambleForm::Full, 0x93)),
              "242 247 254 250 253 162 161 ");
    // "€" is 0x80 in the code page; 0x80 ^ 0x93 = 0x13.
    EXPECT_EQ(codes(ScramblePassword(QStringLiteral("€"), ScrambleForm::Full, 0x93)), "19 ");
    // 0x13 ^ 0x93 = 0x80, stored as "€"; the unassigned 0x81 survives as U+0081.
    EXPECT_EQ(ScramblePassword(QString(QChar(0x13)), ScrambleForm::Full, 0x93),
              QStringLiteral("€"));
    EXPECT_EQ(codes(ScramblePassword(QString(QChar(0x12)), ScrambleForm::Full, 0x93)), "129 ");
    // A character outside the code page is scrambled as "?".
    EXPECT_EQ(ScramblePassword(QStringLiteral("\u0101"), ScrambleForm::Full, 0x93),
              ScramblePassword(QStringLiteral("?"), ScrambleForm::Full, 0x93));
}

TEST(ScramblePassword, ScramblingTwiceGivesBackEveryCodePageCharacter) {
    for (int key : {1, 0x93, 0xFF}) {
        for (int byte = 1; byte < 256; ++byte) {
            const QString once = ScramblePassword(QString(QChar(byte)), ScrambleForm::Full, key);
            ASSERT_EQ(once.size(), 1);
            const QString twice = ScramblePassword(once, ScrambleForm::Full, key);
            // Bytes 0x80..0x9F come back as their code-page characters.
            EXPECT_EQ(ScramblePassword(twice, ScrambleForm::Full, key), once) << byte << " " << key;
        }
    }
}

TEST(ScramblePassword, LoginFormTakesTheTrimmedLengthFromTheStart) {
    struct Case {
        const char* typed;
        const char* taken;
    } cases[] = {
        {"secret", "secret"},
        {"secret  ", "secret"},
        {"  secret", "  secr"},
        {" se cr ", " se c"},
        {"   ", ""},
        {"", ""},
        {"tab\t", "tab\t"},  // only spaces are trimmed
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoginFormText(QString::fromUtf8(c.typed)), QString::fromUtf8(c.taken)) << c.typed;
        EXPECT_EQ(ScramblePassword(QString::fromUtf8(c.typed), ScrambleForm::Login, 0x93),
                  ScramblePassword(QString::fromUtf8(c.taken), ScrambleForm::Full, 0x93));
    }
    // The full form keeps trailing spaces, so such a password never matches a login.
    EXPECT_NE(ScramblePassword(QStringLiteral("secret "), ScrambleForm::Full, 0x93),
              ScramblePassword(QStringLiteral("secret "), ScrambleForm::Login, 0x93));
}

class ScrambleKeySetting : public test::KvTest {};

TEST_F(ScrambleKeySetting, TheConstantComesFromTheMachineSetting) {
    InitRegistryKeys();
    const QString plain = QStringLiteral("kuvero24");
    EXPECT_EQ(ScramblePassword(plain, ScrambleForm::Full),
              ScramblePassword(plain, ScrambleForm::Full, 147));
    RegWriteValue(RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\Corvana\\Kuvero"),
                  QStringLiteral("PasswordScrambleKey"), QStringLiteral("0x21"));
    EXPECT_EQ(ScramblePassword(plain, ScrambleForm::Full),
              ScramblePassword(plain, ScrambleForm::Full, 0x21));
}

}  // namespace
}  // namespace kv
