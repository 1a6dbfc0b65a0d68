#pragma once
// The size the window opens at.

namespace app {

struct Size {
    int w, h;
    friend bool operator==(const Size&, const Size&) = default;
};

// 1280x960, or the largest 4:3 size that fits the usable desktop when that is smaller.
Size initialWindowSize(int usableW, int usableH);

}  // namespace app
