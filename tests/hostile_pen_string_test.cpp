// Pen strings built to hurt the reader: huge numbers, runs of 10^5 characters, bytes no
// keyboard types. Each is refused with an illegal call or run to the end, never more; the
// inputs kept in fuzz/regressions/ are replayed with the outcome their names give.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/illegal_call.h"
#include "display/screen.h"
#include "screen_helpers.h"
#include "vectortext/pen_string.h"

namespace {

using display::PixelPoint;
using display::Screen;
using vectortext::runPenString;

const std::size_t longRun = 100'000;

std::string repeated(const std::string& piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t k = 0; k < times; ++k) out += piece;
    return out;
}

std::string quoted(const std::string& commands) {
    return commands.size() > 40 ? '"' + commands.substr(0, 40) + "...\" (" + std::to_string(commands.size()) + " bytes)"
                                : '"' + commands + '"';
}

TEST(HostilePenString, IsRefusedWithAnIllegalCall) {
    using namespace std::string_literals;
    const std::vector<std::string> hostile{
        "U99999999999999999999",
        "U" + std::string(longRun, '9'),
        "M" + std::string(longRun, '9') + ",0",
        "S" + std::string(longRun, '1'),
        "C" + std::string(longRun, '7'),
        "U" + std::string(longRun, '-'),  // signs and never a digit
        "U" + std::string(longRun, '-') + "X",
        "M" + std::string(longRun, ' ') + "5" + std::string(longRun, ' '),  // no comma
        "M" + std::string(longRun, '+') + "1,",
        repeated("R1", longRun) + "?",
        "S4294967297",
        "C4294967296",
        "C-2147483648",  // small numbers once truncated to 32 bits
        "S65536",
        "S0R1",
        "S-0",
        "U32769",
        "U-32769",
        "M-32769,0",
        "BM0,0S255R32767",
        "BM0,0S255M+1000,0",  // scaled past 16 bits
        "BM32767,32767R1",
        "BM0,0L32767L2",
        "BM0,0U32768",
        "\0"s,
        "U\0"s,
        "U1\0002"s,
        "BM10,\00020"s,
        "\x80",
        "\xff",
        "U5\xe9",
        "\x1b[A",
        "BM",
        "BM5",
        "BM5,",
        "M,",
        "C",
        "S",
        ";",
    };
    for (const std::string& commands : hostile) {
        Screen screen;
        EXPECT_THROW(runPenString(screen, commands), display::IllegalCall) << quoted(commands);
    }
}

TEST(HostilePenString, LegalButExtremeStringsRunToTheirEnd) {
    struct Case {
        std::string commands;
        PixelPoint end;
    };
    const std::size_t odd = longRun + 1;
    const std::vector<Case> cases{
        // Runs of signs, leading zeros and blanks are read in one pass; the sign of a run is
        // the parity of its minus signs.
        {"BU" + std::string(longRun, '-') + "5", {320, 170}},
        {"BU" + std::string(odd, '-') + "5", {320, 180}},
        {"BU" + repeated("+-", odd) + "5", {320, 180}},
        {"BR" + std::string(longRun, '0') + "7", {327, 175}},
        {"BR" + std::string(longRun, ' ') + "7" + std::string(longRun, ' '), {327, 175}},
        {"BR" + repeated(" 0", longRun) + "7", {327, 175}},
        {repeated("R1L1", longRun), {320, 175}},
        // Far off the screen, within 16 bits.
        {"BM0,0S255R120", {7650, 0}},
        {"BM0,0S255R128D128", {8160, 8160}},
        {"BM32767,32767M-32768,-32768", {-1, -1}},
        {"BM-32448,-32623", {-32128, -32448}},  // a leading sign makes M relative
        {"BM0,0U32767U1", {0, -32768}},
        {"BM0,0S255M+128,-128", {8160, -8160}},
        {"BM0,0S1R7", {1, 0}},
        {"BM0,0S1R3", {0, 0}},
        {"C999S255BM0,0", {0, 0}},
    };
    for (const Case& c : cases) {
        Screen screen;
        ASSERT_NO_THROW(runPenString(screen, c.commands)) << quoted(c.commands);
        EXPECT_EQ(screen.penPosition(), c.end) << quoted(c.commands);
    }
}

TEST(HostilePenString, LinesFromFarOffTheScreenAreClippedToIt) {
    Screen screen;
    // A diagonal from far above left to far below right crosses the whole screen.
    runPenString(screen, "BM0,0BM-32768,-32768M32767,32767");
    EXPECT_EQ(screen.pixel(0, 0), 15);
    EXPECT_EQ(screen.pixel(349, 349), 15);
    EXPECT_EQ(test::countColour(screen, 15), 350);
}

// Every file in fuzz/regressions/ is named for what the reader must do with it: refused-...
// with an illegal call, runs-... to its end. A fuzzer find (crash-..., timeout-...) fails here
// until it is fixed and named so (the sanitizer build tells a quiet read out of bounds).
TEST(HostilePenString, FuzzRegressionsAreRefusedOrRunAsNamed) {
    const std::filesystem::path folder = CALVENTIRASTO_FUZZ_REGRESSIONS_DIR;
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    int refused = 0, run = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name.starts_with(".")) continue;
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string commands{std::istreambuf_iterator<char>(file), {}};
        Screen screen;
        if (name.starts_with("refused-")) {
            EXPECT_THROW(runPenString(screen, commands), display::IllegalCall) << name;
            ++refused;
        } else if (name.starts_with("runs-")) {
            EXPECT_NO_THROW(runPenString(screen, commands)) << name;
            ++run;
        } else {
            ADD_FAILURE() << name << ": fix what it shows, then name it refused-... or runs-...";
        }
    }
    EXPECT_GT(refused, 0) << "no input to refuse in " << folder;
    EXPECT_GT(run, 0) << "no input to run in " << folder;
}

}  // namespace
