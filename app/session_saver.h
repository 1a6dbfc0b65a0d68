#pragma once
// F9: the session's keys, kept as the program takes them, and its GIF (session/session_gif.h)
// made and streamed into the pictures folder on a thread of its own, so that the window goes on
// answering while the session is replayed and encoded.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "session/session_replay.h"

namespace app {

class SessionSaver {
public:
    SessionSaver() = default;
    ~SessionSaver();  // stops a save in progress and waits for its thread
    SessionSaver(const SessionSaver&) = delete;
    SessionSaver& operator=(const SessionSaver&) = delete;

    void add(std::string keyText) { keys_.add(std::move(keyText)); }

    enum class Start { started, busy, tooLong };
    // Starts saving the session so far at `scale`; `done` runs on the saving thread once the
    // outcome is ready. A second save waits for the first to finish (busy).
    Start start(int scale, std::function<void()> done);

    // Whether a save has started and its outcome is not yet ready.
    bool busy() const { return busy_; }
    // Waits until the save in progress, if any, is done or `deadline` passes; false when it
    // is still going on.
    bool waitUntil(std::chrono::steady_clock::time_point deadline);
    // Stops the save in progress, if any, and waits for its thread: nothing of it is left.
    void stop();

    struct Outcome {
        bool saved;
        std::string text;  // the file's path, or why it could not be saved
    };
    // The finished save's outcome, once.
    std::optional<Outcome> takeOutcome();

private:
    session::SessionKeys keys_;
    std::thread thread_;
    std::atomic<bool> busy_{false};
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable finished_;
    std::optional<Outcome> outcome_;
};

}  // namespace app
