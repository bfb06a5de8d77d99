#include "link/LineTiming.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr qint64 Character = 1041; // ten bits at 9600 baud

TEST(LineTimingTest, ACharacterIsTenBitsAtTheLinesSpeed)
{
    EXPECT_EQ(LineTiming(9600).characterUs(), Character);
    EXPECT_EQ(LineTiming(19200).characterUs(), 520);
}

// The gaps seen between the bytes of replies set the quiet time: twice the longest and a
// character, never under the floor nor over the ceiling a USB adapter's latency timer gives.
TEST(LineTimingTest, TheQuietTimeFollowsTheLongestGapWithinAReplyBetweenFloorAndCeiling)
{
    const qint64 ceiling = 2 * (LineTiming::LongestLatencyUs + Character);
    struct Case {
        const char* name;
        std::vector<qint64> gapsUs;
        qint64 quietUs;
    };
    const Case cases[] = {
        {"nothing seen yet", {}, LineTiming::QuietFloorUs},
        {"a UART", {1041, 1100, 900}, LineTiming::QuietFloorUs},
        {"behind a 16 ms adapter", {200, 16000, 15800}, 2 * (16000 + Character)},
        {"behind a 32 ms adapter", {32000}, 2 * (32000 + Character)},
        {"a machine pausing a second mid-reply", {1000, 1'000'000, 1000}, ceiling},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineTiming line(9600);
        for (const qint64 gap : c.gapsUs)
            line.noteGap(gap);
        EXPECT_EQ(line.quietUs(), c.quietUs);
    }
}

// A byte sooner than an answer could come (beyond a quarter character of slack) cannot be the
// answer, until the line is seen to answer sooner than its speed allows: a line without a wire,
// where times tell nothing.
TEST(LineTimingTest, OnlyALineWithAWireTellsAByteSoonerThanAnAnswer)
{
    LineTiming line(9600);
    constexpr qint64 Earliest = 50'000;
    EXPECT_FALSE(line.soonerThanAnAnswer(Earliest, Earliest));
    EXPECT_FALSE(line.soonerThanAnAnswer(Earliest - Character / 4, Earliest));
    EXPECT_TRUE(line.soonerThanAnAnswer(Earliest - Character / 2, Earliest));

    // A late answer, however late, changes nothing.
    line.noteAnswer(Earliest + 4'900'000, Earliest);
    EXPECT_TRUE(line.soonerThanAnAnswer(Earliest - Character / 2, Earliest));

    line.noteAnswer(Earliest - Character, Earliest);
    EXPECT_FALSE(line.soonerThanAnAnswer(0, Earliest));
}

} // namespace
