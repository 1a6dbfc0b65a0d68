// Golden screens: the whole program run with a key script, one screen of it compared pixel for
// pixel with a committed reference PNG in tests/golden/.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "display/palette.h"
#include "display/screen.h"
#include "imagefile/png_file.h"
#include "keyscript/key_script.h"
#include "pixel_difference.h"
#include "recorded_run.h"

namespace {

using session::RunEnd;
using namespace imagefile;
using display::IndexedImage;
using namespace keyscript;
namespace fs = std::filesystem;

// Stands in for an index that depends on the run. Being negative, it can't be mistaken for a real
// key wait, as those count from 0.
constexpr int finalScreen = -1;

struct GoldenCase {
    const char* name;  // also the reference's file name
    const char* keys;  // always ends the program with Q
    int capture;       // the key wait whose screen is compared, or finalScreen
};

// Captures count from 0, so wait 0 shows the screen before any key is taken. In "R R N Q", capture
// 3 is the screen after R, R and N, while the program waits for Q.
const GoldenCase goldenCases[] = {
    {"first_frame", "Q", 0},
    {"names_on", "N Q", 1},
    {"axes", "R Q", 1},
    {"axes_lines", "R R Q", 2},
    {"axes_lines_names", "R R N Q", 3},
    {"editor_start", "V <Enter> Q", 1},
    {"editor_turned", "V <Up> <Up> <Left> <Enter> Q", 4},
    {"view_after_editor", "V <Left> <Left> <Up> <Enter> Q", 5},
    {"help_page", "I x x Q", 1},
    {"diagram", "I x x Q", 2},
    {"final_text_screen", "Q", finalScreen},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GoldenCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const GoldenCase& golden, std::ostream* os) { *os << golden.keys; }

// Only the exact value "1" counts; unset, empty or "true" all leave the references to be compared.
// The null test must come first, as a std::string can't be built from a null pointer.
bool regenerating() {
    const char* value = std::getenv("CALVENTIRASTO_REGENERATE_GOLDEN");
    return value != nullptr && std::string(value) == "1";
}

IndexedImage screenImage(const std::vector<std::uint8_t>& pixels) {
    return {display::Screen::width, display::Screen::height, pixels};
}

class GoldenScreen : public testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenScreen, MatchesItsReference) {
    const GoldenCase& golden = GetParam();
    const test::ShownScreens run = test::shownScreens(parseKeyScript(golden.keys));
    ASSERT_EQ(run.outcome.end, RunEnd::programEnded) << "the script '" << golden.keys << "' must end the program";
    // With no screens at all, size() - 1 wraps round to the largest size_t, which the next
    // assertion refuses before anything is indexed.
    const std::size_t index = golden.capture == finalScreen ? run.screens.size() - 1 : golden.capture;
    ASSERT_LT(index, run.screens.size());
    const std::vector<std::uint8_t>& pixels = run.screens[index];

    const fs::path reference = fs::path(CALVENTIRASTO_GOLDEN_DIR) / (std::string(golden.name) + ".png");
    const fs::path actualCopy = fs::path(CALVENTIRASTO_GOLDEN_ACTUAL_DIR) / (std::string(golden.name) + "-actual.png");
    // Clears the copy left by an earlier failure, so one found after this test comes from this
    // run.
    fs::remove(actualCopy);
    // A missing reference is written but still fails the test, so a new picture can't pass unseen.
    // When regenerating, the reference is overwritten and the test ends without comparing.
    if (regenerating() || !fs::exists(reference)) {
        fs::create_directories(reference.parent_path());
        writePng(reference, screenImage(pixels));
        if (!regenerating()) FAIL() << "there was no reference: wrote " << reference << "; look at it and commit it";
        return;
    }
    const RgbImage expected = readPng(reference);
    // The comparison below gets only the pixels, so a picture of another shape is stopped here.
    ASSERT_EQ(expected.width, display::Screen::width) << reference;
    ASSERT_EQ(expected.height, display::Screen::height) << reference;
    // The screen holds palette indices and the reference is read back as RGB, so the indices are
    // turned into colours first.
    if (const testing::AssertionResult same = test::samePixels(expected.pixels, test::rgbPixels(pixels)); !same) {
        fs::create_directories(actualCopy.parent_path());
        writePng(actualCopy, screenImage(pixels));
        ADD_FAILURE() << golden.name << " differs from " << reference << ": " << same.message()
                      << "\nthe actual screen is in " << actualCopy;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, GoldenScreen, testing::ValuesIn(goldenCases),
                         [](const testing::TestParamInfo<GoldenCase>& test) { return std::string(test.param.name); });

}  // namespace
