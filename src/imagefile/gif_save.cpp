#include "imagefile/gif_save.h"

#include <cstdio>
#include <string>
#include <system_error>

#include "imagefile/atomic_file.h"
#include "imagefile/gif_file.h"
#include "messages/printable.h"
#include "messages/system_reason.h"

namespace imagefile {

void writeGif(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    try {
        writeFileAtomically(path, [&](std::FILE* file) {
            return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        });
    } catch (const std::system_error& error) {
        throw GifError("impossibile scrivere '" + messages::printable(path.string()) + "': " +
                       messages::reasonText(error.code()));
    }
}

}  // namespace imagefile
