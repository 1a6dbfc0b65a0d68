/*
 * Translates Windows error codes into errno values through one switch, several codes often sharing
 * an errno where the C library draws no distinction. Both functions are pure and keep no state.
 * ERROR_DISK_QUOTA_EXCEEDED has no case in the switch, so errnoOfWindowsError gives 0 for it and a
 * caller has to ask isWindowsQuotaError as well.
 */
#include <windows.h>

#include <cerrno>

#include "messages/windows_error.h"

// Newer codes than the headers of some toolchains know.
#ifndef ERROR_DIRECTORY_NOT_SUPPORTED
#define ERROR_DIRECTORY_NOT_SUPPORTED 336
#endif
#ifndef ERROR_DISK_QUOTA_EXCEEDED
#define ERROR_DISK_QUOTA_EXCEEDED 1295
#endif

namespace messages {

// The two numberings overlap, so a code must not be used as an errno unchanged: 32 is
// ERROR_SHARING_VIOLATION and gives EBUSY, while errno 32 is EPIPE.
int errnoOfWindowsError(int code) {
    switch (code) {
        case ERROR_ACCESS_DENIED:
        case ERROR_PRIVILEGE_NOT_HELD: return EACCES;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME: return ENOENT;
        case ERROR_DIRECTORY: return ENOTDIR;
        case ERROR_DIRECTORY_NOT_SUPPORTED: return EISDIR;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return EEXIST;
        case ERROR_WRITE_PROTECT: return EROFS;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_FILE_TOO_LARGE: return EFBIG;
        // Despite its name, Windows raises ERROR_BUFFER_OVERFLOW for a file name that is too long.
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_BUFFER_OVERFLOW: return ENAMETOOLONG;
        case ERROR_CANT_RESOLVE_FILENAME: return ELOOP;
        case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: return ENOMEM;
        case ERROR_WRITE_FAULT:
        case ERROR_READ_FAULT:
        case ERROR_CRC:
        case ERROR_GEN_FAILURE:
        case ERROR_IO_DEVICE: return EIO;
        case ERROR_NOT_SAME_DEVICE: return EXDEV;
        case ERROR_BUSY:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return EBUSY;
        case ERROR_INVALID_DRIVE:
        case ERROR_DEV_NOT_EXIST:
        case ERROR_NOT_READY: return ENODEV;
        // ERROR_NO_DATA means that the pipe is being closed, hence EPIPE.
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA: return EPIPE;
        case ERROR_OPERATION_ABORTED: return EINTR;
        case ERROR_INVALID_PARAMETER:
        case ERROR_INVALID_NAME: return EINVAL;
        // errno constants are positive, so 0 cannot be mistaken for a match.
        default: return 0;
    }
}

bool isWindowsQuotaError(int code) { return code == ERROR_DISK_QUOTA_EXCEEDED; }

}  // namespace messages
