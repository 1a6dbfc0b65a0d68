#pragma once
// The tests' one harness over the one scripted run: the whole program (or one of its screens)
// on an in-memory screen with a list of keys, fed one at a time, each when the program waits.
// RecordedRun keeps the screen and state at every wait; shownScreens keeps only the pixels a
// viewer was shown, as the snapshot tool captures them, for runs too long to keep whole screens.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "display/screen.h"
#include "session/scripted_run.h"
#include "viewer/viewer_state.h"

namespace test {

struct Wait {
    display::Screen screen;
    viewer::ViewerState state;
};

// The whole program through the one scripted run, every wait kept.
struct RecordedRun {
    std::vector<Wait> waits;  // waits[k] is the screen just before key k was given
    session::ScriptedRun run;
    session::RunOutcome outcome;
    bool ended;
    int status;
    const display::Screen& screen = run.screen();
    const viewer::ViewerState& state = run.state();

    explicit RecordedRun(std::vector<std::string> keys, const std::function<int(viewer::Viewer&)>& part = {},
                         viewer::ViewerState start = {})
        : run(
              [this, keys = std::move(keys)](const session::KeyWait& wait) -> std::optional<std::string> {
                  waits.push_back({wait.screen, wait.state});
                  if (wait.index == keys.size()) return std::nullopt;
                  return keys[wait.index];
              },
              std::move(start)),
          outcome(run.run(part)),
          ended(outcome.end == session::RunEnd::programEnded),
          status(ended ? outcome.exitStatus : -1) {}

    const display::Screen& screenAt(std::size_t wait) const { return waits.at(wait).screen; }
    const viewer::ViewerState& stateAt(std::size_t wait) const { return waits.at(wait).state; }
};

using ScreenPixels = std::vector<std::uint8_t>;  // 640 x 350 colour indices, as display::Screen::pixels()

struct ShownScreens {
    session::RunOutcome outcome;
    std::size_t unusedKeys = 0;  // keys never fed because the program ended first
    // The screen at each wait where a key was fed, in order, then the last screen: the final
    // one when the program ended, else the one at the wait where the keys ran out.
    std::vector<ScreenPixels> screens;
};

inline ShownScreens shownScreens(const std::vector<std::string>& keys) {
    ShownScreens shown;
    session::ScriptedRun run([&](const session::KeyWait& wait) -> std::optional<std::string> {
        if (wait.index == keys.size()) return std::nullopt;
        shown.screens.push_back(wait.screen.pixels());
        return keys[wait.index];
    });
    shown.outcome = run.run();
    shown.unusedKeys = keys.size() - shown.screens.size();
    shown.screens.push_back(run.screen().pixels());
    return shown;
}

}  // namespace test
