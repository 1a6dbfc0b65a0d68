/*
 * Follows a view from angles in degrees to points in the window. The angles become radians,
 * axisEnds turns them into the ends of the three axes, five numbers from those ends form the
 * coefficients, and project applies these to a scene point. Most results are compared with decimal
 * digits through matchesDigits; plain equality is kept for values that must come out exactly, such
 * as zeros.
 */
#include "viewer/projection.h"

#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "display/numbers.h"
#include "expect_digits.h"

namespace {

using test::matchesDigits;
using namespace viewer;

// Expected values stay decimal text because matchesDigits takes them in that form.
struct Coefficients {
    const char *uFromX, *uFromY, *vFromX, *vFromY, *vFromZ;
};

void expectCoefficients(const ViewCoefficients& view, const Coefficients& expected) {
    EXPECT_TRUE(matchesDigits(view.uFromX, expected.uFromX)) << "uFromX";
    EXPECT_TRUE(matchesDigits(view.uFromY, expected.uFromY)) << "uFromY";
    EXPECT_TRUE(matchesDigits(view.vFromX, expected.vFromX)) << "vFromX";
    EXPECT_TRUE(matchesDigits(view.vFromY, expected.vFromY)) << "vFromY";
    EXPECT_TRUE(matchesDigits(view.vFromZ, expected.vFromZ)) << "vFromZ";
}

// The coefficients the editor stores for whole-degree angles.
ViewCoefficients editorView(float azimuthDeg, float elevationDeg) {
    // The product is formed in double and goes through storeSingle once, so axisEnds gets
    // single-precision angles.
    const AxisEnds ends = axisEnds(display::storeSingle(double(azimuthDeg) * degreesToRadians),
                                   display::storeSingle(double(elevationDeg) * degreesToRadians));
    // Only five numbers are taken: the z axis contributes to v alone, so its u is left out.
    return {ends.xEnd.u, ends.yEnd.u, ends.xEnd.v, ends.yEnd.v, ends.zEnd.v};
}

TEST(Constants, AreTheProgramsOwnSingles) {
    std::uint32_t bits;
    // Comparing the bits pins the constant to one exact single, where rounded decimals could hide
    // a last-place difference.
    std::memcpy(&bits, &degreesToRadians, sizeof bits);
    EXPECT_EQ(bits, 0x3C8EE7A7u);
    EXPECT_EQ(minusQuarterTurn, -quarterTurn);
    EXPECT_EQ(display::storeSingle(90.0 * degreesToRadians), quarterTurn);
}

TEST(StartView, IsComputedFromRadianAnglesZero) {
    ViewerState state;  // degrees 0 and 90, radians still 0
    setStartView(state);
    expectCoefficients(state.viewCoefficients, {"50", "0", "0", "49.99998", "0"});
    EXPECT_EQ(state.viewCoefficients.uFromY, 0.0f);
    EXPECT_EQ(state.viewCoefficients.vFromZ, 0.0f);
    // With vFromZ at 0 the depth drops out, so both z values must land on the same window point.
    for (const float z : {80.0f, -80.0f}) {
        const WindowPoint p = project(state.viewCoefficients, -110, -14, z);
        EXPECT_TRUE(matchesDigits(p.u, "-110"));
        EXPECT_TRUE(matchesDigits(p.v, "-13.999996"));
    }
}

TEST(Project, TheOriginStaysAtTheOriginForAnyView) {
    for (const ViewCoefficients& view :
         {ViewCoefficients{50, 0, 0, 49.99998f, 0}, ViewCoefficients{-3, 7, 1e6f, -2, 9}, editorView(35, 260)}) {
        const WindowPoint p = project(view, 0, 0, 0);
        EXPECT_EQ(p.u, 0.0f);
        EXPECT_EQ(p.v, 0.0f);
    }
}

TEST(Project, DividesEachProductByFiftyBeforeAdding) {
    const ViewCoefficients view{1, 0, 0, 0, 0};
    EXPECT_EQ(project(view, 3, 0, 0).u, 0.06f);  // 3/50 exactly as a single
}

struct EditorCase {
    float azimuth, elevation;
    Coefficients coefficients;
};

TEST(EditorView, HasTheStatedCoefficients) {
    for (const EditorCase& c : {
             // Quarter turns leave small residues: at azimuth 90 uFromX is 0.0398137, not 0.
             EditorCase{0, 90, {"50", "0.0398137", "0", "36.76468", "0"}},
             EditorCase{0, 0, {"50", "0.0398137", "0", "0", "-36.76469"}},
             EditorCase{90, 90, {"0.0398137", "-49.99994", "36.76468", "0.0585495", "0"}},
             EditorCase{360, 90, {"49.99975", "0.199068", "-0.117099", "36.7644", "0"}},
         }) {
        SCOPED_TRACE(testing::Message() << "azimuth " << c.azimuth << ", elevation " << c.elevation);
        expectCoefficients(editorView(c.azimuth, c.elevation), c.coefficients);
    }
    EXPECT_EQ(editorView(0, 90).vFromZ, 0.0f) << "exactly zero";
}

TEST(EditorView, ProjectsAsStated) {
    const ViewCoefficients view0_90 = editorView(0, 90);
    // By hand: u = -110 x 50/50 - 14 x 0.0398137/50 = -110.0111, and v = -14 x 36.76468/50 =
    // -10.29411.
    WindowPoint p = project(view0_90, -110, -14, 80);
    EXPECT_TRUE(matchesDigits(p.u, "-110.0111"));
    EXPECT_TRUE(matchesDigits(p.v, "-10.29411"));
    p = project(view0_90, 0, 100, 0);
    EXPECT_TRUE(matchesDigits(p.u, "0.0796"));
    EXPECT_TRUE(matchesDigits(p.v, "73.52937"));
    // At elevation 0 only z moves v: 80 x -36.76469/50 is about -58.8235.
    p = project(editorView(0, 0), 0, 0, 80);
    EXPECT_TRUE(matchesDigits(p.u, "0"));
    EXPECT_TRUE(matchesDigits(p.v, "-58.82351"));
}

}  // namespace
