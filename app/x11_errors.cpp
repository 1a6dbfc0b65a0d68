/*
 * Replaces Xlib's two error handlers; the fatal cases meet in endWith(), which flushes stderr
 * itself and leaves without running destructors or exit handlers.
 */
#include "x11_errors.h"

#include <cstdio>
#include <cstdlib>

#include <X11/Xlib.h>
#include <X11/Xproto.h>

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
    // Xlib ignores the returned value; returning at all is what lets the program go on.
    if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
    char line[128];
    std::snprintf(line, sizeof line, "calventirasto: errore del server grafico (codice %d, richiesta %d)\n",
                  error->error_code, error->request_code);
    endWith(line);
}

}  // namespace

void handleX11Errors() {
    XSetIOErrorHandler(onConnectionLost);
    XSetErrorHandler(onError);
}

}  // namespace app
