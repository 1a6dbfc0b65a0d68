/*
 * Turns an error code into a short Italian reason for a message. A Windows system code is first
 * translated to its errno equivalent, so that one switch on errno values serves every platform;
 * what the switch does not know falls through to a name or a number.
 */
#include "messages/system_reason.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include "messages/windows_error.h"
#endif

namespace messages {

std::string reasonText(std::error_code error) {
#ifdef _WIN32
    // Windows numbers its errors differently: 5 is access denied there but EIO as an errno, so an
    // untranslated value would give the wrong reason.
    if (error.category() == std::system_category()) {
        // Asked before the translation, because EDQUOT is not defined everywhere and its case
        // below may not exist.
        if (isWindowsQuotaError(error.value())) return "quota del disco superata";
        const int code = errnoOfWindowsError(error.value());
        // Zero means no errno equivalent, so the message keeps the Windows number, the one a user
        // can look up.
        if (code == 0) return "errore di sistema " + std::to_string(error.value());
        error = std::error_code(code, std::generic_category());
    }
#endif
    // Other categories number their errors in their own way, so their values must not reach this
    // switch; they end at the plain number.
    if (error.category() == std::generic_category() || error.category() == std::system_category()) {
        switch (error.value()) {
            case EACCES:
            case EPERM: return "permesso negato";
            case ENOENT: return "file o cartella inesistente";
            case ENOTDIR: return "non è una cartella";
            case EISDIR: return "è una cartella";
            case EEXIST: return "esiste già";
            case EROFS: return "file system in sola lettura";
            case ENOSPC: return "spazio esaurito sul dispositivo";
#ifdef EDQUOT
            case EDQUOT: return "quota del disco superata";
#endif
            case EFBIG: return "file troppo grande";
            case ENAMETOOLONG: return "nome troppo lungo";
            case ELOOP: return "troppi collegamenti simbolici";
            case EMFILE:
            case ENFILE: return "troppi file aperti";
            case ENOMEM: return "memoria esaurita";
            case EIO: return "errore di ingresso/uscita";
            case EXDEV: return "cartelle su dispositivi diversi";
            case EBUSY: return "risorsa occupata";
            case ENXIO:
            case ENODEV: return "dispositivo inesistente";
            case EPIPE: return "chiuso dall'altra parte";
            case ETXTBSY: return "file in esecuzione";
            case EAGAIN: return "risorsa momentaneamente non disponibile";
            case EINTR: return "interrotto da un segnale";
            case EINVAL: return "argomento non valido";
            default: break;
        }
    }
    // Any other code by its name, which a user can look up; the number only where it has none.
#ifdef __GLIBC__
    if (error.category() == std::generic_category() || error.category() == std::system_category()) {
        // Gives, for example, "errore di sistema ECONNREFUSED"; the result is null for a number
        // that has no name, which then falls to the last line.
        if (const char* name = strerrorname_np(error.value())) return std::string("errore di sistema ") + name;
    }
#endif
    return "errore di sistema " + std::to_string(error.value());
}

}  // namespace messages
