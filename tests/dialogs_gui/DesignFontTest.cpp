// The windows' design fonts on a desktop without them: their metric-compatible substitutes, asked
// for by name, so that the text keeps the design's widths.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>

#include "dialogs/DesignFont.h"

namespace kv {
namespace {

TEST(DesignFontTest, AMissingDesignFontIsItsMetricCompatibleSubstitute) {
    struct Case {
        const char* design;
        const char* shown;
    };
    for (const Case& c : {Case{"MS Sans Serif", "Liberation Sans"}, Case{"Calibri", "Carlito"}}) {
        if (QFontDatabase::families().contains(c.design)) continue;  // the design's own is used
        ASSERT_TRUE(QFontDatabase::families().contains(c.shown))
            << c.shown << " is missing (scripts/deps.sh installs it)";
        for (const bool bold : {false, true}) {
            const QFont font = DesignFont(c.design, 7.8, bold);
            EXPECT_EQ(QFontInfo(font).family(), c.shown) << c.design;
            EXPECT_EQ(QFontInfo(font).bold(), bold);
            EXPECT_DOUBLE_EQ(font.pointSizeF(), 7.8);
        }
    }
}

TEST(DesignFontTest, AnInstalledFontIsAskedForByItsOwnName) {
    EXPECT_EQ(DesignFamilies("DejaVu Sans"), QStringList{"DejaVu Sans"});
    EXPECT_EQ(QFontInfo(DesignFont("DejaVu Sans", 9)).family(), "DejaVu Sans");
}

}  // namespace
}  // namespace kv
