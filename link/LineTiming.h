#pragma once

#include <QtGlobal>

// What a recorder has seen of how its serial line hands the machine's bytes over. A UART hands
// every byte over as it arrives; a USB serial adapter holds what it gets and hands it over in
// bursts every few milliseconds, so the next byte of one reply may come a whole burst later.
// Only the gaps between the bytes of one reply (a block and its checksum, a burst of noise)
// tell this: how long a machine takes to start an answer is its own work, never the line's.
class LineTiming {
public:
    // Five characters of eleven bits at 9600 baud: the line is never taken as quiet sooner.
    static constexpr qint64 QuietFloorUs = 6000;
    // A USB adapter holds bytes for its latency timer: 16 ms by default on the common chips,
    // 32 ms at the most in the settings in use. Two bytes of one reply are then at most a
    // period and a character apart, and the quiet time is twice that: never longer, so that a
    // reply split in two (a machine pausing mid-reply) cannot make the line look busy for good.
    static constexpr qint64 LongestLatencyUs = 32000;

    explicit LineTiming(int baud);

    // The shortest time a character takes on the line: start bit, eight data bits, stop bit.
    qint64 characterUs() const { return m_characterUs; }
    static qint64 quietCeilingUs(qint64 characterUs) { return 2 * (LongestLatencyUs + characterUs); }

    // Bytes of one reply were handed over gapUs after the bytes before them.
    void noteGap(qint64 gapUs);
    // Twice the longest gap seen between the bytes of one reply and a character, within the
    // floor and the ceiling.
    qint64 quietUs() const;

    // An answer was handed over at atUs where the question it answers could have been answered
    // at earliestUs at the soonest. One sooner (beyond a quarter character of clock slack)
    // shows a line without a wire, a pseudo-terminal: times tell nothing there.
    void noteAnswer(qint64 atUs, qint64 earliestUs);
    // The byte came sooner than an answer to the question could, on a line whose times tell.
    bool soonerThanAnAnswer(qint64 atUs, qint64 earliestUs) const;

private:
    bool sooner(qint64 atUs, qint64 earliestUs) const { return atUs < earliestUs - m_characterUs / 4; }

    qint64 m_characterUs;
    qint64 m_longestGapUs = 0;
    bool m_withoutWire = false;
};
