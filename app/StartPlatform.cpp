#include "app/StartPlatform.h"

#include "fw/CommandLineInfo.h"

namespace {

const QByteArray Offscreen = QByteArrayLiteral("offscreen");

// The value after Qt's own option ("-platform x" or "--platform x"); empty when not given.
QString qtOption(const QStringList& arguments, const QString& name)
{
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1Char('-') + name || argument == QStringLiteral("--") + name)
            return arguments.at(i + 1);
    }
    return QString();
}

// The first platform Qt tries of a list ("offscreen;xcb"), without its options
// ("offscreen:fontengine=freetype").
QString firstPlatform(const QString& platforms)
{
    return platforms.section(QLatin1Char(';'), 0, 0).section(QLatin1Char(':'), 0, 0);
}

bool printing(const QStringList& arguments)
{
    using Command = fw::CommandLineInfo::ShellCommand;
    const Command command = fw::CommandLineInfo::parse(arguments).shellCommand;
    return command == Command::FilePrint || command == Command::FilePrintTo;
}

// What the user set that names the display, Qt's options before the environment they override.
QString displaySettings(const QProcessEnvironment& environment, const QStringList& arguments)
{
    QStringList settings;
    const auto add = [&](const QString& option, const char* variable) {
        const QString given = qtOption(arguments, option);
        const QString set = environment.value(QLatin1String(variable));
        if (!given.isEmpty())
            settings << QLatin1Char('-') + option + QLatin1Char(' ') + given;
        else if (!set.isEmpty())
            settings << QLatin1String(variable) + QLatin1Char('=') + set;
    };
    add(QStringLiteral("platform"), "QT_QPA_PLATFORM");
    add(QStringLiteral("display"), "DISPLAY");
    const QString wayland = environment.value(QStringLiteral("WAYLAND_DISPLAY"));
    if (!wayland.isEmpty())
        settings << QStringLiteral("WAYLAND_DISPLAY=") + wayland;
    return settings.join(QStringLiteral(", "));
}

} // namespace

StartPlatform StartPlatform::choose(const QProcessEnvironment& environment, const QStringList& arguments,
                                    const Probe& probe)
{
    const bool print = printing(arguments);
    QString platform = qtOption(arguments, QStringLiteral("platform"));
    if (platform.isEmpty())
        platform = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    const bool display = !environment.value(QStringLiteral("DISPLAY")).isEmpty()
        || !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty()
        || !qtOption(arguments, QStringLiteral("display")).isEmpty();
    // The offscreen platform starts anywhere: a print needs no window, and the editor can
    // still say in the user's language why it does not start.
    if (platform.isEmpty() && !display)
        return {print ? Mode::Start : Mode::NoDisplay, Offscreen, {}};
    // A platform without a screen asked for first has nothing to reach.
    if (!platform.isEmpty() && !showsWindows(firstPlatform(platform)))
        return {Mode::Start, {}, {}};
    const std::optional<QString> reached = probe();
    if (reached && showsWindows(*reached))
        return {Mode::Start, {}, {}};
    // Nothing with a screen starts: Qt would abort, or fall back on a platform that shows
    // nothing, where the editor would wait for clicks no one can give.
    if (print)
        return {Mode::Start, Offscreen, {}};
    return {Mode::DisplayUnreachable, Offscreen, displaySettings(environment, arguments)};
}

bool StartPlatform::showsWindows(const QString& platformName)
{
    const QString name = firstPlatform(platformName);
    return name != QLatin1String("offscreen") && name != QLatin1String("minimal");
}
