// A windowed program on Windows has no console of its own, so that none opens from the Start
// menu; started from a console, it takes that one for the streams that were not redirected, so
// that --help, --version and a mistake still print there. Windows has no SIGPIPE: a write to a
// pipe that went away simply fails.

#include <windows.h>

#include <cstdio>

#include "cli/process_start.h"

namespace cli {

namespace {

bool hasStream(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

}  // namespace

void prepareProcess(ProgramKind kind) {
    if (kind == ProgramKind::windowed) {
        const bool input = hasStream(STD_INPUT_HANDLE);
        const bool output = hasStream(STD_OUTPUT_HANDLE);
        const bool error = hasStream(STD_ERROR_HANDLE);
        if ((!input || !output || !error) && AttachConsole(ATTACH_PARENT_PROCESS)) {
            if (!input) std::freopen("CONIN$", "r", stdin);
            if (!output) std::freopen("CONOUT$", "w", stdout);
            if (!error) std::freopen("CONOUT$", "w", stderr);
        }
    }
    SetConsoleOutputCP(CP_UTF8);
}

}  // namespace cli
