#pragma once
// What F12 and F9 did, said in the window's title for a few seconds: a user who started the
// viewer from a menu sees it there, and the program's pixels are left alone.

#include <chrono>
#include <optional>
#include <string>

#include <SDL.h>

namespace app {

inline constexpr const char* windowTitle = "CALVENTIRASTO";

class TitleNotice {
public:
    explicit TitleNotice(SDL_Window* window) : window_(window) {}

    void say(const std::string& said);
    // Puts the plain title back once the notice has been shown long enough.
    void expireAt(std::chrono::steady_clock::time_point now);
    // SDL_WaitEvent(Timeout) (-1: no timeout), waking once to put the title back and never again.
    int waitForEvent(SDL_Event& event, int timeoutMs);

private:
    void restore();

    SDL_Window* window_;
    std::optional<std::chrono::steady_clock::time_point> until_;
};

}  // namespace app
