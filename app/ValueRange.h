#pragma once

#include <QtGlobal>

// The values a field may hold, both ends included. One range per value, named where the value
// lives, serves the dialog that edits it, the write that sends it and the read that takes it
// back, so that what one accepts the others accept.
struct ValueRange {
    int lowest = 0;
    int highest = 0;

    constexpr bool holds(qint64 value) const { return value >= lowest && value <= highest; }
};
