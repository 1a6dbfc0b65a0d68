#pragma once
// Where a window shows the 640x350 screen: at the 4:3 shape of the monitor it was made for,
// as large as fits, centred, the rest black; and which screen pixel each window pixel shows
// along a side at least as long as the screen's.

namespace display {

struct PictureRect {
    int x, y, width, height;
    friend bool operator==(const PictureRect&, const PictureRect&) = default;
};

// The largest 4:3 rectangle in a window of that size, centred (sizes rounded down, an odd
// spare pixel to the right or below).
PictureRect letterbox(int windowWidth, int windowHeight);

// Nearest-neighbour scaling as a renderer does it: the source pixel under the centre of
// destination pixel `offset` of `span`, for a source `sourceSpan` pixels long.
inline int sourcePixel(int offset, int span, int sourceSpan) {
    return static_cast<int>((2LL * offset + 1) * sourceSpan / (2LL * span));
}

}  // namespace display
