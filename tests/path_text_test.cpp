/*
 * Checks paths built from UTF-8 text, both turned back into the same text and turned into a
 * printable form with control bytes escaped. The backslash is the one case whose result depends on
 * the system.
 */
#include "messages/path_text.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using messages::pathFromUtf8;
using messages::printablePath;
using messages::utf8Text;

// True on Windows, where the preferred separator is a backslash; it picks the expected column in
// the backslash table.
constexpr bool backslashSeparates = std::filesystem::path::preferred_separator == '\\';

TEST(PathText, Utf8NamesComeBackAsTheyWent) {
    for (const std::string name : {"κ", "stelle è", "Ἀλκαΐδ/Mizar ✦", "plain.png"})
        EXPECT_EQ(utf8Text(pathFromUtf8(name)), name) << name;
    // "cartella" is 8 bytes and the separator one, so the file name starts at byte 9 whichever
    // separator the system puts in.
    EXPECT_EQ(utf8Text(pathFromUtf8("cartella") / pathFromUtf8("κ.png")).substr(9), "κ.png");
}

TEST(PathText, ControlBytesStayEscaped) {
    EXPECT_EQ(printablePath(pathFromUtf8("out\x1b[2J\n")), "out\\x1b[2J\\x0a");
    EXPECT_EQ(printablePath(pathFromUtf8("è")), "è");
}

TEST(PathText, ABackslashIsShownAsItselfOnlyWhereItSeparatesFolders) {
    struct Case {
        const char* path;
        const char* separating;  // where the backslash separates folders
        const char* elsewhere;
    };
    // Left alone, the backslash in "C:\x1b" would read just like an escaped control byte, so it
    // becomes \x5c even where it separates folders.
    const std::vector<Case> cases{
        {"C:\\Users\\me\\Pictures", "C:\\Users\\me\\Pictures", "C:\\x5cUsers\\x5cme\\x5cPictures"},
        // Before an x, an escape could be faked: escaped on every system.
        {"C:\\x1b", "C:\\x5cx1b", "C:\\x5cx1b"},
        {"a\\X41", "a\\x5cX41", "a\\x5cX41"},
        {"dir\\", "dir\\", "dir\\x5c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(printablePath(pathFromUtf8(c.path)), backslashSeparates ? c.separating : c.elsewhere) << c.path;
}

}  // namespace
