#include "picture_files.h"

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "imagefile/atomic_file.h"
#include "imagefile/gif_save.h"
#include "imagefile/png_file.h"
#include "messages/path_text.h"
#include "messages/printable.h"
#include "messages/system_reason.h"
#include "picture_file_name.h"
#include "pictures_folder.h"

namespace app {

namespace {

// Why there is no pictures folder: the home folder, which it is found from, is unknown (HOME
// unset or empty and no home in the account, or HOME relative).
std::string unknownHome(const char* home) {
    if (home == nullptr || home[0] == '\0') return "cartella delle immagini sconosciuta (HOME non impostata)";
    return "cartella delle immagini sconosciuta (HOME è un percorso relativo: '" + messages::printable(home) + "')";
}

// A folder's name as an error message shows it: control bytes escaped, since the name comes from
// the environment or user-dirs.dirs and the message goes to a terminal.
std::string shown(const std::filesystem::path& path) { return messages::printablePath(path); }

// The account's home folder in the password database; Windows has its own known folders.
std::optional<std::string> accountHome() {
#ifdef _WIN32
    return std::nullopt;
#else
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr)
        return std::nullopt;
    return std::string(found->pw_dir);
#endif
}

}  // namespace

namespace {

// Writes a picture with `write` (given the folder, the names to try and how many) into the
// pictures folder, made when missing, and returns its path.
using PictureWriter = std::function<std::optional<std::filesystem::path>(
    const std::filesystem::path& folder, const std::function<std::string(int)>& nameFor, int attempts)>;
std::filesystem::path savePicture(const char* extension, const PictureWriter& write) {
    const std::optional<std::filesystem::path> folder =
        picturesFolder({[](const char* name) { return std::getenv(name); }, readConfigFile, accountHome});
    if (!folder) throw PictureFileError(unknownHome(std::getenv("HOME")));
    std::error_code error;
    std::filesystem::create_directories(*folder, error);
    if (error) throw PictureFileError(shown(*folder) + ": " + messages::reasonText(error));
    imagefile::removeStaleTemporaries(*folder);

    const std::time_t now = std::time(nullptr);
    std::tm localTime{};
#ifdef _WIN32
    localtime_s(&localTime, &now);
#else
    localtime_r(&now, &localTime);
#endif
    // Each name is taken only by linking the finished picture to it: two screenshots in one
    // second, or another program's file of that name, are never overwritten, and no name is
    // ever seen empty.
    constexpr int attempts = 1000;
    std::optional<std::filesystem::path> saved;
    try {
        saved = write(
            *folder, [&](int attempt) { return pictureFileName(localTime, attempt, extension); }, attempts);
    } catch (const std::runtime_error& failure) {
        throw PictureFileError(failure.what());
    }
    if (!saved) throw PictureFileError(shown(*folder) + ": troppe schermate con lo stesso orario");
    return *saved;
}

}  // namespace

std::filesystem::path saveScreenshot(const display::IndexedImage& image) {
    return savePicture(".png", [&](const std::filesystem::path& folder, const std::function<std::string(int)>& nameFor,
                                   int attempts) { return imagefile::writeNewPng(folder, nameFor, attempts, image); });
}

std::filesystem::path savePictureGif(const imagefile::GifContents& gif) {
    return savePicture(".gif", [&](const std::filesystem::path& folder, const std::function<std::string(int)>& nameFor,
                                   int attempts) { return imagefile::writeNewGif(folder, nameFor, attempts, gif); });
}

std::filesystem::path savePictureGif(const std::vector<std::uint8_t>& gif) {
    return savePictureGif([&gif](const imagefile::GifSink& sink) { sink(gif); });
}

}  // namespace app
