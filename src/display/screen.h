#pragma once
// The in-memory screen: 640x350 indexed pixels with an 80x25 layer of 8x14 text cells,
// the pen and current colour that every drawing shares, the viewport and the logical window.
// Mode 9 is graphics with text; mode 0 is text only. Everything visible ends up in `pixels()`.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "display/geometry.h"

namespace display {

struct TextCell {
    std::uint8_t code = ' ';  // code page 437
    std::uint8_t foreground = 15;
    std::uint8_t background = 0;
    friend bool operator==(const TextCell&, const TextCell&) = default;
};

struct LogicalWindow {
    double x1, y1, x2, y2;
};

class Screen {
public:
    static constexpr int width = 640;
    static constexpr int height = 350;
    static constexpr int rows = 25;
    static constexpr int columns = 80;
    static constexpr int cellWidth = 8;
    static constexpr int cellHeight = 14;
    static constexpr int graphicsMode = 9;
    static constexpr int textMode = 0;

    Screen();  // in mode 9, as after setScreenMode(9)

    // The services the program calls.
    void setScreenMode(int mode);
    void setColors(int foreground, int background, int border);
    void clearScreen();
    void setViewport(int x1, int y1, int x2, int y2);
    void resetViewport();
    void setWindow(double x1, double y1, double x2, double y2);
    void plotPoint(double x, double y, int colour = 15);
    void drawLine(double x1, double y1, double x2, double y2, int colour = 15);
    void drawCircle(double x, double y, double radius, int colour);
    void floodFill(double x, double y, int fill, int border);
    void locateCursor(int row, int column);
    void printLine(std::string_view text);

    // The pen as pen strings drive it, in physical pixels of the whole screen.
    PixelPoint penPosition() const { return pen_; }
    int currentColour() const { return colour_; }
    int penScale() const { return penScale_; }
    void setCurrentColour(int colour);
    void setPenScale(int scale) { penScale_ = scale; }
    // Moves the pen to `to`, drawing a line in the current colour, clipped to the viewport,
    // when `draw` is set.
    void movePen(PixelPoint to, bool draw);
    void requireGraphicsMode() const;

    // Reading back what is shown.
    int mode() const { return mode_; }
    std::uint8_t pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width + x]; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    const TextCell& cell(int row, int column) const { return cells_[index(row, column)]; }
    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }
    std::optional<PixelRect> viewport() const { return viewport_; }
    std::optional<LogicalWindow> window() const { return window_; }
    int textForeground() const { return textForeground_; }
    int textBackground() const { return textBackground_; }
    int border() const { return border_; }
    // Grows with every write to the pixels or the text cells, so a host knows whether the
    // picture may have changed since it last showed it without comparing every byte.
    std::uint64_t changeCount() const { return changeCount_; }

private:
    static std::size_t index(int row, int column) { return static_cast<std::size_t>(row - 1) * columns + (column - 1); }
    PixelRect drawingArea() const;
    PixelPoint toPhysical(double x, double y) const;
    double horizontalPixelsPerUnit() const;
    void resetPen();
    void setPixel(int x, int y, int colour);
    void putCell(int row, int column, std::uint8_t code);
    void renderCell(int row, int column);
    void newLine();
    void scrollText();

    int mode_ = graphicsMode;
    std::vector<std::uint8_t> pixels_;
    std::vector<TextCell> cells_;
    int cursorRow_ = 1;
    int cursorColumn_ = 1;
    int textForeground_ = 15;
    int textBackground_ = 0;
    int border_ = 0;
    std::optional<PixelRect> viewport_;
    std::optional<LogicalWindow> window_;
    PixelPoint pen_{320, 175};
    int colour_ = 15;
    int penScale_ = 0;
    std::uint64_t changeCount_ = 0;
};

}  // namespace display
