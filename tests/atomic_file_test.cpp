// The whole-or-nothing file writer, both ways it makes a file before naming it: names only ever
// hold whole files, a taken name is never replaced by the new-file writer, a full disk and a
// SIGKILL leave nothing behind that a later run keeps; a new file's mode is the umask's, and a
// write that did not reach the file whole is never taken for success, whatever the writing
// function says.

#include "imagefile/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "test_folder.h"
#include "text_contents.h"

namespace {

namespace fs = std::filesystem;
using imagefile::TemporaryWay;
using imagefile::writeFileAtomically;
using test::entries;
using test::fileText;
using test::text;

class AtomicFile : public testing::TestWithParam<TemporaryWay> {
protected:
    const test::TestFolder scratch_;
    const fs::path folder_ = scratch_.path();
};

// A link stays a link: the file it leads to is replaced whole, in that file's own folder.
TEST_P(AtomicFile, ReplacesAFileOrALinksTargetWholeAndLeavesNothingBeside) {
    fs::create_directory(folder_ / "elsewhere");
    std::ofstream(folder_ / "elsewhere" / "target") << "old";
    fs::create_symlink(folder_ / "elsewhere" / "target", folder_ / "link");
    fs::create_symlink("link", folder_ / "link-to-link");
    imagefile::writeFileAtomically(folder_ / "shot", text("first"), GetParam());
    imagefile::writeFileAtomically(folder_ / "shot", text("second"), GetParam());
    imagefile::writeFileAtomically(folder_ / "link", text("new"), GetParam());
    EXPECT_EQ(entries(folder_), (std::vector<std::string>{"elsewhere", "link", "link-to-link", "shot"}));
    EXPECT_EQ(fileText(folder_ / "shot"), "second");
    EXPECT_TRUE(fs::is_symlink(folder_ / "link"));
    EXPECT_EQ(fileText(folder_ / "elsewhere" / "target"), "new");
    imagefile::writeFileAtomically(folder_ / "link-to-link", text("newer"), GetParam());
    EXPECT_TRUE(fs::is_symlink(folder_ / "link-to-link"));
    EXPECT_TRUE(fs::is_symlink(folder_ / "link"));
    EXPECT_EQ(fileText(folder_ / "elsewhere" / "target"), "newer");
    EXPECT_EQ(entries(folder_ / "elsewhere"), std::vector<std::string>{"target"});
}

TEST_P(AtomicFile, ANewFileTakesTheFirstFreeNameAndNeverReplacesOne) {
    std::ofstream(folder_ / "1") << "one";
    fs::create_symlink(folder_ / "nowhere", folder_ / "2");
    const auto name = [](int attempt) { return std::to_string(attempt); };
    EXPECT_EQ(imagefile::writeNewFileAtomically(folder_, name, 5, text("three"), GetParam()), folder_ / "3");
    EXPECT_EQ(fileText(folder_ / "1"), "one");
    EXPECT_TRUE(fs::is_symlink(folder_ / "2"));
    EXPECT_EQ(fileText(folder_ / "3"), "three");
    EXPECT_EQ(imagefile::writeNewFileAtomically(folder_, name, 3, text("none"), GetParam()), std::nullopt);
    EXPECT_EQ(entries(folder_), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_P(AtomicFile, AFailedWriteLeavesTheOldFileAndNothingElse) {
    std::ofstream(folder_ / "shot") << "old";
    const imagefile::FileContents failing = [](std::FILE* file) {
        std::fputs("half", file);
        errno = ENOSPC;
        return false;
    };
    try {
        imagefile::writeFileAtomically(folder_ / "shot", failing, GetParam());
        FAIL() << "a failed write was taken as done";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code(), std::errc::no_space_on_device);
    }
    EXPECT_THROW(imagefile::writeNewFileAtomically(
                     folder_, [](int) { return "new"; }, 1, failing, GetParam()),
                 std::system_error);
    EXPECT_EQ(entries(folder_), std::vector<std::string>{"shot"});
    EXPECT_EQ(fileText(folder_ / "shot"), "old");
}

// A small filesystem of its own, mounted for one test where the test may mount one.
class SmallDisk {
public:
    explicit SmallDisk(const fs::path& at) : at_(at) {
        fs::create_directory(at_);
        mounted_ = ::mount("calventirasto-test", at_.c_str(), "tmpfs", 0, "size=64k") == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }

private:
    fs::path at_;
    bool mounted_ = false;
};

TEST_P(AtomicFile, AFullDiskIsAnErrorAndLeavesNothing) {
    const SmallDisk disk(folder_ / "disk");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    std::ofstream(folder_ / "disk" / "shot") << "old";
    const std::string big(256 * 1024, 'x');
    try {
        imagefile::writeFileAtomically(folder_ / "disk" / "shot", text(big), GetParam());
        FAIL() << "256 KiB fitted in 64";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code(), std::errc::no_space_on_device);
    }
    EXPECT_EQ(imagefile::writeNewFileAtomically(
                  folder_ / "disk", [](int) { return "small"; }, 1, text("fits"), GetParam()),
              folder_ / "disk" / "small");
    EXPECT_EQ(entries(folder_ / "disk"), (std::vector<std::string>{"shot", "small"}));
    EXPECT_EQ(fileText(folder_ / "disk" / "shot"), "old");
}

// A writer in a child process that stops in the middle of its file, says so on a pipe, and
// waits there to be killed.
pid_t writerStoppedHalfWay(const fs::path& path, TemporaryWay way) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        imagefile::writeFileAtomically(
            path,
            [&](std::FILE* file) {
                std::fputs("half a picture", file);
                std::fflush(file);
                if (::write(ready[1], "w", 1) != 1) ::_exit(1);
                for (;;) ::pause();
                return true;
            },
            way);
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    pollfd wait{ready[0], POLLIN, 0};
    const bool said = ::poll(&wait, 1, 10000) == 1 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    if (!said && pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

std::vector<std::string> temporaries(const fs::path& folder) {
    std::vector<std::string> names = entries(folder);
    std::erase_if(names, [](const std::string& name) { return !imagefile::isTemporaryName(name); });
    return names;
}

TEST_P(AtomicFile, AKilledWriterLeavesNoNameAndItsTemporaryIsRemovedNextTime) {
    const pid_t writer = writerStoppedHalfWay(folder_ / "shot", GetParam());
    ASSERT_GT(writer, 0);
    const std::size_t whileWriting = temporaries(folder_).size();
    imagefile::removeStaleTemporaries(folder_);
    EXPECT_EQ(temporaries(folder_).size(), whileWriting) << "a file being written was removed";
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    EXPECT_FALSE(fs::exists(folder_ / "shot"));
    if (GetParam() == TemporaryWay::unnamedFirst)
        EXPECT_EQ(whileWriting, 0u) << "an unnamed file had a name";
    else
        EXPECT_EQ(whileWriting, 1u);
    imagefile::removeStaleTemporaries(folder_);
    EXPECT_EQ(entries(folder_), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(BothWays, AtomicFile, testing::Values(TemporaryWay::unnamedFirst, TemporaryWay::namedOnly),
                         [](const testing::TestParamInfo<TemporaryWay>& way) {
                             return way.param == TemporaryWay::unnamedFirst ? "Unnamed" : "Named";
                         });

// Only the writers' own stale temporaries go: not another program's files, not a link, not an
// empty one made an instant ago (its writer may be about to lock it), not one still locked.
TEST(RemoveStaleTemporaries, RemovesOnlyItsOwnAbandonedFiles) {
    const test::TestFolder scratch;
    const fs::path folder = scratch.path();
    const std::string stale = ".calventirasto-0123456789abcdef.tmp";
    const std::string staleEmpty = ".calventirasto-00000000000000aa.tmp";
    const std::string freshEmpty = ".calventirasto-00000000000000bb.tmp";
    const std::string locked = ".calventirasto-00000000000000cc.tmp";
    const std::string link = ".calventirasto-00000000000000dd.tmp";
    const std::vector<std::string> kept{".calventirasto-0123456789ABCDEF.tmp",
                                        ".calventirasto-0123.tmp",
                                        ".other-0123456789abcdef.tmp",
                                        "000-R.png",
                                        freshEmpty,
                                        link,
                                        locked};
    for (const std::string& name : {stale, locked, std::string("000-R.png"), kept[0], kept[1], kept[2]})
        std::ofstream(folder / name) << "bytes";
    std::ofstream(folder / staleEmpty);
    std::ofstream(folder / freshEmpty);
    const timespec old[2] = {{0, UTIME_OMIT}, {1000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (folder / staleEmpty).c_str(), old, 0), 0);
    fs::create_symlink(folder / stale, folder / link);
    const int lock = ::open((folder / locked).c_str(), O_RDONLY);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);

    imagefile::removeStaleTemporaries(folder);
    ::close(lock);
    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(folder), expected);
    imagefile::removeStaleTemporaries(folder / "missing");  // no folder: nothing to do, no error
}

// A file size limit for one scope: writes past it fail with EFBIG, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : handler_(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*handler_)(int);
};

int errorOf(const fs::path& path, const std::function<bool(std::FILE*)>& write, rlim_t limit = RLIM_INFINITY) {
    try {
        const FileSizeLimit held(limit);
        writeFileAtomically(path, write);
    } catch (const std::system_error& error) {
        return error.code().value();
    }
    return 0;
}

TEST(AtomicFile, ANewFileHasTheModeTheUmaskLeaves) {
    const test::TestFolder folder;
    for (const imagefile::TemporaryWay way :
         {imagefile::TemporaryWay::unnamedFirst, imagefile::TemporaryWay::namedOnly}) {
        for (const auto& [mask, mode] : {std::pair{0000, 0666}, {0022, 0644}, {0027, 0640}, {0077, 0600}}) {
            const fs::path path =
                folder / ("mask-" + std::to_string(mask) + "-" + std::to_string(static_cast<int>(way)));
            const mode_t previous = umask(static_cast<mode_t>(mask));
            writeFileAtomically(
                path, [](std::FILE* file) { return std::fputs("x", file) >= 0; }, way);
            umask(previous);
            struct stat status {};
            ASSERT_EQ(stat(path.c_str(), &status), 0);
            EXPECT_EQ(status.st_mode & 07777, static_cast<mode_t>(mode)) << "umask " << std::oct << mask;
        }
    }
}

TEST(AtomicFile, AWriteThatDidNotReachTheFileWholeIsAnError) {
    const test::TestFolder folder;
    const fs::path path = folder / "out.png";
    const std::string block(100000, 'x');
    struct Case {
        const char* what;
        std::function<bool(std::FILE*)> write;
        rlim_t limit;
        int error;  // 0: any, as long as it is one
    };
    const Case cases[] = {
        // The writer says it is done, but a write on the way came short (its reason is gone by then).
        {"a short write",
         [&](std::FILE* f) {
             std::fwrite(block.data(), 1, block.size(), f);
             return true;
         },
         5000, 0},
        // Everything was buffered: only the last flush finds the limit.
        {"a failed last flush", [](std::FILE* f) { return std::fputs("0123456789", f) >= 0; }, 5, EFBIG},
        {"a writer that fails saying why",
         [](std::FILE*) {
             errno = ENOSPC;
             return false;
         },
         RLIM_INFINITY, ENOSPC},
        {"a writer that fails saying nothing",
         [](std::FILE*) {
             errno = 0;
             return false;
         },
         RLIM_INFINITY, EIO},
    };
    for (const Case& c : cases) {
        const int error = errorOf(path, c.write, c.limit);
        EXPECT_NE(error, 0) << c.what;
        if (c.error != 0) {
            EXPECT_EQ(error, c.error) << c.what;
        }
        EXPECT_TRUE(entries(folder.path()).empty()) << c.what << ": neither the file nor a temporary one";
    }
}

// --- names that are not regular files ---

namespace through {

// What a reader of the FIFO at `path`, open before `write` runs, gets: all of it stays in the
// pipe's buffer, and a writer that made a file in its place instead gives the reader nothing.
std::string readWhile(const fs::path& path, const std::function<void()>& write) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return "(no reader)";
    write();
    std::string got;
    char buffer[256];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return got;
}

TEST(WrittenThrough, AFifoOrALinkToOneIsWrittenStraightThroughAndKept) {
    const test::TestFolder scratch;
    const fs::path fifo = scratch.path() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("pipe", scratch.path() / "link");
    for (const fs::path& name : {fifo, scratch.path() / "link"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(readWhile(fifo, [&] { writeFileAtomically(name, text("through")); }), "through");
        EXPECT_TRUE(fs::is_fifo(fifo));
        EXPECT_EQ(entries(scratch.path()), (std::vector<std::string>{"link", "pipe"}));
    }
    EXPECT_TRUE(fs::is_symlink(scratch.path() / "link"));
}

TEST(WrittenThrough, ASocketIsWrittenAsAConnectionToIt) {
    const test::TestFolder scratch;
    const fs::path path = scratch.path() / "socket";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::copy(path.native().begin(), path.native().end(), address.sun_path);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    writeFileAtomically(path, text("to the socket"));
    // The connection waits in the queue with what it sent; a writer that did not connect leaves
    // none there.
    std::string got;
    const int connection = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK);
    char buffer[256];
    for (ssize_t n; connection >= 0 && (n = ::read(connection, buffer, sizeof buffer)) > 0;)
        got.append(buffer, static_cast<std::size_t>(n));
    if (connection >= 0) ::close(connection);
    ::close(listener);
    EXPECT_EQ(got, "to the socket");
    EXPECT_TRUE(fs::is_socket(path));
}

// As root, private nodes of the null and full devices, so that a writer that replaced them
// could not take the system's; as anyone else, the system's, which only root could replace.
TEST(WrittenThrough, ADeviceKeepsItsNodeAndAFullOneIsAnError) {
    const test::TestFolder scratch;
    fs::path null = "/dev/null", full = "/dev/full";
    if (::geteuid() == 0) {
        null = scratch.path() / "null";
        full = scratch.path() / "full";
        ASSERT_EQ(::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
        ASSERT_EQ(::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    }
    writeFileAtomically(null, text("nothing"));
    EXPECT_TRUE(fs::is_character_file(null));
    try {
        writeFileAtomically(full, text(std::string(70000, 'x')));
        ADD_FAILURE() << "a full device took the file";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code(), std::errc::no_space_on_device);
    }
    EXPECT_TRUE(fs::is_character_file(full));
    if (::geteuid() == 0) {
        EXPECT_EQ(entries(scratch.path()), (std::vector<std::string>{"full", "null"}));
    }
}

// Refused before anything is made: a folder, and a link that leads nowhere (its target is not
// made either).
TEST(WrittenThrough, AFolderAndADanglingLinkAreRefusedInWords) {
    const test::TestFolder scratch;
    fs::create_directory(scratch.path() / "folder");
    fs::create_symlink("folder", scratch.path() / "to-folder");
    fs::create_symlink("missing", scratch.path() / "dangling");
    const std::vector<std::pair<std::string, std::string>> cases{
        {"folder", "è una cartella"},
        {"to-folder", "è una cartella"},
        {"folder/", "è il nome di una cartella"},
        {"new/", "è il nome di una cartella"},
        {"dangling", "è un collegamento simbolico che non porta a nessun file"},
    };
    for (const auto& [name, words] : cases) {
        try {
            writeFileAtomically(scratch.path() / name, text("x"));
            ADD_FAILURE() << name << " was written";
        } catch (const imagefile::RefusedName& refused) {
            EXPECT_EQ(refused.what(), words) << name;
        }
    }
    EXPECT_EQ(entries(scratch.path()), (std::vector<std::string>{"dangling", "folder", "to-folder"}));
    EXPECT_TRUE(fs::is_empty(scratch.path() / "folder"));
}

}  // namespace through

}  // namespace
