#pragma once
// The pixels of a straight line, walked only where they fall inside a clip rectangle.
//
// Step i of n = max(|dx|, |dy|) lies at i along the major axis and at i·minor/n, rounded half up,
// along the minor one. That closed form lets the visible range of steps be found directly, so a
// line with an end far off screen costs only its visible pixels, and clipping never moves one.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "display/geometry.h"

namespace display {

namespace detail {

// Offset along the minor axis at step i: floor((2·i·minor + n) / (2n)), non-decreasing in i.
inline std::int64_t minorOffset(std::int64_t i, std::int64_t minor, std::int64_t n) {
    return (2 * i * minor + n) / (2 * n);
}

// Smallest i in [lo, hi] with minorOffset(i) >= target, or hi + 1.
inline std::int64_t firstStepReaching(std::int64_t target, std::int64_t minor, std::int64_t n, std::int64_t lo,
                                      std::int64_t hi) {
    while (lo <= hi) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        if (minorOffset(mid, minor, n) >= target)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return lo;
}

}  // namespace detail

template <typename Plot>
void rasterLine(PixelPoint from, PixelPoint to, const PixelRect& clip, Plot plot) {
    const std::int64_t dx = std::int64_t{to.x} - from.x;
    const std::int64_t dy = std::int64_t{to.y} - from.y;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const std::int64_t n = std::max(std::llabs(dx), std::llabs(dy));
    if (n == 0) {
        if (clip.contains(from)) plot(from.x, from.y);
        return;
    }
    const std::int64_t major0 = xMajor ? from.x : from.y;
    const std::int64_t minor0 = xMajor ? from.y : from.x;
    const int majorSign = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int minorSign = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const std::int64_t minor = std::llabs(xMajor ? dy : dx);
    const std::int64_t majorLo = xMajor ? clip.left : clip.top, majorHi = xMajor ? clip.right : clip.bottom;
    const std::int64_t minorLo = xMajor ? clip.top : clip.left, minorHi = xMajor ? clip.bottom : clip.right;

    // Steps whose major coordinate is inside the clip.
    std::int64_t first = 0, last = n;
    if (majorSign > 0) {
        first = std::max(first, majorLo - major0);
        last = std::min(last, majorHi - major0);
    } else {
        first = std::max(first, major0 - majorHi);
        last = std::min(last, major0 - majorLo);
    }
    if (first > last) return;

    // Steps whose minor coordinate is inside: offsets between these bounds. A line whose ends are
    // both inside needs no search.
    if (!clip.contains(from) || !clip.contains(to)) {
        const std::int64_t offsetLo = minorSign > 0 ? minorLo - minor0 : minor0 - minorHi;
        const std::int64_t offsetHi = minorSign > 0 ? minorHi - minor0 : minor0 - minorLo;
        first = detail::firstStepReaching(offsetLo, minor, n, first, last);
        last = detail::firstStepReaching(offsetHi + 1, minor, n, first, last) - 1;
    }

    // Walk the steps with the closed form's quotient and remainder kept incrementally: the same
    // pixels, without a division per pixel.
    const std::int64_t denominator = 2 * n;
    std::int64_t numerator = 2 * first * minor + n;
    std::int64_t offset = numerator / denominator;
    std::int64_t remainder = numerator % denominator;
    for (std::int64_t i = first; i <= last; ++i) {
        const std::int64_t major = major0 + majorSign * i;
        const std::int64_t minorAt = minor0 + minorSign * offset;
        if (xMajor)
            plot(static_cast<int>(major), static_cast<int>(minorAt));
        else
            plot(static_cast<int>(minorAt), static_cast<int>(major));
        remainder += 2 * minor;  // 2·minor <= 2n: at most one carry a step
        if (remainder >= denominator) {
            remainder -= denominator;
            ++offset;
        }
    }
}

}  // namespace display
