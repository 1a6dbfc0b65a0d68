/*
 * Checks that reasonText gives the same Italian words for an errno value whichever error category
 * carries it. Each row of the table goes through the generic category and, outside Windows,
 * through the system category as well. With glibc a second test takes values outside the table,
 * which come back by symbolic name or, having none, by number.
 */
#include "messages/system_reason.h"

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using messages::reasonText;

// The cast takes any int, since std::errc has int beneath it: even 4000, which no enumerator
// names, makes a valid code in the generic category.
std::error_code code(int value) { return std::make_error_code(static_cast<std::errc>(value)); }

TEST(SystemReason, NamesWhatTheUserRanInto) {
    const std::vector<std::pair<int, std::string>> cases{
        {EACCES, "permesso negato"},
        {EPERM, "permesso negato"},
        {ENOENT, "file o cartella inesistente"},
        {ENOTDIR, "non è una cartella"},
        {EISDIR, "è una cartella"},
        {EEXIST, "esiste già"},
        {EROFS, "file system in sola lettura"},
        {ENOSPC, "spazio esaurito sul dispositivo"},
#ifdef EDQUOT
        {EDQUOT, "quota del disco superata"},
#endif
        {EFBIG, "file troppo grande"},
        {ENAMETOOLONG, "nome troppo lungo"},
        {ELOOP, "troppi collegamenti simbolici"},
        {EMFILE, "troppi file aperti"},
        {ENFILE, "troppi file aperti"},
        {ENOMEM, "memoria esaurita"},
        {EIO, "errore di ingresso/uscita"},
        {EXDEV, "cartelle su dispositivi diversi"},
        {EBUSY, "risorsa occupata"},
        {ENXIO, "dispositivo inesistente"},
        {ENODEV, "dispositivo inesistente"},
        {EPIPE, "chiuso dall'altra parte"},
        {ETXTBSY, "file in esecuzione"},
        {EAGAIN, "risorsa momentaneamente non disponibile"},
        {EINTR, "interrotto da un segnale"},
        {EINVAL, "argomento non valido"},
    };
    for (const auto& [value, words] : cases) {
        // The printed number tells apart rows that share their words, such as EMFILE and ENFILE.
        EXPECT_EQ(reasonText(code(value)), words) << value;
#ifndef _WIN32
        // Windows' system codes are its own, checked apart.
        EXPECT_EQ(reasonText(std::error_code(value, std::system_category())), words) << value;
#endif
    }
}

#ifdef __GLIBC__
TEST(SystemReason, AnyOtherCodeByItsName) {
    EXPECT_EQ(reasonText(code(ECHILD)), "errore di sistema ECHILD");
    EXPECT_EQ(reasonText(std::error_code(ESRCH, std::system_category())), "errore di sistema ESRCH");
    // No errno is called 4000, so the number stands where the name would.
    EXPECT_EQ(reasonText(code(4000)), "errore di sistema 4000");
}
#endif

}  // namespace
