#pragma once
// Files that appear whole or not at all, and stay whole through a crash or a power cut: written
// as an unnamed file in their own folder (O_TMPFILE), synced, then linked under their name and
// the folder synced. Where a filesystem has no unnamed files, the same under a hidden temporary
// name, which a later run removes if its writer was killed. Hang-up, interrupt and terminate
// signals are held back meanwhile, so that ending the program never leaves a partial file.
//
// What a name already is decides how it is written: nothing or a regular file is replaced as
// above; a symbolic link stays, and the file it leads to is written so in that file's folder;
// a FIFO, a character or block device or a socket (or a link to one) is written straight
// through, as cp does; a folder, or a link that leads to nothing, is refused (a dangling link
// could make a file wherever it points, so it is left to the user to make the file first).

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

namespace imagefile {

// `write` fills the open file and returns false when it failed.
using FileContents = std::function<bool(std::FILE*)>;

// How the file is made before it has its name: unnamed where the filesystem allows, else under
// a temporary name; `namedOnly` is what a filesystem without unnamed files gets.
enum class TemporaryWay { unnamedFirst, namedOnly };

// A name these writers do not write to, and why, in words.
class RefusedName : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The new file has its name, but its folder could not be synced: it is in place and whole, yet
// may not survive a power cut.
class FolderNotSynced : public std::system_error {
public:
    FolderNotSynced(std::error_code code, std::filesystem::path placed)
        : std::system_error(code), placed_(std::move(placed)) {}
    const std::filesystem::path& placed() const { return placed_; }

private:
    std::filesystem::path placed_;
};

// A file written to `path` as it is made, for a writer that streams it: to what the name is,
// as said above. Until commit() nothing is under the name (save what a FIFO or device was
// sent), and an OutputFile dropped uncommitted leaves nothing behind.
class OutputFile {
public:
    // Throws RefusedName, or std::system_error.
    explicit OutputFile(const std::filesystem::path& path, TemporaryWay way = TemporaryWay::unnamedFirst);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    std::FILE* stream() const;
    // Whether the name is written straight through (a FIFO, a device, a socket): no file is
    // made under it. Asked before commit().
    bool writesThrough() const;
    // Syncs the file and gives it its name. Throws std::system_error, the name then left as it
    // was; or FolderNotSynced once the file has its name.
    void commit();

private:
    struct Pending;
    std::unique_ptr<Pending> pending_;  // whole-or-nothing
    std::filesystem::path target_;      // the regular file it replaces (a link's target)
    std::FILE* through_ = nullptr;      // written straight through
};

// Writes `path` whole, as an OutputFile does. Throws RefusedName or std::system_error; `path`
// is then left as it was and nothing is left beside it; or FolderNotSynced once it is placed.
void writeFileAtomically(const std::filesystem::path& path, const FileContents& write,
                         TemporaryWay way = TemporaryWay::unnamedFirst);

// Writes the file once and gives it the first of nameFor(1) .. nameFor(attempts) in `folder`
// that no file has, never replacing one. Returns its path, or nothing when every name is taken
// (no file is then made). Throws std::system_error as writeFileAtomically does, FolderNotSynced
// naming the file placed.
std::optional<std::filesystem::path> writeNewFileAtomically(const std::filesystem::path& folder,
                                                            const std::function<std::string(int)>& nameFor,
                                                            int attempts, const FileContents& write,
                                                            TemporaryWay way = TemporaryWay::unnamedFirst);

// Inside a catch of RefusedName or std::system_error from these writers: the message saying
// what happened to `path` (the file, or with `intoFolder` the folder a new file was to go in).
// A FolderNotSynced says that the file is in place but may not survive a power cut.
std::string writeFailureText(const std::filesystem::path& path, bool intoFolder = false);

// Creates and removes a temporary file in `folder`, as the writers would there.
// Throws std::system_error when that is not possible.
void checkWritableFolder(const std::filesystem::path& folder);

// Removes from `folder` the temporary files of these writers whose writer is gone (killed by
// SIGKILL or a crash); a temporary file still being written is kept. Best effort: never throws.
void removeStaleTemporaries(const std::filesystem::path& folder);

// True for a name these writers give their temporary files.
bool isTemporaryName(const std::string& fileName);

// SIGHUP, SIGINT and SIGTERM held back for one scope, then delivered: for a caller whose own
// step (printing the path of the file just placed) belongs with the writing.
class HeldEndingSignals {
public:
    HeldEndingSignals();
    ~HeldEndingSignals();
    HeldEndingSignals(const HeldEndingSignals&) = delete;
    HeldEndingSignals& operator=(const HeldEndingSignals&) = delete;

private:
#ifndef _WIN32
    sigset_t previous_;
#endif
};

}  // namespace imagefile
