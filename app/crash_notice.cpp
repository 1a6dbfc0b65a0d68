#include "crash_notice.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include <SDL.h>
#include <unistd.h>

namespace app {

namespace {

// Written by the handler, where nothing may be allocated: made once, beforehand.
char notice[512];
std::size_t noticeLength = 0;

void sayAndDie(int signal) {
    // The signal number's digits, written without any library call that could allocate.
    char digits[4] = {};
    int n = signal, at = 3;
    do digits[--at] = static_cast<char>('0' + n % 10);
    while ((n /= 10) != 0 && at > 0);
    const char head[] = "calventirasto: arresto anomalo (segnale ";
    [[maybe_unused]] ssize_t ignored = write(STDERR_FILENO, head, sizeof head - 1);
    ignored = write(STDERR_FILENO, digits + at, 3 - static_cast<std::size_t>(at));
    ignored = write(STDERR_FILENO, notice, noticeLength);
    // The handler was reset as it ran: the same signal now ends the program as it would have.
    raise(signal);
}

std::string explanation() {
    SDL_version linked;
    SDL_GetVersion(&linked);
    const bool oldWaylandSdl = SDL_VERSIONNUM(linked.major, linked.minor, linked.patch) < SDL_VERSIONNUM(2, 28, 0) &&
                               std::getenv("WAYLAND_DISPLAY") != nullptr;
    if (!oldWaylandSdl) return ")\n";
    return "); SDL " + std::to_string(linked.major) + "." + std::to_string(linked.minor) + "." +
           std::to_string(linked.patch) +
           " su Wayland non regge le tastiere virtuali né i compositor senza tastiera: si usi XWayland "
           "(SDL_VIDEODRIVER=x11) o SDL 2.28 o più recente\n";
}

}  // namespace

void installCrashNotice() {
    const std::string text = explanation();
    noticeLength = std::min(text.size(), sizeof notice);
    std::memcpy(notice, text.data(), noticeLength);
    for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) {
        struct sigaction existing {};
        if (sigaction(signal, nullptr, &existing) != 0 || existing.sa_handler != SIG_DFL) continue;
        struct sigaction action {};
        action.sa_handler = sayAndDie;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigaction(signal, &action, nullptr);
    }
}

}  // namespace app
