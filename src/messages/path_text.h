#pragma once
// Paths to and from the program's text, which is UTF-8 everywhere. A path is made from UTF-8 and
// read back as UTF-8 through std::u8string: on Windows the plain std::string forms go through a
// code page, which turns "κ" into "?".

#include <filesystem>
#include <string>
#include <string_view>

namespace messages {

std::filesystem::path pathFromUtf8(std::string_view text);
std::string utf8Text(const std::filesystem::path& path);

// A path as a message shows it: printable(), except that where the backslash separates folders
// (Windows) it is shown as itself, unless an 'x' follows it, so that "\xNN" is still always an
// escape.
std::string printablePath(const std::filesystem::path& path);

}  // namespace messages
