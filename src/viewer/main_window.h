#pragma once
// The main logical window every view and the editor draw in: (-320, -200) to (320, 200), so
// the origin is the middle of the screen.

#include "display/screen.h"

namespace viewer {

inline constexpr double mainWindowLeft = -320, mainWindowBottom = -200, mainWindowRight = 320, mainWindowTop = 200;

inline void setMainWindow(display::Screen& screen) {
    screen.setWindow(mainWindowLeft, mainWindowBottom, mainWindowRight, mainWindowTop);
}

}  // namespace viewer
