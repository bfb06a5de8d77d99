/*
 * Runs a private cupsd for tests. The constructor writes a three-file configuration into a
 * temporary folder, starts cupsd in the foreground as a child, and polls its Unix socket until it
 * answers. jobs() then queries that socket over IPP, and the destructor stops the child. Any
 * failure before serving is kept in m_unavailable, together with cupsd's output and error log.
 * Because PreserveJobHistory is on and the queues are stopped, every submitted job stays listed.
 */
#include "tests/support/PrivateCupsServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <cups/cups.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int StartLimitMs = 10000;
constexpr int StopLimitMs = 5000;
constexpr int RequestLimitMs = 5000;

// Attributes that differ from one job to the next whatever was printed.
const QStringList MomentaryAttributes{"job-id", "job-uri", "job-uuid", "job-printer-uri", "job-more-info",
                                      "job-printer-up-time", "time-at-creation", "time-at-processing",
                                      "time-at-completed", "date-time-at-creation", "date-time-at-processing",
                                      "date-time-at-completed", "job-originating-host-name",
                                      "document-name-supplied", "job-k-octets", "number-of-intervening-jobs"};

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// The socket answers only once cupsd listens. The path must leave room for a terminating null in
// sun_path, which the zeroed address supplies.
bool canConnect(const QByteArray& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::copy(path.begin(), path.end(), address.sun_path);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

} // namespace

// QTemporaryDir replaces the XXXXXX with a unique suffix and removes the whole folder with the
// object.
PrivateCupsServer::PrivateCupsServer(const QList<Printer>& printers, const QStringList& configuration)
    : m_dir(QDir(QDir::tempPath()).filePath(QStringLiteral("ormi-cups-XXXXXX")))
{
    const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {"/usr/sbin", "/sbin"});
    if (cupsd.isEmpty()) {
        m_unavailable = QStringLiteral("cupsd is not installed (Debian's cups-daemon)");
        return;
    }
    if (!m_dir.isValid() || !writeConfiguration(printers, configuration)) {
        m_unavailable = QStringLiteral("cannot write the server's configuration in ") + m_dir.path();
        return;
    }
    // Merged channels let a single readAll give both stdout and stderr for the failure message.
    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    // -f keeps cupsd in the foreground as this process's child, so terminate() reaches it. -c and
    // -s name the two configuration files written here.
    m_cupsd.start(cupsd, {"-f", "-c", m_dir.filePath("cupsd.conf"), "-s", m_dir.filePath("cups-files.conf")});
    if (!waitUntilServing())
        m_unavailable = QStringLiteral("cupsd did not start: ") + QString::fromLocal8Bit(m_cupsd.readAll()) + log();
}

PrivateCupsServer::~PrivateCupsServer()
{
    // Nothing to stop when cupsd was never started or has already exited.
    if (m_cupsd.state() == QProcess::NotRunning)
        return;
    // SIGTERM first, and SIGKILL only if cupsd has not ended within StopLimitMs.
    m_cupsd.terminate();
    if (!m_cupsd.waitForFinished(StopLimitMs)) {
        m_cupsd.kill();
        m_cupsd.waitForFinished(StopLimitMs);
    }
}

QString PrivateCupsServer::socketPath() const { return m_dir.filePath(QStringLiteral("cups.sock")); }

bool PrivateCupsServer::writeConfiguration(const QList<Printer>& printers, const QStringList& configuration)
{
    // mkdir fails on an existing folder, so every folder must be new.
    for (const char* folder : {"etc", "spool", "cache", "state", "tmp", "log"})
        if (!QDir(m_dir.path()).mkdir(QString::fromLatin1(folder)))
            return false;
    const auto path = [this](const char* name) { return m_dir.filePath(QString::fromLatin1(name)).toLocal8Bit(); };
    const QByteArray files = "ServerRoot " + path("etc") + "\nRequestRoot " + path("spool") + "\nCacheDir " +
        path("cache") + "\nStateDir " + path("state") + "\nTempDir " + path("tmp") + "\nErrorLog " +
        path("log/error_log") + "\nAccessLog " + path("log/access_log") + "\nPageLog " + path("log/page_log") +
        "\nFileDevice Yes\n";
    // The server listens only on the Unix socket. PreserveJobHistory keeps finished and cancelled
    // jobs visible to jobs(). The test's lines come after these defaults.
    QByteArray server = "Listen " + socketPath().toLocal8Bit() +
        "\nLogLevel warn\nBrowsing No\nWebInterface No\nPreserveJobHistory Yes\n"
        "<Location />\nOrder allow,deny\nAllow all\n</Location>\n";
    for (const QString& line : configuration)
        server += line.toLocal8Bit() + '\n';
    QByteArray queues;
    for (const Printer& printer : printers) {
        const QByteArray tag = printer.isDefault ? "DefaultPrinter" : "Printer";
        // Stopped queues hold every accepted job. Accepting No makes the server refuse new jobs
        // for that printer.
        queues += "<" + tag + " " + printer.name.toLocal8Bit() + ">\nState Stopped\nAccepting " +
            (printer.acceptsJobs ? "Yes" : "No") + "\nDeviceURI file:///dev/null\n</" + tag + ">\n";
    }
    return writeFile(m_dir.filePath("cups-files.conf"), files) && writeFile(m_dir.filePath("cupsd.conf"), server) &&
        writeFile(m_dir.filePath("etc/printers.conf"), queues);
}

bool PrivateCupsServer::waitUntilServing()
{
    const QDeadlineTimer deadline(StartLimitMs);
    const QByteArray socket = QFile::encodeName(socketPath());
    while (!deadline.hasExpired()) {
        // A process no longer running, because it failed to start or has exited, ends the wait at
        // once instead of at the deadline.
        if (m_cupsd.state() == QProcess::NotRunning && !m_cupsd.waitForStarted(0))
            return false;
        if (canConnect(socket))
            return true;
        // Polls every 20 ms, up to StartLimitMs (10 s).
        QThread::msleep(20);
    }
    return false;
}

QList<PrivateCupsServer::Job> PrivateCupsServer::jobs() const
{
    QList<Job> found;
    // The socket path serves as host, with port 0 and AF_LOCAL, no encryption, blocking, and
    // RequestLimitMs as the timeout.
    http_t* http = httpConnect2(QFile::encodeName(socketPath()).constData(), 0, nullptr, AF_LOCAL,
                                HTTP_ENCRYPTION_NEVER, 1, RequestLimitMs, nullptr);
    if (!http)
        return found;
    cups_job_t* jobs = nullptr;
    // A null destination lists every printer's jobs, and CUPS_WHICHJOBS_ALL includes completed and
    // cancelled ones.
    const int count = cupsGetJobs2(http, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    for (int i = 0; i < count; ++i) {
        Job job{jobs[i].id, QString::fromLocal8Bit(jobs[i].dest), QString::fromLocal8Bit(jobs[i].title), {}};
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(job.id);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        // cupsDoRequest frees the request; only the answer is deleted here.
        ipp_t* answer = cupsDoRequest(http, request, "/");
        for (ipp_attribute_t* attribute = ippFirstAttribute(answer); attribute;
             attribute = ippNextAttribute(answer)) {
            const QString name = QString::fromLatin1(ippGetName(attribute));
            // Only job-group attributes are kept, minus those in MomentaryAttributes, so two jobs
            // printed alike compare equal.
            if (ippGetGroupTag(attribute) != IPP_TAG_JOB || MomentaryAttributes.contains(name))
                continue;
            char value[1024];
            ippAttributeString(attribute, value, sizeof value);
            job.attributes.insert(name, QString::fromUtf8(value));
        }
        ippDelete(answer);
        found << job;
    }
    cupsFreeJobs(count, jobs);
    httpClose(http);
    // Job ids rise with submission, so sorting by id gives oldest first.
    std::sort(found.begin(), found.end(), [](const Job& a, const Job& b) { return a.id < b.id; });
    return found;
}

QString PrivateCupsServer::log() const
{
    QFile file(m_dir.filePath(QStringLiteral("log/error_log")));
    // At most the first 64 KiB of the log; empty when there is no log file.
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.read(64 * 1024)) : QString();
}
