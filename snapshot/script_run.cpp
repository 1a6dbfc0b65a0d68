/*
 * Plays a key tape into a scripted run, showing the sink each screen before its key is fed, and
 * tells the view's screen by its menu text.
 */
#include "snapshot/script_run.h"

#include <optional>
#include <string>
#include <string_view>

#include "program/main_loop.h"

namespace snapshot {

bool showsView(const display::Screen& screen) {
    // Only the view's frame writes the menu, on row 23 from column 1.
    if (screen.mode() != display::Screen::graphicsMode) return false;
    const std::string_view menu = program::menuLine;
    for (std::size_t i = 0; i < menu.size(); ++i)
        if (screen.cell(23, 1 + static_cast<int>(i)).code != static_cast<std::uint8_t>(menu[i])) return false;
    return true;
}

TapeOutcome runScript(KeyTape keys, CaptureSink& sink) {
    session::ScriptedRun run([&](const session::KeyWait& wait) -> std::optional<std::string> {
        const std::optional<std::string_view> key = keys.next();
        // An empty tape returns before the sink is called, so this wait's screen reaches it
        // through lastScreen instead.
        if (!key) return std::nullopt;
        sink.keyWait(wait.index, wait.screen, *key);
        return std::string(*key);
    });
    TapeOutcome outcome;
    static_cast<session::RunOutcome&>(outcome) = run.run();
    // The lambda took keys by reference, so this counts what the run left.
    outcome.unusedKeys = keys.remaining();
    sink.lastScreen(run.waits(), run.screen(), outcome);
    return outcome;
}

}  // namespace snapshot
