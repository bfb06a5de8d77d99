#include "app/StartPlatform.h"

#include <gtest/gtest.h>

#include <optional>

using Mode = StartPlatform::Mode;

namespace {

// What the probe answers: the platform Qt started on, nothing when none started, or a probe
// that must not be asked.
struct Probed {
    bool asked = false;
    std::optional<QString> answer;
};

const std::optional<QString> NotAsked = QStringLiteral("not asked");
const std::optional<QString> NoneStarts = std::nullopt;

} // namespace

TEST(StartPlatformTest, ThePlatformIsForcedOnlyWhereNoDisplayCanBeReachedAndThenTheEditorIsRefused)
{
    const QString xcb = "xcb";
    const QString offscreen = "offscreen";
    const struct {
        QStringList environment; // NAME=value; a name not listed is not set
        QStringList arguments;
        std::optional<QString> probe; // NotAsked: the probe must not be asked
        Mode mode;
        const char* forced;
        const char* display;
    } cases[] = {
        // A display that answers: Qt starts on it, for the editor and for a print.
        {{"DISPLAY=:0"}, {}, xcb, Mode::Start, "", ""},
        {{"DISPLAY=:0"}, {"/p", "a.caf"}, xcb, Mode::Start, "", ""},
        {{"WAYLAND_DISPLAY=wayland-0"}, {"/pt", "a.caf", "Oficina"}, QString("wayland"), Mode::Start, "", ""},
        {{"QT_QPA_PLATFORM=xcb", "DISPLAY=:0"}, {"a.caf"}, xcb, Mode::Start, "", ""},
        {{}, {"-display", ":1", "a.caf"}, xcb, Mode::Start, "", ""},
        // No display at all: nothing to ask.
        {{}, {}, NotAsked, Mode::NoDisplay, "offscreen", ""},
        {{}, {"a.caf"}, NotAsked, Mode::NoDisplay, "offscreen", ""},
        {{"DISPLAY=", "WAYLAND_DISPLAY="}, {"a.caf"}, NotAsked, Mode::NoDisplay, "offscreen", ""},
        {{}, {"/p", "a.caf"}, NotAsked, Mode::Start, "offscreen", ""},
        {{}, {"-P", "a.caf"}, NotAsked, Mode::Start, "offscreen", ""},
        {{}, {"/pt", "a.caf", "Oficina"}, NotAsked, Mode::Start, "offscreen", ""},
        {{}, {"/p"}, NotAsked, Mode::Start, "offscreen", ""},
        // A platform without a screen asked for first is kept, without asking.
        {{"QT_QPA_PLATFORM=offscreen"}, {}, NotAsked, Mode::Start, "", ""},
        {{"QT_QPA_PLATFORM=offscreen"}, {"/p", "a.caf"}, NotAsked, Mode::Start, "", ""},
        {{"DISPLAY=:0", "QT_QPA_PLATFORM=offscreen:fontengine=freetype"}, {"/p", "a.caf"}, NotAsked, Mode::Start, "", ""},
        {{"QT_QPA_PLATFORM=offscreen;xcb"}, {"/p", "a.caf"}, NotAsked, Mode::Start, "", ""},
        {{"QT_QPA_PLATFORM=minimal"}, {}, NotAsked, Mode::Start, "", ""},
        {{"QT_QPA_PLATFORM=xcb"}, {"--platform", "offscreen", "/p", "a.caf"}, NotAsked, Mode::Start, "", ""},
        // A display set that nothing answers, an unknown platform: a print runs offscreen, the
        // editor names what was set.
        {{"DISPLAY=:99"}, {"/p", "a.caf"}, NoneStarts, Mode::Start, "offscreen", ""},
        {{"DISPLAY=:99"}, {}, NoneStarts, Mode::DisplayUnreachable, "offscreen", "DISPLAY=:99"},
        {{"WAYLAND_DISPLAY=wayland-0"}, {"/p", "a.caf"}, NoneStarts, Mode::Start, "offscreen", ""},
        {{"WAYLAND_DISPLAY=wayland-0"}, {}, NoneStarts, Mode::DisplayUnreachable, "offscreen", "WAYLAND_DISPLAY=wayland-0"},
        {{"QT_QPA_PLATFORM=xcb"}, {"/pt", "a.caf", "Oficina"}, NoneStarts, Mode::Start, "offscreen", ""},
        {{"QT_QPA_PLATFORM=xcb"}, {"a.caf"}, NoneStarts, Mode::DisplayUnreachable, "offscreen", "QT_QPA_PLATFORM=xcb"},
        {{"QT_QPA_PLATFORM=nada", "DISPLAY=:0"}, {}, NoneStarts, Mode::DisplayUnreachable, "offscreen",
         "QT_QPA_PLATFORM=nada, DISPLAY=:0"},
        {{"DISPLAY=:0"}, {"-platform", "xcb", "-display", ":7"}, NoneStarts, Mode::DisplayUnreachable, "offscreen",
         "-platform xcb, -display :7"},
        // Qt would fall back on a platform that shows nothing: a box there waits for ever.
        {{"QT_QPA_PLATFORM=xcb;offscreen"}, {"/p", "a.caf"}, offscreen, Mode::Start, "offscreen", ""},
        {{"QT_QPA_PLATFORM=xcb;offscreen"}, {}, offscreen, Mode::DisplayUnreachable, "offscreen",
         "QT_QPA_PLATFORM=xcb;offscreen"},
    };
    for (const auto& c : cases) {
        QProcessEnvironment environment;
        for (const QString& entry : c.environment)
            environment.insert(entry.section('=', 0, 0), entry.section('=', 1));
        const std::string where = (c.environment.join(' ') + " | " + c.arguments.join(' ')).toStdString();
        Probed probed;
        const StartPlatform platform = StartPlatform::choose(environment, c.arguments, [&] {
            probed.asked = true;
            return c.probe;
        });
        EXPECT_EQ(probed.asked, c.probe != NotAsked) << where;
        EXPECT_EQ(platform.mode, c.mode) << where;
        EXPECT_EQ(platform.forcedPlatform, QByteArray(c.forced)) << where;
        EXPECT_EQ(platform.display, QString(c.display)) << where;
    }
}

TEST(StartPlatformTest, OnlyOffscreenAndMinimalShowNoWindows)
{
    for (const char* name : {"offscreen", "minimal", "offscreen:fontengine=freetype"})
        EXPECT_FALSE(StartPlatform::showsWindows(name)) << name;
    for (const char* name : {"xcb", "wayland", "vnc", "eglfs", "minimalegl"})
        EXPECT_TRUE(StartPlatform::showsWindows(name)) << name;
}
