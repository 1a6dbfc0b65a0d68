// A folder whose sync fails after the new file has its name (the shim makes it so): the file is
// in place, and the message says so and that it may not survive a power cut, rather than that
// nothing was written.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "imagefile/png_file.h"
#include "snapshot/snapshot_tool.h"
#include "test_folder.h"

namespace {

namespace fs = std::filesystem;

// The shim fails a folder's sync only while the test holds this.
struct FailingFolderSync {
    FailingFolderSync() { setenv("CALVENTIRASTO_FOLDER_SYNC_FAILS", "1", 1); }
    ~FailingFolderSync() { unsetenv("CALVENTIRASTO_FOLDER_SYNC_FAILS"); }
};

const std::string inPlace =
    "' è al suo posto, ma potrebbe non sopravvivere a un'interruzione di corrente: la cartella non si è potuta "
    "sincronizzare (errore di ingresso/uscita)";

TEST(FailingFolderSync, APngIsSaidToBeInPlace) {
    const test::TestFolder scratch;
    const fs::path path = scratch / "shot.png";
    std::ofstream(path) << "old";
    const display::IndexedImage image{2, 1, {0, 15}};
    try {
        const FailingFolderSync failing;
        imagefile::writePng(path, image);
        FAIL() << "a failed folder sync was not said";
    } catch (const imagefile::PngError& error) {
        EXPECT_EQ(std::string(error.what()), "'" + path.string() + inPlace);
    }
    EXPECT_EQ(imagefile::readPng(path).pixels, (std::vector<std::uint32_t>{0x000000, 0xFFFFFF}));
}

TEST(FailingFolderSync, TheSnapshotToolListsTheGifAndSaysItIsInPlace) {
    const test::TestFolder scratch;
    const fs::path gif = scratch / "run.gif";
    std::istringstream in;
    std::ostringstream out, err;
    int status = 0;
    {
        const FailingFolderSync failing;
        status = snapshot::runSnapshotTool({"--keys", "R N Q", "--gif", gif.string()}, in, out, err);
    }
    EXPECT_EQ(status, snapshot::exit_status::usageOrOutputError);
    EXPECT_EQ(out.str(), gif.string() + "\n");
    EXPECT_EQ(err.str(), "calventirasto-snapshot: '" + gif.string() + inPlace + "\n");
    std::ifstream file(gif, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    EXPECT_TRUE(bytes.starts_with("GIF89a") && bytes.ends_with(";"));
}

}  // namespace

// Runs the tests with the shim loaded: started without it, the binary starts itself again with it.
int main(int argc, char** argv) {
    if (dlsym(RTLD_DEFAULT, "calventirasto_failing_folder_sync") == nullptr) {
        const char* preloaded = std::getenv("LD_PRELOAD");
        const std::string preload = std::string(CALVENTIRASTO_FAILING_FOLDER_SYNC_SHIM) +
                                    (preloaded != nullptr && *preloaded != '\0' ? std::string(":") + preloaded : "");
        setenv("LD_PRELOAD", preload.c_str(), 1);
        const char* asan = std::getenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS", (std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0").c_str(), 1);
        ::execv("/proc/self/exe", argv);
        std::perror("calventirasto_failing_folder_sync_tests: cannot start again with the shim");
        return 1;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
