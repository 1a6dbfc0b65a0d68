#pragma once
// The program state, owned by the main loop and read or written by the other screens.
// Every number is single precision, as the program's arithmetic is.

#include <array>
#include <string>

namespace display {
class Screen;
class Keyboard;
}  // namespace display

namespace viewer {

// How far 50 scene units along each axis move a point across (u) and down (v) the window.
struct ViewCoefficients {
    float uFromX = 0;
    float uFromY = 0;
    float vFromX = 0;
    float vFromY = 0;
    float vFromZ = 0;
};

using SceneRecord = std::string;

struct ViewerState {
    float referenceMode = 1;  // 1 stars, 2 with the axes, 3 with axes and connecting lines
    float namesFlag = -1;     // -1 hidden, +1 shown
    float azimuthDeg = 0;
    float elevationDeg = 90;
    float azimuthRad = 0;  // set only by the viewpoint editor
    float elevationRad = 0;
    ViewCoefficients viewCoefficients;
    float recordCount = 8;
    std::string keyText;

    // Inputs of drawText, in physical pixels.
    float textX = 0;
    float textY = 0;
    std::string textString;
    float textLineCount = 0;  // grows with every carriage return drawn, for the whole run

    float editorDone = 0;

    std::array<SceneRecord, 18> sceneRecords;
    std::array<std::string, 8> starNames;
    std::array<std::string, 11> recordFields;  // the fields of the record split last
};

// What every screen of the program works on: the state, the screen and the keyboard.
struct Viewer {
    ViewerState state;
    display::Screen& screen;
    display::Keyboard& keyboard;
};

}  // namespace viewer
