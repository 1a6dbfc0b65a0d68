/*
 * Converts between UTF-8 text and paths, and makes a path fit for a message. The conversions copy
 * bytes unchanged through std::u8string; only printablePath escapes anything.
 */
#include "messages/path_text.h"

#include "messages/printable.h"

namespace messages {

std::filesystem::path pathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string utf8Text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string printablePath(const std::filesystem::path& path) {
    const std::string text = utf8Text(path);
    if constexpr (std::filesystem::path::preferred_separator != '\\') return printable(text);
    std::string shown;
    std::size_t from = 0;
    for (std::size_t at = text.find('\\'); at != std::string::npos; at = text.find('\\', from)) {
        shown += printable(std::string_view(text).substr(from, at - from));
        // For C:\foto\x41 the first backslash stays and the second becomes \x5c, giving
        // C:\foto\x5cx41, so a folder name cannot pass for an escape.
        const bool beforeX = at + 1 < text.size() && (text[at + 1] == 'x' || text[at + 1] == 'X');
        shown += beforeX ? printable("\\") : "\\";
        from = at + 1;
    }
    return shown + printable(std::string_view(text).substr(from));
}

}  // namespace messages
