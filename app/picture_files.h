#pragma once
// F12's screenshot: a PNG in the user's pictures folder under a name no other file has; F9's
// GIF beside it by the same rules.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "display/indexed_image.h"
#include "imagefile/gif_save.h"

namespace app {

// A picture file that could not be saved, F12's or F9's; the message says why.
class PictureFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes `image` and returns its path; the folder is made when missing, and an existing file is
// never replaced. Throws PictureFileError saying why it could not.
std::filesystem::path saveScreenshot(const display::IndexedImage& image);

// The same for an animated GIF (F9's), named alike with ".gif", streamed into its file as
// `gif` makes it; what `gif` throws other than a std::runtime_error comes out as it is, and
// nothing is left.
std::filesystem::path savePictureGif(const imagefile::GifContents& gif);
std::filesystem::path savePictureGif(const std::vector<std::uint8_t>& gif);

}  // namespace app
