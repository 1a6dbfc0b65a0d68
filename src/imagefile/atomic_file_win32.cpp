// The whole-or-nothing writer on Windows. The file is written under a hidden temporary name in
// its own folder, opened with no sharing for as long as it is written, flushed to the disk and
// renamed through its open handle; a temporary that is never placed is deleted before it is
// closed. A writer killed meanwhile leaves only the temporary, which removeStaleTemporaries
// takes away once no one holds it open. Windows has no folder sync: the rename is the last step.

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <io.h>

#include "imagefile/atomic_file.h"
#include "imagefile/temporary_name.h"

namespace imagefile {

namespace {

namespace fs = std::filesystem;

std::system_error lastError() {
    const DWORD code = GetLastError();
    return std::system_error(static_cast<int>(code ? code : ERROR_WRITE_FAULT), std::system_category());
}

fs::path folderOf(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

// Windows takes full paths for a rename; a relative one is made absolute first.
std::wstring absoluteName(const fs::path& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return (error ? path : absolute).wstring();
}

// The file being written, under a temporary name, held with no sharing so that the stale sweep
// tells it from one whose writer is gone.
class PendingFile {
public:
    explicit PendingFile(const fs::path& folder) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const fs::path temporary = folder / temporaryName();
            handle_ = CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
            if (handle_ != INVALID_HANDLE_VALUE) break;
            if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) throw lastError();
        }
        if (handle_ == INVALID_HANDLE_VALUE) throw std::system_error(ERROR_FILE_EXISTS, std::system_category());
    }

    ~PendingFile() {
        if (!placed_) {
            FILE_DISPOSITION_INFO remove{TRUE};
            SetFileInformationByHandle(handle_, FileDispositionInfo, &remove, sizeof remove);
        }
        // The C runtime's stream owns the handle once it is made.
        if (file_ != nullptr)
            std::fclose(file_);
        else
            CloseHandle(handle_);
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // The C runtime's stream over the file, made once.
    std::FILE* stream() {
        if (file_ != nullptr) return file_;
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle_), _O_BINARY | _O_WRONLY);
        if (fd < 0) throw std::system_error(ERROR_NOT_ENOUGH_MEMORY, std::system_category());
        file_ = _fdopen(fd, "wb");
        if (file_ == nullptr) {
            // Closing the descriptor closes the handle: the temporary goes first.
            FILE_DISPOSITION_INFO remove{TRUE};
            SetFileInformationByHandle(handle_, FileDispositionInfo, &remove, sizeof remove);
            _close(fd);
            handle_ = INVALID_HANDLE_VALUE;
            throw std::system_error(ERROR_NOT_ENOUGH_MEMORY, std::system_category());
        }
        return file_;
    }

    // Writes the contents and flushes them to the disk, checking that every byte reached it.
    void fill(const FileContents& write) {
        std::FILE* file = stream();
        SetLastError(0);
        errno = 0;
        if (!write(file)) throw writeError();
        finishWriting();
    }

    // Flushes what was written to the disk, checking that every byte reached it.
    void finishWriting() {
        SetLastError(0);
        errno = 0;
        if (std::fflush(file_) != 0 || std::ferror(file_)) throw writeError();
        if (!FlushFileBuffers(handle_)) throw lastError();
    }

    // Gives the file the name `path`; with `replace` false, only when no file has that name
    // (false then). Throws for any other failure.
    bool place(const fs::path& path, bool replace) {
        const std::wstring name = absoluteName(path);
        const std::size_t nameBytes = name.size() * sizeof(wchar_t);
        std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
        auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
        rename->ReplaceIfExists = replace ? TRUE : FALSE;
        rename->RootDirectory = nullptr;
        rename->FileNameLength = static_cast<DWORD>(nameBytes);
        std::memcpy(rename->FileName, name.data(), nameBytes);
        if (SetFileInformationByHandle(handle_, FileRenameInfo, rename, static_cast<DWORD>(buffer.size()))) {
            placed_ = true;
            return true;
        }
        const DWORD code = GetLastError();
        if (!replace && (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS)) return false;
        throw lastError();
    }

private:
    // What the writing function ran into: the C runtime's errno where it set one, else Windows'.
    std::system_error writeError() const {
        if (errno != 0) return std::system_error(errno, std::generic_category());
        return lastError();
    }

    HANDLE handle_ = INVALID_HANDLE_VALUE;
    std::FILE* file_ = nullptr;
    bool placed_ = false;
};

// Console ending requests (Ctrl+C, Ctrl+Break, the console closed) wait while a file is being
// written: the system calls this on a thread of its own, which is kept until the writing is
// done and then passes the request on to the handlers installed before it (the window's, or
// the one that ends the program). One hold for the process, as the handler list is the process's.
struct EndingHold {
    std::mutex mutex;
    std::condition_variable released;
    int holders = 0;
    bool installed = false;
};

EndingHold& endingHold() {
    static EndingHold hold;
    return hold;
}

BOOL WINAPI waitWhileHeld(DWORD) {
    EndingHold& hold = endingHold();
    std::unique_lock lock(hold.mutex);
    hold.released.wait(lock, [&] { return hold.holders == 0; });
    return FALSE;
}

}  // namespace

HeldEndingSignals::HeldEndingSignals() {
    EndingHold& hold = endingHold();
    const std::lock_guard lock(hold.mutex);
    // Installed once and kept: the system holds its handler list while a handler runs, so taking
    // it away here, while a request waits in it, would wait for ever.
    if (!hold.installed) hold.installed = SetConsoleCtrlHandler(waitWhileHeld, TRUE);
    ++hold.holders;
}

HeldEndingSignals::~HeldEndingSignals() {
    EndingHold& hold = endingHold();
    {
        const std::lock_guard lock(hold.mutex);
        --hold.holders;
    }
    hold.released.notify_all();
}

// Windows has no FIFOs or devices under a folder's names: a name is new, a file, or a folder.
struct OutputFile::Pending {
    explicit Pending(const fs::path& folder) : file(folder) {}
    PendingFile file;
};

OutputFile::OutputFile(const fs::path& path, TemporaryWay) {
    const std::wstring& name = path.native();
    if (name.empty() || name.back() == L'/' || name.back() == L'\\') throw RefusedName("è il nome di una cartella");
    std::error_code error;
    if (fs::is_directory(path, error)) throw RefusedName("è una cartella");
    target_ = path;
    pending_ = std::make_unique<Pending>(folderOf(path));
}

OutputFile::~OutputFile() = default;

std::FILE* OutputFile::stream() const { return pending_->file.stream(); }

bool OutputFile::writesThrough() const { return false; }

void OutputFile::commit() {
    pending_->file.finishWriting();
    pending_->file.place(target_, true);
}

void writeFileAtomically(const fs::path& path, const FileContents& write, TemporaryWay way) {
    const HeldEndingSignals held;
    OutputFile file(path, way);
    SetLastError(0);
    errno = 0;
    if (!write(file.stream())) {
        if (errno != 0) throw std::system_error(errno, std::generic_category());
        throw lastError();
    }
    file.commit();
}

std::optional<fs::path> writeNewFileAtomically(const fs::path& folder, const std::function<std::string(int)>& nameFor,
                                               int attempts, const FileContents& write, TemporaryWay) {
    const HeldEndingSignals held;
    PendingFile file(folder);
    file.fill(write);
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        const fs::path path = folder / nameFor(attempt);
        if (file.place(path, false)) return path;
    }
    return std::nullopt;
}

void checkWritableFolder(const fs::path& folder) {
    const HeldEndingSignals held;
    const PendingFile probe(folder);
}

void removeStaleTemporaries(const fs::path& folder) {
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) return;
    for (const fs::directory_entry& entry : entries) {
        if (!isTemporaryName(entry.path().filename().string())) continue;
        // With no sharing: a writer still holding the file makes this a sharing violation. The
        // writer opens it the same way from its creation on, so there is no instant between.
        const HANDLE handle = CreateFileW(entry.path().c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (handle == INVALID_HANDLE_VALUE) continue;
        BY_HANDLE_FILE_INFORMATION information{};
        if (GetFileInformationByHandle(handle, &information) &&
            (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0) {
            FILE_DISPOSITION_INFO remove{TRUE};
            SetFileInformationByHandle(handle, FileDispositionInfo, &remove, sizeof remove);
        }
        CloseHandle(handle);
    }
}

}  // namespace imagefile
