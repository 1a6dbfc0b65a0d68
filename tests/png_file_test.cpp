// PNG files: the palette's colours read back, written whole or not at all, and errors that
// name the path, its control bytes escaped.

#include "imagefile/png_file.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "display/indexed_image.h"
#include "display/palette.h"
#include "test_folder.h"

namespace {

using namespace imagefile;
namespace fs = std::filesystem;
using display::IndexedImage;
using test::entries;

TEST(PngFile, ReadsBackThePaletteColours) {
    const test::TestFolder scratch;
    const fs::path path = scratch.path() / "palette.png";
    IndexedImage image{16, 2, {}};
    // Each of the two rows runs through indices 0 to 15, so the whole palette is used. Reading
    // gives RGB values, not indices, hence the comparison with the palette below.
    for (int i = 0; i < 32; ++i) image.pixels.push_back(static_cast<std::uint8_t>(i % 16));
    writePng(path, image);
    const RgbImage read = readPng(path);
    ASSERT_EQ(read.width, 16);
    ASSERT_EQ(read.height, 2);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(read.pixels[i], display::palette[i % 16]) << i;
}

// The colour table holds the colours the image shows, each pixel at the fewest bits that table
// needs; every width packs its last byte of a row right. Read back by libpng's own reader.
TEST(PngFile, TheTableHoldsTheColoursShownAtTheFewestBits) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> colours;  // cycled through the pixels
        // One bit serves two colours, two bits serve four, and four bits serve sixteen. PNG has no
        // depth of three bits, so five colours already need four.
        int bitDepth;
    };
    const std::vector<Case> cases{
        {"black", {0}, 1},
        {"two", {12, 3}, 1},
        {"the view's four", {0, 9, 14, 15}, 2},
        {"three rarer ones", {2, 5, 13}, 2},
        {"five", {0, 1, 4, 14, 15}, 4},
        {"all sixteen", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 4},
    };
    const test::TestFolder scratch;
    for (const Case& c : cases)
        for (const int width : {1, 3, 7, 8, 9, 17}) {
            SCOPED_TRACE(std::string(c.name) + ", width " + std::to_string(width));
            // Sixteen rows or more hold every colour at any width.
            IndexedImage image{width, 16, {}};
            // Even at width 1 there are 16 pixels, enough for the longest list to appear once in
            // full.
            for (int i = 0; i < width * 16; ++i)
                image.pixels.push_back(c.colours[static_cast<std::size_t>(i) % c.colours.size()]);
            const fs::path path = scratch.path() / "shown.png";
            writePng(path, image);
            std::ifstream in(path, std::ios::binary);
            const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
            // The signature takes 8 bytes and the IHDR chunk 25, so the header bytes read below
            // exist. Its data starts at 16 with width and height, 4 bytes each, which puts the bit
            // depth at 24 and the colour type at 25.
            ASSERT_GT(bytes.size(), 33u);
            EXPECT_EQ(bytes[24], c.bitDepth);  // IHDR's bit depth
            EXPECT_EQ(bytes[25], 3);           // a colour table
            const auto plte = std::search(bytes.begin(), bytes.end(), std::begin("PLTE"), std::end("PLTE") - 1);
            ASSERT_NE(plte, bytes.end());
            // The four bytes before a chunk's type hold its length, highest byte first. A table
            // entry takes three bytes, so five colours must give 15.
            const std::size_t length =
                std::size_t{plte[-4]} << 24 | std::size_t{plte[-3]} << 16 | std::size_t{plte[-2]} << 8 | plte[-1];
            EXPECT_EQ(length, 3 * std::set<std::uint8_t>(c.colours.begin(), c.colours.end()).size());
            const RgbImage read = readPng(path);
            ASSERT_EQ(read.pixels.size(), image.pixels.size());
            for (std::size_t i = 0; i < image.pixels.size(); ++i)
                ASSERT_EQ(read.pixels[i], display::palette[image.pixels[i]]) << "pixel " << i;
        }
}

TEST(PngFile, ErrorsNameThePath) {
    const test::TestFolder scratch;
    const fs::path folder = scratch.path();
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // readPng opens the file.
    std::ofstream(folder / "not-a.png") << "text";
    EXPECT_THROW(readPng(folder / "not-a.png"), PngError);
    EXPECT_THROW(writePng(folder / "missing" / "x.png", IndexedImage{1, 1, {0}}), PngError);
}

std::vector<fs::path> folderEntries(const fs::path& folder) {
    std::vector<fs::path> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) entries.push_back(entry.path().filename());
    // A directory is listed in no fixed order; sorting makes the result comparable with a
    // written-out list.
    std::sort(entries.begin(), entries.end());
    return entries;
}

// An image that compresses badly, so that its PNG is some hundred kilobytes.
IndexedImage noisyImage() {
    IndexedImage image{640, 350, std::vector<std::uint8_t>(640 * 350)};
    std::uint32_t state = 12345;
    for (std::uint8_t& pixel : image.pixels) {
        // The unsigned product wraps at 32 bits, which is wanted here. The top four bits give an
        // index from 0 to 15. With a fixed start value each call returns the same image, so a test
        // can call again for the expected pixels.
        state = state * 1103515245 + 12345;
        pixel = static_cast<std::uint8_t>(state >> 28);
    }
    return image;
}

TEST(PngFile, ReplacesAFileWholeAndLeavesNothingBeside) {
    const test::TestFolder scratch;
    const fs::path folder = scratch.path();
    // The small file comes first, so the second write has to replace an existing one.
    writePng(folder / "shot.png", IndexedImage{2, 1, {1, 2}});
    writePng(folder / "shot.png", noisyImage());
    EXPECT_EQ(folderEntries(folder), std::vector<fs::path>{"shot.png"});
    const RgbImage read = readPng(folder / "shot.png");
    EXPECT_EQ(read.width, 640);
    EXPECT_EQ(read.pixels[0], display::palette[noisyImage().pixels[0]]);
}

// A write that fails half way, here on a file size limit, leaves the old file as it was and no
// temporary file beside it.
TEST(PngFile, AFailedWriteLeavesTheOldFileAndNoTemporaryOne) {
    const test::TestFolder scratch;
    const fs::path folder = scratch.path();
    const fs::path path = folder / "shot.png";
    writePng(path, IndexedImage{2, 1, {1, 2}});
    const auto oldSize = fs::file_size(path);

    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that writePng can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered; the hard one stays, so the old value can be set again
    // without privileges.
    rlimit small = previous;
    // The noisy image has 224000 pixels at four bits each, about 112000 bytes that hardly
    // compress, so 4096 is passed early in the write.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string message;
    try {
        writePng(path, noisyImage());
    } catch (const PngError& error) {
        message = error.what();
    }
    // The limit and the handler are put back before the first check, since they hold for the whole
    // process and a failed check must not leave them to later tests. If nothing was thrown,
    // message is empty and the search for the path fails.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_NE(message.find(path.string()), std::string::npos) << message;
    EXPECT_NE(message.find("file troppo grande"), std::string::npos) << message;
    EXPECT_EQ(folderEntries(folder), std::vector<fs::path>{"shot.png"});
    EXPECT_EQ(fs::file_size(path), oldSize);
    // A width of 2 shows that this is still the first image; the one that failed is 640 wide.
    EXPECT_EQ(readPng(path).width, 2);
}

TEST(PngFile, APathThatIsAFolderIsRefusedWithNothingLeft) {
    const test::TestFolder scratch;
    const fs::path folder = scratch.path();
    // A folder takes the name the picture should get; it must remain, as the only entry.
    fs::create_directory(folder / "shot.png");
    EXPECT_THROW(writePng(folder / "shot.png", IndexedImage{1, 1, {0}}), PngError);
    EXPECT_THROW(writePng(folder / "odd.png", IndexedImage{2, 2, {0}}), PngError);  // too few pixels
    EXPECT_EQ(folderEntries(folder), std::vector<fs::path>{"shot.png"});
}

// A picture's path comes from the user: a message shows its control bytes escaped.
TEST(PngFile, AFailureShowsThePathsControlBytesEscaped) {
    const test::TestFolder folder;
    try {
        // The missing folder's name holds an escape byte, which a terminal would obey if the
        // message printed it raw.
        imagefile::writePng(folder / "a\x1b[2J" / "x.png", display::IndexedImage{1, 1, {0}});
        FAIL() << "written into a missing folder";
    } catch (const imagefile::PngError& error) {
        // The doubled backslash stands for one, so the message shows the four characters \x1b in
        // place of the byte.
        EXPECT_EQ(std::string(error.what()),
                  "impossibile scrivere '" + folder.path().string() + "/a\\x1b[2J/x.png': file o cartella inesistente");
    }
}

TEST(PngFile, APictureWhoseSizeDoesNotAddUpIsRefusedAndNothingWritten) {
    const test::TestFolder folder;
    const fs::path path = folder / "x.png";
    // One pixel too few, no size at all, a width of 0, and one pixel too many. In the two empty
    // cases the count does equal width times height, yet they are refused as well.
    for (const display::IndexedImage& image :
         {display::IndexedImage{2, 2, {0, 1, 2}}, display::IndexedImage{0, 0, {}}, display::IndexedImage{0, 3, {}},
          display::IndexedImage{2, 2, {0, 1, 2, 3, 4}}}) {
        try {
            imagefile::writePng(path, image);
            // ADD_FAILURE records the mistake and goes on, where FAIL would leave the test before
            // the remaining images.
            ADD_FAILURE() << image.width << "x" << image.height << " with " << image.pixels.size() << " pixels written";
        } catch (const imagefile::PngError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "impossibile scrivere '" + path.string() + "': le dimensioni non tornano");
        }
        // Checked after each image, so a file left behind is reported with the image that caused
        // it.
        EXPECT_TRUE(entries(folder.path()).empty());
    }
}

}  // namespace
