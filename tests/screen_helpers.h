/*
 * Scans pixels for a colour, or copies out one text cell, so tests can compare what was drawn with
 * what was expected. A cell read by cellPixels and a glyph rendered by glyphPixels have the same
 * layout, row after row, and can be compared directly. Pixel coordinates count from 0, text rows
 * and columns from 1.
 */
#pragma once
// Reading a screen back in tests: colour counts, bounds and text-cell pixels.

#include <algorithm>
#include <array>
#include <cstdint>
#include <sstream>
#include <string>

#include "display/font.h"
#include "display/screen.h"

namespace test {

using display::Screen;

// Both top and bottom are included, and both must lie on the screen.
inline int countColour(const Screen& screen, int colour, int top = 0, int bottom = Screen::height - 1) {
    int n = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = 0; x < Screen::width; ++x) n += screen.pixel(x, y) == colour;
    return n;
}

// Starts inside out, so the first pixel found sets all four sides; if none is found, right stays
// below left.
struct Bounds {
    int left = Screen::width, top = Screen::height, right = -1, bottom = -1;
};

inline Bounds boundsOfColour(const Screen& screen, int colour, int top = 0, int bottom = Screen::height - 1) {
    Bounds b;
    for (int y = top; y <= bottom; ++y)
        for (int x = 0; x < Screen::width; ++x)
            if (screen.pixel(x, y) == colour) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

using CellPixels = std::array<std::uint8_t, Screen::cellWidth * Screen::cellHeight>;

// Cell (23, 1) starts at pixel row 22 x cellHeight, pixel column 0.
inline CellPixels cellPixels(const Screen& screen, int row, int column) {
    CellPixels out{};
    for (int y = 0; y < Screen::cellHeight; ++y)
        for (int x = 0; x < Screen::cellWidth; ++x)
            out[y * Screen::cellWidth + x] =
                screen.pixel((column - 1) * Screen::cellWidth + x, (row - 1) * Screen::cellHeight + y);
    return out;
}

inline CellPixels glyphPixels(unsigned char code, std::uint8_t foreground, std::uint8_t background) {
    CellPixels out{};
    const display::FontGlyph& glyph = display::fontGlyph(code);
    // Each glyph byte is one row with its leftmost pixel in the top bit: x = 0 tests 0x80, x = 7
    // tests 0x01.
    for (int y = 0; y < Screen::cellHeight; ++y)
        for (int x = 0; x < Screen::cellWidth; ++x)
            out[y * Screen::cellWidth + x] = (glyph[y] & (0x80 >> x)) ? foreground : background;
    return out;
}

// The text of one row's cells, columns first to last.
inline std::string rowText(const Screen& screen, int row, int first = 1, int last = Screen::columns) {
    // Character codes are copied as single bytes, blanks included, with no conversion to UTF-8.
    std::string text;
    for (int c = first; c <= last; ++c) text += static_cast<char>(screen.cell(row, c).code);
    return text;
}

}  // namespace test
