/*
 * Tests the Windows command-line helpers. SplitWindowsArguments is checked against a table of
 * lines and the arguments each must give. JoinWindowsArguments is checked by a round trip back
 * through the splitter. ResolveCommandLine is checked on quoted and unquoted programs, with a
 * callback that decides which paths count as existing files so no disk is needed.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "system/WindowsCommandLine.h"

namespace kv {
namespace {

// One table row: a raw line, converted from UTF-8 in the test, and the exact argument list the
// split must return. A line of only blanks and tabs must give an empty list.
struct SplitCase {
    const char* line;
    QStringList expected;
};

class SplitArguments : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitArguments, FollowsTheMicrosoftRuntime) {
    EXPECT_EQ(SplitWindowsArguments(QString::fromUtf8(GetParam().line)), GetParam().expected);
}

// The examples of Microsoft's documentation of the runtime's parsing, and a few more.
INSTANTIATE_TEST_SUITE_P(Table, SplitArguments,
                         ::testing::Values(SplitCase{R"("a b c" d e)", {"a b c", "d", "e"}},
                                           SplitCase{R"("ab\"c" "\\" d)", {"ab\"c", "\\", "d"}},
                                           SplitCase{R"(a\\\b d"e f"g h)",
                                                     {"a\\\\\\b", "de fg", "h"}},
                                           SplitCase{R"(a\\\"b c d)", {"a\\\"b", "c", "d"}},
                                           SplitCase{R"(a\\\\"b c" d e)", {"a\\\\b c", "d", "e"}},
                                           SplitCase{R"(a"b"" c d)", {"ab\" c d"}},
                                           SplitCase{"<0000000000><  >", {"<0000000000><", ">"}},
                                           SplitCase{"  \t ", {}}, SplitCase{R"("" x)", {"", "x"}},
                                           SplitCase{R"(C:\Program Files\x "C:\a b\")",
                                                     {"C:\\Program", "Files\\x", "C:\\a b\""}},
                                           SplitCase{R"("unclosed quote)", {"unclosed quote"}}));

// Joined arguments split back into the same ones, by the same rules.
TEST(JoinWindowsArguments, SplitsBackIntoTheSameArguments) {
    const QStringList arguments{"/S",
                                "/D=C:\\Program Files\\Kuvero",
                                "",
                                "say \"hi\"",
                                "trailing\\",
                                "D:\\a b\\",
                                "back\\\\\"slash",
                                "tab\there",
                                "Zürich"};
    const QString line = JoinWindowsArguments(arguments);
    // Blanks and tabs force quotes, and an empty argument becomes "". A trailing backslash stays
    // single when unquoted, as in trailing\, but is doubled inside quotes ("D:\a b\\") so it
    // cannot escape the closing quote. The two backslashes before the quote in back\\"slash become
    // four, plus one escaping the quote itself.
    EXPECT_EQ(line, R"(/S "/D=C:\Program Files\Kuvero" "" "say \"hi\"" trailing\ "D:\a b\\" )"
                    R"("back\\\\\"slash" )"
                    "\"tab\there\" Zürich");
    // The split must give back every argument unchanged, empty and non-ASCII ones included.
    EXPECT_EQ(SplitWindowsArguments(line), arguments);
}

TEST(ResolveCommandLine, QuotedProgramEndsAtTheNextQuote) {
    // Every path is reported missing, so only the quotes decide. The program ends at the closing
    // quote even with no blank after it, and the rest is kept as it stands, inner blanks included.
    const auto r = ResolveCommandLine(QStringLiteral(R"("C:\A B\TAXNZH11.exe"<0000000000><  >)"),
                                      [](const QString&) { return false; });
    EXPECT_EQ(r.program, QStringLiteral(R"(C:\A B\TAXNZH11.exe)"));
    EXPECT_EQ(r.arguments, QStringLiteral("<0000000000><  >"));
}

TEST(ResolveCommandLine, UnquotedTakesTheShortestPrefixThatIsAFile) {
    const QSet<QString> files{QStringLiteral(R"(C:\Program Files\Kuvero\pgms\run.exe)"),
                              QStringLiteral(R"(C:\Program Files\Kuvero\pgms\run.exe x\more.exe)"),
                              QStringLiteral(R"(C:\Tools\imp.exe)")};
    const auto exists = [&](const QString& p) { return files.contains(p); };

    // Both run.exe and the longer "run.exe x\more.exe" exist; the shorter prefix is chosen.
    auto r = ResolveCommandLine(
        QStringLiteral(R"(C:\Program Files\Kuvero\pgms\run.exe x\more.exe _vadm)"), exists);
    EXPECT_EQ(r.program, QStringLiteral(R"(C:\Program Files\Kuvero\pgms\run.exe)"));
    EXPECT_EQ(r.arguments, QStringLiteral(R"(x\more.exe _vadm)"));

    // Without extension, ".exe" is tried as Windows does.
    r = ResolveCommandLine(QStringLiteral(R"(C:\Tools\imp /a)"), exists);
    EXPECT_EQ(r.program, QStringLiteral(R"(C:\Tools\imp.exe)"));
    EXPECT_EQ(r.arguments, QStringLiteral("/a"));

    // Nothing exists: the first blank ends the program.
    r = ResolveCommandLine(QStringLiteral(R"(C:\Missing Folder\x.exe a)"), exists);
    // With no prefix existing, the program is the text up to the first blank.
    EXPECT_EQ(r.program, QStringLiteral(R"(C:\Missing)"));
    EXPECT_EQ(r.arguments, QStringLiteral(R"(Folder\x.exe a)"));
}

}  // namespace
}  // namespace kv
