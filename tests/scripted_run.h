#pragma once
// Runs the whole program on an in-memory screen with a key script. Keys are fed one at a time,
// each when the program waits for one, and the screen and state are kept at every wait.

#include <string>
#include <vector>

#include "display/keyboard.h"
#include "display/screen.h"
#include "program/main_loop.h"
#include "viewer/viewer_state.h"

namespace test {

struct Wait {
    display::Screen screen;
    viewer::ViewerState state;
};

struct ScriptedRun {
    display::Screen screen;
    display::Keyboard keyboard;
    viewer::Viewer viewer;
    std::vector<Wait> waits;  // waits[k] is the screen just before key k was given
    bool ended = false;
    int status = -1;

    explicit ScriptedRun(std::vector<std::string> keys)
        : keyboard([this, keys = std::move(keys), next = std::size_t{0}]() mutable {
              waits.push_back({screen, viewer.state});
              if (next == keys.size()) throw display::KeyScriptEnded();
              keyboard.push(keys[next++]);
          }),
          viewer{{}, screen, keyboard} {
        try {
            status = program::runViewer(viewer);
            ended = true;
        } catch (const display::KeyScriptEnded&) {
        }
    }

    const display::Screen& screenAt(std::size_t wait) const { return waits.at(wait).screen; }
    const viewer::ViewerState& stateAt(std::size_t wait) const { return waits.at(wait).state; }
};

}  // namespace test
