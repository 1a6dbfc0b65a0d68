#include "imagefile/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <system_error>

namespace imagefile {

namespace {

std::system_error systemError(int code) { return std::system_error(code ? code : EIO, std::generic_category()); }

// The signals that end a program by default and that a user sends: held for one scope, then
// delivered.
class HeldSignals {
public:
    HeldSignals() {
        sigset_t signals;
        sigemptyset(&signals);
        for (const int signal : {SIGHUP, SIGINT, SIGTERM}) sigaddset(&signals, signal);
        pthread_sigmask(SIG_BLOCK, &signals, &previous_);
    }
    ~HeldSignals() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    sigset_t previous_;
};

// A new file named ".NAME.XXXXXXXX" beside `path`: hidden, and never matching NAME's pattern.
// Removed when it goes out of scope unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::filesystem::path& path) {
        std::random_device random;
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = path.parent_path() / ("." + path.filename().string() + "." + std::to_string(random()));
            // 0666 so that the umask decides, as for any file a program creates.
            const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno == EEXIST) continue;
            if (fd < 0) throw systemError(errno);
            file_ = ::fdopen(fd, "wb");
            if (file_ == nullptr) {
                const int error = errno;
                ::close(fd);
                ::unlink(path_.c_str());
                throw systemError(error);
            }
            return;
        }
        throw systemError(EEXIST);
    }

    ~TemporaryFile() {
        if (file_ != nullptr) std::fclose(file_);
        if (!renamed_) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    std::FILE* stream() const { return file_; }

    // Closes the file, checking that every byte reached it, and renames it to `path`.
    void moveTo(const std::filesystem::path& path) {
        std::FILE* file = file_;
        file_ = nullptr;
        errno = 0;
        const bool written = std::fflush(file) == 0 && !std::ferror(file);
        const int writeError = errno;
        if (std::fclose(file) != 0 && written) throw systemError(errno);
        if (!written) throw systemError(writeError);
        if (::rename(path_.c_str(), path.c_str()) != 0) throw systemError(errno);
        renamed_ = true;
    }

private:
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    bool renamed_ = false;
};

}  // namespace

void writeFileAtomically(const std::filesystem::path& path, const std::function<bool(std::FILE*)>& write) {
    const HeldSignals held;
    TemporaryFile file(path);
    errno = 0;
    if (!write(file.stream())) throw systemError(errno);
    file.moveTo(path);
}

void checkWritableFolder(const std::filesystem::path& folder) {
    const HeldSignals held;
    const TemporaryFile probe(folder / "calventirasto-snapshot-probe");
}

}  // namespace imagefile
