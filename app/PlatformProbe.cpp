#include "app/PlatformProbe.h"

#include <QByteArray>
#include <QGuiApplication>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace PlatformProbe {

namespace {

using Clock = std::chrono::steady_clock;

// A platform name and its end of line.
constexpr qsizetype MaxAnswer = 256;
constexpr int NoPlatformExit = 3;

// Qt's fatal message ("no Qt platform plugin could be initialized") ends the child at once,
// without the abort and its core dump; Qt's other messages are the parent's to word.
void endOnFatal(QtMsgType type, const QMessageLogContext&, const QString&)
{
    if (type == QtFatalMsg)
        _exit(NoPlatformExit);
}

void writeAll(int fd, const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        written += n;
    }
}

[[noreturn]] void startInChild(int argc, char* argv[], int answer)
{
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (quiet >= 0) {
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
    }
    qInstallMessageHandler(endOnFatal);
    // The desktop's session manager is not to see a client come and go.
    ::unsetenv("SESSION_MANAGER");
    int count = argc;
    QGuiApplication started(count, argv);
    writeAll(answer, QGuiApplication::platformName().toUtf8() + '\n');
    // Nothing of the parent's copy is closed or flushed.
    _exit(0);
}

// The child's line, or what came of it by the deadline.
QByteArray readAnswer(int fd, Clock::time_point deadline)
{
    QByteArray answer;
    while (!answer.contains('\n') && answer.size() < MaxAnswer) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            break;
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, int(left.count()));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            break;
        char buffer[MaxAnswer];
        const ssize_t n = ::read(fd, buffer, size_t(MaxAnswer - answer.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        answer.append(buffer, n);
    }
    return answer;
}

} // namespace

std::optional<QString> run(int argc, char* argv[], std::chrono::milliseconds limit)
{
    const Clock::time_point deadline = Clock::now() + limit;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        startInChild(argc, argv, ends[1]);
    }
    ::close(ends[1]);
    const QByteArray answer = child > 0 ? readAnswer(ends[0], deadline) : QByteArray();
    ::close(ends[0]);
    if (child > 0) {
        // Done or not, the child is of no more use; until it is reaped its id stays its own.
        ::kill(child, SIGKILL);
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    const qsizetype end = answer.indexOf('\n');
    if (end <= 0)
        return std::nullopt;
    return QString::fromUtf8(answer.left(end));
}

} // namespace PlatformProbe
