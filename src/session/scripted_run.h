#pragma once
// The one scripted run: the program (or one of its screens) on an in-memory screen, with a
// callback at every key wait that sees the screen and state as they stand and gives the next
// key, or none to end the run there. The snapshot tool, every test harness and the page's
// exports run the program through it.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "display/keyboard.h"
#include "display/screen.h"
#include "viewer/viewer_state.h"

namespace session {

enum class RunEnd {
    programEnded,  // the program returned (after Q)
    scriptRanOut,  // the callback gave no key at a wait
    illegalCall,   // a display call raised display::IllegalCall
};

struct RunOutcome {
    RunEnd end = RunEnd::programEnded;
    int exitStatus = 0;  // what the program returned, when it ended
    std::string error;   // the illegal call's message and detail
};

struct KeyWait {
    std::size_t index;  // from 0
    const display::Screen& screen;
    const viewer::ViewerState& state;
};

// The key to feed at a wait, or none to end the run. Whatever it throws ends the run and comes
// out of run().
using KeyFeeder = std::function<std::optional<std::string>(const KeyWait&)>;

class ScriptedRun {
public:
    explicit ScriptedRun(KeyFeeder feed, viewer::ViewerState start = {});
    ScriptedRun(const ScriptedRun&) = delete;
    ScriptedRun& operator=(const ScriptedRun&) = delete;

    // Runs `part` (the whole program unless told) until it returns or the keys end.
    RunOutcome run(const std::function<int(viewer::Viewer&)>& part = {});

    const display::Screen& screen() const { return screen_; }
    const viewer::ViewerState& state() const { return viewer_.state; }
    std::size_t waits() const { return waits_; }

private:
    void onKeyWait();

    KeyFeeder feed_;
    std::size_t waits_ = 0;
    display::Screen screen_;
    display::Keyboard keyboard_{[this] { onKeyWait(); }};
    viewer::Viewer viewer_;
};

}  // namespace session
