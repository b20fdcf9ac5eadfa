// The display platform --check reports: the one Qt takes for the environment, and whether a
// Wayland session gets the native window or XWayland (which cannot be brought to the front by a
// later start) for want of Qt's Wayland plugin.
#include <QDir>
#include <QFile>

#include "admin/DisplayPlatform.h"
#include "admin/InstallationCheck.h"
#include "common/TestSupport.h"
#include "settings/ModRegistry.h"

namespace kv::test {
namespace {

struct Case {
    const char* name;
    QByteArray qpa, waylandDisplay, sessionType, display;
    bool plugin;
    DisplayPlatformKind kind;
    QString platform, shown;
};

class DisplayPlatformTest : public KvTest, public ::testing::WithParamInterface<Case> {};

TEST_P(DisplayPlatformTest, IsTheOneQtTakes) {
    const Case& c = GetParam();
    const QString plugins = path("platforms");
    QDir().mkpath(plugins);
    if (c.plugin) writeFile("platforms/libqwayland-generic.so", "");
    const ScopedVariable qpa("QT_QPA_PLATFORM", c.qpa);
    const ScopedVariable wayland("WAYLAND_DISPLAY", c.waylandDisplay);
    const ScopedVariable session("XDG_SESSION_TYPE", c.sessionType);
    const ScopedVariable display("DISPLAY", c.display);
    const DisplayPlatform platform = DisplayPlatformInUse(plugins);
    EXPECT_EQ(platform.kind, c.kind);
    EXPECT_EQ(platform.name, c.platform);
    EXPECT_EQ(platform.display, c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, DisplayPlatformTest,
    ::testing::Values(Case{"gnome", "", "wayland-0", "wayland", ":0", true,
                           DisplayPlatformKind::Wayland, "wayland", "wayland-0"},
                      Case{"sessionOnly", "", "", "wayland", "", true, DisplayPlatformKind::Wayland,
                           "wayland", "wayland-0"},
                      Case{"noPlugin", "", "wayland-0", "wayland", ":0", false,
                           DisplayPlatformKind::XWayland, "xcb", ":0"},
                      Case{"noPluginNoXWayland", "", "wayland-0", "", "", false,
                           DisplayPlatformKind::None, "", ""},
                      Case{"x11", "", "", "x11", ":1", true, DisplayPlatformKind::X11, "xcb", ":1"},
                      Case{"chosen", "xcb;wayland", "wayland-0", "wayland", ":0", true,
                           DisplayPlatformKind::Chosen, "xcb", ""},
                      Case{"chosenWithOptions", "offscreen:fontengine=freetype", "", "", "", false,
                           DisplayPlatformKind::Chosen, "offscreen", ""},
                      Case{"none", "", "", "", "", true, DisplayPlatformKind::None, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The check's item in the user's language; no display at all (a terminal over ssh) is no
// problem for the check.
class DisplayCheckTest : public KvTest {};

TEST_F(DisplayCheckTest, ReportsThePlatformAndWhatIsMissing) {
    // The server enquiry of the check stays on this machine.
    RegWriteValue(RegRoot::CurrentUser, QStringLiteral("SOFTWARE\\Corvana\\Kuvero"),
                  QStringLiteral("ServerInterface_N"), QStringLiteral("http://127.0.0.1:9/list"));
    RegWriteValue(RegRoot::CurrentUser, QStringLiteral("SOFTWARE\\Corvana\\Kuvero"),
                  QStringLiteral("Sprache"), QStringLiteral("1"));
    const auto item = [](const QByteArray& wayland, const QByteArray& display) {
        const ScopedVariable qpa("QT_QPA_PLATFORM", "");
        const ScopedVariable session("XDG_SESSION_TYPE", "");
        const ScopedVariable waylandDisplay("WAYLAND_DISPLAY", wayland);
        const ScopedVariable x11("DISPLAY", display);
        for (const CheckItem& found : RunInstallationCheck({1, 1}))
            if (found.id == "display") return found;
        return CheckItem{};
    };
    const CheckItem x11 = item("", ":3");
    EXPECT_EQ(x11.level, CheckLevel::Ok);
    EXPECT_EQ(x11.detail, "X11 (:3)");
    const CheckItem none = item("", "");
    EXPECT_EQ(none.level, CheckLevel::Ok);
    EXPECT_TRUE(none.detail.startsWith("keine")) << qPrintable(none.detail);
    // This machine has Qt's Wayland plugin (scripts/deps.sh installs it).
    const CheckItem wayland = item("wayland-7", ":0");
    EXPECT_EQ(wayland.level, CheckLevel::Ok);
    EXPECT_EQ(wayland.detail, "Wayland (wayland-7), eigenes Fenster");
}

}  // namespace
}  // namespace kv::test
