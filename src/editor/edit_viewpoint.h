#pragma once
// The viewpoint editor: the cursor keys turn the view angles in 5-degree steps while an axis
// gizmo shows the result; Enter leaves with the view coefficients of the chosen angles.

#include "viewer/viewer_state.h"

namespace editor {

inline constexpr const char* instructionLine = "Muovi con i tasti cursore e premi Invio ...";

void editViewpoint(viewer::Viewer& viewer);

}  // namespace editor
