#pragma once
// Where the user keeps pictures, as the XDG user directories define it: XDG_PICTURES_DIR from
// the environment, else from user-dirs.dirs in $XDG_CONFIG_HOME (or ~/.config), else ~/Pictures.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// The XDG_PICTURES_DIR line of a user-dirs.dirs text: "$HOME/yyy" (yyy shell-escaped, relative
// to `home`) or "/yyy"; nothing when the line is missing or in another form.
std::optional<std::filesystem::path> picturesDirInUserDirs(std::string_view userDirs,
                                                           const std::filesystem::path& home);

struct PicturesFolderSources {
    std::function<const char*(const char*)> environment;                               // like std::getenv
    std::function<std::optional<std::string>(const std::filesystem::path&)> readFile;  // nothing when unreadable
    // The account's home in the password database, taken when HOME is unset or empty; may be empty.
    std::function<std::optional<std::string>()> accountHome;
};

// The text of a small configuration file such as user-dirs.dirs; nothing unless it is a regular
// file (a FIFO would hang the read, a device never end it) of at most maxConfigFileBytes.
inline constexpr std::size_t maxConfigFileBytes = 64 * 1024;
std::optional<std::string> readConfigFile(const std::filesystem::path& path);

// The pictures folder, or nothing when even the home folder is unknown. The home folder is
// HOME, or when that is unset or empty the account's home.
std::optional<std::filesystem::path> picturesFolder(const PicturesFolderSources& sources);

}  // namespace app
