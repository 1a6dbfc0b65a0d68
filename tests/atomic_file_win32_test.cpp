// The whole-or-nothing writer on Windows: a file appears whole under its name or not at all, a
// taken name is never replaced where a free one is wanted, a killed writer leaves at most its
// temporary, which the next run removes, and a live writer's temporary is never removed.

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "imagefile/atomic_file.h"
#include "messages/path_text.h"
#include "messages/system_reason.h"
#include "test_folder.h"
#include "text_contents.h"

namespace {

namespace fs = std::filesystem;
using test::text;

std::string contentsOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> temporaries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const std::string& name : test::entries(folder))
        if (imagefile::isTemporaryName(name)) names.push_back(name);
    return names;
}

TEST(AtomicFileOnWindows, ReplacesAFileWhole) {
    const test::TestFolder folder;
    const fs::path path = folder / "picture.png";
    imagefile::writeFileAtomically(path, text("first"));
    imagefile::writeFileAtomically(path, text("second"));
    EXPECT_EQ(contentsOf(path), "second");
    EXPECT_EQ(test::entries(folder.path()), std::vector<std::string>{"picture.png"});
}

TEST(AtomicFileOnWindows, NeverReplacesATakenNameWhereAFreeOneIsWanted) {
    const test::TestFolder folder;
    std::ofstream(folder / "shot-1.png") << "another program's";
    const auto nameFor = [](int attempt) { return "shot-" + std::to_string(attempt) + ".png"; };
    const std::optional<fs::path> saved = imagefile::writeNewFileAtomically(folder.path(), nameFor, 3, text("ours"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->filename(), "shot-2.png");
    EXPECT_EQ(contentsOf(folder / "shot-1.png"), "another program's");
    EXPECT_EQ(contentsOf(folder / "shot-2.png"), "ours");

    // Every name taken: nothing made, nothing left beside.
    EXPECT_FALSE(imagefile::writeNewFileAtomically(folder.path(), nameFor, 2, text("more")));
    EXPECT_EQ(test::entries(folder.path()), (std::vector<std::string>{"shot-1.png", "shot-2.png"}));
}

TEST(AtomicFileOnWindows, AFailedWriteLeavesNothing) {
    const test::TestFolder folder;
    std::ofstream(folder / "picture.png") << "before";
    EXPECT_THROW(imagefile::writeFileAtomically(folder / "picture.png", [](std::FILE*) { return false; }),
                 std::system_error);
    EXPECT_EQ(contentsOf(folder / "picture.png"), "before");
    EXPECT_EQ(test::entries(folder.path()), std::vector<std::string>{"picture.png"});
}

TEST(AtomicFileOnWindows, AMissingFolderIsSaidInTheProgramsWords) {
    const test::TestFolder folder;
    try {
        imagefile::checkWritableFolder(folder / "missing");
        FAIL() << "no error";
    } catch (const std::system_error& error) {
        EXPECT_EQ(messages::reasonText(error.code()), "file o cartella inesistente");
    }
}

TEST(AtomicFileOnWindows, KeepsUtf8NamesWhole) {
    const test::TestFolder folder;
    const fs::path path = folder / messages::pathFromUtf8("κ stelle è.png");
    imagefile::writeFileAtomically(path, text("named"));
    EXPECT_EQ(test::entries(folder.path()).size(), 1u);
    EXPECT_EQ(messages::utf8Text(fs::directory_iterator(folder.path())->path().filename()), "κ stelle è.png");
    EXPECT_EQ(contentsOf(path), "named");
}

// The slow writer, started with its standard input and output on pipes; ready once it said
// "writing". `forever`: it never finishes the file; else it does on a line on its input.
class SlowWriter {
public:
    SlowWriter(const fs::path& folder, bool forever) {
        SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE outputEnd = nullptr;
        HANDLE inputEnd = nullptr;
        if (!CreatePipe(&readEnd_, &outputEnd, &inherited, 0) || !CreatePipe(&inputEnd, &writeEnd_, &inherited, 0))
            throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
        SetHandleInformation(readEnd_, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(writeEnd_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = outputEnd;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        startup.hStdInput = inputEnd;
        std::wstring commandLine = L"\"" + fs::path(CALVENTIRASTO_SLOW_WRITER).wstring() + L"\" \"" + folder.wstring() +
                                   L"\"" + (forever ? L" --forever" : L"");
        const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                            &startup, &process_);
        CloseHandle(outputEnd);
        CloseHandle(inputEnd);
        if (!started) throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
    }
    ~SlowWriter() {
        kill();
        CloseHandle(readEnd_);
        CloseHandle(writeEnd_);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }

    // The next line it writes; empty when it ended first.
    std::string nextLine() {
        std::string line;
        char c = 0;
        DWORD got = 0;
        while (ReadFile(readEnd_, &c, 1, &got, nullptr) && got == 1 && c != '\n')
            if (c != '\r') line += c;
        return line;
    }

    void finish() {
        DWORD written = 0;
        WriteFile(writeEnd_, "go\n", 3, &written, nullptr);
    }

    bool running() const { return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }

    // Its exit status, once it ended (within a minute).
    DWORD status() const {
        WaitForSingleObject(process_.hProcess, 60000);
        DWORD code = 0;
        GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }

    void kill() {
        if (running()) TerminateProcess(process_.hProcess, 9);
        WaitForSingleObject(process_.hProcess, INFINITE);
    }

private:
    HANDLE readEnd_ = nullptr;
    HANDLE writeEnd_ = nullptr;
    PROCESS_INFORMATION process_{};
};

TEST(AtomicFileOnWindows, AKilledWriterLeavesOnlyATemporaryThatTheNextRunRemoves) {
    const test::TestFolder folder;
    SlowWriter writer(folder.path(), true);
    ASSERT_EQ(writer.nextLine(), "writing");
    const std::vector<std::string> writing = temporaries(folder.path());
    ASSERT_EQ(writing.size(), 1u);
    EXPECT_EQ(test::entries(folder.path()), writing) << "nothing under the picture's name while it is written";

    // Its writer is alive: the sweep leaves the temporary alone.
    imagefile::removeStaleTemporaries(folder.path());
    EXPECT_EQ(test::entries(folder.path()), writing);

    writer.kill();
    const std::vector<std::string> left = test::entries(folder.path());
    EXPECT_LE(left.size(), 1u);
    EXPECT_EQ(temporaries(folder.path()), left) << "a killed writer leaves no file but its temporary";

    imagefile::removeStaleTemporaries(folder.path());
    EXPECT_TRUE(test::entries(folder.path()).empty());
}

TEST(AtomicFileOnWindows, TheSweepLeavesOtherFilesAlone) {
    const test::TestFolder folder;
    for (const char* name : {".calventirasto-0123456789abcdeg.tmp", ".calventirasto-0123.tmp", "picture.png"})
        std::ofstream(folder / name) << "keep";
    fs::create_directory(folder / ".calventirasto-0123456789abcdef.tmp");
    imagefile::removeStaleTemporaries(folder.path());
    EXPECT_EQ(test::entries(folder.path()).size(), 4u);
}

// The console's Ctrl+C comes while a file is being written: it waits until the file is whole
// under its name, then ends the program with 130, as the interrupt signal does.
TEST(AtomicFileOnWindows, CtrlCWhileWritingWaitsForTheWholeFileThenEndsWith130) {
    FreeConsole();
    ASSERT_TRUE(AllocConsole()) << GetLastError();
    // This process stays: Ctrl+C reaches every process of the console.
    SetConsoleCtrlHandler(nullptr, FALSE);
    const auto stay = [](DWORD type) -> BOOL { return type == CTRL_C_EVENT; };
    SetConsoleCtrlHandler(stay, TRUE);
    const test::TestFolder folder;
    {
        SlowWriter writer(folder.path(), false);
        ASSERT_EQ(writer.nextLine(), "writing");
        ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << GetLastError();
        ASSERT_EQ(writer.nextLine(), "interrupted");
        // Held while the file is written: nothing under its name yet, the writer still there.
        EXPECT_EQ(temporaries(folder.path()), test::entries(folder.path()));
        EXPECT_TRUE(writer.running());
        writer.finish();
        EXPECT_EQ(writer.status(), 130u);
    }
    SetConsoleCtrlHandler(stay, FALSE);
    FreeConsole();
    EXPECT_EQ(test::entries(folder.path()), std::vector<std::string>{"picture.png"});
    EXPECT_EQ(contentsOf(folder / "picture.png"), "half a picture, and the rest");
}

}  // namespace
