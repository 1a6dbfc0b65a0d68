/*
 * Runs an interactive loop that draws three labelled axes for the current azimuth and elevation,
 * waits for a key, applies it to the angles in degrees, then erases the drawing. Viewer state
 * carries everything between steps: degrees are the source, radians are derived from them on each
 * pass, and the view coefficients are written while erasing. Drawing and erasing must receive the
 * same pair of angles, or traces of the old axes stay on screen.
 */
#include "editor/edit_viewpoint.h"

#include <cmath>

#include "display/keyboard.h"
#include "display/numbers.h"
#include "display/screen.h"
#include "vectortext/draw_text.h"
#include "vectortext/pen_string.h"
#include "viewer/editor_angle.h"
#include "viewer/main_window.h"
#include "viewer/projection.h"

namespace editor {

using display::floorToLong;
using display::storeSingle;
using viewer::Viewer;
using viewer::ViewerState;
using viewer::WindowPoint;

namespace {

constexpr int xColour = 1, yColour = 4, zColour = 14, eraseColour = 0;

// Labels stand 60 pixels per unit of axis direction from (320, 175), in physical pixels.
void drawLabel(Viewer& viewer, double dx, double dy, const char* letter) {
    // With dx = 0.5 the offset is 30, so textX becomes 350.
    viewer.state.textX = storeSingle(double(floorToLong(dx * 60)) + 320);
    viewer.state.textY = storeSingle(double(floorToLong(dy * 60)) + 175);
    viewer.state.textString = letter;
    vectortext::drawText(viewer);
}

void drawXLabel(Viewer& viewer, double a, double b) { drawLabel(viewer, std::cos(a), std::sin(a) * std::sin(b), "X"); }
void drawYLabel(Viewer& viewer, double a, double b) {
    // The Y axis lies a quarter turn from X in azimuth, so X's formulas serve with the shifted
    // angle.
    const double aY = a + viewer::quarterTurn;
    drawLabel(viewer, std::cos(aY), std::sin(aY) * std::sin(b), "Y");
}
// Azimuth plays no part, so the label only moves up and down: at b = 0 the sine is -1 and textY is
// 175 - 60 = 115.
void drawZLabel(Viewer& viewer, double b) { drawLabel(viewer, 0, std::sin(b + double(viewer::minusQuarterTurn)), "Z"); }

void drawGizmo(Viewer& viewer, float a, float b) {
    const viewer::AxisEnds ends = viewer::axisEnds(a, b);
    viewer.screen.drawLine(0, 0, ends.xEnd.u, ends.xEnd.v, xColour);
    drawXLabel(viewer, a, b);
    viewer.screen.drawLine(0, 0, ends.yEnd.u, ends.yEnd.v, yColour);
    drawYLabel(viewer, a, b);
    viewer.screen.drawLine(0, 0, ends.zEnd.u, ends.zEnd.v, zColour);
    drawZLabel(viewer, b);
}

// Draws the gizmo again in the background colour, storing each axis end as the view.
void eraseGizmoAndStoreView(Viewer& viewer, float a, float b) {
    viewer::ViewCoefficients& view = viewer.state.viewCoefficients;
    display::Screen& screen = viewer.screen;
    const viewer::AxisEnds ends = viewer::axisEnds(a, b);
    view.uFromX = ends.xEnd.u;
    view.vFromX = ends.xEnd.v;
    screen.drawLine(0, 0, view.uFromX, view.vFromX, eraseColour);
    // drawLabel takes no colour, so the pen string has to come before each label.
    vectortext::runPenString(screen, "C0");
    drawXLabel(viewer, a, b);
    view.uFromY = ends.yEnd.u;
    view.vFromY = ends.yEnd.v;
    screen.drawLine(0, 0, view.uFromY, view.vFromY, eraseColour);
    vectortext::runPenString(screen, "C0");
    drawYLabel(viewer, a, b);
    view.vFromZ = ends.zEnd.v;
    screen.drawLine(0, 0, 0, view.vFromZ, eraseColour);
    vectortext::runPenString(screen, "C0");
    drawZLabel(viewer, b);
}

}  // namespace

void editViewpoint(Viewer& viewer) {
    ViewerState& state = viewer.state;
    display::Screen& screen = viewer.screen;
    viewer::setMainWindow(screen);
    screen.clearScreen();
    screen.printLine(instructionLine);
    do {
        state.azimuthRad = storeSingle(double(state.azimuthDeg) * viewer::degreesToRadians);
        state.elevationRad = storeSingle(double(state.elevationDeg) * viewer::degreesToRadians);
        // These copies keep the angles just drawn, because the key handling below changes the
        // degrees before the erase.
        const float a = state.azimuthRad, b = state.elevationRad;
        drawGizmo(viewer, a, b);
        state.keyText = display::waitForKey(viewer.keyboard);
        const std::string& key = state.keyText;
        if (key == display::keys::down) state.elevationDeg = viewer::turnedAngle(state.elevationDeg, -5);
        if (key == display::keys::up) state.elevationDeg = viewer::turnedAngle(state.elevationDeg, +5);
        if (key == display::keys::left) state.azimuthDeg = viewer::turnedAngle(state.azimuthDeg, +5);
        if (key == display::keys::right) state.azimuthDeg = viewer::turnedAngle(state.azimuthDeg, -5);
        if (key == display::keys::enter) state.editorDone = 1;
        // Stores the view for the angles before this key: after a turn from 30 to 35 it still
        // holds 30 until the next pass. Enter turns nothing, so the view stored last matches the
        // final angles.
        eraseGizmoAndStoreView(viewer, a, b);
    } while (state.editorDone == 0);
    // Left at 1, it would end the next call after its first key.
    state.editorDone = 0;
    viewer::setMainWindow(screen);
    screen.clearScreen();
}

}  // namespace editor
