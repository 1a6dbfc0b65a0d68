#pragma once
// The built-in scene: 18 records kept as texts and split anew whenever they are drawn.
// Records 0-7 are the stars, 8-10 the axes, 11-17 the asterism's connecting lines.

#include <string_view>

#include "viewer/viewer_state.h"

namespace viewer {

void initSceneCatalogue(ViewerState& state);

// Leaves the comma-separated fields of `record` in state.recordFields, untrimmed.
void splitSceneRecord(ViewerState& state, std::string_view record);

}  // namespace viewer
