#pragma once
// Where the 640x350 screen appears in a window: at the 4:3 shape of the display it stands for,
// as large as fits, centred, the rest black.

namespace app {

struct Rect {
    int x, y, w, h;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Size {
    int w, h;
    friend bool operator==(const Size&, const Size&) = default;
};

// The largest 4:3 rectangle that fits in a window of windowW x windowH, centred in it
// (sizes rounded down, the odd pixel of the margin to the right or bottom).
Rect letterbox(int windowW, int windowH);

// 1280x960, or the largest 4:3 size that fits the usable desktop when that is smaller.
Size initialWindowSize(int usableW, int usableH);

}  // namespace app
