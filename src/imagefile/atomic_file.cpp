#include "imagefile/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "imagefile/temporary_name.h"

namespace imagefile {

namespace {

namespace fs = std::filesystem;

// A temporary file is locked right after it is made; an empty one younger than this may be in
// that instant, and is left alone.
constexpr auto creationGrace = std::chrono::seconds(2);

std::system_error systemError(int code) { return std::system_error(code ? code : EIO, std::generic_category()); }

fs::path folderOf(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

// Makes what was written under the folder's names survive a power cut. Some filesystems cannot
// sync a folder and say EINVAL; there is nothing more to do on them.
void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw systemError(errno);
    const int synced = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (synced != 0 && error != EINVAL) throw systemError(error);
}

// The file being written, locked for as long as it is open so that removeStaleTemporaries can
// tell it from one whose writer is gone. Unnamed (O_TMPFILE) when the filesystem allows, else
// under a temporary name, which is removed when it goes out of scope unless it was placed.
class PendingFile {
public:
    PendingFile(const fs::path& folder, TemporaryWay way) : folder_(folder) {
        if (way == TemporaryWay::unnamedFirst && ::access("/proc/self/fd", X_OK) == 0) {
            // 0666 so that the umask decides, as for any file a program creates.
            const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
            if (fd >= 0) {
                adopt(fd);
                return;
            }
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) throw systemError(errno);
        }
        for (int attempt = 0; attempt < 100; ++attempt) {
            temporary_ = folder / temporaryName();
            const int fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno == EEXIST) continue;
            if (fd < 0) throw systemError(errno);
            named_ = true;
            adopt(fd);
            return;
        }
        throw systemError(EEXIST);
    }

    ~PendingFile() {
        if (file_ != nullptr) std::fclose(file_);
        if (named_) ::unlink(temporary_.c_str());
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    PendingFile(PendingFile&& other) noexcept
        : folder_(std::move(other.folder_)),
          temporary_(std::move(other.temporary_)),
          named_(other.named_),
          file_(std::exchange(other.file_, nullptr)) {
        other.named_ = false;
    }

    std::FILE* stream() const { return file_; }

    // Writes the contents and syncs them to the disk, checking that every byte reached it.
    void fill(const FileContents& write) {
        errno = 0;
        if (!write(file_)) throw systemError(errno);
        finishWriting();
    }

    // Syncs what was written to the disk, checking that every byte reached it.
    void finishWriting() {
        errno = 0;
        if (std::fflush(file_) != 0 || std::ferror(file_)) throw systemError(errno);
        if (::fsync(::fileno(file_)) != 0) throw systemError(errno);
    }

    // Gives the file the name `path`, replacing what had it.
    void replace(const fs::path& path) {
        if (!named_) {
            if (linkUnnamed(path) == 0) return placed(path);
            if (errno != EEXIST) throw systemError(errno);
            // Taken: linked under a temporary name first, which a rename then moves over it.
            nameUnnamed();
        }
        if (::rename(temporary_.c_str(), path.c_str()) != 0) throw systemError(errno);
        named_ = false;
        placed(path);
    }

    // Gives the file the name `path` unless a file has it; false when one has.
    bool placeAsNew(const fs::path& path) {
        if (!named_) {
            if (linkUnnamed(path) == 0) return placed(path), true;
        } else if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
            named_ = false;
            return placed(path), true;
        } else if (errno == EINVAL) {
            // A filesystem without the no-replace rename: a hard link refuses a taken name alike.
            if (::link(temporary_.c_str(), path.c_str()) == 0) return placed(path), true;
        }
        if (errno != EEXIST) throw systemError(errno);
        return false;
    }

private:
    void adopt(int fd) {
        file_ = ::fdopen(fd, "wb");
        if (file_ == nullptr) {
            const int error = errno;
            ::close(fd);
            throw systemError(error);
        }
        // Released when the file is closed, whether the program ends well or is killed.
        ::flock(fd, LOCK_EX);
    }

    int linkUnnamed(const fs::path& path) const {
        const std::string self = "/proc/self/fd/" + std::to_string(::fileno(file_));
        return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
    }

    void nameUnnamed() {
        for (int attempt = 0; attempt < 100; ++attempt) {
            temporary_ = folder_ / temporaryName();
            if (linkUnnamed(temporary_) == 0) {
                named_ = true;
                return;
            }
            if (errno != EEXIST) throw systemError(errno);
        }
        throw systemError(EEXIST);
    }

    // The name is taken: from here on, a failure cannot put back what was there.
    void placed(const fs::path& path) {
        try {
            syncFolder(folder_);
        } catch (const std::system_error& error) {
            throw FolderNotSynced(error.code(), path);
        }
    }

    fs::path folder_;
    fs::path temporary_;
    bool named_ = false;  // temporary_ names the file and is to be removed
    std::FILE* file_ = nullptr;
};

}  // namespace

HeldEndingSignals::HeldEndingSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : {SIGHUP, SIGINT, SIGTERM}) sigaddset(&signals, signal);
    pthread_sigmask(SIG_BLOCK, &signals, &previous_);
}

HeldEndingSignals::~HeldEndingSignals() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

struct OutputFile::Pending {
    PendingFile file;
};

namespace {

// A socket is written through as a connection to it.
int connectedSocket(const fs::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.native().size() >= sizeof address.sun_path) throw systemError(ENAMETOOLONG);
    std::copy(path.native().begin(), path.native().end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw systemError(errno);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        ::close(fd);
        throw systemError(error);
    }
    return fd;
}

}  // namespace

OutputFile::OutputFile(const fs::path& path, TemporaryWay way) {
    if (path.empty() || path.native().back() == '/') throw RefusedName("è il nome di una cartella");
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0) {
        if (errno != ENOENT) throw systemError(errno);
        target_ = path;  // a new name
    } else {
        struct stat reached = named;
        if (S_ISLNK(named.st_mode) && ::stat(path.c_str(), &reached) != 0) {
            if (errno == ENOENT) throw RefusedName("è un collegamento simbolico che non porta a nessun file");
            throw systemError(errno);
        }
        if (S_ISDIR(reached.st_mode)) throw RefusedName("è una cartella");
        if (!S_ISREG(reached.st_mode)) {
            const int fd = S_ISSOCK(reached.st_mode) ? connectedSocket(path)
                                                     : ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (fd < 0) throw systemError(errno);
            through_ = ::fdopen(fd, "wb");
            if (through_ == nullptr) {
                const int error = errno;
                ::close(fd);
                throw systemError(error);
            }
            return;
        }
        if (S_ISLNK(named.st_mode)) {
            // The file the link leads to, through every link on the way.
            std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
            if (!real) throw systemError(errno);
            target_ = real.get();
        } else {
            target_ = path;
        }
    }
    pending_.reset(new Pending{PendingFile(folderOf(target_), way)});
}

OutputFile::~OutputFile() {
    if (through_ != nullptr) std::fclose(through_);
}

std::FILE* OutputFile::stream() const { return through_ != nullptr ? through_ : pending_->file.stream(); }

bool OutputFile::writesThrough() const { return through_ != nullptr; }

void OutputFile::commit() {
    if (through_ != nullptr) {
        errno = 0;
        const bool flushed = std::fflush(through_) == 0 && !std::ferror(through_);
        const int error = errno;
        const bool closed = std::fclose(through_) == 0;
        through_ = nullptr;
        if (!flushed || !closed) throw systemError(flushed ? errno : error);
        return;
    }
    pending_->file.finishWriting();
    pending_->file.replace(target_);
}

void writeFileAtomically(const fs::path& path, const FileContents& write, TemporaryWay way) {
    const HeldEndingSignals held;
    OutputFile file(path, way);
    errno = 0;
    if (!write(file.stream())) throw systemError(errno);
    file.commit();
}

std::optional<fs::path> writeNewFileAtomically(const fs::path& folder, const std::function<std::string(int)>& nameFor,
                                               int attempts, const FileContents& write, TemporaryWay way) {
    const HeldEndingSignals held;
    PendingFile file(folder, way);
    file.fill(write);
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        const fs::path path = folder / nameFor(attempt);
        if (file.placeAsNew(path)) return path;
    }
    return std::nullopt;
}

void checkWritableFolder(const fs::path& folder) {
    const HeldEndingSignals held;
    const PendingFile probe(folder, TemporaryWay::namedOnly);
}

void removeStaleTemporaries(const fs::path& folder) {
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) return;
    const auto now = std::chrono::system_clock::now();
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (!isTemporaryName(name)) continue;
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened {};
        struct stat named {};
        // A lock taken at once means that no writer holds the file open any more.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            const auto modified = std::chrono::system_clock::time_point(
                std::chrono::seconds(opened.st_mtim.tv_sec) + std::chrono::nanoseconds(opened.st_mtim.tv_nsec));
            const bool stale = opened.st_size > 0 || now - modified > creationGrace;
            const bool same = ::lstat(entry.path().c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
                              named.st_ino == opened.st_ino;
            if (stale && same) ::unlink(entry.path().c_str());
        }
        ::close(fd);
    }
}

}  // namespace imagefile
