#include "picture_files.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <thread>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "imagefile/png_file.h"
#include "pictures_folder.h"
#include "test_folder.h"

namespace {

namespace fs = std::filesystem;

class Screenshot : public ::testing::Test {
protected:
    void TearDown() override { unsetenv("XDG_PICTURES_DIR"); }
    const test::TestFolder folder_;
    const fs::path root_ = folder_.path();
    const display::IndexedImage image_{4, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15}};
};

TEST_F(Screenshot, MakesTheFolderAndNeverReplacesAFile) {
    const fs::path folder = root_ / "a" / "b";
    setenv("XDG_PICTURES_DIR", folder.c_str(), 1);
    std::set<fs::path> saved;
    for (int i = 0; i < 3; ++i) saved.insert(app::saveScreenshot(image_));
    EXPECT_EQ(saved.size(), 3u);
    for (const fs::path& file : saved) {
        EXPECT_EQ(file.parent_path(), folder);
        const imagefile::RgbImage read = imagefile::readPng(file);
        EXPECT_EQ(read.width, 4);
        EXPECT_EQ(read.pixels.back(), 0xFFFFFFu);
    }
}

TEST_F(Screenshot, SaysWhyWhenTheFolderIsAFile) {
    std::ofstream(root_ / "foto") << "x";
    setenv("XDG_PICTURES_DIR", (root_ / "foto").c_str(), 1);
    try {
        app::saveScreenshot(image_);
        FAIL() << "saved into a file";
    } catch (const app::PictureFileError& error) {
        EXPECT_NE(std::string(error.what()).find("foto"), std::string::npos) << error.what();
    }
}

// The folder's name comes from the environment or user-dirs.dirs: a message shows its control
// bytes escaped, never to the terminal as they are.
TEST_F(Screenshot, ShowsAFoldersControlBytesEscaped) {
    const fs::path folder = root_ / "foto\x1b[2J";
    std::ofstream(folder) << "x";
    setenv("XDG_PICTURES_DIR", folder.c_str(), 1);
    try {
        app::saveScreenshot(image_);
        FAIL() << "saved into a file";
    } catch (const app::PictureFileError& error) {
        EXPECT_EQ(std::string(error.what()), root_.string() + "/foto\\x1b[2J: non è una cartella");
    }
}

// The name is the local time, in whatever zone the user is: here one 13 hours 30 minutes east of
// UTC, so that no other zone's time gives the same name.
TEST_F(Screenshot, IsNamedByTheLocalTime) {
    const char* const zone = std::getenv("TZ");
    const std::string savedZone = zone ? zone : "";
    setenv("TZ", "XYZ-13:30", 1);
    tzset();
    setenv("XDG_PICTURES_DIR", root_.c_str(), 1);
    const auto stamp = [](std::time_t t) {
        std::tm local{};
        localtime_r(&t, &local);
        char text[64];
        std::strftime(text, sizeof text, "calventirasto-%Y-%m-%d-%H-%M-%S.png", &local);
        return std::string(text);
    };
    const std::time_t before = std::time(nullptr);
    const std::string name = app::saveScreenshot(image_).filename().string();
    const std::string expected[] = {stamp(before), stamp(std::time(nullptr))};
    if (zone)
        setenv("TZ", savedZone.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    EXPECT_TRUE(name == expected[0] || name == expected[1]) << name << ", not " << expected[0];
}

// A picture that cannot be written whole (the file size limit stands for a full disk) is an
// error that names the folder and says why, and leaves neither a name nor a temporary file.
TEST_F(Screenshot, AFailedWriteSaysWhyAndLeavesNoFile) {
    setenv("XDG_PICTURES_DIR", root_.c_str(), 1);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    tiny.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &tiny);
    std::string message;
    try {
        app::saveScreenshot(image_);
    } catch (const app::PictureFileError& error) {
        message = error.what();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_TRUE(message.ends_with(": file troppo grande")) << message;
    EXPECT_NE(message.find("'" + root_.string()), std::string::npos) << message;
    EXPECT_TRUE(fs::is_empty(root_));
}

// Runs `work` in a child process and returns its exit status once it ends, or nothing when it
// is still running after `seconds` (it is then killed). `whileRunning` is called between polls.
std::optional<int> statusInChild(
    const std::function<int()>& work, int seconds, const std::function<void()>& whileRunning = [] {}) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(work());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        whileRunning();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return std::nullopt;
}

// A FIFO would hang the read and /dev/zero never end it: only a small regular file is read.
TEST_F(Screenshot, ReadsOnlyASmallRegularConfigFile) {
    std::ofstream(root_ / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Foto\"\n";
    std::ofstream(root_ / "big") << std::string(app::maxConfigFileBytes + 1, '#');
    ASSERT_EQ(::mkfifo((root_ / "fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", root_ / "zero");
    std::filesystem::create_symlink(root_ / "user-dirs.dirs", root_ / "link");
    const auto reads = [&](const char* name) {
        return [this, name] {
#ifndef __SANITIZE_ADDRESS__  // whose shadow memory is already far above any such limit
            // Reading /dev/zero to the end would fail this long before it used up the machine.
            const rlimit memory{512 << 20, 512 << 20};
            setrlimit(RLIMIT_AS, &memory);
#endif
            const std::optional<std::string> text = app::readConfigFile(root_ / name);
            return !text ? 10 : text->starts_with("XDG_PICTURES_DIR=") ? 11 : 12;
        };
    };
    EXPECT_EQ(statusInChild(reads("user-dirs.dirs"), 10), 11);
    EXPECT_EQ(statusInChild(reads("link"), 10), 11);
    for (const char* refused : {"fifo", "zero", "big", "missing"})
        EXPECT_EQ(statusInChild(reads(refused), 10), 10) << refused;
}

TEST_F(Screenshot, AFifoAsUserDirsLeavesTheDefaultFolder) {
    std::filesystem::create_directory(root_ / "config");
    ASSERT_EQ(::mkfifo((root_ / "config" / "user-dirs.dirs").c_str(), 0600), 0);
    const auto save = [&] {
        unsetenv("XDG_PICTURES_DIR");
        setenv("HOME", root_.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        return app::saveScreenshot(image_).parent_path() == root_ / "Pictures" ? 0 : 1;
    };
    EXPECT_EQ(statusInChild(save, 10), 0);
}

// An unset or empty HOME gives way to the account's home; a relative one is said to be relative.
TEST_F(Screenshot, ARelativeHomeIsCalledRelative) {
    for (const char* home : {"casa", "./casa/foto"}) {
        const auto save = [&] {
            unsetenv("XDG_PICTURES_DIR");
            setenv("HOME", home, 1);
            try {
                app::saveScreenshot(image_);
            } catch (const app::PictureFileError& error) {
                return std::string(error.what()) ==
                               "cartella delle immagini sconosciuta (HOME è un percorso relativo: '" +
                                   std::string(home) + "')"
                           ? 0
                           : 1;
            }
            return 2;
        };
        EXPECT_EQ(statusInChild(save, 10), 0) << home;
    }
}

// Watched all through a large screenshot's writing, the folder never shows the picture's name
// before the whole picture is there.
TEST_F(Screenshot, TheNameAppearsOnlyWithTheWholePicture) {
    display::IndexedImage large{640 * 8, 350 * 8, std::vector<std::uint8_t>(640 * 8 * 350 * 8)};
    std::uint32_t state = 1;
    for (std::uint8_t& pixel : large.pixels)
        pixel = static_cast<std::uint8_t>((state = state * 1103515245 + 12345) >> 28);
    setenv("XDG_PICTURES_DIR", root_.c_str(), 1);
    int looks = 0;
    std::set<std::string> partial;
    const auto watch = [&] {
        ++looks;
        for (const auto& entry : std::filesystem::directory_iterator(root_)) {
            const std::string name = entry.path().filename();
            if (name.starts_with("calventirasto-") && entry.file_size() == 0) partial.insert(name);
        }
    };
    EXPECT_EQ(statusInChild([&] { return app::saveScreenshot(large).empty() ? 1 : 0; }, 60, watch), 0);
    EXPECT_GT(looks, 10) << "the write was too quick to watch";
    EXPECT_EQ(partial, std::set<std::string>{});
    std::set<std::string> saved;
    for (const auto& entry : std::filesystem::directory_iterator(root_)) saved.insert(entry.path().filename());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(imagefile::readPng(root_ / *saved.begin()).width, 640 * 8);
}

}  // namespace
