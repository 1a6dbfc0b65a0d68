#pragma once
// SIGINT, SIGTERM and SIGHUP as a request to end: they are blocked in every thread and taken by
// one thread of their own, which wakes the window's event wait with an event. The program then
// unwinds as on a close and ends with 128 + the signal's number, as shells expect.

#include <atomic>
#include <csignal>
#include <thread>

namespace app {

// Thrown by the window's wait once an ending signal arrived.
struct EndedBySignal {
    int signal;
    int exitStatus() const { return 128 + signal; }
};

class SignalWatcher {
public:
    SignalWatcher();  // blocks the signals in the calling thread and those it starts later
    ~SignalWatcher();
    SignalWatcher(const SignalWatcher&) = delete;
    SignalWatcher& operator=(const SignalWatcher&) = delete;

    // Starts the watching thread, which pushes an SDL event of `wakeEvent` for each signal; one
    // that came before waits for it. Started once SDL is up: until then the process is
    // single-threaded, which keeps Xlib's reading of its locale files free of stdio locks.
    void start(unsigned wakeEvent);
    // Ends the watching thread, so that nothing is pushed while SDL shuts down; the signals stay
    // blocked until the program ends.
    void stop();

    // The first ending signal received, or 0.
    int received() const { return received_.load(); }

private:
    void watch(unsigned wakeEvent);

#ifndef _WIN32
    sigset_t endingSignals_;
#endif
    std::atomic<int> received_{0};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace app
