// The ending signals (hang-up, interrupt, terminate) that arrive while a file is being written
// wait until it is whole under its name, then end the program as they would have; a signal the
// caller held back itself stays held.

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "imagefile/atomic_file.h"
#include "test_folder.h"

namespace {

namespace fs = std::filesystem;
using imagefile::TemporaryWay;
using test::fileText;

// The halves use different letters so that a lost, repeated or swapped half changes the text the
// tests compare.
const std::string firstHalf(40000, 'a');
const std::string secondHalf(40000, 'b');

// Writes half the file, sends itself `signal`, writes the rest.
imagefile::FileContents signalledHalfWay(int signal) {
    // The signal is captured by value because the returned function runs after this call has
    // ended.
    return [signal](std::FILE* file) {
        if (std::fwrite(firstHalf.data(), 1, firstHalf.size(), file) != firstHalf.size()) return false;
        // Pushes the first half out of the stdio buffer, so that the signal comes when the file
        // itself is partly written.
        std::fflush(file);
        ::kill(::getpid(), signal);
        // Reached only if the signal is being held back; with its default action it would have
        // ended the process at the kill.
        return std::fwrite(secondHalf.data(), 1, secondHalf.size(), file) == secondHalf.size();
    };
}

// Runs `write` in a child with the signals as a fresh program has them; gives its wait status.
template <typename Write>
int inChild(Write write) {
    // The signal has to end a process of its own, or it would take the test runner with it.
    const pid_t child = ::fork();
    if (child == 0) {
        // A child inherits ignored signals and the signal mask from its parent. A hang-up ignored
        // by the runner, for instance, would otherwise never end the writer.
        for (const int signal : {SIGHUP, SIGINT, SIGTERM}) std::signal(signal, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // If this returns, the child leaves by _exit with status 0, so it neither carries on with
        // the parent's tests nor flushes stdio buffers copied from it.
        write();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // This is the raw wait status, to be read with the WIFEXITED and WIFSIGNALED macros.
    return status;
}

struct Writer {
    const char* name;
    bool newFile;
    TemporaryWay way;
};

class SignalDuringAWrite : public testing::TestWithParam<Writer> {};

TEST_P(SignalDuringAWrite, WaitsForTheWholeFileThenEndsTheProgram) {
    for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
        // A new folder for each signal keeps one round's file out of the next round's listing.
        const test::TestFolder scratch;
        const fs::path path = scratch / "shot.png";
        const int status = inChild([&] {
            if (GetParam().newFile)
                imagefile::writeNewFileAtomically(
                    scratch.path(), [](int) { return "shot.png"; }, 1, signalledHalfWay(signal), GetParam().way);
            else
                imagefile::writeFileAtomically(path, signalledHalfWay(signal), GetParam().way);
        });
        // A writer that swallowed the signal would exit with 0 and fail here, even with a whole
        // file.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
            << strsignal(signal) << ": the writer ended with status " << status;
        // The exact listing also catches a temporary file left beside the finished one.
        EXPECT_EQ(test::entries(scratch.path()), std::vector<std::string>{"shot.png"}) << strsignal(signal);
        // Compared inside EXPECT_TRUE so that a failure doesn't print 80,000 characters.
        EXPECT_TRUE(fileText(path) == firstHalf + secondHalf) << strsignal(signal) << ": not the whole file";
    }
}

INSTANTIATE_TEST_SUITE_P(EachWriter, SignalDuringAWrite,
                         testing::Values(Writer{"ReplacingUnnamed", false, TemporaryWay::unnamedFirst},
                                         Writer{"ReplacingNamed", false, TemporaryWay::namedOnly},
                                         Writer{"NewUnnamed", true, TemporaryWay::unnamedFirst},
                                         Writer{"NewNamed", true, TemporaryWay::namedOnly}),
                         [](const testing::TestParamInfo<Writer>& writer) { return std::string(writer.param.name); });

TEST(SignalDuringAWrite, ASignalTheCallerHeldStaysHeldAfterTheWrite) {
    const test::TestFolder scratch;
    const int status = inChild([&] {
        sigset_t hangUp;
        sigemptyset(&hangUp);
        sigaddset(&hangUp, SIGHUP);
        // inChild has just emptied the mask, so this block is the caller's own, set before the
        // write begins.
        sigprocmask(SIG_BLOCK, &hangUp, nullptr);
        imagefile::writeFileAtomically(scratch / "shot.png", signalledHalfWay(SIGHUP));
        // A held signal shows up as pending, giving exit status 0. If it was lost the status is 3,
        // and if the write released it the child dies of it and WIFEXITED is false.
        sigset_t pending;
        sigpending(&pending);
        ::_exit(sigismember(&pending, SIGHUP) ? 0 : 3);
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_TRUE(fileText(scratch / "shot.png") == firstHalf + secondHalf);
}

}  // namespace
