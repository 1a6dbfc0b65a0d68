#pragma once
// Windows' own system error codes in the terms of the C library's: ERROR_ACCESS_DENIED (5) is
// EACCES, not EIO (5 there too), so that a failure is told in the same words as elsewhere.

namespace messages {

// The errno of the same meaning, or 0 when there is none.
int errnoOfWindowsError(int code);

// ERROR_DISK_QUOTA_EXCEEDED, whose errno (EDQUOT) Windows' C library lacks.
bool isWindowsQuotaError(int code);

}  // namespace messages
