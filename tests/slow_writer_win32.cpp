// For the Windows writer's tests: starts writing "picture.png" into the folder it is given, set
// up as the programs are, says "writing" on standard output once its temporary file holds
// bytes, and then waits inside the writing for a line on standard input (or, with "--forever",
// until it is killed) before it finishes the file. A console request is said with "interrupted".

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "cli/process_start.h"
#include "imagefile/atomic_file.h"

// Called first for a console request (handlers run newest first), so that a test knows the
// request has come; the program's own handlers then take it.
BOOL WINAPI announce(DWORD) {
    std::puts("interrupted");
    std::fflush(stdout);
    return FALSE;
}

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const bool forever = argc > 2 && std::string_view(argv[2]) == "--forever";
    cli::prepareProcess(cli::ProgramKind::console);
    imagefile::writeNewFileAtomically(
        std::filesystem::path(argv[1]), [](int) { return std::string("picture.png"); }, 1,
        [&](std::FILE* file) {
            std::fputs("half a picture", file);
            std::fflush(file);
            SetConsoleCtrlHandler(announce, TRUE);
            std::puts("writing");
            std::fflush(stdout);
            if (forever) Sleep(INFINITE);
            char line[8];
            if (std::fgets(line, sizeof line, stdin) == nullptr) return false;
            return std::fputs(", and the rest", file) >= 0;
        });
    return 0;
}
