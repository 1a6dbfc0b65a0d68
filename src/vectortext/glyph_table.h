#pragma once
// The stroke font: one pen string per capital letter, drawn from the left end of the baseline
// and ending on the baseline at the letter's width.

#include <array>

#include "vectortext/pen_string.h"

namespace vectortext {

// glyphTable[0] is A, glyphTable[25] is Z.
extern const std::array<PenString, 26> glyphTable;

}  // namespace vectortext
