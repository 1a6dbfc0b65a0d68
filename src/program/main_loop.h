#pragma once
// The program: start-up, then frame, menu wait and dispatch until Q; returns the exit status.

#include "viewer/viewer_state.h"

namespace program {

using viewer::Viewer;

inline constexpr const char* menuLine =
    "V - PUNTO DI VISTA    N - NOMI   R - RIFERIMENTI    I - INFORMAZIONI   Q - ESCI";

int runViewer(Viewer& viewer);

// The pieces of the cycle, for hosts and tests that drive it step by step.
void startUp(Viewer& viewer);
void drawFrame(Viewer& viewer);
void menuWait(Viewer& viewer);
// Performs the action of state.keyText; false when it was Q and the program has ended.
bool dispatch(Viewer& viewer);

}  // namespace program
