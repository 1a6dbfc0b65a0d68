#pragma once
// F12's screenshot: a PNG in the user's pictures folder under a name no other file has.

#include <filesystem>
#include <stdexcept>

#include "display/indexed_image.h"

namespace app {

class ScreenshotError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes `image` and returns its path; the folder is made when missing, and an existing file is
// never replaced. Throws ScreenshotError saying why it could not.
std::filesystem::path saveScreenshot(const display::IndexedImage& image);

}  // namespace app
