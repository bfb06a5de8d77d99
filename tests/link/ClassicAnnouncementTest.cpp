// Which mode a classic machine announced: taken only once it has announced the same mode twice
// in a row, so that a stray announcement byte (a cable plugged in, a machine switched to
// programming) never picks the other one, end to end through a pseudo-terminal.
#include "link/CGrabador.h"

#include "tests/link/ClassicRecorderFixture.h"
#include "tests/support/TestBytes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using Noise = ClassicMachine::Noise;
constexpr quint8 Stx = 0x02, Enq = 0x05;
constexpr quint32 MemoryAddress = 0x100;
constexpr quint8 RecordBlock = 0x20, RecordField = 1;

class ClassicAnnouncementTest : public ClassicRecorderFixture {
protected:
    // Polling windows as long as the protocol's: a machine announces many times in one.
    void startWithWholeWindows(Mode mode)
    {
        start(mode);
        CGrabador::Timing timing;
        timing.controlMs = 400;
        timing.blockMs = 400;
        recorder->setTiming(timing);
    }

    // The machine in that mode gets one byte written and gives back what it holds: true when the
    // transfer ran in the mode the machine announced.
    bool writesAndReadsInItsMode(Mode announced, int connected)
    {
        const quint8 value = 0x5A;
        const bool record = connected == 2;
        const bool written = record ? recorder->EscribeDatos(RecordBlock, RecordField, bytes({value}))
                                    : recorder->EscribeMemoria(MemoryAddress, 1, &value, 0x40);
        if (!written || !recorder->settle())
            return false;
        quint8 back = 0;
        const bool read = record ? recorder->LeeRegistro(RecordBlock, RecordField, 1, &back)
                                 : recorder->LeeMemoria(MemoryAddress, 1, &back, 0x40);
        EXPECT_EQ(connected, announced == Mode::Record ? 2 : 1);
        EXPECT_EQ(back, value);
        const QByteArray held = announced == Mode::Record ? machine->records().value({RecordBlock, RecordField})
                                                          : machine->memory().mid(MemoryAddress, 1);
        EXPECT_EQ(held, bytes({value}));
        return read;
    }

    // Connects and runs the transfer; a failure must say so and leave the machine untouched.
    void expectTheAnnouncedModeOrAFailure(Mode announced)
    {
        const int connected = recorder->Conecta(&port);
        if (connected != 0 && writesAndReadsInItsMode(announced, connected)) {
            EXPECT_TRUE(app.messages().shown().isEmpty()) << app.messages().texts().join('|').toStdString();
        } else {
            EXPECT_EQ(app.messages().shown().size(), 1);
            EXPECT_TRUE(machine->records().isEmpty());
        }
    }
};

// Noise with the first announcement, in one piece with it, on every kind of line: the machine's
// next announcements decide.
TEST_F(ClassicAnnouncementTest, NoiseBesideTheFirstAnnouncementLeavesTheModeToTheNextOnes)
{
    struct Case {
        const char* name;
        Mode mode;
        Noise noise;
    };
    const Case cases[] = {
        {"ENQ just before a record-mode STX", Mode::Record, {.before = bytes({Enq})}},
        {"STX just before a memory-mode ENQ", Mode::Memory, {.before = bytes({Stx})}},
        {"ENQ just after a record-mode STX", Mode::Record, {.after = bytes({Enq})}},
        {"STX just after a memory-mode ENQ", Mode::Memory, {.after = bytes({Stx})}},
        {"two STX before a memory-mode ENQ", Mode::Memory, {.before = bytes({Stx, Stx})}},
    };
    for (const Line& line : Lines) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(line.name) + ", " + c.name);
            forgetShown();
            startWithWholeWindows(c.mode);
            setLine(line);
            machine->setAnnouncementNoise(c.noise);
            const int connected = recorder->Conecta(&port);
            EXPECT_EQ(connected, c.mode == Mode::Record ? 2 : 1);
            EXPECT_TRUE(connected != 0 && writesAndReadsInItsMode(c.mode, connected))
                << app.messages().texts().join('|').toStdString();
            endCase();
        }
    }
}

// A stray byte of the other mode standing alone, well apart from the machine's announcements,
// before or after the first one: the right mode or a failure, never the other mode.
TEST_F(ClassicAnnouncementTest, AStrayAnnouncementByteStandingAloneNeverPicksTheOtherMode)
{
    for (const Mode mode : {Mode::Record, Mode::Memory}) {
        for (const int offsetMs : {-140, -50, -7, 7, 50, 140}) {
            SCOPED_TRACE(std::string(mode == Mode::Record ? "record mode, a stray ENQ " : "memory mode, a stray STX ")
                         + std::to_string(offsetMs) + " ms from the first announcement");
            forgetShown();
            startWithWholeWindows(mode);
            machine->setStrayAnnouncementByte(mode == Mode::Record ? Enq : Stx, offsetMs);
            expectTheAnnouncedModeOrAFailure(mode);
            endCase();
        }
    }
}

// A lone announcement byte is not enough: with the machine silent after it, nothing connects.
TEST_F(ClassicAnnouncementTest, ALoneAnnouncementByteNeverConnects)
{
    start(Mode::Record);
    machine->setAnnouncing(false);
    machine->setStrayAnnouncementByte(Stx, 7);
    EXPECT_EQ(recorder->Conecta(&port), 0);
    expectTransferError("No hay respuesta");
}

} // namespace
