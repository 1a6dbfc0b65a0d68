/*
 * Carries out drawing and text calls on one buffer of colour indices. Drawing calls check the
 * mode, map their coordinates to physical pixels through the window and viewport, update the
 * shared pen and colour, and write only pixels inside the drawing area. Text is kept as cells and
 * rendered at once into the same buffer, regardless of the viewport. Arguments out of range throw
 * IllegalCall.
 */
#include "display/screen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "display/font.h"
#include "display/illegal_call.h"
#include "display/line_raster.h"
#include "display/numbers.h"

namespace display {

namespace {

constexpr PixelRect wholeScreen{0, 0, Screen::width - 1, Screen::height - 1};
constexpr int lastTextRow = 24;  // row 25 is never printed on and never scrolls

// Large colours saturate instead of wrapping: 16 and 200 both give 15.
int colourNumber(int colour) {
    if (colour < 0) throw IllegalCall("negative colour " + std::to_string(colour));
    return std::min(colour, 15);
}

// The range is checked before the cast because converting a double that int cannot hold is
// undefined. Callers pass whole numbers, so the cast drops no fraction.
int pixelCoordinate(double value) {
    if (!std::isfinite(value) || value < std::numeric_limits<std::int16_t>::min() ||
        value > std::numeric_limits<std::int16_t>::max())
        throw IllegalCall("coordinate out of range");
    return static_cast<int>(value);
}

// An exact half goes to the odd neighbour. For the window over this screen that puts the
// logical origin, whose pixels are the exact ties 319.5 and 174.5, on (319, 175).
double roundTiesToOdd(double value) {
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction != 0.5) return std::nearbyint(value);
    // Works below zero too: -2.5 has floor -3, whose remainder is -1, so -3 is kept.
    return std::fmod(below, 2.0) == 0 ? below + 1 : below;
}

}  // namespace

Screen::Screen()
    : pixels_(static_cast<std::size_t>(width) * height, 0), cells_(static_cast<std::size_t>(rows) * columns) {
    setScreenMode(graphicsMode);
}

// The mode is checked before anything changes. Text colours and viewport are set before
// clearScreen, which fills with those colours and would clear only the viewport if one were still
// set.
void Screen::setScreenMode(int mode) {
    if (mode != graphicsMode && mode != textMode) throw IllegalCall("screen mode " + std::to_string(mode));
    mode_ = mode;
    textForeground_ = mode == graphicsMode ? 15 : 7;
    textBackground_ = 0;
    viewport_.reset();
    window_.reset();
    clearScreen();
}

// Affects later text and clears; pixels already shown and the drawing colour stay as they are.
void Screen::setColors(int foreground, int background, int border) {
    textForeground_ = colourNumber(foreground);
    textBackground_ = colourNumber(background);
    border_ = colourNumber(border);
}

void Screen::clearScreen() {
    ++changeCount_;
    // With a viewport only its pixels are cleared; the text cells and the cursor keep their state.
    if (mode_ == graphicsMode && viewport_) {
        const PixelRect area = *viewport_;
        for (int y = area.top; y <= area.bottom; ++y)
            std::fill_n(pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width + area.left,
                        area.right - area.left + 1, static_cast<std::uint8_t>(textBackground_));
    } else {
        std::fill(pixels_.begin(), pixels_.end(), static_cast<std::uint8_t>(textBackground_));
        const TextCell blank{' ', static_cast<std::uint8_t>(textForeground_),
                             static_cast<std::uint8_t>(textBackground_)};
        std::fill(cells_.begin(), cells_.end(), blank);
        cursorRow_ = 1;
        cursorColumn_ = 1;
    }
    resetPen();
    colour_ = 15;
}

void Screen::setViewport(int x1, int y1, int x2, int y2) {
    requireGraphicsMode();
    // The corners may come in any order. Once sorted, checking two opposite ones covers the whole
    // rectangle.
    const PixelRect area{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    if (!wholeScreen.contains({area.left, area.top}) || !wholeScreen.contains({area.right, area.bottom}))
        throw IllegalCall("viewport outside the screen");
    viewport_ = area;
    resetPen();
}

void Screen::resetViewport() {
    requireGraphicsMode();
    viewport_.reset();
    resetPen();
}

void Screen::setWindow(double x1, double y1, double x2, double y2) {
    requireGraphicsMode();
    // Equal sides would make toPhysical divide by zero. Reversed sides are allowed and flip that
    // axis.
    if (x1 == x2 || y1 == y2) throw IllegalCall("empty window");
    window_ = LogicalWindow{x1, y1, x2, y2};
}

void Screen::plotPoint(double x, double y, int colour) {
    requireGraphicsMode();
    // Mapped first, so a coordinate that throws leaves colour and pen unchanged. The pen then
    // moves even if the point is clipped away.
    const PixelPoint p = toPhysical(x, y);
    colour_ = colourNumber(colour);
    pen_ = p;
    if (drawingArea().contains(p)) setPixel(p.x, p.y, colour_);
}

void Screen::drawLine(double x1, double y1, double x2, double y2, int colour) {
    requireGraphicsMode();
    const PixelPoint from = toPhysical(x1, y1);
    const PixelPoint to = toPhysical(x2, y2);
    colour_ = colourNumber(colour);
    pen_ = from;
    movePen(to, true);
}

void Screen::drawCircle(double x, double y, double radius, int colour) {
    requireGraphicsMode();
    // Written as a negation so that NaN is rejected as well.
    if (!(radius >= 0)) throw IllegalCall("negative radius");
    const PixelPoint centre = toPhysical(x, y);
    colour_ = colourNumber(colour);
    pen_ = centre;
    // The radius is in horizontal units, and the vertical radius follows from it, not from the
    // window's vertical scale. Without a window, radius 100 gives rx 100 and ry 73 (73.05
    // rounded).
    const double horizontal = radius * horizontalPixelsPerUnit();
    const long rx = roundHalfEven(horizontal);
    const long ry = roundHalfEven(horizontal * 187 / 256);
    const PixelRect clip = drawingArea();
    auto plot = [&](long dx, long dy) {
        const PixelPoint p{static_cast<int>(centre.x + dx), static_cast<int>(centre.y + dy)};
        if (clip.contains(p)) setPixel(p.x, p.y, colour_);
    };
    auto plotFour = [&](long dx, long dy) {
        plot(dx, dy);
        plot(-dx, dy);
        plot(dx, -dy);
        plot(-dx, -dy);
    };
    // An ellipse with no extent along an axis is drawn as a straight run; radius 0 gives a single
    // pixel.
    if (rx == 0 || ry == 0) {
        for (long dx = -rx; dx <= rx; ++dx) plot(dx, 0);
        for (long dy = -ry; dy <= ry; ++dy) plot(0, dy);
        return;
    }
    // Midpoint ellipse: an 8-connected outline, closed, so a fill inside it cannot leak.
    const double rx2 = double(rx) * rx, ry2 = double(ry) * ry;
    long px = 0, py = ry;
    double decision = ry2 - rx2 * ry + 0.25 * rx2;
    // While the curve is flatter than it is steep, x advances every step and y drops only when the
    // decision value is not negative. With rx 2 and ry 1 this plots (0,1) and (1,1), then stops at
    // (2,0).
    while (ry2 * px < rx2 * py) {
        plotFour(px, py);
        ++px;
        if (decision < 0) {
            decision += 2 * ry2 * px + ry2;
        } else {
            --py;
            decision += 2 * ry2 * px - 2 * rx2 * py + ry2;
        }
    }
    // From here y drops every step, so the decision value is computed afresh for the current
    // point. The example above ends by plotting (2,0), eight pixels in all with the mirrored ones.
    decision = ry2 * (px + 0.5) * (px + 0.5) + rx2 * (py - 1.0) * (py - 1.0) - rx2 * ry2;
    while (py >= 0) {
        plotFour(px, py);
        --py;
        if (decision > 0) {
            decision += rx2 - 2 * rx2 * py;
        } else {
            ++px;
            decision += 2 * ry2 * px - 2 * rx2 * py + rx2;
        }
    }
}

void Screen::floodFill(double x, double y, int fill, int border) {
    requireGraphicsMode();
    const PixelPoint seed = toPhysical(x, y);
    const int fillColour = colourNumber(fill);
    const int borderColour = colourNumber(border);
    colour_ = fillColour;
    pen_ = seed;
    const PixelRect clip = drawingArea();
    // A seed outside the drawing area fills nothing, though colour and pen have already changed.
    if (!clip.contains(seed)) return;

    // Scanline fill; `done` marks filled pixels so a fill colour met inside cannot loop.
    std::vector<bool> done(pixels_.size(), false);
    auto open = [&](int px, int py) {
        return pixel(px, py) != borderColour && !done[static_cast<std::size_t>(py) * width + px];
    };
    std::vector<PixelPoint> pending{seed};
    while (!pending.empty()) {
        const PixelPoint p = pending.back();
        pending.pop_back();
        // A pixel can be filled through another span after it was pushed, so it is tested again.
        if (!open(p.x, p.y)) continue;
        int left = p.x, right = p.x;
        while (left > clip.left && open(left - 1, p.y)) --left;
        while (right < clip.right && open(right + 1, p.y)) ++right;
        for (int px = left; px <= right; ++px) {
            setPixel(px, p.y, fillColour);
            done[static_cast<std::size_t>(p.y) * width + px] = true;
        }
        // Only the rows directly above and below are visited, so the fill does not pass diagonally
        // through an outline.
        for (int ny : {p.y - 1, p.y + 1}) {
            if (ny < clip.top || ny > clip.bottom) continue;
            for (int px = left; px <= right; ++px) {
                // One seed per open run is enough, since popping it widens the span both ways.
                // Testing `px == left` first avoids reading the column before the drawing area.
                if (open(px, ny) && (px == left || !open(px - 1, ny))) pending.push_back({px, ny});
            }
        }
    }
}

void Screen::locateCursor(int row, int column) {
    if (row < 1 || row > lastTextRow || column < 1 || column > columns)
        throw IllegalCall("cursor outside the text area");
    cursorRow_ = row;
    cursorColumn_ = column;
}

void Screen::printLine(std::string_view text) {
    for (const char c : text) {
        // Wrapping waits for the next character: 80 characters from column 1 leave the cursor at
        // 81, and only the final newLine moves down, so no empty row follows.
        if (cursorColumn_ > columns) newLine();
        putCell(cursorRow_, cursorColumn_, static_cast<std::uint8_t>(c));
        ++cursorColumn_;
    }
    newLine();
}

void Screen::setCurrentColour(int colour) { colour_ = colourNumber(colour); }

// The pen takes the unclipped end point, so the next line starts from there even outside the
// viewport.
void Screen::movePen(PixelPoint to, bool draw) {
    if (draw) rasterLine(pen_, to, drawingArea(), [this](int x, int y) { setPixel(x, y, colour_); });
    pen_ = to;
}

void Screen::requireGraphicsMode() const {
    if (mode_ != graphicsMode) throw IllegalCall("drawing in text mode");
}

PixelRect Screen::drawingArea() const { return viewport_.value_or(wholeScreen); }

PixelPoint Screen::toPhysical(double x, double y) const {
    const PixelRect area = drawingArea();
    if (window_) {
        const LogicalWindow& w = *window_;
        // Both window edges land on the drawing area's edge pixels: with x from -1 to 1 over the
        // whole screen, 0 maps to 1 * 639 / 2 = 319.5, then 319.
        const double px = area.left + roundTiesToOdd((x - w.x1) * (area.right - area.left) / (w.x2 - w.x1));
        const double py = area.top + roundTiesToOdd((y - w.y1) * (area.bottom - area.top) / (w.y2 - w.y1));
        return {pixelCoordinate(px), pixelCoordinate(py)};
    }
    if (!std::isfinite(x) || !std::isfinite(y)) throw IllegalCall("coordinate out of range");
    const int left = viewport_ ? area.left : 0;
    const int top = viewport_ ? area.top : 0;
    // Rounding comes before the viewport offset, so ties do not depend on where the viewport lies.
    return {pixelCoordinate(double(roundHalfEven(x)) + left), pixelCoordinate(double(roundHalfEven(y)) + top)};
}

double Screen::horizontalPixelsPerUnit() const {
    if (!window_) return 1;
    const PixelRect area = drawingArea();
    // The absolute value keeps radii positive when the window is reversed.
    return std::fabs((area.right - area.left) / (window_->x2 - window_->x1));
}

// Depends on the viewport, so call it after changing that.
void Screen::resetPen() {
    pen_ = drawingArea().centre();
    penScale_ = 0;
}

// Does no bounds check: callers clip first.
void Screen::setPixel(int x, int y, int colour) {
    ++changeCount_;
    pixels_[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(colour);
}

void Screen::putCell(int row, int column, std::uint8_t code) {
    // Stored before rendering, because renderCell reads the cell back.
    cells_[index(row, column)] =
        TextCell{code, static_cast<std::uint8_t>(textForeground_), static_cast<std::uint8_t>(textBackground_)};
    renderCell(row, column);
}

void Screen::renderCell(int row, int column) {
    ++changeCount_;
    const TextCell c = cell(row, column);  // a copy: the pixel writes below cannot change it
    const FontGlyph& glyph = fontGlyph(c.code);
    // Rows and columns count from 1: row 2, column 3 starts at pixel (16, 14).
    std::uint8_t* line = &pixels_[static_cast<std::size_t>(row - 1) * cellHeight * width + (column - 1) * cellWidth];
    for (int gy = 0; gy < cellHeight; ++gy, line += width)
        for (int gx = 0; gx < cellWidth; ++gx) line[gx] = (glyph[gy] & (0x80 >> gx)) ? c.foreground : c.background;
}

void Screen::newLine() {
    cursorColumn_ = 1;
    if (cursorRow_ >= lastTextRow)
        scrollText();
    else
        ++cursorRow_;
}

void Screen::scrollText() {
    ++changeCount_;
    std::copy(cells_.begin() + columns, cells_.begin() + static_cast<std::ptrdiff_t>(lastTextRow) * columns,
              cells_.begin());
    const auto rowPixels = static_cast<std::ptrdiff_t>(cellHeight) * width;
    std::copy(pixels_.begin() + rowPixels, pixels_.begin() + lastTextRow * rowPixels, pixels_.begin());
    const TextCell blank{' ', static_cast<std::uint8_t>(textForeground_), static_cast<std::uint8_t>(textBackground_)};
    std::fill_n(cells_.begin() + static_cast<std::ptrdiff_t>(lastTextRow - 1) * columns, columns, blank);
    std::fill_n(pixels_.begin() + (lastTextRow - 1) * rowPixels, rowPixels, static_cast<std::uint8_t>(textBackground_));
}

}  // namespace display
