#include "x11_errors.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstdio>
#include <cstdlib>

namespace app {

namespace {

[[noreturn]] void endWith(const char* line) {
    std::fputs(line, stderr);
    std::fflush(stderr);
    // Xlib must not be called again, and nothing is left worth cleaning up.
    std::_Exit(1);
}

int onConnectionLost(Display*) { endWith("calventirasto: connessione al server grafico perduta\n"); }

int onError(Display*, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
    char line[128];
    std::snprintf(line, sizeof line, "calventirasto: errore del server grafico (codice %d, richiesta %d)\n",
                  error->error_code, error->request_code);
    endWith(line);
}

bool x11Info(SDL_Window* window, SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;
}

}  // namespace

void handleX11Errors() {
    XSetIOErrorHandler(onConnectionLost);
    XSetErrorHandler(onError);
}

bool isWindowDestroyed(const SDL_Event& event, SDL_Window* window) {
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    SDL_SysWMinfo info;
    return x.type == DestroyNotify && x11Info(window, info) && x.xdestroywindow.window == info.info.x11.window;
}

}  // namespace app
