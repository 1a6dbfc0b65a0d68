// The pictures folder on Windows: the user's known Pictures folder, as the system names it
// (it may have been moved, or be another language's "Immagini"). The user-dirs.dirs rules of
// the other systems do not apply here.

#include <windows.h>

#include <fstream>

#include <knownfolders.h>
#include <shlobj.h>

#include "pictures_folder.h"

namespace app {

std::optional<std::string> readConfigFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error) || std::filesystem::file_size(path, error) > maxConfigFileBytes)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::string text(maxConfigFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad() || static_cast<std::size_t>(in.gcount()) > maxConfigFileBytes) return std::nullopt;
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

std::optional<std::filesystem::path> picturesFolder(const PicturesFolderSources&) {
    PWSTR folder = nullptr;
    std::optional<std::filesystem::path> found;
    if (SHGetKnownFolderPath(FOLDERID_Pictures, KF_FLAG_CREATE, nullptr, &folder) == S_OK)
        found = std::filesystem::path(folder);
    CoTaskMemFree(folder);
    return found;
}

}  // namespace app
