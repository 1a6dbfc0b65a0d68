// The snapshot tool's run: each key wait handed to the sink as the run goes, then the last
// screen, checked against the tests' own run of the same keys.

#include "snapshot/script_run.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/screen.h"
#include "keyscript/key_script.h"
#include "pixel_difference.h"
#include "recorded_run.h"
#include "session/key_tape.h"

namespace {

using namespace snapshot;
using display::Screen;
using session::keysOfScript;

// The sink sees each screen while the run goes on, not after it.
class RecordingSink : public CaptureSink {
public:
    // The default is an index no run reaches, so a sink made without an argument never throws.
    explicit RecordingSink(std::size_t failAtWait = SIZE_MAX) : failAtWait_(failAtWait) {}

    void keyWait(std::size_t index, const display::Screen& shown, std::string_view nextKey) override {
        const ScreenPixels& screen = shown.pixels();
        // Thrown before the wait is recorded, so a sink failing at wait 2 holds just waits 0 and
        // 1.
        if (index == failAtWait_) throw std::runtime_error("the sink failed");
        // nextKey is only a view, so its text is copied into a string that outlives the call.
        waits.push_back({index, std::string(nextKey), screen});
    }
    void lastScreen(std::size_t index, const display::Screen& shown, const TapeOutcome& outcome) override {
        const ScreenPixels& screen = shown.pixels();
        // The last screen has no key after it, so the key field holds how the run ended instead:
        // "end" when the program ended itself, "other" for any other outcome.
        last = {index, outcome.end == RunEnd::programEnded ? "end" : "other", screen};
    }

    struct Seen {
        std::size_t index;
        std::string key;
        ScreenPixels screen;
    };
    std::vector<Seen> waits;
    std::optional<Seen> last;

private:
    std::size_t failAtWait_;
};

// Counts pixels of colour index 0. The result equals width * height only when the whole screen has
// that colour.
long blackPixels(const ScreenPixels& screen) { return std::count(screen.begin(), screen.end(), 0); }

TEST(RunScript, HandsEachWaitWithTheKeyThatFollowsThenTheFinalScreen) {
    RecordingSink sink;
    const TapeOutcome outcome = runScript(keysOfScript("Q"), sink);
    EXPECT_EQ(outcome.end, RunEnd::programEnded);
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_EQ(outcome.unusedKeys, 0u);
    // An assertion that stops the test, since the next lines index into waits.
    ASSERT_EQ(sink.waits.size(), 1u);
    EXPECT_EQ(sink.waits[0].key, "Q");
    ASSERT_TRUE(sink.last);
    // The last screen takes the index after the final wait: one wait at index 0, so 1 here.
    EXPECT_EQ(sink.last->index, 1u);
    EXPECT_EQ(sink.last->key, "end");
    // The first frame draws; the cleared text screen after Q is all colour 0.
    EXPECT_NE(blackPixels(sink.waits[0].screen), Screen::width * Screen::height);
    EXPECT_EQ(blackPixels(sink.last->screen), Screen::width * Screen::height);
}

TEST(RunScript, FeedsOneKeyPerWait) {
    // The menu ignores x and waits again on the same screen; only then is N fed.
    RecordingSink sink;
    runScript(keysOfScript("x N Q"), sink);
    ASSERT_EQ(sink.waits.size(), 3u);
    EXPECT_EQ(sink.waits[0].key, "x");
    EXPECT_EQ(sink.waits[1].key, "N");
    EXPECT_EQ(sink.waits[2].key, "Q");
    // Waits 0 and 1 are the screens before x and before N, so equal pixels show that x changed
    // nothing.
    EXPECT_TRUE(test::samePixels(sink.waits[0].screen, sink.waits[1].screen));
    EXPECT_NE(sink.waits[1].screen, sink.waits[2].screen);  // the names appeared
}

TEST(RunScript, StopsAtTheWaitWhereTheScriptRanOut) {
    RecordingSink sink;
    const TapeOutcome outcome = runScript(keysOfScript("N"), sink);
    EXPECT_EQ(outcome.end, RunEnd::scriptRanOut);
    // N answers wait 0. The program then waits again with no key left, and that screen goes to
    // lastScreen rather than being counted as a second wait.
    EXPECT_EQ(sink.waits.size(), 1u);
    ASSERT_TRUE(sink.last);
    EXPECT_EQ(sink.last->index, 1u);
    EXPECT_EQ(sink.last->key, "other");
}

TEST(RunScript, CountsTheKeysLeftWhenTheProgramEnded) {
    RecordingSink sink;
    const TapeOutcome outcome = runScript(keysOfScript("Q R R"), sink);
    EXPECT_EQ(outcome.end, RunEnd::programEnded);
    // Q ends the program at the first wait, so both R keys are left over.
    EXPECT_EQ(outcome.unusedKeys, 2u);
}

TEST(RunScript, ShowsTheScreensOfTheProgramRunKeyByKey) {
    for (const char* script : {"x N Q Q", "R R N V <Up> <Left> <Enter> I x", "I x x R"}) {
        SCOPED_TRACE(script);
        RecordingSink sink;
        const TapeOutcome outcome = runScript(keysOfScript(script), sink);
        const test::ShownScreens kept = test::shownScreens(keyscript::parseKeyScript(script));
        EXPECT_EQ(outcome.end, kept.outcome.end);
        EXPECT_EQ(outcome.unusedKeys, kept.unusedKeys);
        // The reference run keeps the final screen in the same list as the waits, hence one more.
        // The sizes must agree before the loop indexes kept.screens by wait.
        ASSERT_EQ(sink.waits.size() + 1, kept.screens.size());
        for (std::size_t i = 0; i < sink.waits.size(); ++i) {
            EXPECT_EQ(sink.waits[i].index, i);
            EXPECT_TRUE(test::samePixels(kept.screens[i], sink.waits[i].screen)) << i;
        }
        ASSERT_TRUE(sink.last);
        EXPECT_EQ(sink.last->index, sink.waits.size());
        EXPECT_TRUE(test::samePixels(kept.screens.back(), sink.last->screen));
    }
}

TEST(RunScript, AFailingSinkEndsTheRunAtThatWait) {
    // Waits 0 and 1 are recorded and the third throws, although the script still has keys to give.
    RecordingSink sink(2);
    EXPECT_THROW(runScript(keysOfScript("R R R R Q"), sink), std::runtime_error);
    EXPECT_EQ(sink.waits.size(), 2u);
    // The exception leaves runScript without a call to lastScreen, so a sink can't count on that
    // call to finish its work.
    EXPECT_FALSE(sink.last);
}

}  // namespace
