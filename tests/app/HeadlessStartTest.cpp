// The built program started where there is no display (a server, a terminal, a cron job), or
// where the one set cannot be reached (a stale DISPLAY, a platform without its server): a
// child process in a home of its own.
#include "app/CCfg.h"
#include "app/COrmiDoc.h"
#include "app/DocumentFile.h"
#include "app/SetupT38A.h"
#include "fw/ProgramWide.h"
#include "tests/db/QtPrinters.h"
#include "tests/support/LegacyNames.h"
#include "tests/support/PrivateCupsServer.h"
#include "tests/support/TestApplication.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Far more than a start takes, even under the sanitizers, the display probe's limit included.
constexpr int ChildLimitMs = 30000;

// What run gathers from one child, all filled in after it has ended: whether it finished within
// ChildLimitMs, how it ended, and both output streams decoded with the local 8-bit encoding.
struct Ended {
    // False when the first wait ran out; run has then killed the child, so status and exitCode
    // describe that kill rather than a normal end.
    bool inTime = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;
    QString errors;
    QString output;
};

// Each test gets a fresh temporary home holding a config folder, a private runtime folder, one
// valid document and one damaged one. run starts the program there with an environment that names
// no display and no printer unless a case adds one, so results never depend on the machine's own
// desktop or print setup.
class HeadlessStartTest : public ::testing::Test {
protected:
    HeadlessStartTest()
    {
        // EXPECT rather than ASSERT: a failure here is reported, but the constructor still goes on
        // to build the rest of the home.
        EXPECT_TRUE(home.isValid());
        // The folder chooseLanguage writes its profile into, found by the child through
        // XDG_CONFIG_HOME.
        EXPECT_TRUE(QDir(home.path()).mkpath(".config/Pemvora"));
        EXPECT_TRUE(QDir(home.path()).mkpath("run"));
        // Owner-only (0700), as an XDG runtime directory is expected to be; the child is given it
        // as XDG_RUNTIME_DIR.
        QFile::setPermissions(home.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // A valid document (machine model 1, three devices) saved as bueno.caf, the file every
        // successful load in the cases relies on.
        COrmiDoc doc;
        doc.SetMachineModel(1);
        for (int i = 0; i < 3; ++i)
            doc.AddDevice();
        EXPECT_TRUE(DocumentFile::Save(doc, home.filePath("bueno.caf")));
        // roto.caf holds plain text, so loading it draws the format error; QFile closes and
        // flushes it when the constructor ends, before any test runs.
        QFile damaged(home.filePath("roto.caf"));
        EXPECT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("no es un documento");
    }

    QProcessEnvironment environment(const QStringList& extra) const
    {
        // Starts from the test's own environment and removes the display, platform and
        // default-destination variables, so the child sees none of them unless extra puts one
        // back.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "PRINTER", "LPDEST"})
            environment.remove(name);
        // HOME and the XDG folders point into the temporary home, so the child reads the fixture's
        // profile and not the user's.
        environment.insert("HOME", home.path());
        environment.insert("XDG_CONFIG_HOME", home.filePath(".config"));
        environment.insert("XDG_RUNTIME_DIR", home.filePath("run"));
        // The print system the child asks lists no printer on any machine, so the test never
        // prints on a real one.
        environment.insert("CUPS_SERVER", home.filePath("no-print-server"));
        // Each extra entry is split at its first '=' only, and added last so it overrides the
        // lines above: "QT_QPA_PLATFORM=xcb;offscreen" gives the name QT_QPA_PLATFORM and the
        // value "xcb;offscreen", and "CUPS_SERVER=…" from HeadlessPrintTest::print replaces the
        // no-print-server path.
        for (const QString& entry : extra)
            environment.insert(entry.section('=', 0, 0), entry.section('=', 1));
        return environment;
    }

    Ended run(const QStringList& arguments, const QStringList& extraEnvironment = {},
              const QString& program = QStringLiteral(ORMI_PROGRAM))
    {
        QProcess child;
        child.setProcessEnvironment(environment(extraEnvironment));
        // Relative names such as bueno.caf in the arguments resolve inside the temporary home.
        child.setWorkingDirectory(home.path());
        child.start(program, arguments);
        Ended ended;
        ended.inTime = child.waitForFinished(ChildLimitMs);
        // On a timeout the child is killed and waited for again, so the streams are read only
        // after it has stopped and the QProcess is not destroyed while it runs.
        if (!ended.inTime) {
            child.kill();
            child.waitForFinished(ChildLimitMs);
        }
        ended.status = child.exitStatus();
        ended.exitCode = child.exitCode();
        // Read only once the child has ended; QProcess has buffered everything it wrote up to
        // then.
        ended.errors = QString::fromLocal8Bit(child.readAllStandardError());
        ended.output = QString::fromLocal8Bit(child.readAllStandardOutput());
        return ended;
    }

    // The program's own lines on standard error; Qt and the system may add theirs.
    static QStringList programLines(const QString& errors)
    {
        QStringList lines;
        // Split on '\n' with SkipEmptyParts, so the trailing newline adds no empty line:
        // "qt.qpa.xcb: …\normi: X\n" gives {"ormi: X"}.
        for (const QString& line : errors.split('\n', Qt::SkipEmptyParts))
            if (line.startsWith("ormi: "))
                lines << line;
        return lines;
    }

    // Must be called before run; WriteOnly truncates, so the profile holds only this one key, e.g.
    // chooseLanguage(2) writes "[Ormi]\nIdioma=2\n".
    void chooseLanguage(int idioma)
    {
        QFile profile(home.filePath(".config/Pemvora/Pemvora Pradovique.conf"));
        ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
        profile.write("[Ormi]\nIdioma=" + QByteArray::number(idioma) + "\n");
    }

    // Members are built in this order and destroyed in reverse, so the temporary home (removed
    // with its contents) goes first and the program-wide objects outlive it.
    TestApplication app;
    fw::ProgramWide<CCfg>::Scope cfg{30, 10};
    fw::ProgramWide<SetupT38A>::Scope setup;
    QTemporaryDir home;
};

// An X display on the loopback (port 6000 + its number) that nobody serves: its port is held
// by a socket that refuses connections, or takes them into its backlog and never answers.
class LoopbackDisplay {
public:
    // Refuses only binds the port, so a connection is refused; NeverAnswers also listens with a
    // backlog of 8, so the kernel completes the connection but nothing ever accepts it or writes.
    enum class Kind { Refuses, NeverAnswers };

    explicit LoopbackDisplay(Kind kind)
    {
        for (int number = 150; number < 400 && m_socket < 0; ++number) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(quint16(6000 + number));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            // Bound without listening, the port is refused and no one else can take it.
            if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
                && (kind == Kind::Refuses || ::listen(fd, 8) == 0)) {
                m_socket = fd;
                m_name = QStringLiteral("127.0.0.1:%1").arg(number);
            } else {
                ::close(fd);
            }
        }
    }
    ~LoopbackDisplay()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    // Not copyable, so exactly one object closes the socket.
    LoopbackDisplay(const LoopbackDisplay&) = delete;
    LoopbackDisplay& operator=(const LoopbackDisplay&) = delete;

    bool isValid() const { return !m_name.isEmpty(); }
    // The DISPLAY value.
    const QString& name() const { return m_name; }

private:
    int m_socket = -1;
    QString m_name;
};

// UTF-8 text (it has accented letters), hence the QString::fromUtf8 where it is compared.
const char NoDisplay[] = "ormi: No hay ninguna pantalla en la que mostrar el editor. Indique un servidor X en "
                         "DISPLAY, o arránquelo sin ventana con QT_QPA_PLATFORM=offscreen.";

} // namespace

// Each case is one run that must end in time, exit normally with code 1, write exactly one program
// line on standard error and nothing on standard output; where rebuilds the command line so a
// failure names its case.
TEST_F(HeadlessStartTest, APrintEndsAtOnceWithItsExitCodeAndEveryMessageALineOnStandardError)
{
    const struct {
        QStringList arguments;
        QStringList environment;
        const char* line;
    } cases[] = {
        {{"/p", "bueno.caf"}, {}, "ormi: No hay ninguna impresora predeterminada."},
        {{"/p", "roto.caf"}, {}, "ormi: Formato de archivo inesperado."},
        {{"/pt", "bueno.caf", "NOSUCHPRINTER"}, {}, "ormi: No se encuentra la impresora NOSUCHPRINTER."},
        {{"/p", "falta.caf"}, {}, "ormi: No se puede abrir el archivo falta.caf."},
        {{"/p"}, {}, "ormi: Para imprimir hace falta el nombre del archivo: ormi /p archivo.caf, u ormi /pt "
                     "archivo.caf impresora."},
        // The offscreen platform given: still no box that waits for a click.
        {{"/p", "roto.caf"}, {"QT_QPA_PLATFORM=offscreen"}, "ormi: Formato de archivo inesperado."},
    };
    for (const auto& c : cases) {
        // Environment first, then the command line, e.g. " ormi /p bueno.caf" when the case adds
        // no variables.
        const std::string where = (c.environment.join(' ') + " ormi " + c.arguments.join(' ')).toStdString();
        const Ended ended = run(c.arguments, c.environment);
        EXPECT_TRUE(ended.inTime) << where << "\n" << ended.errors.toStdString();
        EXPECT_EQ(ended.status, QProcess::NormalExit) << where << "\n" << ended.errors.toStdString();
        EXPECT_EQ(ended.exitCode, 1) << where << "\n" << ended.errors.toStdString();
        EXPECT_EQ(programLines(ended.errors), QStringList{c.line}) << where << "\n" << ended.errors.toStdString();
        EXPECT_EQ(ended.output, QString()) << where;
    }
}

TEST_F(HeadlessStartTest, TheEditorWithoutADisplaySaysWhatToSetAndEndsWithOne)
{
    // The editor with no file and with a file; with no display variables at all, both must end at
    // once with the NoDisplay line and not wait.
    for (const QStringList& arguments : QList<QStringList>{{}, {"bueno.caf"}}) {
        const std::string where = ("ormi " + arguments.join(' ')).toStdString();
        const Ended ended = run(arguments);
        EXPECT_TRUE(ended.inTime) << where;
        EXPECT_EQ(ended.status, QProcess::NormalExit) << where << "\n" << ended.errors.toStdString();
        EXPECT_EQ(ended.exitCode, 1) << where << "\n" << ended.errors.toStdString();
        EXPECT_EQ(programLines(ended.errors), QStringList{QString::fromUtf8(NoDisplay)})
            << where << "\n" << ended.errors.toStdString();
    }
}

TEST_F(HeadlessStartTest, TheLinesAreInTheUsersLanguage)
{
    // Profile value 2 is expected to switch both a print error and the no-display message to
    // English.
    chooseLanguage(2);
    // "Planta 2" reaches the program as one argument, since QProcess passes each list item
    // unsplit.
    Ended ended = run({"/pt", "bueno.caf", "Planta 2"});
    EXPECT_EQ(ended.exitCode, 1) << ended.errors.toStdString();
    EXPECT_EQ(programLines(ended.errors), QStringList{"ormi: The printer Planta 2 cannot be found."})
        << ended.errors.toStdString();
    ended = run({});
    EXPECT_EQ(ended.exitCode, 1) << ended.errors.toStdString();
    EXPECT_EQ(programLines(ended.errors),
              QStringList{"ormi: There is no display to show the editor on. Set DISPLAY to an X server, or start it "
                          "without a window with QT_QPA_PLATFORM=offscreen."})
        << ended.errors.toStdString();
}

TEST_F(HeadlessStartTest, APrintWhereTheDisplaySetCannotBeReachedRunsOffscreenWithLines)
{
    // A display nobody serves, refused at once.
    const LoopbackDisplay display(LoopbackDisplay::Kind::Refuses);
    ASSERT_TRUE(display.isValid());
    const QString noPrinter = "ormi: No hay ninguna impresora predeterminada.";
    const QList<QStringList> environments = {
        {"DISPLAY=" + display.name()},
        {"WAYLAND_DISPLAY=wayland-ormi-test"},
        {"QT_QPA_PLATFORM=xcb"},
        {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + display.name()},
        // Qt would start offscreen by itself; a box there would wait for ever.
        {"QT_QPA_PLATFORM=xcb;offscreen"},
        {"QT_QPA_PLATFORM=ninguna"},
    };
    // Six environments, each with both documents: 12 runs, each expected to give the same line it
    // gives with no display at all, no default printer for bueno.caf and the format error for
    // roto.caf.
    for (const QStringList& environment : environments) {
        for (const QStringList& arguments : QList<QStringList>{{"/p", "bueno.caf"}, {"/p", "roto.caf"}}) {
            const std::string where = (environment.join(' ') + " ormi " + arguments.join(' ')).toStdString();
            const Ended ended = run(arguments, environment);
            EXPECT_TRUE(ended.inTime) << where << "\n" << ended.errors.toStdString();
            EXPECT_EQ(ended.status, QProcess::NormalExit) << where << "\n" << ended.errors.toStdString();
            EXPECT_EQ(ended.exitCode, 1) << where << "\n" << ended.errors.toStdString();
            EXPECT_EQ(programLines(ended.errors),
                      QStringList{arguments.at(1) == "bueno.caf" ? noPrinter : "ormi: Formato de archivo inesperado."})
                << where << "\n" << ended.errors.toStdString();
        }
    }
    // Qt's fatal messages are the probe's: no "Reinstalling the application" for the user.
    const Ended ended = run({"/p", "bueno.caf"}, {"DISPLAY=" + display.name()});
    // Checks the whole of standard error, not only the program's lines.
    EXPECT_FALSE(ended.errors.contains("platform plugin")) << ended.errors.toStdString();
}

TEST_F(HeadlessStartTest, ADisplayThatTakesTheConnectionButNeverAnswersHoldsAPrintOnlyForTheProbesLimit)
{
    // The connection is taken but never answered; the test bounds the wait only by ChildLimitMs
    // and then expects the usual missing-printer line.
    const LoopbackDisplay display(LoopbackDisplay::Kind::NeverAnswers);
    ASSERT_TRUE(display.isValid());
    const Ended ended = run({"/pt", "bueno.caf", "Oficina"}, {"DISPLAY=" + display.name()});
    EXPECT_TRUE(ended.inTime) << ended.errors.toStdString();
    EXPECT_EQ(ended.exitCode, 1) << ended.errors.toStdString();
    EXPECT_EQ(programLines(ended.errors), QStringList{"ormi: No se encuentra la impresora Oficina."})
        << ended.errors.toStdString();
}

TEST_F(HeadlessStartTest, TheEditorWhereTheDisplaySetCannotBeReachedNamesItAndEndsWithOne)
{
    const LoopbackDisplay display(LoopbackDisplay::Kind::Refuses);
    ASSERT_TRUE(display.isValid());
    const struct {
        QStringList environment;
        QString settings;
    } cases[] = {
        {{"DISPLAY=" + display.name()}, "DISPLAY=" + display.name()},
        {{"WAYLAND_DISPLAY=wayland-ormi-test"}, "WAYLAND_DISPLAY=wayland-ormi-test"},
        {{"QT_QPA_PLATFORM=xcb"}, "QT_QPA_PLATFORM=xcb"},
        {{"QT_QPA_PLATFORM=xcb;offscreen"}, "QT_QPA_PLATFORM=xcb;offscreen"},
        {{"QT_QPA_PLATFORM=ninguna"}, "QT_QPA_PLATFORM=ninguna"},
    };
    for (const auto& c : cases) {
        const std::string where = c.environment.join(' ').toStdString();
        const Ended ended = run({"bueno.caf"}, c.environment);
        EXPECT_TRUE(ended.inTime) << where;
        EXPECT_EQ(ended.status, QProcess::NormalExit) << where << "\n" << ended.errors.toStdString();
        EXPECT_EQ(ended.exitCode, 1) << where << "\n" << ended.errors.toStdString();
        EXPECT_EQ(programLines(ended.errors),
                  QStringList{"ormi: No se puede mostrar el editor en la pantalla indicada (" + c.settings +
                              "): no responde o no existe. Indique en DISPLAY un servidor X que responda, o "
                              "arránquelo sin ventana con QT_QPA_PLATFORM=offscreen."})
            << where << "\n" << ended.errors.toStdString();
    }
}

TEST_F(HeadlessStartTest, TheEditorOnTheOffscreenPlatformWritesItsMessagesAsLines)
{
    // The offscreen platform gives the editor somewhere to start, so the damaged document's error
    // is expected as one line and exit code 1, not a box waiting for a click.
    const Ended ended = run({"roto.caf"}, {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_TRUE(ended.inTime) << ended.errors.toStdString();
    EXPECT_EQ(ended.exitCode, 1) << ended.errors.toStdString();
    EXPECT_EQ(programLines(ended.errors), QStringList{"ormi: Formato de archivo inesperado."})
        << ended.errors.toStdString();
}

// The print system: a CUPS server of the test's own, its printers stopped so that every job
// it takes stays in its queue.
class HeadlessPrintTest : public HeadlessStartTest {
protected:
    using Printer = PrivateCupsServer::Printer;

    // Formats each job the server holds as "printer: name (state)", e.g. "Planta2: bueno.caf
    // (pending)".
    static QStringList jobsSeen(const PrivateCupsServer& server)
    {
        QStringList seen;
        for (const PrivateCupsServer::Job& job : server.jobs())
            seen << job.printer + ": " + job.name + " (" + job.attributes.value("job-state") + ")";
        return seen;
    }

    Ended print(const PrivateCupsServer& server, const QStringList& arguments)
    {
        // The extra CUPS_SERVER entry replaces the fixture's no-print-server path, so the child
        // talks to this server.
        return run(arguments, {"CUPS_SERVER=" + server.socketPath()});
    }
};

TEST_F(HeadlessPrintTest, APrintGoesToThePrinterNamedOrTheDefaultOneAsAJobNamedAfterTheDocument)
{
    // If the server cannot be started, the test is skipped with the reason it gives.
    const PrivateCupsServer server({Printer{"Oficina", true, true}, Printer{"Planta2"}});
    if (!server.unavailable().isEmpty())
        GTEST_SKIP() << server.unavailable().toStdString();
    Ended ended = print(server, {"/pt", "bueno.caf", "Planta2"});
    EXPECT_EQ(ended.exitCode, 0) << ended.errors.toStdString();
    EXPECT_EQ(programLines(ended.errors), QStringList()) << ended.errors.toStdString();
    EXPECT_EQ(jobsSeen(server), QStringList{"Planta2: bueno.caf (pending)"}) << server.log().toStdString();

    // An absolute path this time; the expected job is still named bueno.caf, and it goes to
    // Oficina, the printer the expectations treat as default.
    ended = print(server, {"/p", home.filePath("bueno.caf")});
    EXPECT_EQ(ended.exitCode, 0) << ended.errors.toStdString();
    // Jobs accumulate on the server, so the first run's job is still listed ahead of the new one.
    EXPECT_EQ(jobsSeen(server), QStringList({"Planta2: bueno.caf (pending)", "Oficina: bueno.caf (pending)"}));
    const QList<PrivateCupsServer::Job> jobs = server.jobs();
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_EQ(jobs.at(1).attributes.value("document-format"), "application/pdf");
}

TEST_F(HeadlessPrintTest, APrinterThatDoesNotAcceptJobsIsNamedAndNothingIsSent)
{
    const PrivateCupsServer server({Printer{"Oficina", true, true}, Printer{"Cerrada", false}});
    if (!server.unavailable().isEmpty())
        GTEST_SKIP() << server.unavailable().toStdString();
    const Ended ended = print(server, {"/pt", "bueno.caf", "Cerrada"});
    EXPECT_TRUE(ended.inTime);
    EXPECT_EQ(ended.exitCode, 1) << ended.errors.toStdString();
    EXPECT_EQ(programLines(ended.errors), QStringList{"ormi: La impresora Cerrada no acepta trabajos."})
        << ended.errors.toStdString();
    EXPECT_EQ(jobsSeen(server), QStringList());

    // A second server whose only printer is the default one and refuses jobs; a skip here still
    // keeps the results already recorded above.
    const PrivateCupsServer closedDefault({Printer{"Cerrada", false, true}});
    if (!closedDefault.unavailable().isEmpty())
        GTEST_SKIP() << closedDefault.unavailable().toStdString();
    const Ended byDefault = print(closedDefault, {"/p", "bueno.caf"});
    EXPECT_EQ(byDefault.exitCode, 1) << byDefault.errors.toStdString();
    EXPECT_EQ(programLines(byDefault.errors), QStringList{"ormi: La impresora Cerrada no acepta trabajos."})
        << byDefault.errors.toStdString();
    EXPECT_EQ(jobsSeen(closedDefault), QStringList());
}

// A printer that says it accepts jobs, on a server that then refuses the document (too large
// for it): not printed, and said so with the server's reason.
TEST_F(HeadlessPrintTest, AJobThePrintSystemDoesNotTakeCountsAsNotPrinted)
{
    // LimitRequestBody caps the size of a request the CUPS server accepts at 2048 bytes.
    const PrivateCupsServer server({Printer{"Oficina", true, true}}, {"LimitRequestBody 2048"});
    if (!server.unavailable().isEmpty())
        GTEST_SKIP() << server.unavailable().toStdString();
    const Ended ended = print(server, {"/pt", "bueno.caf", "Oficina"});
    EXPECT_EQ(ended.exitCode, 1) << ended.errors.toStdString();
    const QStringList lines = programLines(ended.errors);
    ASSERT_EQ(lines.size(), 1) << ended.errors.toStdString();
    // Only the start of the line is fixed; the rest is the server's own reason.
    EXPECT_TRUE(lines.first().startsWith("ormi: La impresora Oficina no ha aceptado el trabajo: "))
        << lines.first().toStdString();
    // The refused job may still be listed in some other state, but none may be left pending.
    for (const QString& job : jobsSeen(server))
        EXPECT_FALSE(job.endsWith("(pending)")) << job.toStdString();
}
TEST_F(HeadlessStartTest, ACommandLineNameNotInUtf8IsRefusedByItsBytesAndNoOtherFileIsOpened)
{
    // The legacy document, and a good one under the UTF-8 name that Qt reads its bytes as.
    const QByteArray folder = LegacyNames::bytes(home.path());
    // The twin gets the valid document and the legacy name gets plain text: opening the twin would
    // give the missing-printer line and opening the other a format error, so either open would
    // replace the expected refusal.
    ASSERT_TRUE(QFile::copy(home.filePath("bueno.caf"), LegacyNames::asQtReadsIt(folder + "/" + LegacyNames::TwinDocument)));
    ASSERT_TRUE(LegacyNames::makeFile(folder + "/" + LegacyNames::Document, "no es un documento"));
    // QProcess gives its arguments as text: the shell writes the bytes.
    const QString script = QStringLiteral("exec \"$0\" /p \"$1$(printf '\\377\\376').caf\"");
    const Ended ended = run({"-c", script, QStringLiteral(ORMI_PROGRAM), home.path() + "/"}, {}, QStringLiteral("/bin/sh"));
    EXPECT_TRUE(ended.inTime) << ended.errors.toStdString();
    EXPECT_EQ(ended.exitCode, 1) << ended.errors.toStdString();
    // The name is expected back with its two bytes written as \xFF\xFE.
    EXPECT_EQ(programLines(ended.errors),
              QStringList{"ormi: No se puede usar el nombre " + home.path() +
                          "/\\xFF\\xFE.caf: no está en UTF-8 y podría tomarse por el de otro archivo. Dé al archivo (o a su "
                          "carpeta) un nombre en UTF-8."})
        << ended.errors.toStdString();
}
