#pragma once
// The shortest key script that brings a freshly started viewer to the view a state shows: its
// reference drawing, its names, and the viewpoint editor's angles. Used for links to a view.

#include <string>

#include "viewer/viewer_state.h"

namespace keyscript {

// Words of the key script syntax separated by single spaces, e.g. "R R N V <Up> <Left> <Enter>";
// empty for the view the program starts with. The angles must be ones the editor can reach
// (multiples of 5 from 0 to 360); std::invalid_argument otherwise.
std::string viewScript(const viewer::ViewerState& state);

}  // namespace keyscript
