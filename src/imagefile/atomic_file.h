#pragma once
// Files that appear whole or not at all: written under a temporary name in their own folder,
// then renamed into place. Hang-up, interrupt and terminate signals are held back meanwhile,
// so that ending the program never leaves a partial file or a temporary one.

#include <cstdio>
#include <filesystem>
#include <functional>

namespace imagefile {

// `write` fills the open file and returns false when it failed. Throws std::system_error;
// the temporary file is then removed and `path` is left as it was.
void writeFileAtomically(const std::filesystem::path& path, const std::function<bool(std::FILE*)>& write);

// Creates and removes a temporary file in `folder`, as writeFileAtomically would there.
// Throws std::system_error when that is not possible.
void checkWritableFolder(const std::filesystem::path& folder);

}  // namespace imagefile
