#pragma once
// The information screen: a help page in text mode, then a diagram of the stars' distances
// from Earth, each held until a key.

#include "viewer/viewer_state.h"

namespace information {

void showInformation(viewer::Viewer& viewer);

}  // namespace information
