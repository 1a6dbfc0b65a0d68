// Windows' own error codes in the same words as errno's: several of them share a number with an
// errno of another meaning (ERROR_ACCESS_DENIED is 5, as EIO is).

#include <windows.h>

#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "messages/system_reason.h"

#ifndef ERROR_DISK_QUOTA_EXCEEDED
// Some SDK headers lack this name; the fallback keeps the quota row in the table with them too.
#define ERROR_DISK_QUOTA_EXCEEDED 1295
#endif

namespace {

using messages::reasonText;

// On Windows the system category holds the system's own codes, not errno values, so the category
// decides how a number is read. A DWORD is unsigned while error_code stores an int, and the braces
// refuse a narrowing conversion without the cast.
std::error_code windowsCode(DWORD value) { return {static_cast<int>(value), std::system_category()}; }

TEST(SystemReasonOnWindows, TellsWindowsCodesInTheSameWords) {
    // Several codes may share one text: a missing file and a missing path read alike, as do the
    // two codes for a full disk.
    const std::vector<std::pair<DWORD, std::string>> cases{
        {ERROR_ACCESS_DENIED, "permesso negato"},
        {ERROR_FILE_NOT_FOUND, "file o cartella inesistente"},
        {ERROR_PATH_NOT_FOUND, "file o cartella inesistente"},
        {ERROR_DIRECTORY, "non è una cartella"},
        {ERROR_FILE_EXISTS, "esiste già"},
        {ERROR_ALREADY_EXISTS, "esiste già"},
        {ERROR_WRITE_PROTECT, "file system in sola lettura"},
        {ERROR_DISK_FULL, "spazio esaurito sul dispositivo"},
        {ERROR_HANDLE_DISK_FULL, "spazio esaurito sul dispositivo"},
        {ERROR_DISK_QUOTA_EXCEEDED, "quota del disco superata"},
        {ERROR_FILENAME_EXCED_RANGE, "nome troppo lungo"},
        {ERROR_TOO_MANY_OPEN_FILES, "troppi file aperti"},
        {ERROR_NOT_ENOUGH_MEMORY, "memoria esaurita"},
        {ERROR_WRITE_FAULT, "errore di ingresso/uscita"},
        {ERROR_NOT_SAME_DEVICE, "cartelle su dispositivi diversi"},
        {ERROR_SHARING_VIOLATION, "risorsa occupata"},
        {ERROR_BROKEN_PIPE, "chiuso dall'altra parte"},
        {ERROR_INVALID_PARAMETER, "argomento non valido"},
    };
    for (const auto& [value, words] : cases) EXPECT_EQ(reasonText(windowsCode(value)), words) << value;
}

TEST(SystemReasonOnWindows, AnyOtherWindowsCodeByItsNumber) {
    // 6 is ENXIO's number as errno; as Windows' code it has no words of ours.
    EXPECT_EQ(reasonText(windowsCode(ERROR_INVALID_HANDLE)), "errore di sistema 6");
    EXPECT_EQ(reasonText(windowsCode(ERROR_BAD_EXE_FORMAT)), "errore di sistema 193");
}

// The reverse of the tests above: codes in the generic category must not be looked up as Windows'
// own. io_error is 5, which as a Windows code is ERROR_ACCESS_DENIED, so a lookup by number alone
// would answer "permesso negato" here.
TEST(SystemReasonOnWindows, ErrnoCodesKeepTheirWords) {
    EXPECT_EQ(reasonText(std::make_error_code(std::errc::io_error)), "errore di ingresso/uscita");
    EXPECT_EQ(reasonText(std::make_error_code(std::errc::permission_denied)), "permesso negato");
}

}  // namespace
