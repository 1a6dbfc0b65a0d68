/*
 * Saves a small image through app::saveScreenshot with XDG_PICTURES_DIR pointing into a test
 * folder, then reads the PNG files back. A second case points the variable at a plain file and
 * checks the error's text.
 */
#include "screenshot.h"

#include <gtest/gtest.h>
#include <unistd.h>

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
    // The variable belongs to the whole process, so left set it would reach the tests that run
    // after this one.
    void TearDown() override { unsetenv("XDG_PICTURES_DIR"); }
    const test::TestFolder folder_;
    const fs::path root_ = folder_.path();
    const display::IndexedImage image_{4, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15}};
};

TEST_F(Screenshot, MakesTheFolderAndNeverReplacesAFile) {
    const fs::path folder = root_ / "a" / "b";
    setenv("XDG_PICTURES_DIR", folder.c_str(), 1);
    std::set<fs::path> saved;
    // The set drops equal paths, so a size of 3 proves three different names.
    for (int i = 0; i < 3; ++i) saved.insert(app::saveScreenshot(image_));
    EXPECT_EQ(saved.size(), 3u);
    for (const fs::path& file : saved) {
        EXPECT_EQ(file.parent_path(), folder);
        const imagefile::RgbImage read = imagefile::readPng(file);
        EXPECT_EQ(read.width, 4);
        // The image's last pixel is colour 15, read back as white.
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

}  // namespace
