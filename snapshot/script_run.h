#pragma once
// The snapshot tool's run: the one scripted run (session/scripted_run.h) fed from a key tape,
// handing the screen as it stood at each wait to a sink as the run goes, so that a run of any
// length keeps only the current screen.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "display/screen.h"
#include "session/key_tape.h"
#include "session/scripted_run.h"

namespace snapshot {

using session::KeyTape;

using session::RunEnd;

// How a run fed from a key tape ended, and what it left of the tape.
struct TapeOutcome : session::RunOutcome {
    std::size_t unusedKeys = 0;  // keys never fed because the program ended first
};

using ScreenPixels = std::vector<std::uint8_t>;  // 640 x 350 colour indices, as display::Screen::pixels()

class CaptureSink {
public:
    virtual ~CaptureSink() = default;
    // The screen at key wait number `index` (from 0), just before `nextKey` is fed.
    virtual void keyWait(std::size_t index, const display::Screen& screen, std::string_view nextKey) = 0;
    // The last screen, numbered after every key wait, once the run has ended as `outcome` says:
    // the final screen when the program ended, the screen at the wait where the script ran out,
    // or the screen as the illegal call left it.
    virtual void lastScreen(std::size_t index, const display::Screen& screen, const TapeOutcome& outcome) = 0;
};

// Whether `screen` is the view itself, with its title and menu, as at the view's own key wait
// (not the editor's, nor the information screens', nor the text screen after Q).
bool showsView(const display::Screen& screen);

// Whatever the sink throws ends the run and comes out of here.
TapeOutcome runScript(KeyTape keys, CaptureSink& sink);

}  // namespace snapshot
