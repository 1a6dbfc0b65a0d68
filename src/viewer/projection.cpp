/*
 * Turns scene points into window points. setStartView derives the view coefficients from the
 * radian angles and project applies them; until they are set they are all zero and every point
 * lands on 0, 0. axisEnds needs only the angles and leaves the state alone.
 */
#include "viewer/projection.h"

#include <cmath>

#include "display/numbers.h"

namespace viewer {

using display::storeSingle;

namespace {
// The editor's vertical scale is 250 / 6.8; 6.8 is a single like every constant.
constexpr double editorHeight = 250;
constexpr double editorDivisor = 6.8f;
}  // namespace

WindowPoint project(const ViewCoefficients& view, float x, float y, float z) {
    // The coefficients are per 50 scene units, hence the division; z has no part in u.
    const double u = double(view.uFromX) * x / 50 + double(view.uFromY) * y / 50;
    const double v = double(view.vFromX) * x / 50 + double(view.vFromY) * y / 50 + double(view.vFromZ) * z / 50;
    return {storeSingle(u), storeSingle(v)};
}

void setStartView(ViewerState& state) {
    const double a = state.azimuthRad, b = state.elevationRad;
    ViewCoefficients& view = state.viewCoefficients;
    view.uFromX = storeSingle(std::cos(a) * 50);
    view.vFromX = storeSingle(std::sin(a) * std::sin(b) * 50);
    view.vFromZ = storeSingle(std::sin(a + quarterTurn) * std::sin(b) * 50);
    view.uFromY = 0;
    // At elevation 0 this is about 49.99998, so a point with y = 50 lands near v = 50.
    view.vFromY = storeSingle(-std::sin(b + double(minusQuarterTurn)) * 50);
}

AxisEnds axisEnds(float azimuthRad, float elevationRad) {
    const double a = azimuthRad, b = elevationRad;
    // 1.57 falls just short of a right angle: at azimuth 0 the y end's u is about 0.04, not 0.
    const double aY = a + quarterTurn;
    return {
        {storeSingle(std::cos(a) * 50), storeSingle(std::sin(a) * std::sin(b) * editorHeight / editorDivisor)},
        {storeSingle(std::cos(aY) * 50), storeSingle(std::sin(aY) * std::sin(b) * editorHeight / editorDivisor)},
        {0, storeSingle(std::sin(b + double(minusQuarterTurn)) * editorHeight / editorDivisor)},
    };
}

}  // namespace viewer
