#include "messages/system_reason.h"

#include <cerrno>

namespace messages {

std::string reasonText(std::error_code error) {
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
            case EDQUOT: return "quota del disco superata";
            case EFBIG: return "file troppo grande";
            case ENAMETOOLONG: return "nome troppo lungo";
            case ELOOP: return "troppi collegamenti simbolici";
            case EMFILE:
            case ENFILE: return "troppi file aperti";
            case ENOMEM: return "memoria esaurita";
            case EIO: return "errore di ingresso/uscita";
            case EXDEV: return "cartelle su dispositivi diversi";
            case EBUSY: return "risorsa occupata";
            default: break;
        }
    }
    return "errore di sistema " + std::to_string(error.value());
}

}  // namespace messages
