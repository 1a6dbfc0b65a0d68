#include "imagefile/gif_save.h"

#include <cstdio>
#include <string>
#include <system_error>

#include "imagefile/atomic_file.h"
#include "imagefile/gif_file.h"
#include "messages/path_text.h"
#include "messages/system_reason.h"

namespace imagefile {

namespace {

FileContents gifContents(const std::vector<std::uint8_t>& bytes) {
    return [&bytes](std::FILE* file) { return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size(); };
}

std::string inQuotes(const std::filesystem::path& path) { return "'" + messages::printablePath(path) + "'"; }

}  // namespace

void writeGif(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    try {
        writeFileAtomically(path, gifContents(bytes));
    } catch (const std::system_error& error) {
        throw GifError("impossibile scrivere " + inQuotes(path) + ": " + messages::reasonText(error.code()));
    }
}

std::optional<std::filesystem::path> writeNewGif(const std::filesystem::path& folder,
                                                 const std::function<std::string(int)>& nameFor, int attempts,
                                                 const std::vector<std::uint8_t>& bytes) {
    try {
        return writeNewFileAtomically(folder, nameFor, attempts, gifContents(bytes));
    } catch (const std::system_error& error) {
        throw GifError("impossibile scrivere in " + inQuotes(folder) + ": " + messages::reasonText(error.code()));
    }
}

}  // namespace imagefile
