#include "session_saver.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "imagefile/gif_file.h"
#include "messages/path_text.h"
#include "picture_files.h"
#include "session_gif.h"

namespace app {

SessionSaver::~SessionSaver() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
}

SessionSaver::Start SessionSaver::start(int scale, std::function<void()> done) {
    if (keys_.tooLong()) return Start::tooLong;
    if (busy_) return Start::busy;
    if (thread_.joinable()) thread_.join();  // the last save's thread, finished
    busy_ = true;
    // The keys as they stand: the program goes on taking more meanwhile.
    thread_ = std::thread([this, keys = keys_.keys(), scale, done = std::move(done)] {
        Outcome outcome{false, {}};
        try {
            const std::vector<std::uint8_t> gif = sessionGif(keys, scale, stopping_);
            outcome = {true, messages::utf8Text(savePictureGif(gif))};
        } catch (const SessionGifStopped&) {
            busy_ = false;
            return;
        } catch (const std::exception& error) {
            outcome.text = error.what();
        }
        {
            const std::lock_guard lock(mutex_);
            outcome_ = std::move(outcome);
        }
        busy_ = false;
        done();
    });
    return Start::started;
}

std::optional<SessionSaver::Outcome> SessionSaver::takeOutcome() {
    const std::lock_guard lock(mutex_);
    return std::exchange(outcome_, std::nullopt);
}

}  // namespace app
