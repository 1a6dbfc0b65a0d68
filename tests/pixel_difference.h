#pragma once
// The one comparison of two pictures for every pixel test: on a difference it names the first
// differing pixel in reading order, both colours and how many pixels differ, never the whole
// picture.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/palette.h"
#include "display/screen.h"

namespace test {

// A colour index as itself; an 0xRRGGBB pixel with the palette colour it is, if any.
inline std::string describePixel(std::uint8_t index) { return "colour " + std::to_string(index); }

inline std::string describePixel(std::uint32_t rgb) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%06X", static_cast<unsigned>(rgb));
    for (std::size_t i = 0; i < display::palette.size(); ++i)
        if (display::palette[i] == rgb) return "colour " + std::to_string(i) + " (" + hex + ")";
    return std::string(hex) + " (no palette colour)";
}

// Colour indices as the 0xRRGGBB pixels they show.
inline std::vector<std::uint32_t> rgbPixels(const std::vector<std::uint8_t>& indices) {
    std::vector<std::uint32_t> rgb;
    rgb.reserve(indices.size());
    for (const std::uint8_t index : indices) rgb.push_back(display::palette[index & 15]);
    return rgb;
}

template <class Pixel>
::testing::AssertionResult samePixels(const std::vector<Pixel>& expected, const std::vector<Pixel>& actual,
                                      int width = display::Screen::width) {
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure() << "expected " << expected.size() << " pixels, actual " << actual.size();
    std::size_t first = expected.size(), count = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (expected[i] != actual[i] && count++ == 0) first = i;
    if (count == 0) return ::testing::AssertionSuccess();
    const std::size_t w = static_cast<std::size_t>(width);
    return ::testing::AssertionFailure() << "first differing pixel (" << first % w << ", " << first / w
                                         << "): expected " << describePixel(expected[first]) << ", actual "
                                         << describePixel(actual[first]) << "; " << count << " pixels differ";
}

}  // namespace test
