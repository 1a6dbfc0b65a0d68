#pragma once
// A finished GIF (see gif_file.h) saved as a file that appears whole or not at all.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace imagefile {

// Writes `bytes` atomically (see atomic_file.h). Throws GifError naming the path.
void writeGif(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

}  // namespace imagefile
