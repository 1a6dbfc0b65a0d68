// A windowed program on Windows has no console of its own, so that none opens from the Start
// menu; started from a console, it takes that one for the streams that were not redirected, so
// that --help, --version and a mistake still print there. Windows has no SIGPIPE: a write to a
// pipe that went away simply fails. Ctrl+C ends either program with 130, as the signal does.

#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "cli/process_start.h"

namespace cli {

namespace {

// A console's ending request where nothing else takes it (the window's own handler does, and a
// file being written holds it until it is whole): the program ends at once with the status a
// shell gives for the POSIX signal, 130 for an interrupt and 129 for a hang-up.
BOOL WINAPI endOnConsoleEvent(DWORD type) {
    switch (type) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT: std::_Exit(130);
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT: std::_Exit(129);
        default: return FALSE;
    }
}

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
    SetConsoleCtrlHandler(endOnConsoleEvent, TRUE);
}

}  // namespace cli
