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
// where it does not; never below 640x480.
Size initialWindowSize(Size usable, Size frame);

}  // namespace app
