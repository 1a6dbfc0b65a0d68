#pragma once
// What a failed system call ran into, in the program's words: both tools say it alike.

#include <string>
#include <system_error>

namespace messages {

// E.g. "permesso negato" for EACCES; "errore di sistema N" for a code without words of its own.
std::string reasonText(std::error_code error);

}  // namespace messages
