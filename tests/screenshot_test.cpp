#include "screenshot.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <ctime>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "imagefile/png_file.h"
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
    } catch (const app::ScreenshotError& error) {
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
    } catch (const app::ScreenshotError& error) {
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
    if (zone) setenv("TZ", savedZone.c_str(), 1); else unsetenv("TZ");
    tzset();
    EXPECT_TRUE(name == expected[0] || name == expected[1]) << name << ", not " << expected[0];
}

// A picture that cannot be written whole (the file size limit stands for a full disk) is an
// error that says why, and leaves neither the name it took nor a temporary file.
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
    } catch (const app::ScreenshotError& error) {
        message = error.what();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_TRUE(message.ends_with(": file troppo grande")) << message;
    EXPECT_NE(message.find(root_.string() + "/calventirasto-"), std::string::npos) << message;
    EXPECT_TRUE(fs::is_empty(root_));
}

}  // namespace
