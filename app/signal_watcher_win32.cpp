// Ending requests on Windows: the console's Ctrl+C and Ctrl+Break (as SIGINT, 130) and its
// closing, logging off or shutting down (as SIGHUP, 129), and the C runtime's SIGTERM (143).
// The system calls a console handler on a thread of its own, which pushes the window's wake
// event as the POSIX watcher does; for a closing console the system ends the process once the
// handler returns, so the handler waits (within the system's few seconds) for the program to
// unwind first.

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>

#include <SDL_events.h>

#include "signal_watcher.h"

namespace app {

namespace {

// The number SIGHUP has on POSIX systems, so that a closed console ends with 129 as a hang-up does.
constexpr int hangUpSignal = 1;

// The system's handlers take no context: the one watcher of the process is reached from here.
struct WatcherLink {
    std::mutex mutex;
    std::condition_variable ended;
    SignalWatcher* watcher = nullptr;
    std::atomic<int>* received = nullptr;
    unsigned wakeEvent = 0;
    bool started = false;
};

WatcherLink& link() {
    static WatcherLink watcherLink;
    return watcherLink;
}

// Whether a watcher took the request; without one (the window gone), the handlers before this
// one end the program.
bool request(int signal) {
    WatcherLink& shared = link();
    const std::lock_guard lock(shared.mutex);
    if (shared.received == nullptr) return false;
    int none = 0;
    shared.received->compare_exchange_strong(none, signal);
    if (!shared.started) return true;
    SDL_Event event{};
    event.type = shared.wakeEvent;
    SDL_PushEvent(&event);
    return true;
}

BOOL WINAPI onConsoleEvent(DWORD type) {
    switch (type) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT: return request(SIGINT);
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT: {
            if (!request(hangUpSignal)) return FALSE;
            WatcherLink& shared = link();
            std::unique_lock lock(shared.mutex);
            shared.ended.wait_for(lock, std::chrono::seconds(4), [&] { return shared.watcher == nullptr; });
            return TRUE;
        }
        default: return FALSE;
    }
}

void onTerminate(int) {
    request(SIGTERM);
    std::signal(SIGTERM, onTerminate);
}

}  // namespace

SignalWatcher::SignalWatcher() {
    WatcherLink& shared = link();
    {
        const std::lock_guard lock(shared.mutex);
        shared.watcher = this;
        shared.received = &received_;
    }
    // Installed once and kept: the system holds its handler list while a handler runs.
    static const bool installed = SetConsoleCtrlHandler(onConsoleEvent, TRUE);
    (void)installed;
    std::signal(SIGTERM, onTerminate);
}

SignalWatcher::~SignalWatcher() {
    stop();
    WatcherLink& shared = link();
    {
        const std::lock_guard lock(shared.mutex);
        shared.watcher = nullptr;
        shared.received = nullptr;
    }
    shared.ended.notify_all();
}

void SignalWatcher::start(unsigned wakeEvent) {
    WatcherLink& shared = link();
    const std::lock_guard lock(shared.mutex);
    shared.wakeEvent = wakeEvent;
    shared.started = true;
    // A request that came before SDL was up wakes the first wait.
    if (received_.load() != 0) {
        SDL_Event event{};
        event.type = wakeEvent;
        SDL_PushEvent(&event);
    }
}

void SignalWatcher::stop() {
    WatcherLink& shared = link();
    const std::lock_guard lock(shared.mutex);
    shared.started = false;
}

void SignalWatcher::watch(unsigned) {}

}  // namespace app
