/*
 * Runs the interactive viewer: one set-up, then a cycle that redraws the scene, waits for a menu
 * key and acts on it. The steps talk only through the shared ViewerState: menuWait leaves the key
 * in keyText, dispatch reads it there, and the namesFlag and recordCount that dispatch sets take
 * effect in the next drawFrame. startUp has to run before the first frame, since it selects
 * graphics mode and fills the state the drawing reads.
 */
#include "program/main_loop.h"

#include <cmath>

#include "display/keyboard.h"
#include "display/numbers.h"
#include "display/screen.h"
#include "editor/edit_viewpoint.h"
#include "information/show_information.h"
#include "vectortext/draw_text.h"
#include "vectortext/pen_string.h"
#include "viewer/main_window.h"
#include "viewer/projection.h"
#include "viewer/scene_catalogue.h"

namespace program {

using display::floorToLong;
using display::roundHalfEven;
using display::storeSingle;
using viewer::initSceneCatalogue;
using viewer::setStartView;
using viewer::splitSceneRecord;
using viewer::ViewerState;
using viewer::WindowPoint;

namespace {

constexpr const char* title = "CALVENTIRASTO";
constexpr int companionRecord = 2;

// Compares the whole key text, so a longer text that merely contains the letter does not match.
bool isKey(const ViewerState& state, const char* a, const char* b) { return state.keyText == a || state.keyText == b; }

void drawTitle(Viewer& viewer) {
    viewer.state.textX = 200;
    viewer.state.textY = 32;
    viewer.state.textString = title;
    // Scale 12 makes a unit 3 pixels (12 / 4). Scale and colour stay with the screen's pen after
    // this string, and drawText sets neither, so the title and later labels depend on them.
    vectortext::runPenString(viewer.screen, "S12C14");
    vectortext::drawText(viewer);
}

void drawRecord(Viewer& viewer, float m) {
    ViewerState& state = viewer.state;
    const long index = roundHalfEven(m);
    // The record is split first because the tests below read its pieces from state.recordFields; a
    // record tagged neither P nor L draws nothing.
    splitSceneRecord(state, state.sceneRecords[index]);
    if (state.recordFields[0] == "P") {
        const WindowPoint p = viewer::recordPoint(state, 1);
        viewer.screen.plotPoint(p.u, p.v);
        // Record 2 is plotted like other points but gets no label.
        if (state.namesFlag == 1 && index != companionRecord) {
            // The label's pen start takes u and v as pixels, not through the window.
            state.textX = storeSingle(double(floorToLong(p.u)) + 325);
            state.textY = storeSingle(double(floorToLong(p.v)) + 175);
            state.textString = state.starNames[index];
            vectortext::drawText(viewer);
        }
    }
    if (state.recordFields[0] == "L") {
        // A line's end points are read from fields 1 and 4, its start sharing the position of a P
        // record's point.
        const WindowPoint start = viewer::recordPoint(state, 1);
        const WindowPoint end = viewer::recordPoint(state, 4);
        viewer.screen.drawLine(start.u, start.v, end.u, end.v, viewer::recordColour(state));
    }
}

void exitSequence(display::Screen& screen) {
    screen.setScreenMode(display::Screen::textMode);
    screen.setColors(7, 0, 0);
    screen.clearScreen();
}

}  // namespace

void startUp(Viewer& viewer) {
    ViewerState& state = viewer.state;
    viewer.screen.setScreenMode(display::Screen::graphicsMode);
    state.referenceMode = 1;
    // Names start hidden; N flips the sign, so the flag must be 1 or -1, as 0 would never change.
    state.namesFlag = -1;
    state.azimuthDeg = 0;
    state.elevationDeg = 90;
    initSceneCatalogue(state);
    drawTitle(viewer);
    setStartView(state);
    // dispatch sets the count only after a key, so the first frame needs the value that goes with
    // reference mode 1 here.
    state.recordCount = 8;
}

void drawFrame(Viewer& viewer) {
    display::Screen& screen = viewer.screen;
    // The viewport is in force for the clear alone and is reset before the main window is set for
    // the scene.
    screen.setViewport(0, 50, 639, 300);
    screen.clearScreen();
    screen.resetViewport();
    viewer::setMainWindow(screen);
    // The records are numbered from 0, so a count of 8 draws 0 to 7. The counter is a single,
    // exact for such small whole numbers.
    const float lastRecord = storeSingle(viewer.state.recordCount - 1.0);
    for (float m = 0; m <= lastRecord; m = storeSingle(m + 1.0)) drawRecord(viewer, m);
    // Drawn after the records, so its strokes lie over theirs; it also replaces the textX, textY
    // and textString that labels have changed.
    drawTitle(viewer);
    screen.locateCursor(23, 1);
    screen.printLine(menuLine);
}

void menuWait(Viewer& viewer) {
    ViewerState& state = viewer.state;
    for (;;) {
        state.keyText = viewer.keyboard.pollKey();
        if (isKey(state, "N", "n") || isKey(state, "v", "V") || isKey(state, "R", "r") || isKey(state, "Q", "q") ||
            isKey(state, "I", "i"))
            return;
        // Idles only when no key came; a key outside the menu is dropped and the next one polled
        // at once.
        if (state.keyText.empty()) viewer.keyboard.idle();
    }
}

bool dispatch(Viewer& viewer) {
    ViewerState& state = viewer.state;
    // Each test reads keyText afresh, so whatever editViewpoint leaves there decides the tests
    // that follow.
    if (isKey(state, "V", "v")) editor::editViewpoint(viewer);
    if (isKey(state, "Q", "q")) {
        exitSequence(viewer.screen);
        return false;
    }
    if (isKey(state, "R", "r")) {
        state.referenceMode = storeSingle(state.referenceMode + 1.0);
        // The modes cycle 1, 2, 3, 1: from 3 the sum is 4, which becomes 1.
        if (state.referenceMode == 4) state.referenceMode = 1;
    }
    if (isKey(state, "I", "i")) information::showInformation(viewer);
    if (isKey(state, "N", "n")) state.namesFlag = -state.namesFlag;
    // Worked out again after each key, whether or not the mode changed. Drawing starts at record
    // 0, so each higher mode adds records to those of the mode below.
    if (state.referenceMode == 1) state.recordCount = 8;
    if (state.referenceMode == 2) state.recordCount = 11;
    if (state.referenceMode == 3) state.recordCount = 18;
    return true;
}

int runViewer(Viewer& viewer) {
    startUp(viewer);
    do {
        drawFrame(viewer);
        menuWait(viewer);
    } while (dispatch(viewer));
    return 0;
}

}  // namespace program
