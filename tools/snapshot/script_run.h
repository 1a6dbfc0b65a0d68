#pragma once
// Runs the whole program headless, feeding it scripted keys one at a time exactly when it
// waits for a key, and keeps the screen as it stood at each wait.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace snapshot {

struct Capture {
    std::vector<std::uint8_t> pixels;    // 640 x 350 colour indices, as display::Screen::pixels()
    std::optional<std::string> nextKey;  // the key fed after this screen; none for the last capture
};

enum class RunEnd {
    programEnded,  // the program returned (after Q)
    scriptRanOut,  // the program waited for a key after the last scripted one
    illegalCall,   // a display call raised display::IllegalCall
};

struct ScriptRun {
    // One capture per key wait, in order, then the last screen: the final screen when the
    // program ended, the screen at the wait where the script ran out, or the screen as the
    // illegal call left it.
    std::vector<Capture> captures;
    RunEnd end = RunEnd::programEnded;
    int exitStatus = 0;          // what the program returned, when it ended
    std::string error;           // the illegal call's message and detail
    std::size_t unusedKeys = 0;  // keys never fed because the program ended first
};

ScriptRun runScript(const std::vector<std::string>& keys);

}  // namespace snapshot
