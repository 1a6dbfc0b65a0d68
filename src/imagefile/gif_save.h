#pragma once
// A GIF (see gif_file.h) saved as a file that appears whole or not at all, streamed into the
// file as it is encoded.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "imagefile/gif_file.h"

namespace imagefile {

// Makes the whole GIF, handing its bytes to the sink it is given.
using GifContents = std::function<void(const GifSink&)>;

// Writes the GIF atomically (see writeFileAtomically in atomic_file.h). Throws GifError naming
// the path; whatever else `contents` throws comes out as it is, nothing left behind.
void writeGif(const std::filesystem::path& path, const GifContents& contents);
void writeGif(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// Writes the GIF under the first of nameFor(1) .. nameFor(attempts) in `folder` that no file
// has (see writeNewFileAtomically), and returns its path; nothing when every name is taken.
// Throws as writeGif does, GifError naming the folder.
std::optional<std::filesystem::path> writeNewGif(const std::filesystem::path& folder,
                                                 const std::function<std::string(int)>& nameFor, int attempts,
                                                 const GifContents& contents);
std::optional<std::filesystem::path> writeNewGif(const std::filesystem::path& folder,
                                                 const std::function<std::string(int)>& nameFor, int attempts,
                                                 const std::vector<std::uint8_t>& bytes);

// A sink that writes to `file`, throwing std::system_error when a write fails.
GifSink fileSink(std::FILE* file);

}  // namespace imagefile
