#pragma once
// Texts for the tool's messages: user-given words shown safely, system errors in Italian.

#include <string>
#include <string_view>
#include <system_error>

namespace snapshot {

// `text` with every byte a terminal could take as a command (control characters, DEL, the C1
// controls, bytes that are not UTF-8) and the backslash written as \xNN; other UTF-8 kept.
std::string printable(std::string_view text);

// What went wrong, in words, e.g. "permesso negato" for EACCES.
std::string reasonText(std::error_code error);

}  // namespace snapshot
