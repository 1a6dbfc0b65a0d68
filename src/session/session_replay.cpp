#include "session/session_replay.h"

#include <optional>

#include "session/scripted_run.h"

namespace session {

namespace {

// Past the session's own keys the replay leads the program to its end rather than stopping it
// by an exception, which the page's build cannot catch: Enter leaves the editor, Q the view,
// either one turns an information page. A few suffice from any screen; the bound only keeps a
// fault from looping.
constexpr std::size_t maxClosingKeys = 64;

}  // namespace

void replayScreens(const std::vector<std::string>& keys, std::size_t maxScreens,
                   const std::function<void(const display::Screen&)>& take) {
    const std::size_t screens = keys.size() + 1;
    const std::size_t skipped = screens > maxScreens ? screens - maxScreens : 0;
    bool tookLast = false;
    ScriptedRun run([&](const KeyWait& wait) -> std::optional<std::string> {
        if (wait.index < keys.size()) {
            if (wait.index >= skipped) take(wait.screen);
            return keys[wait.index];
        }
        if (wait.index == keys.size()) {
            take(wait.screen);
            tookLast = true;
        }
        const std::size_t closing = wait.index - keys.size();
        if (closing >= maxClosingKeys) return std::nullopt;
        return closing % 2 == 0 ? "\r" : "Q";
    });
    run.run();
    // A session that ended with its own keys (Q) ends on the screen the program left.
    if (!tookLast && run.waits() >= skipped) take(run.screen());
}

}  // namespace session
