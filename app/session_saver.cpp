/*
 * Runs one GIF save at a time on a background thread. start hands the thread a copy of the keys;
 * the thread writes the file, stores its outcome, clears busy_, wakes waitUntil and then calls
 * done. takeOutcome gives each outcome out once.
 */
#include "session_saver.h"

#include <stdexcept>
#include <utility>

#include "messages/path_text.h"
#include "picture_files.h"
#include "session/session_gif.h"

namespace app {

SessionSaver::~SessionSaver() { stop(); }

void SessionSaver::stop() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    // Cleared only after the join, so the thread cannot miss it and a later save does not start
    // out stopped.
    stopping_ = false;
}

SessionSaver::Start SessionSaver::start(int scale, std::function<void()> done) {
    if (keys_.tooLong()) return Start::tooLong;
    if (busy_) return Start::busy;
    // A finished thread stays joinable, and assigning over a joinable std::thread ends the
    // program.
    if (thread_.joinable()) thread_.join();  // the last save's thread, finished
    busy_ = true;
    // The keys as they stand: the program goes on taking more meanwhile.
    thread_ = std::thread([this, keys = keys_.keys(), scale, done = std::move(done)] {
        std::optional<Outcome> outcome{{false, {}}};
        try {
            const std::filesystem::path path = savePictureGif([&](const imagefile::GifSink& sink) {
                session::writeSessionGif(keys, 640 * scale, 480 * scale, sink, &stopping_);
            });
            outcome = {true, messages::utf8Text(path)};
        } catch (const session::SessionGifStopped&) {
            // A stopped save has no outcome, so done is not called.
            outcome.reset();
        } catch (const std::exception& error) {
            outcome->text = error.what();
        }
        const bool finished = outcome.has_value();
        {
            const std::lock_guard lock(mutex_);
            outcome_ = std::move(outcome);
            busy_ = false;
        }
        finished_.notify_all();
        if (finished) done();
    });
    return Start::started;
}

bool SessionSaver::waitUntil(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    return finished_.wait_until(lock, deadline, [this] { return !busy_; });
}

std::optional<SessionSaver::Outcome> SessionSaver::takeOutcome() {
    const std::lock_guard lock(mutex_);
    return std::exchange(outcome_, std::nullopt);
}

}  // namespace app
