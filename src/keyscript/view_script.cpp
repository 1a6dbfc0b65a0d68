#include "keyscript/view_script.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "viewer/editor_angle.h"
#include "viewer/projection.h"

namespace keyscript {

namespace {

using viewer::ViewCoefficients;
using viewer::ViewerState;

using viewer::degreesPerKey;
constexpr int fullTurn = 360;

// The editor's own turn, on the whole multiples of 5 degrees it makes.
int turned(int degrees, int step) { return static_cast<int>(viewer::turnedAngle(static_cast<float>(degrees), step)); }

// How many keys of `step` take an angle from `from` to `to`; -1 when it never gets there.
int keysToReach(int from, int to, int step) {
    const int positions = fullTurn / degreesPerKey + 1;
    int at = from;
    for (int keys = 0; keys <= positions; ++keys) {
        if (at == to) return keys;
        at = turned(at, step);
    }
    return -1;
}

int editorAngle(float degrees) {
    const int whole = static_cast<int>(degrees);
    if (degrees != float(whole) || whole < 0 || whole > fullTurn || whole % degreesPerKey != 0)
        throw std::invalid_argument("the editor cannot reach an angle of " + std::to_string(degrees) + " degrees");
    return whole;
}

// The keys that turn one angle from `from` to `to` the shorter way round.
void appendTurn(std::vector<std::string>& words, int from, int to, const char* increase, const char* decrease) {
    const int up = keysToReach(from, to, +degreesPerKey);
    const int down = keysToReach(from, to, -degreesPerKey);
    const bool goUp = down < 0 || (up >= 0 && up <= down);
    words.insert(words.end(), static_cast<std::size_t>(goUp ? up : down), goUp ? increase : decrease);
}

bool sameView(const ViewCoefficients& a, const ViewCoefficients& b) {
    return a.uFromX == b.uFromX && a.uFromY == b.uFromY && a.vFromX == b.vFromX && a.vFromY == b.vFromY &&
           a.vFromZ == b.vFromZ;
}

// The editor stores its angles in radians and its own view coefficients on leaving, so any
// visit, even one that turned nothing, leaves the state different from the start's.
bool viewpointEdited(const ViewerState& state) {
    ViewerState start;
    viewer::setStartView(start);
    return state.azimuthRad != start.azimuthRad || state.elevationRad != start.elevationRad ||
           !sameView(state.viewCoefficients, start.viewCoefficients);
}

}  // namespace

std::string viewScript(const ViewerState& state) {
    const ViewerState start;
    std::vector<std::string> words;
    const long referencePresses = std::lround(state.referenceMode - start.referenceMode);
    words.insert(words.end(), static_cast<std::size_t>(std::max(referencePresses, 0L)), "R");
    if (state.namesFlag != start.namesFlag) words.emplace_back("N");
    if (viewpointEdited(state)) {
        words.emplace_back("V");
        appendTurn(words, editorAngle(start.elevationDeg), editorAngle(state.elevationDeg), "<Up>", "<Down>");
        appendTurn(words, editorAngle(start.azimuthDeg), editorAngle(state.azimuthDeg), "<Left>", "<Right>");
        words.emplace_back("<Enter>");
    }
    std::string script;
    for (const std::string& word : words) script += (script.empty() ? "" : " ") + word;
    return script;
}

}  // namespace keyscript
