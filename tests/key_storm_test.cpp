// A seeded storm of random keys through the real main loop, one key per key wait: the program
// enters and leaves the editor and the information screen many times, and the state stays
// within its ranges at every wait. CALVENTIRASTO_KEY_STORM_KEYS sets the number of keys.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "display/keyboard.h"
#include "display/screen.h"
#include "editor/edit_viewpoint.h"
#include "program/main_loop.h"
#include "screen_helpers.h"
#include "session/scripted_run.h"
#include "viewer/viewer_state.h"

namespace {

using display::Screen;
using viewer::ViewerState;

constexpr std::uint32_t seed = 1987;
constexpr std::size_t defaultKeyCount = 100'000;

std::size_t keyCount() {
    const char* text = std::getenv("CALVENTIRASTO_KEY_STORM_KEYS");
    return text ? std::stoul(text) : defaultKeyCount;
}

bool rowStartsWith(const Screen& screen, int row, const std::string& text) {
    return test::rowText(screen, row).rfind(text, 0) == 0;
}

enum class Place { menu, editor, helpPage, diagram, other };

// Where the program waits, told from what the screen shows.
Place placeOf(const Screen& screen) {
    if (screen.mode() == Screen::textMode)
        return rowStartsWith(screen, 23, "Premi un tasto ...") ? Place::helpPage : Place::other;
    if (rowStartsWith(screen, 23, program::menuLine)) return Place::menu;
    if (rowStartsWith(screen, 1, editor::instructionLine)) return Place::editor;
    if (rowStartsWith(screen, 1, "Disposizione delle stelle")) return Place::diagram;
    return Place::other;
}

// Key texts of every kind a keyboard makes, and junk no keyboard makes. Plain modulo of the
// engine's output, whose sequence the standard fixes, so the storm is the same everywhere.
class KeyStorm {
public:
    explicit KeyStorm(std::uint32_t storm) : random_(storm) {}

    // Q at the menu would end the run early; anywhere else it must be harmless.
    std::string next(Place place) {
        for (;;) {
            std::string key = any();
            const bool quits = key == "Q" || key == "q";
            if (place != Place::menu || !quits) return key;
        }
    }

private:
    std::uint32_t below(std::uint32_t n) { return random_() % n; }
    char byte(std::uint32_t low, std::uint32_t high) { return static_cast<char>(low + below(high - low + 1)); }

    std::string any() {
        static const std::string menuKeys = "VvNnRrIi";
        static const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        static const std::string cursorKeys[] = {display::keys::up, display::keys::down, display::keys::left,
                                                 display::keys::right};
        const std::uint32_t kind = below(100);
        if (kind < 30) return cursorKeys[below(4)];
        if (kind < 42) return {menuKeys[below(static_cast<std::uint32_t>(menuKeys.size()))]};
        if (kind < 60) return {letters[below(static_cast<std::uint32_t>(letters.size()))]};
        if (kind < 68) return display::keys::enter;
        if (kind < 73) return {byte('0', '9')};
        if (kind < 76) return "\x1b";
        if (kind < 81) return {'\0', byte(59, 68)};  // F1..F10
        if (kind < 86) return {'\0', byte(0, 255)};
        if (kind < 93) return {byte(128, 255)};
        std::string junk(2 + below(5), ' ');
        for (char& c : junk) c = byte(0, 255);
        return junk;
    }

    std::mt19937 random_;
};

std::string whatIsWrong(const ViewerState& state, const Screen& screen, Place place) {
    const auto isAngle = [](float degrees) { return degrees >= 0 && degrees <= 360 && std::fmod(degrees, 5.0f) == 0; };
    if (!isAngle(state.azimuthDeg)) return "azimuth " + std::to_string(state.azimuthDeg);
    if (!isAngle(state.elevationDeg)) return "elevation " + std::to_string(state.elevationDeg);
    if (state.referenceMode != 1 && state.referenceMode != 2 && state.referenceMode != 3)
        return "reference mode " + std::to_string(state.referenceMode);
    if (place == Place::menu && state.recordCount != (state.referenceMode == 1   ? 8
                                                      : state.referenceMode == 2 ? 11
                                                                                 : 18))
        return "record count " + std::to_string(state.recordCount) + " in reference mode " +
               std::to_string(state.referenceMode);
    if (state.namesFlag != 1 && state.namesFlag != -1) return "names flag " + std::to_string(state.namesFlag);
    if (screen.mode() != Screen::graphicsMode && place != Place::helpPage)
        return "screen mode " + std::to_string(screen.mode()) + " outside the help page";
    if (place == Place::other) return "a key wait on no known screen";
    return {};
}

std::string printable(const std::string& key) {
    std::string out;
    for (const char c : key) {
        const auto byte = static_cast<unsigned char>(c);
        out += byte >= 32 && byte < 127 ? std::string(1, c) : "<" + std::to_string(byte) + ">";
    }
    return out;
}

class StormStopped : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Feeds the storm one key per key wait, checking the state first; after the storm, leaves
// whatever screen is open and quits from the menu.
struct StormRun {
    KeyStorm storm{seed};
    std::size_t keysLeft;
    std::size_t closingKeys = 0;
    std::deque<std::string> recentKeys;
    std::size_t waitsAt[5] = {};
    session::ScriptedRun program{[this](const session::KeyWait& wait) { return onKeyWait(wait.screen, wait.state); }};

    explicit StormRun(std::size_t keys) : keysLeft(keys) {}

    std::optional<std::string> onKeyWait(const Screen& screen, const viewer::ViewerState& state) {
        const Place place = placeOf(screen);
        ++waitsAt[static_cast<int>(place)];
        if (const std::string wrong = whatIsWrong(state, screen, place); !wrong.empty()) stop(wrong);
        std::string key;
        if (keysLeft > 0) {
            --keysLeft;
            key = storm.next(place);
        } else {
            if (++closingKeys > 3) stop("the program did not quit after the storm");
            key = place == Place::menu ? "Q" : place == Place::editor ? display::keys::enter : "x";
        }
        recentKeys.push_back(key);
        if (recentKeys.size() > 12) recentKeys.pop_front();
        return key;
    }

    [[noreturn]] void stop(const std::string& wrong) const {
        std::string keys;
        for (const std::string& k : recentKeys) keys += " " + printable(k);
        throw StormStopped(wrong + " with " + std::to_string(keysLeft) + " keys left; the last keys:" + keys);
    }

    std::size_t waits(Place place) const { return waitsAt[static_cast<int>(place)]; }
};

TEST(KeyStorm, KeepsTheStateInRangeThroughEveryScreenAndQuitsCleanly) {
    const std::size_t keys = keyCount();
    StormRun run(keys);
    int status = -1;
    try {
        const session::RunOutcome outcome = run.program.run();
        ASSERT_EQ(outcome.end, session::RunEnd::programEnded) << outcome.error;
        status = outcome.exitStatus;
    } catch (const StormStopped& stopped) {
        FAIL() << stopped.what();
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(run.program.screen().mode(), Screen::textMode) << "the exit sequence ran";
    // The storm reached every screen often, so entering and leaving them was exercised.
    for (const Place place : {Place::menu, Place::editor, Place::helpPage, Place::diagram})
        EXPECT_GT(run.waits(place), keys / 100) << "waits on screen " << static_cast<int>(place);
}

}  // namespace
