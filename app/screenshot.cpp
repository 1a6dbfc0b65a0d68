#include "screenshot.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "messages/system_reason.h"
#include "pictures_folder.h"
#include "screenshot_name.h"
#include "imagefile/gif_save.h"
#include "imagefile/png_file.h"

namespace app {

namespace {

std::optional<std::string> readTextFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Takes the name by creating the file, so that two screenshots in one second, or another
// program's file of that name, are never overwritten. False when the name is taken.
bool reserve(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST) return false;
        throw ScreenshotError(path.string() + ": " + messages::reasonText(std::error_code(errno, std::generic_category())));
    }
    ::close(fd);
    return true;
}

// The account's home folder in the password database.
std::optional<std::string> accountHome() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr)
        return std::nullopt;
    return std::string(found->pw_dir);
}

// Writes a picture with `write` under a name no file has, ending in `extension`, in the pictures
// folder, made when missing.
std::filesystem::path savePicture(const char* extension, const std::function<void(const std::filesystem::path&)>& write) {
    const std::optional<std::filesystem::path> folder =
        picturesFolder({[](const char* name) { return std::getenv(name); }, readTextFile, accountHome});
    if (!folder) throw ScreenshotError("cartella delle immagini sconosciuta (HOME non impostata)");
    std::error_code error;
    std::filesystem::create_directories(*folder, error);
    if (error) throw ScreenshotError(folder->string() + ": " + messages::reasonText(error));

    const std::time_t now = std::time(nullptr);
    std::tm localTime{};
    localtime_r(&now, &localTime);
    constexpr int attempts = 1000;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        const std::filesystem::path path = *folder / screenshotFileName(localTime, attempt, extension);
        if (!reserve(path)) continue;
        try {
            write(path);
        } catch (const std::runtime_error& failure) {
            std::filesystem::remove(path, error);
            throw ScreenshotError(failure.what());
        }
        return path;
    }
    throw ScreenshotError(folder->string() + ": troppe schermate con lo stesso orario");
}

}  // namespace

std::filesystem::path saveScreenshot(const display::IndexedImage& image) {
    return savePicture(".png", [&](const std::filesystem::path& path) { imagefile::writePng(path, image); });
}

std::filesystem::path savePictureGif(const std::vector<std::uint8_t>& gif) {
    return savePicture(".gif", [&](const std::filesystem::path& path) { imagefile::writeGif(path, gif); });
}

}  // namespace app
