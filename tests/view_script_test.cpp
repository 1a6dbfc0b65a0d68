/*
 * Checks that a viewer state can be turned into a short key script which, replayed from a fresh
 * start, gives the same state and pixels. Each check runs the program on some keys, asks
 * viewScript for a script from the state reached, runs the program again on that script and
 * compares the two runs. A fixed table pins the exact scripts, random key sequences widen the
 * coverage, and a last test feeds in angles that have no script.
 */
#include "keyscript/view_script.h"

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/keyboard.h"
#include "display/screen.h"
#include "keyscript/key_script.h"
#include "pixel_difference.h"
#include "program/main_loop.h"
#include "recorded_run.h"

namespace {

using viewer::ViewerState;

// The program run until it waits for a key after the last one of `script`: the view it shows.
struct ViewAfter : test::RecordedRun {
    // The base runs the whole script during construction, so the state and screen are final once
    // this body starts. A script that ended the program would leave no waiting view to compare,
    // hence the check.
    explicit ViewAfter(const std::string& script) : test::RecordedRun(keyscript::parseKeyScript(script)) {
        EXPECT_EQ(outcome.end, session::RunEnd::scriptRanOut) << "'" << script << "' ended the program";
    }
};

// Each word brings its own leading space, so the result can follow "V" directly: two times "<Up>"
// gives " <Up> <Up>".
std::string repeated(const std::string& word, int times) {
    std::string words;
    for (int i = 0; i < times; ++i) words += " " + word;
    return words;
}

int wordCount(const std::string& script) { return static_cast<int>(keyscript::parseKeyScript(script).size()); }

// Everything that makes up the view, compared exactly; text-line counts and the like, which
// only the information screen reads, are not part of it.
void expectSameView(const ViewAfter& expected, const ViewAfter& actual, const std::string& context) {
    // The angles are compared without tolerance, so azimuth 0 and azimuth 360 count as different
    // views although they point the same way.
    const ViewerState& e = expected.state;
    const ViewerState& a = actual.state;
    EXPECT_EQ(a.referenceMode, e.referenceMode) << context;
    EXPECT_EQ(a.namesFlag, e.namesFlag) << context;
    EXPECT_EQ(a.recordCount, e.recordCount) << context;
    EXPECT_EQ(a.azimuthDeg, e.azimuthDeg) << context;
    EXPECT_EQ(a.elevationDeg, e.elevationDeg) << context;
    EXPECT_EQ(a.azimuthRad, e.azimuthRad) << context;
    EXPECT_EQ(a.elevationRad, e.elevationRad) << context;
    EXPECT_EQ(a.viewCoefficients.uFromX, e.viewCoefficients.uFromX) << context;
    EXPECT_EQ(a.viewCoefficients.uFromY, e.viewCoefficients.uFromY) << context;
    EXPECT_EQ(a.viewCoefficients.vFromX, e.viewCoefficients.vFromX) << context;
    EXPECT_EQ(a.viewCoefficients.vFromY, e.viewCoefficients.vFromY) << context;
    EXPECT_EQ(a.viewCoefficients.vFromZ, e.viewCoefficients.vFromZ) << context;
    EXPECT_TRUE(test::samePixels(expected.screen.pixels(), actual.screen.pixels())) << context;
}

struct ViewCase {
    std::string keys;
    std::string script;  // the shortest script to the same view
};

// These two strings must stay above viewCases, whose initialiser reads them: globals in one file
// are built in the order they are defined.
const std::string v = "V";
const std::string enter = " <Enter>";

// An arrow key turns by 5 degrees, starting from azimuth 0 and elevation 90. So 55 times up passes
// 360 and lands on 5, which 17 times down also reaches (90 - 85). R has three states and N two, so
// three R or two N cancel out.
const std::vector<ViewCase> viewCases = {
    {"", ""},
    {"R", "R"},
    {"R R", "R R"},
    {"R R R", ""},
    {"R R R R R", "R R"},
    {"N", "N"},
    {"N N", ""},
    {"n r x", "R N"},
    {"V <Enter>", "V <Enter>"},
    {"V <Up> <Down> <Enter>", "V <Enter>"},
    {"V <Up> <Enter> V <Down> <Enter>", "V <Enter>"},
    {"N V <Up> <Up> <Left> <Enter> R", "R N V <Up> <Up> <Left> <Enter>"},
    {"V <Right> <Enter>", "V <Right> <Enter>"},
    {"V <Down> <Left> <Left> <Enter> I x x", "V <Down> <Left> <Left> <Enter>"},
    // Elevation 0 is reached only going down from 5, 360 only going up from 355.
    {v + repeated("<Down>", 18) + enter, v + repeated("<Down>", 18) + enter},
    {v + repeated("<Up>", 54) + enter, v + repeated("<Up>", 54) + enter},
    {v + repeated("<Down>", 19) + enter, v + repeated("<Down>", 19) + enter},
    {v + repeated("<Up>", 55) + enter, v + repeated("<Down>", 17) + enter},
    // 270 is as far either way (36 keys): up is taken. 275 is nearer going down.
    {v + repeated("<Down>", 36) + enter, v + repeated("<Up>", 36) + enter},
    {v + repeated("<Down>", 35) + enter, v + repeated("<Down>", 35) + enter},
    // Azimuth 360 only by turning left from 355; 0 again by turning right from 5.
    {v + repeated("<Left>", 72) + enter, v + repeated("<Left>", 72) + enter},
    {v + repeated("<Left>", 73) + enter, "V <Left> <Enter>"},
    {v + repeated("<Left>", 73) + repeated("<Right>", 1) + enter, "V <Enter>"},
    {v + repeated("<Right>", 71) + enter, "V <Left> <Enter>"},
    {v + repeated("<Right>", 37) + enter, v + repeated("<Left>", 35) + enter},
};

TEST(ViewScript, IsTheShortestScriptToTheViewAndBringsItBackExactly) {
    for (const ViewCase& c : viewCases) {
        const ViewAfter original(c.keys);
        const std::string script = keyscript::viewScript(original.state);
        EXPECT_EQ(script, c.script) << "after '" << c.keys << "'";
        expectSameView(original, ViewAfter(script), "after '" + c.keys + "', replayed as '" + script + "'");
    }
}

TEST(ViewScript, RoundTripsRandomViews) {
    // The fixed seed repeats the same sequence on every run, so a failing case can be reproduced
    // with the same standard library.
    std::mt19937 random(20240615);
    const std::vector<std::string> arrows = {"<Up>", "<Down>", "<Left>", "<Right>"};
    for (int run = 0; run < 300; ++run) {
        std::string keys;
        const int actions = std::uniform_int_distribution(0, 6)(random);
        for (int action = 0; action < actions; ++action) {
            switch (std::uniform_int_distribution(0, 3)(random)) {
                case 0: keys += " R"; break;
                case 1: keys += " N"; break;
                // A visit to the information screen must leave no trace in the script; the table
                // above drops these keys too.
                case 2: keys += " I x x"; break;
                default: {
                    keys += " V";
                    const int turns = std::uniform_int_distribution(0, 150)(random);
                    for (int t = 0; t < turns; ++t)
                        keys += " " + arrows[std::uniform_int_distribution<std::size_t>(0, 3)(random)];
                    keys += enter;
                }
            }
        }
        const ViewAfter original(keys);
        const std::string script = keyscript::viewScript(original.state);
        // The shortest script for random keys is not known beforehand, so only its length is
        // checked: it may not need more keys than the original did.
        EXPECT_LE(wordCount(script), wordCount(keys)) << "'" << script << "' for '" << keys << "'";
        expectSameView(original, ViewAfter(script), "after '" + keys + "', replayed as '" + script + "'");
        // EXPECT failures do not stop the test, so the loop ends itself after the first bad run
        // instead of reporting hundreds.
        if (HasFailure()) break;
    }
}

TEST(ViewScript, RefusesAnglesTheEditorCannotReach) {
    // Each pair breaks one rule: 2.5 and 91 are not multiples of 5, 365 is above 360 and -5 is
    // below 0.
    for (const auto& [azimuth, elevation] : {std::pair{2.5f, 90.0f}, {0.0f, 365.0f}, {-5.0f, 90.0f}, {0.0f, 91.0f}}) {
        ViewerState state;
        state.azimuthDeg = azimuth;
        state.elevationDeg = elevation;
        state.elevationRad = 1;
        EXPECT_THROW(keyscript::viewScript(state), std::invalid_argument) << azimuth << ", " << elevation;
    }
}

}  // namespace
