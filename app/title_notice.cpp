/*
 * Shows a notice in the window's title for five seconds. The plain title comes back through
 * expireAt when the caller polls, or inside waitForEvent when it sleeps; until_ is empty while no
 * notice is pending.
 */
#include "title_notice.h"

#include <algorithm>

namespace app {

namespace {

constexpr std::chrono::seconds noticeTime{5};

}  // namespace

void TitleNotice::say(const std::string& said) {
    SDL_SetWindowTitle(window_, (std::string(windowTitle) + " - " + said).c_str());
    until_ = std::chrono::steady_clock::now() + noticeTime;
}

void TitleNotice::expireAt(std::chrono::steady_clock::time_point now) {
    if (until_ && now >= *until_) restore();
}

void TitleNotice::restore() {
    SDL_SetWindowTitle(window_, windowTitle);
    until_.reset();
}

int TitleNotice::waitForEvent(SDL_Event& event, int timeoutMs) {
    while (until_) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*until_ - std::chrono::steady_clock::now());
        const int leftMs = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
        // The caller's wait ends before the notice does, which stays up for a later call.
        if (timeoutMs >= 0 && timeoutMs < leftMs) return SDL_WaitEventTimeout(&event, timeoutMs);
        if (SDL_WaitEventTimeout(&event, leftMs) != 0) return 1;
        restore();
        // With 8000 ms asked and 3000 left of the notice, 5000 remain; never below 0, which would
        // mean no timeout.
        if (timeoutMs >= 0) timeoutMs -= leftMs;
    }
    // Without a timeout SDL sleeps in the display connection until something arrives: no wake-ups.
    return timeoutMs < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeoutMs);
}

}  // namespace app
