/*
 * Derives a character time from the baud, keeps the longest gap seen inside one reply, and notes
 * whether answers ever come sooner than the line allows, after which times count for nothing.
 */
#include "link/LineTiming.h"

#include <algorithm>

namespace {
constexpr qint64 BitsPerCharacter = 10;
} // namespace

LineTiming::LineTiming(int baud)
    : m_characterUs(BitsPerCharacter * 1'000'000 / std::max(1, baud))
{
}

void LineTiming::noteGap(qint64 gapUs) { m_longestGapUs = std::max(m_longestGapUs, gapUs); }

qint64 LineTiming::quietUs() const
{
    // At 9600 baud a character is 10,000,000 / 9600 = 1041 us; with no gap seen yet, 2 × 1041 =
    // 2082 is raised to the 6000 floor, and the ceiling is 2 × (32000 + 1041) = 66082.
    return std::clamp(2 * (m_characterUs + m_longestGapUs), QuietFloorUs, quietCeilingUs(m_characterUs));
}

void LineTiming::noteAnswer(qint64 atUs, qint64 earliestUs)
{
    if (sooner(atUs, earliestUs))
        m_withoutWire = true;
}

bool LineTiming::soonerThanAnAnswer(qint64 atUs, qint64 earliestUs) const
{
    return !m_withoutWire && sooner(atUs, earliestUs);
}
