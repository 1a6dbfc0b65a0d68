#pragma once
// The parallel projection of scene points onto the logical window, and the axis ends from
// which the viewpoint editor derives its view.

#include "viewer/viewer_state.h"

namespace viewer {

// The program's own constants: 3.14/180 and a quarter turn of 1.57, held as singles.
inline constexpr float degreesToRadians = 0.017444444f;
inline constexpr float quarterTurn = 1.57f;
inline constexpr float minusQuarterTurn = -1.57f;

struct WindowPoint {
    float u = 0;
    float v = 0;
};

struct AxisEnds {
    WindowPoint xEnd;
    WindowPoint yEnd;
    WindowPoint zEnd;
};

WindowPoint project(const ViewCoefficients& view, float x, float y, float z);

// The start view, from the radian angles (both 0 at start-up, whatever the degrees say).
void setStartView(ViewerState& state);

// The screen ends of the three scene axes at the editor's scale.
AxisEnds axisEnds(float azimuthRad, float elevationRad);

}  // namespace viewer
