#pragma once
// Pen strings: short texts of pen commands (moves U D L R E F G H with counts, the B prefix,
// M x,y, S scale, C colour) run with the screen's shared pen.

#include <string_view>

namespace display {
class Screen;
}

namespace vectortext {

using PenString = std::string_view;

// Runs `commands` left to right; a malformed string raises display::IllegalCall at the bad
// character.
void runPenString(display::Screen& screen, PenString commands);

}  // namespace vectortext
