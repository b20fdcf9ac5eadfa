/*
 * Checks the helpers the import logs pass through: ReadDelimitedFields, which splits text into
 * fields at commas and line ends and handles quotes, and the Windows-1252 decoding and encoding.
 * Table rows cover empty, blank, quoted and unbalanced input and every line-end form. One test
 * feeds a very long line. One test round-trips every byte value.
 */
#include <gtest/gtest.h>

#include "migration/DelimitedFields.h"
#include "text/CodePage.h"

namespace kv {
namespace {

// One table row: a label printed when the row fails, the input as UTF-8, and the field list
// expected from it.
struct FieldCase {
    const char* name;
    const char* text;
    QStringList fields;
};

TEST(DelimitedFieldsTest, SplitsAsTheImportLogsAreRead) {
    const FieldCase cases[] = {
        {"empty text", "", {}},
        {"only a line end", "\r\n", {""}},
        {"last line end starts nothing", "Fehler\r\n", {"Fehler"}},
        {"comma splits a line", "Fall 12, Zeile 3\r\nEnde", {"Fall 12", "Zeile 3", "Ende"}},
        {"blanks around unquoted fields", "  a  ,\t b \r\n", {"a", "b"}},
        {"empty line in between", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"quoted field keeps commas and blanks", "\" x, y \",z", {" x, y ", "z"}},
        {"unbalanced quote runs to the line end",
         "\"offen, weiter\r\nnext",
         {"offen, weiter", "next"}},
        {"text after a closing quote is kept", "\"ab\"cd,e", {"abcd", "e"}},
        {"comma before the line end", "a,\r\nb", {"a", "", "b"}},
        {"comma at the end of the text", "a,", {"a", ""}},
        {"LF and CR line ends", "a\nb\rc", {"a", "b", "c"}},
    };
    // Each row reports its label, so a failing row can be found without counting.
    for (const FieldCase& c : cases) {
        EXPECT_EQ(ReadDelimitedFields(QString::fromUtf8(c.text)), c.fields) << c.name;
    }
}

TEST(DelimitedFieldsTest, VeryLongLineIsReadWhole) {
    QString line;
    // 20000 fields each closed by a comma, plus one long field with no comma after it, give 20001
    // fields; index 19999 is the last numbered one.
    for (int i = 0; i < 20000; ++i) line += QStringLiteral("Feld%1,").arg(i);
    line += QString(100000, u'x');
    const QStringList fields = ReadDelimitedFields(line);
    ASSERT_EQ(fields.size(), 20001);
    EXPECT_EQ(fields.at(19999), QStringLiteral("Feld19999"));
    EXPECT_EQ(fields.last().size(), 100000);
}

TEST(Windows1252Test, BytesAboveAsciiRoundTrip) {
    QByteArray all;
    // All 256 byte values are decoded together; encoding them back must give the same bytes, so
    // the mapping is one to one.
    for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
    const QString text = DecodeWindows1252(all);
    EXPECT_EQ(text.size(), 256);
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));  // euro sign
    EXPECT_EQ(text.at(0xE4), QChar(u'ä'));
    EXPECT_EQ(text.at(0x81), QChar(0x81));  // unassigned byte stays a control character
    EXPECT_EQ(EncodeWindows1252(text), all);
    // Characters outside the code page become one question mark each, including a character that
    // takes two UTF-16 units.
    EXPECT_EQ(EncodeWindows1252(QStringLiteral("Zürich – € 中 😀")),
              QByteArray("Z\xFCrich \x96 \x80 ? ?"));
}

}  // namespace
}  // namespace kv
