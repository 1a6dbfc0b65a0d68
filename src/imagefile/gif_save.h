#pragma once
// A finished GIF (see gif_file.h) saved as a file that appears whole or not at all.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace imagefile {

// Writes `bytes` atomically (see atomic_file.h). Throws GifError naming the path.
void writeGif(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// Writes `bytes` under the first of nameFor(1) .. nameFor(attempts) in `folder` that no file
// has (see writeNewFileAtomically), and returns its path; nothing when every name is taken.
// Throws GifError naming the folder.
std::optional<std::filesystem::path> writeNewGif(const std::filesystem::path& folder,
                                                 const std::function<std::string(int)>& nameFor, int attempts,
                                                 const std::vector<std::uint8_t>& bytes);

}  // namespace imagefile
