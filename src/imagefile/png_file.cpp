#include "imagefile/png_file.h"

#include <png.h>

#include <array>
#include <system_error>

#include "display/palette.h"
#include "imagefile/atomic_file.h"
#include "messages/printable.h"
#include "messages/system_reason.h"

namespace imagefile {

namespace {

std::string inQuotes(const std::filesystem::path& path) { return "'" + messages::printable(path.string()) + "'"; }

// The whole PNG of `image` for the atomic writers, the palette as its colour table. Throws
// PngError naming `path` for an image whose size does not match its pixels.
FileContents pngContents(const std::filesystem::path& path, const display::IndexedImage& image) {
    if (image.width < 1 || image.height < 1 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        throw PngError("impossibile scrivere " + inQuotes(path) + ": le dimensioni non tornano");
    return [&image](std::FILE* file) {
        std::array<png_byte, 3 * display::palette.size()> colourTable{};
        for (std::size_t i = 0; i < display::palette.size(); ++i) {
            colourTable[3 * i] = static_cast<png_byte>(display::palette[i] >> 16);
            colourTable[3 * i + 1] = static_cast<png_byte>(display::palette[i] >> 8);
            colourTable[3 * i + 2] = static_cast<png_byte>(display::palette[i]);
        }
        png_image png{};
        png.version = PNG_IMAGE_VERSION;
        png.width = static_cast<png_uint_32>(image.width);
        png.height = static_cast<png_uint_32>(image.height);
        png.format = PNG_FORMAT_RGB_COLORMAP;
        png.colormap_entries = display::palette.size();
        return png_image_write_to_stdio(&png, file, 0, image.pixels.data(), 0, colourTable.data()) != 0;
    };
}

}  // namespace

void writePng(const std::filesystem::path& path, const display::IndexedImage& image) {
    const FileContents contents = pngContents(path, image);
    try {
        writeFileAtomically(path, contents);
    } catch (const RefusedName&) {
        throw PngError(writeFailureText(path));
    } catch (const std::system_error&) {
        throw PngError(writeFailureText(path));
    }
}

std::optional<std::filesystem::path> writeNewPng(const std::filesystem::path& folder,
                                                 const std::function<std::string(int)>& nameFor, int attempts,
                                                 const display::IndexedImage& image) {
    const FileContents contents = pngContents(folder, image);
    try {
        return writeNewFileAtomically(folder, nameFor, attempts, contents);
    } catch (const std::system_error&) {
        throw PngError(writeFailureText(folder, true));
    }
}

RgbImage readPng(const std::filesystem::path& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        throw PngError("impossibile leggere '" + messages::printable(path.string()) + "': " + png.message);
    png.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&png);
        throw PngError("impossibile leggere '" + messages::printable(path.string()) + "': " + png.message);
    }
    RgbImage image{static_cast<int>(png.width), static_cast<int>(png.height), {}};
    image.pixels.reserve(rgb.size() / 3);
    for (std::size_t i = 0; i < rgb.size(); i += 3)
        image.pixels.push_back(std::uint32_t{rgb[i]} << 16 | std::uint32_t{rgb[i + 1]} << 8 | rgb[i + 2]);
    return image;
}

}  // namespace imagefile
