#pragma once

#include "fw/Clock.h"
#include "link/CGrabador.h"
#include "link/SerialPort.h"
#include "tests/support/ClassicMachine.h"
#include "tests/support/PtyPair.h"
#include "tests/support/ScriptedWaitUi.h"
#include "tests/support/TestApplication.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

// A classic machine on a pseudo-terminal known to the profile as COM3, the recorder with a
// scripted wait window and short windows and time limits.
class ClassicRecorderFixture : public ::testing::Test {
protected:
    using Mode = ClassicMachine::Mode;

    // A line as a case sets it: instant, paced, or paced behind a USB adapter that hands the
    // machine's bytes over every 16 ms.
    struct Line {
        const char* name;
        int baud;
        int periodMs;
    };
    static constexpr std::array<Line, 3> Lines{
        {{"instant", 0, 0}, {"9600 baud", 9600, 0}, {"behind a USB adapter", 9600, 16}}};

    void SetUp() override;

    // The machine and a recorder with short time limits.
    void start(Mode mode, fw::Clock& clock = fw::Clock::System());
    // The recorder takes the time limits the protocol gives.
    void useTheProtocolsTimeLimits();
    // Connects in record mode.
    void connectRecordMode(fw::Clock& clock = fw::Clock::System());
    // The line the machine stands behind.
    void setLine(const Line& line);
    // The next case of a table starts with nothing shown.
    void forgetShown();
    // A case of a table ends: recorder and machine go, and so does what the line still holds.
    void endCase();
    // The machine has seen the bytes in this order (it reads them in its own time).
    bool lineHolds(const QByteArray& bytes);
    // The failure as the user sees it: the stop box, the final text, the window stopped.
    void expectTransferError(const QString& text);

    TestApplication app;
    PtyPair pty;
    ScriptedWaitUi wait;
    SerialPort port;
    std::unique_ptr<ClassicMachine> machine;
    std::unique_ptr<CGrabador> recorder;
};
