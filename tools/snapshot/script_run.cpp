#include "snapshot/script_run.h"

#include "display/illegal_call.h"
#include "display/keyboard.h"
#include "display/screen.h"
#include "program/main_loop.h"
#include "viewer/viewer_state.h"

namespace snapshot {

namespace {

// The keyboard's idle hook is the moment of a key wait: show the screen, then feed one key.
class ScriptedSession {
public:
    ScriptedSession(KeyTape keys, CaptureSink& sink) : keys_(std::move(keys)), sink_(sink) {}

    RunOutcome run() {
        RunOutcome outcome;
        viewer::Viewer viewer{viewer::ViewerState{}, screen_, keyboard_};
        try {
            outcome.exitStatus = program::runViewer(viewer);
            outcome.end = RunEnd::programEnded;
        } catch (const display::KeyScriptEnded&) {
            outcome.end = RunEnd::scriptRanOut;
        } catch (const display::IllegalCall& error) {
            outcome.end = RunEnd::illegalCall;
            outcome.error = std::string(error.what()) + " (" + error.detail() + ")";
        }
        outcome.unusedKeys = keys_.remaining();
        sink_.lastScreen(waits_, screen_.pixels(), outcome);
        return outcome;
    }

private:
    void onKeyWait() {
        const std::optional<std::string_view> key = keys_.next();
        // Without a key to feed, the wait could never end: unwind the program.
        if (!key) throw display::KeyScriptEnded();
        sink_.keyWait(waits_++, screen_.pixels(), *key);
        keyboard_.push(std::string(*key));
    }

    KeyTape keys_;
    CaptureSink& sink_;
    std::size_t waits_ = 0;
    display::Screen screen_;
    display::Keyboard keyboard_{[this] { onKeyWait(); }};
};

class KeepEveryScreen : public CaptureSink {
public:
    explicit KeepEveryScreen(std::vector<Capture>& captures) : captures_(captures) {}
    void keyWait(std::size_t, const ScreenPixels& screen, std::string_view nextKey) override {
        captures_.push_back({screen, std::string(nextKey)});
    }
    void lastScreen(std::size_t, const ScreenPixels& screen, const RunOutcome&) override {
        captures_.push_back({screen, std::nullopt});
    }

private:
    std::vector<Capture>& captures_;
};

}  // namespace

RunOutcome runScript(KeyTape keys, CaptureSink& sink) { return ScriptedSession(std::move(keys), sink).run(); }

ScriptRun runScript(const std::vector<std::string>& keys) {
    ScriptRun run;
    KeepEveryScreen sink(run.captures);
    static_cast<RunOutcome&>(run) = runScript(KeyTape(keys), sink);
    return run;
}

}  // namespace snapshot
