/*
 * Drives a viewer whose key waits are answered by a callback, and reports how the run stopped. A
 * wait reaches onKeyWait, which asks feed_ for a key and pushes it to the keyboard; with none, an
 * exception unwinds the program back to run, which turns it into an outcome.
 */
#include "session/scripted_run.h"

#include <utility>

#include "display/illegal_call.h"
#include "program/main_loop.h"

namespace session {

// viewer_ is built from screen_ and keyboard_, so it must stay declared after them.
ScriptedRun::ScriptedRun(KeyFeeder feed, viewer::ViewerState start)
    : feed_(std::move(feed)), viewer_{std::move(start), screen_, keyboard_} {}

RunOutcome ScriptedRun::run(const std::function<int(viewer::Viewer&)>& part) {
    RunOutcome outcome;
    try {
        outcome.exitStatus = part ? part(viewer_) : program::runViewer(viewer_);
        outcome.end = RunEnd::programEnded;
    } catch (const display::KeyScriptEnded&) {
        outcome.end = RunEnd::scriptRanOut;
    } catch (const display::IllegalCall& error) {
        outcome.end = RunEnd::illegalCall;
        outcome.error = std::string(error.what()) + " (" + error.detail() + ")";
    }
    return outcome;
}

void ScriptedRun::onKeyWait() {
    std::optional<std::string> key = feed_(KeyWait{waits_, screen_, viewer_.state});
    // Without a key to feed, the wait could never end: unwind the program.
    if (!key) throw display::KeyScriptEnded();
    // Counted after the feeder has answered: the first wait has index 0, and a wait that got no
    // key is not counted.
    ++waits_;
    keyboard_.push(std::move(*key));
}

}  // namespace session
