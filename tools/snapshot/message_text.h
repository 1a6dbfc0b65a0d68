#pragma once
// Texts for the tool's messages: user-given words shown safely, system errors in Italian.

#include <string>
#include <string_view>
#include <system_error>

#include "messages/printable.h"

namespace snapshot {

using messages::printable;

// What went wrong, in words, e.g. "permesso negato" for EACCES.
std::string reasonText(std::error_code error);

}  // namespace snapshot
