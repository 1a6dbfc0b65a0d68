/*
 * Blocks the ending signals and takes them with sigwait on one thread, which keeps the first
 * number in received_ and pushes a wake event for each.
 */
#include "signal_watcher.h"

#include <SDL_events.h>
#include <pthread.h>

namespace app {

SignalWatcher::SignalWatcher() {
    sigemptyset(&endingSignals_);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&endingSignals_, signal);
    pthread_sigmask(SIG_BLOCK, &endingSignals_, nullptr);
}

SignalWatcher::~SignalWatcher() { stop(); }

void SignalWatcher::start(unsigned wakeEvent) {
    if (!thread_.joinable()) thread_ = std::thread([this, wakeEvent] { watch(wakeEvent); });
}

void SignalWatcher::stop() {
    if (!thread_.joinable()) return;
    // Set before the signal is sent, so that the woken thread returns instead of recording this
    // SIGTERM as a request.
    stopping_.store(true);
    // Any of the blocked signals, sent to the watching thread alone, ends its wait.
    pthread_kill(thread_.native_handle(), SIGTERM);
    thread_.join();
}

void SignalWatcher::watch(unsigned wakeEvent) {
    for (;;) {
        int signal = 0;
        if (sigwait(&endingSignals_, &signal) != 0 || stopping_.load()) return;
        // The exchange succeeds only while received_ is 0: SIGINT followed by SIGTERM leaves
        // SIGINT.
        int none = 0;
        received_.compare_exchange_strong(none, signal);
        SDL_Event event{};
        event.type = wakeEvent;
        SDL_PushEvent(&event);
    }
}

}  // namespace app
