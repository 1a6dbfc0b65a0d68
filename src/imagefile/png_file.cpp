#include "imagefile/png_file.h"

#include <array>
#include <csetjmp>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include <png.h>

#include "display/palette.h"
#include "imagefile/atomic_file.h"
#include "messages/path_text.h"
#include "messages/system_reason.h"

namespace imagefile {

namespace {

std::string inQuotes(const std::filesystem::path& path) { return "'" + messages::printablePath(path) + "'"; }

// The palette's colours in the order a file's table lists them, among those an image shows:
// the ones the program draws most first (the view's black, white, yellow and light blue), so
// that most screens need two bits a pixel.
constexpr std::array<std::uint8_t, 16> colourPriority{0, 15, 14, 9, 4, 1, 7, 8, 2, 3, 5, 6, 10, 11, 12, 13};

// An image ready for libpng: its colour table of the colours it shows, and its rows packed at
// the fewest bits a pixel that table needs.
struct PackedImage {
    png_uint_32 width, height;
    int bitDepth;
    std::vector<png_color> colours;
    std::vector<png_byte> rows;
    std::size_t rowBytes;
};

PackedImage packed(const display::IndexedImage& image) {
    std::array<bool, 16> shown{};
    for (const std::uint8_t colour : image.pixels) shown[colour & 15] = true;
    std::array<png_byte, 16> index{};
    PackedImage out{static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 1, {}, {}, 0};
    for (const std::uint8_t colour : colourPriority)
        if (shown[colour]) {
            index[colour] = static_cast<png_byte>(out.colours.size());
            const std::uint32_t rgb = display::palette[colour];
            out.colours.push_back(
                {static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8), static_cast<png_byte>(rgb)});
        }
    while ((std::size_t{1} << out.bitDepth) < out.colours.size()) out.bitDepth *= 2;
    const auto width = static_cast<std::size_t>(image.width);
    out.rowBytes = (width * static_cast<std::size_t>(out.bitDepth) + 7) / 8;
    out.rows.assign(out.rowBytes * static_cast<std::size_t>(image.height), 0);
    const int perByte = 8 / out.bitDepth;
    for (std::size_t y = 0; y < static_cast<std::size_t>(image.height); ++y) {
        const std::uint8_t* from = image.pixels.data() + y * width;
        png_byte* to = out.rows.data() + y * out.rowBytes;
        for (std::size_t x = 0; x < width; ++x) {
            const int shift = 8 - out.bitDepth * (static_cast<int>(x % static_cast<std::size_t>(perByte)) + 1);
            to[x / static_cast<std::size_t>(perByte)] |= static_cast<png_byte>(index[from[x] & 15] << shift);
        }
    }
    return out;
}

// libpng's writing, which ends a failure by a jump back here: nothing in this function needs
// its destructor run.
bool writePacked(std::FILE* file, const PackedImage& image, std::vector<png_bytep>& rowPointers) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    // zlib's best, and no filter: the one that suits rows of a few bits a pixel, whose bytes
    // are no samples that predict their neighbours.
    png_set_compression_level(png, 9);
    png_set_compression_mem_level(png, 8);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, image.width, image.height, image.bitDepth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_set_PLTE(png, info, image.colours.data(), static_cast<int>(image.colours.size()));
    png_set_rows(png, info, rowPointers.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The whole PNG of `image` for the atomic writers. Throws PngError naming `path` for an image
// whose size does not match its pixels.
FileContents pngContents(const std::filesystem::path& path, const display::IndexedImage& image) {
    if (image.width < 1 || image.height < 1 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        throw PngError("impossibile scrivere " + inQuotes(path) + ": le dimensioni non tornano");
    return [&image](std::FILE* file) {
        PackedImage packedImage = packed(image);
        std::vector<png_bytep> rowPointers(packedImage.height);
        for (std::size_t y = 0; y < rowPointers.size(); ++y)
            rowPointers[y] = packedImage.rows.data() + y * packedImage.rowBytes;
        return writePacked(file, packedImage, rowPointers);
    };
}

}  // namespace

bool writePngStream(std::FILE* file, const display::IndexedImage& image) { return pngContents("", image)(file); }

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
    // Read whole first: a path on Windows is not a C string, and these files are small.
    std::ifstream file(path, std::ios::binary);
    if (!file) throw PngError("impossibile leggere " + inQuotes(path) + ": file illeggibile");
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
        throw PngError("impossibile leggere " + inQuotes(path) + ": " + png.message);
    png.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&png);
        throw PngError("impossibile leggere " + inQuotes(path) + ": " + png.message);
    }
    RgbImage image{static_cast<int>(png.width), static_cast<int>(png.height), {}};
    image.pixels.reserve(rgb.size() / 3);
    for (std::size_t i = 0; i < rgb.size(); i += 3)
        image.pixels.push_back(std::uint32_t{rgb[i]} << 16 | std::uint32_t{rgb[i + 1]} << 8 | rgb[i + 2]);
    return image;
}

}  // namespace imagefile
