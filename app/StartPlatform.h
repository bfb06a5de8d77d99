#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// How the program meets the screen, decided from the environment and the command line before
// the application object exists: Qt ends the process when no platform it is told to use can
// start (no display set, or one that does not answer), so a print ("/p", "/pt"), which needs
// no display, runs offscreen then, and the editor is refused with a line that says why.
// Whether messages are boxes or lines follows the platform Qt then runs on (showsWindows).
struct StartPlatform {
    enum class Mode {
        // Qt starts: on the platform given, which it can reach, or on the one forced.
        Start,
        // The editor without a display set: it says what to set, on standard error, and ends.
        NoDisplay,
        // The editor with a display set that cannot be reached: it names it and ends.
        DisplayUnreachable,
    };

    // The platform Qt starts on with the process's environment and command line, tried apart
    // from the process; nothing when none can start (within a time limit).
    using Probe = std::function<std::optional<QString>()>;

    Mode mode = Mode::Start;
    // The platform to start Qt on, in place of any the environment or the command line give;
    // empty: the one given, or Qt's default.
    QByteArray forcedPlatform;
    // DisplayUnreachable: the settings that name the display ("DISPLAY=:9").
    QString display;

    // The arguments after the program's name, Qt's own ("-platform", "-display") included.
    // The probe is asked only when a display or a platform with a screen is given.
    static StartPlatform choose(const QProcessEnvironment& environment, const QStringList& arguments,
                                const Probe& probe);

    // False for the platforms that show nothing a user could click on (offscreen, minimal).
    static bool showsWindows(const QString& platformName);
};
