#pragma once
// Runs the whole program (or one of its screens) on an in-memory screen with a key script. Keys
// are fed one at a time, each when the program waits for one, and the screen and state are kept
// at every wait.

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
struct ScriptedRun {
    std::vector<Wait> waits;  // waits[k] is the screen just before key k was given
    session::ScriptedRun run;
    session::RunOutcome outcome;
    bool ended;
    int status;
    const display::Screen& screen = run.screen();
    const viewer::ViewerState& state = run.state();

    explicit ScriptedRun(std::vector<std::string> keys,
                         const std::function<int(viewer::Viewer&)>& part = {}, viewer::ViewerState start = {})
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

}  // namespace test
