// For the Windows writer's tests: starts writing "picture.png" into the folder it is given, says
// "writing" on standard output once its temporary file holds bytes, and then waits inside the
// writing until it is killed.

#include <windows.h>

#include <cstdio>
#include <filesystem>

#include "imagefile/atomic_file.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    imagefile::writeNewFileAtomically(
        std::filesystem::path(argv[1]), [](int) { return std::string("picture.png"); }, 1, [](std::FILE* file) {
            std::fputs("half a picture", file);
            std::fflush(file);
            std::puts("writing");
            std::fflush(stdout);
            Sleep(INFINITE);
            return true;
        });
    return 0;
}
