/*
 * Joins a producer of GIF bytes to the atomic file writers. The overloads taking a vector wrap it
 * as a producer and call the streaming ones, which adapt the producer to a callback on a FILE*. A
 * failed write leaves the sink as std::system_error and becomes GifError only in the outer
 * functions.
 */
#include "imagefile/gif_save.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

#include "imagefile/atomic_file.h"

namespace imagefile {

namespace {

FileContents gifContents(const GifContents& contents) {
    // Captured by reference: the callback is valid only while `contents` lives. Failure leaves by
    // exception, hence the constant true.
    return [&contents](std::FILE* file) {
        contents(fileSink(file));
        return true;
    };
}

GifContents bytesContents(const std::vector<std::uint8_t>& bytes) {
    return [&bytes](const GifSink& sink) { sink(bytes); };
}

}  // namespace

GifSink fileSink(std::FILE* file) {
    return [file](std::span<const std::uint8_t> bytes) {
        // A short fwrite need not set errno: clearing it keeps an older error from being reported,
        // and EIO serves when it is still 0.
        errno = 0;
        if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
            throw std::system_error(errno ? errno : EIO, std::generic_category());
    };
}

void writeGif(const std::filesystem::path& path, const GifContents& contents) {
    try {
        writeFileAtomically(path, gifContents(contents));
    } catch (const RefusedName&) {
        throw GifError(writeFailureText(path));
    } catch (const std::system_error&) {
        throw GifError(writeFailureText(path));
    }
}

void writeGif(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    writeGif(path, bytesContents(bytes));
}

std::optional<std::filesystem::path> writeNewGif(const std::filesystem::path& folder,
                                                 const std::function<std::string(int)>& nameFor, int attempts,
                                                 const GifContents& contents) {
    try {
        return writeNewFileAtomically(folder, nameFor, attempts, gifContents(contents));
    } catch (const std::system_error&) {
        // A std::system_error thrown by `contents` itself ends here too, reported against the
        // folder.
        throw GifError(writeFailureText(folder, true));
    }
}

std::optional<std::filesystem::path> writeNewGif(const std::filesystem::path& folder,
                                                 const std::function<std::string(int)>& nameFor, int attempts,
                                                 const std::vector<std::uint8_t>& bytes) {
    return writeNewGif(folder, nameFor, attempts, bytesContents(bytes));
}

}  // namespace imagefile
