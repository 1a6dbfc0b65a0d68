// Loaded with LD_PRELOAD, makes a folder's sync fail with EIO, as a disk failing after a
// rename does, once CALVENTIRASTO_FOLDER_SYNC_FAILS is set; a file's sync goes through.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>

// Found by the test binary, to know that it runs with the shim.
int calventirasto_failing_folder_sync = 1;

int fsync(int fd) {
    static int (*next)(int);
    struct stat status;
    if (getenv("CALVENTIRASTO_FOLDER_SYNC_FAILS") != NULL && fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        errno = EIO;
        return -1;
    }
    if (next == NULL) *(void**)&next = dlsym(RTLD_NEXT, "fsync");
    return next(fd);
}
