/*
 * Finds the bounding box of the differences, first its rows from the top and the bottom, then its
 * columns within those rows alone.
 */
#include "display/changed_area.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "display/screen.h"

namespace display {

PictureRect changedArea(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after) {
    constexpr auto width = static_cast<std::size_t>(Screen::width);
    const auto rowOf = [&](std::span<const std::uint8_t> picture, int y) {
        return picture.subspan(static_cast<std::size_t>(y) * width, width);
    };
    const auto rowDiffers = [&](int y) {
        return std::memcmp(rowOf(before, y).data(), rowOf(after, y).data(), width) != 0;
    };
    int top = 0;
    while (top < Screen::height && !rowDiffers(top)) ++top;
    if (top == Screen::height) return {0, 0, 0, 0};
    // Needs no bound: row `top` is known to differ and stops the loop at the latest.
    int bottom = Screen::height - 1;
    while (!rowDiffers(bottom)) --bottom;

    // Starts inside out, so the first differing row sets both sides.
    int left = Screen::width, right = -1;
    for (int y = top; y <= bottom; ++y) {
        const auto a = rowOf(before, y), b = rowOf(after, y);
        const auto first = std::mismatch(a.begin(), a.end(), b.begin()).first;
        if (first == a.end()) continue;
        left = std::min(left, static_cast<int>(first - a.begin()));
        // Searched from the right end: a last difference at index 5 leaves a.rend() - last at 6,
        // hence the - 1.
        const auto last = std::mismatch(a.rbegin(), a.rend(), b.rbegin()).first;
        right = std::max(right, static_cast<int>(a.rend() - last) - 1);
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace display
