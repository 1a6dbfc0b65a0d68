#pragma once
// Lays out state.textString in stroke letters from (state.textX, state.textY), with the pen's
// current scale and colour.

#include "viewer/viewer_state.h"

namespace vectortext {

void drawText(viewer::Viewer& viewer);

}  // namespace vectortext
