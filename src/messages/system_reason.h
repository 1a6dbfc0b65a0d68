#pragma once
// What a failed system call ran into, in the program's words: both tools say it alike.

#include <string>
#include <system_error>

namespace messages {

// E.g. "permesso negato" for EACCES; "errore di sistema ECHILD" (the code's name) for one
// without words of its own, the number only where the code has no name either.
std::string reasonText(std::error_code error);

}  // namespace messages
