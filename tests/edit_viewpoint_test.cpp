/*
 * Plays scripted keys into the viewpoint editor and checks the viewer state and screen recorded at
 * its key waits. Most tests start the editor alone at chosen angles through EditorRun; the first
 * goes through the whole program, so it also sees the frame drawn after the editor returns. Wait 0
 * is recorded before any key is read, so n keys that do not leave the editor give n + 1 waits, and
 * the effect of key k shows at wait k + 1. Enter ends an editor-only run without a further wait.
 */
#include "editor/edit_viewpoint.h"

#include <set>

#include <gtest/gtest.h>

#include "display/keyboard.h"
#include "display/screen.h"
#include "expect_digits.h"
#include "pixel_difference.h"
#include "recorded_run.h"
#include "screen_helpers.h"

namespace {

using display::PixelPoint;
using display::Screen;
namespace keys = display::keys;

// The editor alone, entered at the given angles, with the screen kept at every key wait.
struct EditorRun : test::RecordedRun {
    // Both helpers are static because they are used while the base class is still being
    // constructed, when no EditorRun object exists yet.
    EditorRun(float azimuth, float elevation, std::vector<std::string> keys)
        : test::RecordedRun(std::move(keys), editorAlone, anglesOf(azimuth, elevation)) {}

    static int editorAlone(viewer::Viewer& viewer) {
        editor::editViewpoint(viewer);
        return 0;
    }
    // Only the two angles are set; the other fields keep ViewerState's defaults.
    static viewer::ViewerState anglesOf(float azimuth, float elevation) {
        viewer::ViewerState state;
        state.azimuthDeg = azimuth;
        state.elevationDeg = elevation;
        return state;
    }
};

std::vector<std::string> repeated(const std::string& key, int times) { return std::vector<std::string>(times, key); }

TEST(Editor, EnterAtTheStartAnglesStoresTheEditorViewAndTheNextFrameUsesIt) {
    test::RecordedRun run({"V", keys::enter});
    ASSERT_EQ(run.waits.size(), 3u);
    // Wait 0 is the program's first, which reads V; wait 1 is inside the editor and reads Enter;
    // wait 2 follows the next frame, so it holds the view the editor left behind.
    const viewer::ViewerState& state = run.stateAt(2);
    const viewer::ViewCoefficients& view = state.viewCoefficients;
    EXPECT_TRUE(test::matchesDigits(view.uFromX, "50"));
    EXPECT_TRUE(test::matchesDigits(view.uFromY, "0.0398137"));
    EXPECT_TRUE(test::matchesDigits(view.vFromX, "0"));
    EXPECT_TRUE(test::matchesDigits(view.vFromY, "36.76468"));
    EXPECT_EQ(view.vFromZ, 0.0f);
    EXPECT_EQ(state.azimuthDeg, 0);
    EXPECT_EQ(state.elevationDeg, 90);
    EXPECT_EQ(state.editorDone, 0);
    EXPECT_EQ(state.recordCount, 8) << "V triggered nothing else";
    EXPECT_EQ(state.namesFlag, -1);

    std::set<std::pair<int, int>> stars;
    const Screen& frame = run.screenAt(2);
    // Text rows are 14 pixels high, so row 23 starts at y = 308. Stopping at 300 keeps the caption
    // there out of the set, which would otherwise collect its colour 15 pixels as stars. Comparing
    // whole sets makes an extra star fail as well as a missing one.
    for (int y = 50; y <= 300; ++y)
        for (int x = 0; x < Screen::width; ++x)
            if (frame.pixel(x, y) == 15) stars.emplace(x, y);
    const std::set<std::pair<int, int>> expected{{210, 166}, {260, 159}, {258, 158}, {300, 166},
                                                 {334, 172}, {349, 191}, {404, 190}, {419, 169}};
    EXPECT_EQ(stars, expected) << "0.735 times as tall as the start view";
    EXPECT_EQ(test::rowText(frame, 23, 1, 18), "V - PUNTO DI VISTA");
}

TEST(Editor, ShowsTheInstructionLineOnABlankScreen) {
    EditorRun run(0, 90, {"x", "x", "x"});
    ASSERT_EQ(run.waits.size(), 4u);
    for (const test::Wait& wait : run.waits) {
        // The instruction is 43 characters long; the 44th cell read must be blank, so text running
        // on directly after it is caught.
        EXPECT_EQ(test::rowText(wait.screen, 1, 1, 44), std::string(editor::instructionLine) + " ");
        EXPECT_EQ(test::cellPixels(wait.screen, 1, 1), test::glyphPixels('M', 15, 0));
    }
    EXPECT_EQ(std::string(editor::instructionLine).size(), 43u);
}

struct GizmoCase {
    float azimuth, elevation;
    std::vector<std::pair<PixelPoint, int>> pixels;  // pixel and the colour it must have
};

TEST(Editor, DrawsTheGizmoLinesAndLettersWhereTheAnglesPutThem) {
    // Angle 360 is a case apart from 0. Degrees are turned into radians with 3.14 / 180, so 360
    // becomes 6.28, slightly less than a full circle, and the X letter starts at (379, 174)
    // instead of (380, 175). The colour 0 entries check that a pixel was left blank.
    const std::vector<GizmoCase> cases{
        {0,
         90,
         {// X line to logical (50, 0), "X" from (380, 175): E5 then G5, BU5, F5.
          {{369, 175}, 1},
          {{380, 175}, 1},
          {{385, 170}, 1},
          {{380, 170}, 1},
          {{385, 175}, 1},
          // Y line down to (0.0398, 36.7647), "Y" from (320, 234): BR3 then U3.
          {{320, 207}, 4},
          {{323, 234}, 4},
          {{323, 231}, 4},
          {{320, 235}, 0},
          // Z has no length; "Z" on the origin: R5 along row 175, E5 up to (325, 170).
          {{320, 175}, 14},
          {{325, 175}, 14},
          {{325, 170}, 14}}},
        {0,
         0,
         {{{319, 142}, 14},
          {{320, 115}, 14},
          {{325, 115}, 14},
          {{325, 110}, 14},
          {{323, 175}, 4},
          {{323, 172}, 4},
          {{380, 175}, 1}}},
        {360, 90, {{{379, 174}, 1}, {{384, 169}, 1}, {{380, 175}, 0}}},
        {90, 90, {{{320, 207}, 1}, {{320, 234}, 1}, {{270, 175}, 4}, {{263, 175}, 4}}},
    };
    for (const GizmoCase& c : cases) {
        // With no keys the run stops at its first wait, so only the drawing made on entry is
        // examined.
        EditorRun run(c.azimuth, c.elevation, {});
        ASSERT_EQ(run.waits.size(), 1u);
        for (const auto& [p, colour] : c.pixels)
            EXPECT_EQ(run.waits[0].screen.pixel(p.x, p.y), colour)
                << c.azimuth << "/" << c.elevation << " at " << p.x << "," << p.y;
    }
}

TEST(Editor, AnglesWrapSkippingZeroGoingUpAndThreeSixtyGoingDown) {
    struct Case {
        float azimuth, elevation;
        std::string key;
        std::vector<float> angles;  // the turned angle after each key
        bool turnsElevation;
    };
    // Both 0 and 360 can be reached, depending on the direction. Going up, 355 + 5 stays 360 and
    // the next step gives 5; going down, 5 - 5 stays 0 and the next step gives 355. Folding 360
    // into 0 would break the upward cases.
    const std::vector<Case> cases{
        {0, 350, keys::up, {355, 360, 5, 10}, true},
        {0, 10, keys::down, {5, 0, 355, 350}, true},
        {350, 90, keys::left, {355, 360, 5, 10}, false},
        {10, 90, keys::right, {5, 0, 355, 350}, false},
    };
    for (const Case& c : cases) {
        EditorRun run(c.azimuth, c.elevation, repeated(c.key, 4));
        ASSERT_EQ(run.waits.size(), 5u);
        for (std::size_t k = 0; k < c.angles.size(); ++k) {
            const viewer::ViewerState& state = run.waits[k + 1].state;
            EXPECT_EQ(c.turnsElevation ? state.elevationDeg : state.azimuthDeg, c.angles[k]) << k;
            // The angle that the key does not turn must keep its starting value exactly.
            EXPECT_EQ(c.turnsElevation ? state.azimuthDeg : state.elevationDeg,
                      c.turnsElevation ? c.azimuth : c.elevation);
        }
    }
}

TEST(Editor, AHeldKeyTurnsFiveDegreesPerKeyText) {
    // 53 steps of 5 add 265 to the starting 90, giving 355, the last value before the wrap.
    EditorRun run(0, 90, repeated(keys::up, 53));
    EXPECT_EQ(run.waits.back().state.elevationDeg, 355);
    EXPECT_EQ(run.waits.back().state.azimuthDeg, 0);
}

TEST(Editor, EachTurnErasesTheOldGizmoWithoutTrails) {
    struct Case {
        float azimuth, elevation;
        std::vector<std::string> keys;
        std::vector<std::pair<float, float>> anglesAtWait;
    };
    const std::vector<Case> cases{
        {0,
         90,
         {keys::up, keys::up, keys::left, keys::right, keys::down},
         {{0, 90}, {0, 95}, {0, 100}, {5, 100}, {0, 100}, {0, 95}}},
        // Seen from the side and from below, where the Z line is long and points up or down.
        {30, 0, {keys::up, keys::left, keys::down, keys::down}, {{30, 0}, {30, 5}, {35, 5}, {35, 0}, {35, 355}}},
        {200, 250, {keys::right, keys::up}, {{200, 250}, {195, 250}, {195, 255}}},
    };
    for (const Case& c : cases) {
        EditorRun turned(c.azimuth, c.elevation, c.keys);
        ASSERT_EQ(turned.waits.size(), c.anglesAtWait.size());
        for (std::size_t k = 0; k < c.anglesAtWait.size(); ++k) {
            // The reference is a new editor entered directly at the angles expected by then, so it
            // has no earlier gizmo to erase. Any pixel left over from a previous position, or
            // wrongly rubbed out of the new one, makes the two screens differ. Wrong angles after
            // a key show up here too.
            EditorRun fresh(c.anglesAtWait[k].first, c.anglesAtWait[k].second, {});
            EXPECT_TRUE(test::samePixels(fresh.waits[0].screen.pixels(), turned.waits[k].screen.pixels()))
                << c.azimuth << "/" << c.elevation << " at wait " << k;
        }
    }
}

TEST(Editor, OtherKeysChangeNothingAndRedrawTheSameGizmo) {
    // The braces build two-character strings, a zero byte followed by a code; parentheses would
    // mean zero copies of a character, an empty string. The doubled return must not count as
    // Enter, so the whole key text has to match.
    EditorRun run(35, 260, {"H", "\x1b", std::string{'\0', 59}, "x", std::string{'\0', 71}, "\r\r", " "});
    EXPECT_EQ(run.waits.size(), 8u) << "only Enter leaves";
    for (const test::Wait& wait : run.waits) {
        EXPECT_TRUE(test::samePixels(run.waits[0].screen.pixels(), wait.screen.pixels()));
        EXPECT_EQ(wait.state.azimuthDeg, 35);
        EXPECT_EQ(wait.state.elevationDeg, 260);
    }
}

TEST(Editor, LeavesAClearScreenWithTheWindowSetAndTheCoefficientsOfTheLastAngles) {
    EditorRun run(0, 90, {keys::left, keys::left, keys::down, keys::enter});
    // The fourth wait is the one that reads Enter; a fifth would mean the editor had gone on.
    ASSERT_EQ(run.waits.size(), 4u) << "Enter ended the editor";
    const viewer::ViewerState& state = run.state;
    EXPECT_EQ(state.azimuthDeg, 10);
    EXPECT_EQ(state.elevationDeg, 85);
    EXPECT_EQ(state.keyText, keys::enter);
    EXPECT_EQ(state.editorDone, 0);
    // Exact equality ties the state to this single-precision factor, 3.14 / 180; using a closer
    // value of pi would fail here.
    EXPECT_EQ(state.azimuthRad, 10 * 0.017444444f);
    EXPECT_TRUE(test::matchesDigits(state.viewCoefficients.uFromX, "49.24115")) << "50 cos(10 x 3.14 / 180)";
    EXPECT_EQ(test::countColour(run.screen, 0), 640 * 350);
    EXPECT_EQ(test::rowText(run.screen, 1), std::string(80, ' '));
    EXPECT_TRUE(run.screen.window().has_value());
    EXPECT_EQ(run.screen.cursorRow(), 1);
    EXPECT_EQ(run.screen.currentColour(), 15);
    // The pen must be back at the centre of the 640 x 350 screen, wherever the last gizmo line or
    // letter left it.
    EXPECT_EQ(run.screen.penPosition(), (PixelPoint{320, 175}));
    EXPECT_EQ(run.screen.penScale(), 0);
}

}  // namespace
