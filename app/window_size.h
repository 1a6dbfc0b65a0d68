#pragma once
// The size the window opens at.

namespace app {

struct Size {
    int w, h;
    friend bool operator==(const Size&, const Size&) = default;
};

// The window's inside for a desktop whose usable area (panels left out) is `usable` and whose
// window frame adds `frame`: 1280x960, or about two thirds of the usable height where that is
// larger (a large or HiDPI screen), 4:3; shrunk to the largest 4:3 size that fits with its frame
// where it does not, on a small screen below 640x480 too. 640x480 where the usable area is not
// known (nothing of 160x120 fits).
Size initialWindowSize(Size usable, Size frame);

// The least the window may be made: 640x480, below which the picture drops screen columns or
// rows, unless the screen is too small for that with the frame, where it is the initial size.
Size minimumWindowSize(Size usable, Size frame);

}  // namespace app
