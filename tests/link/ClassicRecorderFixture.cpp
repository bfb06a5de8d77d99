/*
 * Wires a classic machine on a pseudo-terminal to a recorder for the link tests. SetUp maps COM3
 * in the profile to the terminal's slave side, start builds the machine on the master side and a
 * recorder with 400 ms limits, and table-driven tests pair forgetShown and endCase around each
 * case so none sees the last one's messages or leftover bytes.
 */
#include "tests/link/ClassicRecorderFixture.h"

#include <chrono>
#include <thread>

void ClassicRecorderFixture::SetUp()
{
    ASSERT_TRUE(pty.isOpen());
    app.profile().WriteInt("Ormi", "SerialPort", 3);
    app.profile().WriteString("Puertos", "COM3", pty.slavePath());
}

void ClassicRecorderFixture::start(Mode mode, fw::Clock& clock)
{
    machine = std::make_unique<ClassicMachine>(pty.master(), mode);
    recorder = std::make_unique<CGrabador>(wait, app.profile(), clock);
    CGrabador::Timing timing;
    timing.pollsPerWindow = 8;
    timing.controlMs = 400;
    timing.blockMs = 400;
    recorder->setTiming(timing);
}

// An empty Timing puts back the defaults, replacing the short limits start set.
void ClassicRecorderFixture::useTheProtocolsTimeLimits() { recorder->setTiming({}); }

void ClassicRecorderFixture::connectRecordMode(fw::Clock& clock)
{
    start(Mode::Record, clock);
    ASSERT_EQ(recorder->Conecta(&port), 2);
}

void ClassicRecorderFixture::setLine(const Line& line)
{
    machine->setLineBaud(line.baud);
    machine->setDeliveryPeriodMs(line.periodMs);
}

void ClassicRecorderFixture::forgetShown()
{
    app.messages().clear();
    wait.messages.clear();
    wait.finalTexts.clear();
    wait.stops = 0;
}

void ClassicRecorderFixture::endCase()
{
    recorder.reset();
    machine.reset();
    // Purging before closing drops bytes still waiting on the line, so the next case's connect
    // never sees them.
    port.PurgeRx();
    port.Close();
}

bool ClassicRecorderFixture::lineHolds(const QByteArray& bytes)
{
    // Polls at most 200 times at 5 ms, about one second; the check after the loop makes a match
    // found on the last sleep count too.
    for (int i = 0; i < 200 && !machine->line().contains(bytes); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return machine->line().contains(bytes);
}

void ClassicRecorderFixture::expectTransferError(const QString& text)
{
    // ASSERT rather than EXPECT, so the [0] lookups below run only when exactly one message
    // exists.
    ASSERT_EQ(app.messages().shown().size(), 1) << app.messages().texts().join('|').toStdString();
    EXPECT_EQ(app.messages().shown()[0].text, text);
    EXPECT_EQ(app.messages().shown()[0].kind, fw::MessageKind::PlainStop);
    EXPECT_EQ(app.messages().shown()[0].icon, fw::MessageIcon::Stop);
    EXPECT_EQ(wait.finalTexts, QStringList{"¡¡ TRANSFERENCIA ERRONEA !!"});
    EXPECT_EQ(wait.stops, 1);
    EXPECT_TRUE(recorder->HaFallado());
}
