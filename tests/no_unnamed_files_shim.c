// Loaded with LD_PRELOAD, makes every filesystem look like one without unnamed temporary files
// (FAT sticks, some network shares): an open with O_TMPFILE fails as the kernel fails it there,
// with EOPNOTSUPP, or the errno whose number CALVENTIRASTO_TMPFILE_ERRNO holds. Every other
// open goes through untouched.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <sys/types.h>

static int refused(int flags) {
    if ((flags & O_TMPFILE) != O_TMPFILE) return 0;
    const char* chosen = getenv("CALVENTIRASTO_TMPFILE_ERRNO");
    errno = chosen != NULL && *chosen != '\0' ? atoi(chosen) : EOPNOTSUPP;
    return 1;
}

static mode_t modeOf(int flags, va_list arguments) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(arguments, int) : 0;
}

typedef int (*OpenFunction)(const char*, int, ...);
typedef int (*OpenAtFunction)(int, const char*, int, ...);

#define FORWARD_OPEN(name)                                          \
    int name(const char* path, int flags, ...) {                    \
        static OpenFunction next;                                   \
        va_list arguments;                                          \
        va_start(arguments, flags);                                 \
        const mode_t mode = modeOf(flags, arguments);               \
        va_end(arguments);                                          \
        if (refused(flags)) return -1;                              \
        if (next == NULL) *(void**)&next = dlsym(RTLD_NEXT, #name); \
        return next(path, flags, mode);                             \
    }

#define FORWARD_OPENAT(name)                                        \
    int name(int folder, const char* path, int flags, ...) {        \
        static OpenAtFunction next;                                 \
        va_list arguments;                                          \
        va_start(arguments, flags);                                 \
        const mode_t mode = modeOf(flags, arguments);               \
        va_end(arguments);                                          \
        if (refused(flags)) return -1;                              \
        if (next == NULL) *(void**)&next = dlsym(RTLD_NEXT, #name); \
        return next(folder, path, flags, mode);                     \
    }

FORWARD_OPEN(open)
FORWARD_OPEN(open64)
FORWARD_OPENAT(openat)
FORWARD_OPENAT(openat64)

// Found by a test that must run with this library loaded, to tell that it is.
int calventirasto_no_unnamed_files = 1;
