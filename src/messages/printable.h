#pragma once
// Words the user gave (arguments, key-script words, file names), as a message may show them.

#include <string>
#include <string_view>

namespace messages {

// `text` with every byte a terminal could take as a command (control characters, DEL, the C1
// controls, the bidirectional controls, bytes that are not UTF-8) and the backslash written as
// \xNN, byte by byte; other UTF-8 kept.
std::string printable(std::string_view text);

}  // namespace messages
