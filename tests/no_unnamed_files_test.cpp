// The file writer where the filesystem has no unnamed temporary files (FAT sticks, some network
// shares), as no_unnamed_files_shim.c makes every filesystem look to this process: each answer
// such a filesystem gives (EOPNOTSUPP, EISDIR, EINVAL) takes the writer to its named fallback,
// which keeps every promise of the unnamed way: whole files only, no name taken from another
// file, nothing left beside a failure, a killed writer's temporary removed by the next run. Any
// other error is said as it is. The snapshot tool and the window's F12 and F9 save there too.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "imagefile/atomic_file.h"
#include "snapshot/snapshot_tool.h"
#include "test_folder.h"
#include "text_contents.h"
#ifdef CALVENTIRASTO_WINDOW_FILES
#include "picture_files.h"
#endif

namespace {

namespace fs = std::filesystem;
using imagefile::TemporaryWay;
using test::entries;
using test::fileText;
using test::text;

std::vector<std::string> temporaries(const fs::path& folder) {
    std::vector<std::string> names = entries(folder);
    std::erase_if(names, [](const std::string& name) { return !imagefile::isTemporaryName(name); });
    return names;
}

// What the filesystem answers an open with O_TMPFILE, for one scope.
class TmpfileRefusal {
public:
    explicit TmpfileRefusal(int error) { setenv("CALVENTIRASTO_TMPFILE_ERRNO", std::to_string(error).c_str(), 1); }
    ~TmpfileRefusal() { unsetenv("CALVENTIRASTO_TMPFILE_ERRNO"); }
    TmpfileRefusal(const TmpfileRefusal&) = delete;
    TmpfileRefusal& operator=(const TmpfileRefusal&) = delete;
};

TEST(WithoutUnnamedFiles, TheFilesystemRefusesThemAsTheShimSays) {
    const test::TestFolder scratch;
    const int fd = ::open(scratch.path().c_str(), O_TMPFILE | O_WRONLY, 0600);
    const int error = errno;
    if (fd >= 0) ::close(fd);
    EXPECT_EQ(fd, -1) << "the shim is not loaded";
    EXPECT_EQ(error, EOPNOTSUPP);
    const int named = ::open((scratch / "plain").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    EXPECT_GE(named, 0) << "an ordinary open was refused too";
    if (named >= 0) ::close(named);
}

class NamedFallback : public testing::TestWithParam<int> {
protected:
    const TmpfileRefusal refusal_{GetParam()};
    const test::TestFolder scratch_;
    const fs::path folder_ = scratch_.path();
};

TEST_P(NamedFallback, ReplacesAFileOrALinksTargetWholeAndLeavesNothingBeside) {
    std::ofstream(folder_ / "target") << "old";
    fs::create_symlink(folder_ / "target", folder_ / "link");
    imagefile::writeFileAtomically(folder_ / "shot", text("first"));
    imagefile::writeFileAtomically(folder_ / "shot", text("second"));
    imagefile::writeFileAtomically(folder_ / "link", text("new"));
    EXPECT_EQ(entries(folder_), (std::vector<std::string>{"link", "shot", "target"}));
    EXPECT_EQ(fileText(folder_ / "shot"), "second");
    EXPECT_TRUE(fs::is_symlink(folder_ / "link"));
    EXPECT_EQ(fileText(folder_ / "target"), "new");
}

TEST_P(NamedFallback, ANewFileTakesTheFirstFreeNameAndNeverReplacesOne) {
    std::ofstream(folder_ / "1") << "one";
    fs::create_symlink(folder_ / "nowhere", folder_ / "2");
    const auto name = [](int attempt) { return std::to_string(attempt); };
    EXPECT_EQ(imagefile::writeNewFileAtomically(folder_, name, 5, text("three")), folder_ / "3");
    EXPECT_EQ(fileText(folder_ / "1"), "one");
    EXPECT_TRUE(fs::is_symlink(folder_ / "2"));
    EXPECT_EQ(fileText(folder_ / "3"), "three");
    EXPECT_EQ(imagefile::writeNewFileAtomically(folder_, name, 3, text("none")), std::nullopt);
    EXPECT_EQ(entries(folder_), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_P(NamedFallback, AFailedWriteLeavesTheOldFileAndNothingElse) {
    std::ofstream(folder_ / "shot") << "old";
    const imagefile::FileContents failing = [](std::FILE* file) {
        std::fputs("half", file);
        errno = ENOSPC;
        return false;
    };
    try {
        imagefile::writeFileAtomically(folder_ / "shot", failing);
        ADD_FAILURE() << "a failed write was taken as done";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code(), std::errc::no_space_on_device);
    }
    EXPECT_THROW(imagefile::writeNewFileAtomically(
                     folder_, [](int) { return "new"; }, 1, failing),
                 std::system_error);
    EXPECT_EQ(entries(folder_), std::vector<std::string>{"shot"});
    EXPECT_EQ(fileText(folder_ / "shot"), "old");
}

TEST_P(NamedFallback, ANewFileHasTheModeTheUmaskLeaves) {
    for (const auto& [mask, mode] : {std::pair{0000, 0666}, {0022, 0644}, {0077, 0600}}) {
        const fs::path path = folder_ / ("mask-" + std::to_string(mask));
        const mode_t previous = umask(static_cast<mode_t>(mask));
        imagefile::writeFileAtomically(path, text("x"));
        umask(previous);
        struct stat status {};
        ASSERT_EQ(stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, static_cast<mode_t>(mode)) << "umask " << std::oct << mask;
    }
}

// A writer in a child process stops in the middle of its file; its named temporary is the only
// thing in the folder, kept while it lives and removed by the next run once it is killed.
TEST_P(NamedFallback, AKilledWritersTemporaryIsRemovedNextTime) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t writer = ::fork();
    if (writer == 0) {
        ::close(ready[0]);
        imagefile::writeFileAtomically(folder_ / "shot", [&](std::FILE* file) {
            std::fputs("half a picture", file);
            std::fflush(file);
            if (::write(ready[1], "w", 1) != 1) ::_exit(1);
            for (;;) ::pause();
            return true;
        });
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    pollfd wait{ready[0], POLLIN, 0};
    const bool said = ::poll(&wait, 1, 30000) == 1 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    const std::size_t whileWriting = temporaries(folder_).size();
    imagefile::removeStaleTemporaries(folder_);
    const std::size_t afterCleaning = temporaries(folder_).size();
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    ASSERT_TRUE(said) << "the writer never reached its file";
    EXPECT_EQ(whileWriting, 1u) << "no named temporary while writing";
    EXPECT_EQ(afterCleaning, 1u) << "a file being written was removed";
    EXPECT_FALSE(fs::exists(folder_ / "shot"));
    imagefile::removeStaleTemporaries(folder_);
    EXPECT_EQ(entries(folder_), std::vector<std::string>{});
}

// The snapshot tool's pictures and GIF on such a filesystem: each whole under its name, and
// nothing else in the folder.
TEST_P(NamedFallback, TheSnapshotToolWritesItsPicturesAndItsGif) {
    std::istringstream in;
    std::ostringstream out, err;
    const fs::path shots = folder_ / "shots";
    const int status = snapshot::runSnapshotTool(
        {"--keys", "R N Q", "--out", shots.string(), "--gif", (folder_ / "session.gif").string()}, in, out, err);
    ASSERT_EQ(status, 0) << err.str();
    EXPECT_EQ(entries(shots), (std::vector<std::string>{"000-R.png", "001-N.png", "002-Q.png", "003-end.png"}));
    EXPECT_EQ(entries(folder_), (std::vector<std::string>{"session.gif", "shots"}));
    EXPECT_TRUE(fileText(folder_ / "session.gif").starts_with("GIF89a"));
    EXPECT_TRUE(fileText(shots / "003-end.png").starts_with("\x89PNG\r\n\x1a\n"));
}

#ifdef CALVENTIRASTO_WINDOW_FILES
// F12's PNG and F9's GIF in the pictures folder, each under a name no other file had.
TEST_P(NamedFallback, TheWindowsScreenshotAndSessionGifAreSaved) {
    const fs::path pictures = folder_ / "pictures";
    setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    const display::IndexedImage image{4, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15}};
    const fs::path first = app::saveScreenshot(image);
    const fs::path second = app::saveScreenshot(image);
    const std::vector<std::uint8_t> gif{'G', 'I', 'F', '8', '9', 'a', ';'};
    const fs::path session = app::savePictureGif(gif);
    unsetenv("XDG_PICTURES_DIR");
    EXPECT_NE(first, second);
    const std::vector<std::string> names = entries(pictures);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
              (std::set<std::string>{first.filename(), second.filename(), session.filename()}));
    EXPECT_EQ(names.size(), 3u);
    EXPECT_TRUE(fileText(first).starts_with("\x89PNG\r\n\x1a\n"));
    EXPECT_EQ(fileText(session), "GIF89a;");
}
#endif

INSTANTIATE_TEST_SUITE_P(EachAnswer, NamedFallback, testing::Values(EOPNOTSUPP, EISDIR, EINVAL),
                         [](const testing::TestParamInfo<int>& error) {
                             return std::string(strerrorname_np(error.param));
                         });

// Another refusal is no missing feature: it is the writer's error, and nothing is made.
TEST(WithoutUnnamedFiles, AnyOtherRefusalIsSaidAsItIs) {
    const test::TestFolder scratch;
    for (const int refused : {ENOSPC, EACCES, EROFS, EDQUOT, EMFILE}) {
        const TmpfileRefusal refusal(refused);
        try {
            imagefile::writeFileAtomically(scratch / "shot", text("x"));
            ADD_FAILURE() << strerrorname_np(refused) << ": written";
        } catch (const std::system_error& error) {
            EXPECT_EQ(error.code().value(), refused) << strerrorname_np(refused);
        }
        EXPECT_EQ(entries(scratch.path()), std::vector<std::string>{}) << strerrorname_np(refused);
    }
}

}  // namespace

// Runs the tests with the shim loaded: started without it (by hand, or by CTest's discovery),
// the binary starts itself again with it.
int main(int argc, char** argv) {
    if (dlsym(RTLD_DEFAULT, "calventirasto_no_unnamed_files") == nullptr) {
        const char* preloaded = std::getenv("LD_PRELOAD");
        const std::string preload = std::string(CALVENTIRASTO_NO_UNNAMED_FILES_SHIM) +
                                    (preloaded != nullptr && *preloaded != '\0' ? std::string(":") + preloaded : "");
        setenv("LD_PRELOAD", preload.c_str(), 1);
        // The sanitizers' runtime, when built with them, then no longer comes first.
        const char* asan = std::getenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS", (std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0").c_str(), 1);
        ::execv("/proc/self/exe", argv);
        std::perror("calventirasto_no_unnamed_files_tests: cannot start again with the shim");
        return 1;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
