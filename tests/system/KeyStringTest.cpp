#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QStringList>
#include <map>

#include "system/KeyString.h"

namespace kv {
namespace {

// "V09" = key down of virtual key 0x09, "^09" = its key up; a character unit adds ":c".
std::string describe(const std::vector<KeyInput>& inputs) {
    QStringList parts;
    for (const KeyInput& input : inputs) {
        QString part =
            QString(input.keyUp ? u'^' : u'V') +
            QStringLiteral("%1").arg(input.virtualKey, 2, 16, QLatin1Char('0')).toUpper();
        if (!input.character.isNull()) part += u':' + QString(input.character);
        parts << part;
    }
    return parts.join(u' ').toStdString();
}

struct GrammarCase {
    const char* keys;
    const char* expected;
};

void PrintTo(const GrammarCase& c, std::ostream* os) {
    *os << '"' << c.keys << '"';
}

class KeyStringGrammar : public ::testing::TestWithParam<GrammarCase> {};

TEST_P(KeyStringGrammar, InjectsTheExpectedKeys) {
    const GrammarCase& c = GetParam();
    EXPECT_EQ(describe(KeyInputsFor(QString::fromUtf8(c.keys))), std::string(c.expected))
        << "key string: " << c.keys;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyStringGrammar,
    ::testing::Values(
        GrammarCase{"{TAB}", "V09 ^09"}, GrammarCase{"{tab}", "V09 ^09"},
        GrammarCase{"{TaB}", "V09 ^09"},
        // F10..F16 are tried before F1..F9.
        GrammarCase{"{F12}", "V7B ^7B"}, GrammarCase{"{F1}", "V70 ^70"},
        GrammarCase{"{F16}", "V7F ^7F"},
        // BACKSPACE is tried before BS; nothing is sent for the closing brace.
        GrammarCase{"{BACKSPACE}", "V08 ^08"}, GrammarCase{"{BS}{bksp}", "V08 ^08 V08 ^08"},
        GrammarCase{"{DELETE}{DEL}", "V2E ^2E V2E ^2E"},
        GrammarCase{"{INSERT}{INS}", "V2D ^2D V2D ^2D"},
        GrammarCase{"{ENTER}{END}{ESC}", "V0D ^0D V23 ^23 V1B ^1B"},
        GrammarCase{"{PGUP}{PGDN}{HOME}", "V21 ^21 V22 ^22 V24 ^24"},
        GrammarCase{"{UP}{DOWN}{LEFT}{RIGHT}", "V26 ^26 V28 ^28 V25 ^25 V27 ^27"},
        GrammarCase{"{BREAK}{CAPSLOCK}{NUMLOCK}{SCROLLLOCK}", "V13 ^13 V14 ^14 V90 ^90 V91 ^91"},
        GrammarCase{"{HELP}{WIN}{APPS}{PRINT}", "V2F ^2F V5B ^5B V5D ^5D V2C ^2C"},
        // The lone modifiers do not act on what follows.
        GrammarCase{"+a", "V10 ^10 V41:a ^41:a"}, GrammarCase{"%^", "V12 ^12 V11 ^11"},
        // A capital letter brings its Shift around the key.
        GrammarCase{"A", "V10 V41:A ^41:A ^10"},
        GrammarCase{"a1!", "V41:a ^41:a V31:1 ^31:1 V10 V31:! ^31:! ^10"},
        // The character after a name is skipped unread; what follows is processed normally.
        GrammarCase{"{TABxb", "V09 ^09 V42:b ^42:b"}, GrammarCase{"{TAB", "V09 ^09"},
        // A "{" without a known name is an ordinary character.
        GrammarCase{"{x}", "V10 VDB:{ ^DB:{ ^10 V58:x ^58:x V10 VDD:} ^DD:} ^10"},
        GrammarCase{"{", "V10 VDB:{ ^DB:{ ^10"},
        // A character the layout has no key for goes as text alone.
        GrammarCase{"ü", "V00:ü ^00:ü"}, GrammarCase{"", ""}));

// Whatever the string, every key that goes down comes up again and no modifier stays held.
TEST(KeyStringFuzz, RandomStringsLeaveNoKeyHeld) {
    const QString alphabet = QStringLiteral("{}+%^aZ9 ~\tTABFDELBSKPtab12\u00fc\u20ac");
    QRandomGenerator random(20261216);
    for (int round = 0; round < 2000; ++round) {
        QString keys;
        const int length = random.bounded(12);
        for (int i = 0; i < length; ++i) keys += alphabet.at(random.bounded(alphabet.size()));
        std::map<int, int> held;
        for (const KeyInput& input : KeyInputsFor(keys)) {
            held[input.virtualKey] += input.keyUp ? -1 : 1;
            ASSERT_GE(held[input.virtualKey], 0) << qPrintable(keys);
        }
        for (const auto& [key, count] : held)
            EXPECT_EQ(count, 0) << qPrintable(keys) << " key " << key;
    }
}

}  // namespace
}  // namespace kv
