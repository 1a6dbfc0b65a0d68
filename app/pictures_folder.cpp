/*
 * Finds the pictures folder by trying sources in turn: an absolute path in the environment, then
 * the user's configuration file, then a fixed folder under home. picturesFolder reaches the
 * environment, the file and the account only through the functions it is given. The file's text
 * goes to picturesDirInUserDirs, which reads it line by line and skips what it cannot use. Without
 * an absolute home the search ends before the file is read.
 */
#include "pictures_folder.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {

// A value the environment gives as an absolute path; nothing for unset, empty or relative.
std::optional<std::filesystem::path> absolutePath(const char* value) {
    if (value == nullptr || value[0] != '/') return std::nullopt;
    return std::filesystem::path(value);
}

// The text between double quotes with the shell's backslash escapes undone; nothing unless the
// quotes close at the end.
std::optional<std::string> unquoted(std::string_view value) {
    if (value.size() < 2 || value.front() != '"') return std::nullopt;
    std::string text;
    for (std::size_t i = 1; i < value.size(); ++i) {
        const char c = value[i];
        // A quote before the last character makes the whole value invalid, so "a"b gives nothing.
        if (c == '"') return i + 1 == value.size() ? std::optional(text) : std::nullopt;
        // The character after a backslash is taken as it is, so an escaped quote does not end the
        // text.
        if (c == '\\' && i + 1 < value.size()) {
            text += value[++i];
            continue;
        }
        text += c;
    }
    return std::nullopt;
}

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

std::optional<std::filesystem::path> picturesDirInUserDirs(std::string_view userDirs,
                                                           const std::filesystem::path& home) {
    constexpr std::string_view key = "XDG_PICTURES_DIR=";
    std::optional<std::filesystem::path> found;
    while (!userDirs.empty()) {
        const std::size_t end = userDirs.find('\n');
        const std::string_view line = trimmed(userDirs.substr(0, end));
        // The newline goes with its line; when there is none, the rest is dropped whole, which
        // ends the loop.
        userDirs.remove_prefix(end == std::string_view::npos ? userDirs.size() : end + 1);
        if (!line.starts_with(key)) continue;
        const std::optional<std::string> value = unquoted(line.substr(key.size()));
        if (!value) continue;
        constexpr std::string_view homeVariable = "$HOME";
        if (value->starts_with('/')) {
            // The loop goes on after a match, so the last usable line wins.
            found = std::filesystem::path(*value);
        } else if (*value == homeVariable) {
            found = home;
        } else if (value->starts_with("$HOME/")) {
            // The slash is skipped too, since appending a path that starts with one would discard
            // home: "$HOME/Foto" appends "Foto".
            found = home / value->substr(homeVariable.size() + 1);
        }
    }
    return found;
}

std::optional<std::string> readConfigFile(const std::filesystem::path& path) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> text;
    struct stat file {};
    // Checked on the open descriptor, so the file tested is the one that is read.
    if (::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && file.st_size >= 0 &&
        static_cast<std::size_t>(file.st_size) <= maxConfigFileBytes) {
        // One byte more than the cap, in case the file grew since fstat.
        std::string bytes(maxConfigFileBytes + 1, '\0');
        std::size_t size = 0;
        ssize_t got = 0;
        while (size < bytes.size()) {
            got = ::read(fd, bytes.data() + size, bytes.size() - size);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            size += static_cast<std::size_t>(got);
        }
        // A failed last read or a size above the cap gives nothing, never a truncated text.
        if (got >= 0 && size <= maxConfigFileBytes) text = bytes.substr(0, size);
    }
    ::close(fd);
    return text;
}

std::optional<std::filesystem::path> picturesFolder(const PicturesFolderSources& sources) {
    if (std::optional<std::filesystem::path> fromEnvironment = absolutePath(sources.environment("XDG_PICTURES_DIR")))
        return fromEnvironment;
    const char* homeVariable = sources.environment("HOME");
    std::optional<std::string> account;
    // A relative HOME does not lead to the account's home; it gives nothing below.
    if ((homeVariable == nullptr || *homeVariable == '\0') && sources.accountHome) account = sources.accountHome();
    const std::optional<std::filesystem::path> home = absolutePath(account ? account->c_str() : homeVariable);
    if (!home) return std::nullopt;
    // A relative XDG_CONFIG_HOME counts as unset.
    const std::filesystem::path config =
        absolutePath(sources.environment("XDG_CONFIG_HOME")).value_or(*home / ".config");
    if (const std::optional<std::string> userDirs = sources.readFile(config / "user-dirs.dirs"))
        if (std::optional<std::filesystem::path> configured = picturesDirInUserDirs(*userDirs, *home))
            return configured;
    return *home / "Pictures";
}

}  // namespace app
