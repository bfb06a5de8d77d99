// A classic machine that is slow to answer, within the protocol's time limits: every kind of
// reply late once or every time, on an instant line and behind a USB adapter. The transfer
// gives exactly what a clean one gives, and takes no longer than the clean one and the
// answers' own lateness: a late answer says nothing about how the line hands bytes over.
#include "link/CGrabador.h"

#include "tests/link/ClassicRecorderFixture.h"
#include "tests/support/TestBytes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Reply = ClassicMachine::Reply;

// Lateness beyond the answers' own that scheduling may add to a transfer of a few exchanges.
constexpr double SlackSeconds = 1.0;
const QByteArray First = bytes({0x11, 0x22, 0x33});
const QByteArray Second = bytes({0x44});

struct SlowCase {
    Reply reply;
    const char* replyName;
    int delayMs;
    bool everyTime;
    int deliveryPeriodMs;
};

std::string slowCaseName(const ::testing::TestParamInfo<SlowCase>& info)
{
    const SlowCase& c = info.param;
    return std::string(c.replyName) + std::to_string(c.delayMs) + "ms" + (c.everyTime ? "EveryTime" : "Once")
           + (c.deliveryPeriodMs > 0 ? "BehindAnAdapter" : "Instant");
}

class ClassicSlowMachineTest : public ClassicRecorderFixture, public ::testing::WithParamInterface<SlowCase> {
protected:
    struct Run {
        bool done = false;
        double seconds = 0;
        QByteArray read;
    };

    // Two records written and closed, then the first read back: every kind of reply comes.
    Run roundTrip(const std::function<void(ClassicMachine&)>& script = {})
    {
        start(Mode::Record);
        useTheProtocolsTimeLimits();
        machine->setDeliveryPeriodMs(GetParam().deliveryPeriodMs);
        if (script)
            script(*machine);
        Run run;
        if (recorder->Conecta(&port) != 2)
            return run;
        const auto started = std::chrono::steady_clock::now();
        run.read = QByteArray(First.size(), '\0');
        run.done = recorder->EscribeDatos(0x20, 1, First) && recorder->EscribeDatos(0x20, 2, Second)
                   && recorder->settle()
                   && recorder->LeeRegistro(0x20, 1, int(First.size()), reinterpret_cast<quint8*>(run.read.data()));
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return run;
    }

    // How many times the round trip gave the reply.
    int timesGiven(Reply reply) const
    {
        return int(reply == Reply::SohAck || reply == Reply::Confirmation ? machine->frames().size()
                                                                            : machine->requests().size());
    }
};

TEST_P(ClassicSlowMachineTest, GivesTheCleanTransfersResultInTheCleanTimeAndTheAnswersOwnLateness)
{
    const SlowCase& c = GetParam();
    const Run clean = roundTrip();
    ASSERT_TRUE(clean.done) << app.messages().texts().join('|').toStdString();
    const int given = c.everyTime ? timesGiven(c.reply) : 1;
    endCase();

    const Run late = roundTrip([&c](ClassicMachine& slow) { slow.setReplyDelay(c.reply, c.delayMs, c.everyTime); });
    EXPECT_TRUE(late.done) << app.messages().texts().join('|').toStdString();
    EXPECT_TRUE(app.messages().shown().isEmpty()) << app.messages().texts().join('|').toStdString();
    EXPECT_EQ(late.read, First);
    EXPECT_EQ(machine->records().value({0x20, 1}), First);
    EXPECT_EQ(machine->records().value({0x20, 2}), Second);
    EXPECT_LE(late.seconds, clean.seconds + given * c.delayMs / 1000.0 + SlackSeconds)
        << "clean " << clean.seconds << " s, " << given << " answers " << c.delayMs << " ms late";
}

std::vector<SlowCase> slowCases()
{
    const std::tuple<Reply, const char*, int> replies[] = {
        {Reply::SohAck, "AckToSoh", 4900},
        {Reply::StxAck, "AckToStx", 4900},
        {Reply::Confirmation, "Confirmation", 4900},
        {Reply::RequestConfirmation, "RequestConfirmation", 4900},
        {Reply::Block, "Block", 1900},
    };
    std::vector<SlowCase> cases;
    for (const auto& [reply, name, nearTheLimitMs] : replies)
        for (const int delayMs : {500, nearTheLimitMs})
            for (const bool everyTime : {false, true})
                for (const int periodMs : {0, 16})
                    cases.push_back({reply, name, delayMs, everyTime, periodMs});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(LateReplies, ClassicSlowMachineTest, ::testing::ValuesIn(slowCases()), slowCaseName);

} // namespace

namespace {

class ClassicDroppedConfirmationTest : public ClassicRecorderFixture {};

// The machine drops a confirmation and, after three seconds without a byte, announces itself
// again every 200 ms: the announcement is no confirmation, the frame goes again and the write
// completes.
TEST_F(ClassicDroppedConfirmationTest, AMachineThatAnnouncesAgainAfterADroppedConfirmationGetsTheFrameAgain)
{
    start(Mode::Record);
    useTheProtocolsTimeLimits();
    machine->setAnnouncingAgainAfterMs(3000);
    ASSERT_EQ(recorder->Conecta(&port), 2);
    machine->queueConfirmations({CGrabador::Ack, 0});
    const bool written = recorder->EscribeDatos(0x20, 1, First) && recorder->EscribeDatos(0x20, 2, Second)
                         && recorder->EscribeDatos(0x20, 3, First) && recorder->settle();
    EXPECT_TRUE(written) << app.messages().texts().join('|').toStdString();
    EXPECT_TRUE(app.messages().shown().isEmpty()) << app.messages().texts().join('|').toStdString();
    EXPECT_EQ(machine->records().value({0x20, 1}), First);
    EXPECT_EQ(machine->records().value({0x20, 2}), Second);
    EXPECT_EQ(machine->records().value({0x20, 3}), First);
    EXPECT_GT(machine->announcements(), 2);
}

} // namespace
