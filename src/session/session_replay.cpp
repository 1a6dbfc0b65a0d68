#include "session/session_replay.h"

#include <optional>

#include "session/scripted_run.h"

namespace session {

void replayScreens(const std::vector<std::string>& keys, std::size_t maxScreens,
                   const std::function<void(const display::Screen&)>& take) {
    const std::size_t screens = keys.size() + 1;
    const std::size_t skipped = screens > maxScreens ? screens - maxScreens : 0;
    ScriptedRun run([&](const KeyWait& wait) -> std::optional<std::string> {
        if (wait.index >= keys.size()) return std::nullopt;
        if (wait.index >= skipped) take(wait.screen);
        return keys[wait.index];
    });
    run.run();
    if (run.waits() >= skipped) take(run.screen());
}

}  // namespace session
