#pragma once
// Files that appear whole or not at all, and stay whole through a crash or a power cut: written
// as an unnamed file in their own folder (O_TMPFILE), synced, then linked under their name and
// the folder synced. Where a filesystem has no unnamed files, the same under a hidden temporary
// name, which a later run removes if its writer was killed. Hang-up, interrupt and terminate
// signals are held back meanwhile, so that ending the program never leaves a partial file.

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace imagefile {

// `write` fills the open file and returns false when it failed.
using FileContents = std::function<bool(std::FILE*)>;

// How the file is made before it has its name: unnamed where the filesystem allows, else under
// a temporary name; `namedOnly` is what a filesystem without unnamed files gets.
enum class TemporaryWay { unnamedFirst, namedOnly };

// Replaces `path` whole. Throws std::system_error; `path` is then left as it was and nothing is
// left beside it.
void writeFileAtomically(const std::filesystem::path& path, const FileContents& write,
                         TemporaryWay way = TemporaryWay::unnamedFirst);

// Writes the file once and gives it the first of nameFor(1) .. nameFor(attempts) in `folder`
// that no file has, never replacing one. Returns its path, or nothing when every name is taken
// (no file is then made). Throws std::system_error as writeFileAtomically does.
std::optional<std::filesystem::path> writeNewFileAtomically(const std::filesystem::path& folder,
                                                            const std::function<std::string(int)>& nameFor,
                                                            int attempts, const FileContents& write,
                                                            TemporaryWay way = TemporaryWay::unnamedFirst);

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
