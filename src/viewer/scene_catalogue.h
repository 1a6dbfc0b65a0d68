#pragma once
// The built-in scene: 18 records kept as texts and split anew whenever they are drawn.
// Records 0-7 are the stars, 8-10 the axes, 11-17 the asterism's connecting lines.

#include <string_view>

#include "viewer/projection.h"
#include "viewer/viewer_state.h"

namespace viewer {

void initSceneCatalogue(ViewerState& state);

// Leaves the comma-separated fields of `record` in state.recordFields, untrimmed.
void splitSceneRecord(ViewerState& state, std::string_view record);

// Read from the split record, as every drawing of the scene reads it: field `field` as a
// single, the point of fields `firstField` to `firstField + 2` in the main window, and a
// line's colour (field 7).
float recordNumber(const ViewerState& state, int field);
WindowPoint recordPoint(const ViewerState& state, int firstField);
int recordColour(const ViewerState& state);

}  // namespace viewer
