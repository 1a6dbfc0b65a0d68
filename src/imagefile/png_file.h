#pragma once
// PNG files of screens: written as 16-colour palette images, read back as 0xRRGGBB pixels so
// that a reference saved by any tool, indexed or RGB, compares alike.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "display/indexed_image.h"

namespace imagefile {

class PngError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB
};

// Writes `image` with display::palette as its colour table, atomically (see atomic_file.h):
// `path` then holds either the whole new image or what it held before. Throws PngError
// naming the path.
void writePng(const std::filesystem::path& path, const display::IndexedImage& image);

// Writes `image` under the first of nameFor(1) .. nameFor(attempts) in `folder` that no file
// has (see writeNewFileAtomically), and returns its path; nothing when every name is taken.
// Throws PngError naming the folder.
std::optional<std::filesystem::path> writeNewPng(const std::filesystem::path& folder,
                                                 const std::function<std::string(int)>& nameFor, int attempts,
                                                 const display::IndexedImage& image);

// The PNG's bytes as writePng makes them, written to an open file: for a caller that places the
// file itself (the benchmarks). False when a write failed.
bool writePngStream(std::FILE* file, const display::IndexedImage& image);

// Throws PngError naming the path when it cannot be read as a PNG.
RgbImage readPng(const std::filesystem::path& path);

}  // namespace imagefile
