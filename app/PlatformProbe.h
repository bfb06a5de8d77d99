#pragma once

#include <QString>

#include <chrono>
#include <optional>

// Which platform Qt starts on with this process's environment and command line, found by
// starting it in a child process: Qt aborts the process in which no platform it is told to
// use can start, and a display that takes the connection but never answers keeps it waiting
// for ever. The child is killed at the time limit.
namespace PlatformProbe {

// Far more than a display that answers takes, even over a slow remote link.
inline constexpr std::chrono::milliseconds DefaultLimit{10000};

// The name of the platform Qt started on (QGuiApplication::platformName()); nothing when none
// started within the limit. Called before the application object or any thread exists: the
// child is a copy of the process, and it writes nothing on the process's outputs.
std::optional<QString> run(int argc, char* argv[], std::chrono::milliseconds limit = DefaultLimit);

} // namespace PlatformProbe
