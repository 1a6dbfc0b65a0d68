/*
 * Plays a tape of keys through a scripted session and hands the screens to a sink: one for each
 * key wait that gets a key, then the last one.
 */
#include "snapshot/script_run.h"

#include <optional>
#include <string>
#include <string_view>

namespace snapshot {

namespace {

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

RunOutcome runScript(KeyTape keys, CaptureSink& sink) {
    session::ScriptedRun run([&](const session::KeyWait& wait) -> std::optional<std::string> {
        const std::optional<std::string_view> key = keys.next();
        // A wait the tape can't answer is not reported as a key wait; its screen can reach the
        // sink only through lastScreen.
        if (!key) return std::nullopt;
        sink.keyWait(wait.index, wait.screen.pixels(), *key);
        return std::string(*key);
    });
    RunOutcome outcome;
    // Fills only the base part; unusedKeys is added afterwards, once the run has taken its keys.
    static_cast<session::RunOutcome&>(outcome) = run.run();
    outcome.unusedKeys = keys.remaining();
    sink.lastScreen(run.waits(), run.screen().pixels(), outcome);
    return outcome;
}

ScriptRun runScript(const std::vector<std::string>& keys) {
    ScriptRun run;
    KeepEveryScreen sink(run.captures);
    // Assigns only the outcome part, so the captures the sink has meanwhile pushed into run stay.
    // Two keys used leave three captures, the last without a key.
    static_cast<RunOutcome&>(run) = runScript(KeyTape(keys), sink);
    return run;
}

}  // namespace snapshot
