#include "snapshot/script_run.h"

#include "display/illegal_call.h"
#include "display/keyboard.h"
#include "display/screen.h"
#include "program/main_loop.h"
#include "viewer/viewer_state.h"

namespace snapshot {

namespace {

// The keyboard's idle hook is the moment of a key wait: keep the screen, then feed one key.
class ScriptedSession {
public:
    explicit ScriptedSession(const std::vector<std::string>& keys) : keys_(keys) {}

    ScriptRun run() {
        viewer::Viewer viewer{viewer::ViewerState{}, screen_, keyboard_};
        try {
            result_.exitStatus = program::runViewer(viewer);
            result_.end = RunEnd::programEnded;
        } catch (const display::KeyScriptEnded&) {
            result_.end = RunEnd::scriptRanOut;
        } catch (const display::IllegalCall& error) {
            result_.end = RunEnd::illegalCall;
            result_.error = std::string(error.what()) + " (" + error.detail() + ")";
        }
        result_.captures.push_back({screen_.pixels(), std::nullopt});
        result_.unusedKeys = keys_.size() - fed_;
        return std::move(result_);
    }

private:
    void onKeyWait() {
        // Without a key to feed, the wait could never end: unwind the program.
        if (fed_ == keys_.size()) throw display::KeyScriptEnded();
        const std::string& key = keys_[fed_++];
        result_.captures.push_back({screen_.pixels(), key});
        keyboard_.push(key);
    }

    const std::vector<std::string>& keys_;
    std::size_t fed_ = 0;
    display::Screen screen_;
    display::Keyboard keyboard_{[this] { onKeyWait(); }};
    ScriptRun result_;
};

}  // namespace

ScriptRun runScript(const std::vector<std::string>& keys) { return ScriptedSession(keys).run(); }

}  // namespace snapshot
