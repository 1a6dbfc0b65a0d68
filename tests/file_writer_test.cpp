// The whole-or-nothing file writer itself: the mode a new file gets, and a write that did not
// reach the file whole is never taken for success, whatever the writing function says; and
// the paths its errors name.

#include "imagefile/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "imagefile/png_file.h"
#include "test_folder.h"

namespace {

namespace fs = std::filesystem;
using imagefile::writeFileAtomically;
using test::entries;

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
    for (const imagefile::TemporaryWay way : {imagefile::TemporaryWay::unnamedFirst, imagefile::TemporaryWay::namedOnly}) {
        for (const auto& [mask, mode] : {std::pair{0000, 0666}, {0022, 0644}, {0027, 0640}, {0077, 0600}}) {
            const fs::path path = folder / ("mask-" + std::to_string(mask) + "-" + std::to_string(static_cast<int>(way)));
            const mode_t previous = umask(static_cast<mode_t>(mask));
            writeFileAtomically(path, [](std::FILE* file) { return std::fputs("x", file) >= 0; }, way);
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
        {"a short write", [&](std::FILE* f) { std::fwrite(block.data(), 1, block.size(), f); return true; }, 5000, 0},
        // Everything was buffered: only the last flush finds the limit.
        {"a failed last flush", [](std::FILE* f) { return std::fputs("0123456789", f) >= 0; }, 5, EFBIG},
        {"a writer that fails saying why", [](std::FILE*) { errno = ENOSPC; return false; }, RLIM_INFINITY, ENOSPC},
        {"a writer that fails saying nothing", [](std::FILE*) { errno = 0; return false; }, RLIM_INFINITY, EIO},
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

// A picture's path comes from the user: a message shows its control bytes escaped.
TEST(PngFile, AFailureShowsThePathsControlBytesEscaped) {
    const test::TestFolder folder;
    try {
        imagefile::writePng(folder / "a\x1b[2J" / "x.png", display::IndexedImage{1, 1, {0}});
        FAIL() << "written into a missing folder";
    } catch (const imagefile::PngError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "impossibile scrivere '" + folder.path().string() + "/a\\x1b[2J/x.png': file o cartella inesistente");
    }
}

TEST(PngFile, APictureWhoseSizeDoesNotAddUpIsRefusedAndNothingWritten) {
    const test::TestFolder folder;
    const fs::path path = folder / "x.png";
    for (const display::IndexedImage& image : {display::IndexedImage{2, 2, {0, 1, 2}}, display::IndexedImage{0, 0, {}},
                                               display::IndexedImage{0, 3, {}}, display::IndexedImage{2, 2, {0, 1, 2, 3, 4}}}) {
        try {
            imagefile::writePng(path, image);
            ADD_FAILURE() << image.width << "x" << image.height << " with " << image.pixels.size() << " pixels written";
        } catch (const imagefile::PngError& error) {
            EXPECT_EQ(std::string(error.what()), "impossibile scrivere '" + path.string() + "': le dimensioni non tornano");
        }
        EXPECT_TRUE(entries(folder.path()).empty());
    }
}

}  // namespace
