#pragma once
// Small value types for physical pixels.

namespace display {

struct PixelPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(PixelPoint, PixelPoint) = default;
};

// Bounds included on every side.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool contains(PixelPoint p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
    PixelPoint centre() const { return {(left + right + 1) / 2, (top + bottom + 1) / 2}; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

}  // namespace display
