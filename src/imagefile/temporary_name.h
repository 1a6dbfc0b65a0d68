// The hidden names under which the whole-or-nothing writers of every platform write a file
// before it is placed (isTemporaryName, in atomic_file.h, tells them).
#pragma once

#include <string>

namespace imagefile {

// ".calventirasto-", 16 random hex digits, ".tmp": hidden, and never matching a picture's pattern.
std::string temporaryName();

}  // namespace imagefile
