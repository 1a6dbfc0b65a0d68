/*
 * Checks how the user's pictures folder is found, first the parser of the user-dirs.dirs text by
 * itself, then the whole search. The search gets its environment, files and account home through
 * three callbacks, which FakeSystem answers from maps, so no test depends on the machine it runs
 * on. Several tests change one FakeSystem step by step and ask again, so the order of their
 * statements matters.
 */
#include "pictures_folder.h"

#include <map>

#include <gtest/gtest.h>

namespace {

using app::picturesDirInUserDirs;
using std::filesystem::path;

TEST(PicturesDirInUserDirs, ReadsTheLineInBothForms) {
    struct Case {
        const char* text;
        // nullopt means that the text holds no usable line, which is different from an empty path.
        std::optional<path> expected;
    };
    const path home = "/home/ada";
    const Case cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Immagini\"\n", path("/home/ada/Immagini")},
        {"XDG_PICTURES_DIR=\"/srv/foto\"", path("/srv/foto")},
        {"XDG_PICTURES_DIR=\"$HOME\"", home},
        {"# XDG_PICTURES_DIR=\"$HOME/no\"\nXDG_DESKTOP_DIR=\"$HOME/Scrivania\"\n  XDG_PICTURES_DIR=\"$HOME/Foto\"  \r\n",
         path("/home/ada/Foto")},
        {"XDG_PICTURES_DIR=\"$HOME/Le mie \\\"foto\\\"\"", path("/home/ada/Le mie \"foto\"")},
        {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"", path("/home/ada/b")},  // the last one counts
        {"XDG_PICTURES_DIR=\"Immagini\"", std::nullopt},      // neither $HOME/ nor absolute
        {"XDG_PICTURES_DIR=$HOME/Immagini", std::nullopt},    // unquoted
        {"XDG_PICTURES_DIR=\"$HOME/Immagini", std::nullopt},  // unclosed
        {"XDG_PICTURES_DIR=\"$HOMEWORK/x\"", std::nullopt},
        {"XDG_PICTURES_DIRS=\"/x\"", std::nullopt},
        {"\tXDG_PICTURES_DIR=\"$HOME/Tab\"\t", path("/home/ada/Tab")},
        {"XDG_PICTURES_DIR=\"$HOME/Crlf\"\r\n", path("/home/ada/Crlf")},
        {"XDG_PICTURES_DIR=\"$HOME/a\" # b", std::nullopt},  // text after the value
        {"XDG_PICTURES_DIR=\"$HOME/a\"\"$HOME/b\"", std::nullopt},
        {"XDG_PICTURES_DIR=\"Foto\"\nXDG_PICTURES_DIR=\"$HOME/Foto\"", path("/home/ada/Foto")},  // past a bad line
        {"XDG_PICTURES_DIR=$HOME/x\nXDG_PICTURES_DIR=\"$HOME/Foto\"", path("/home/ada/Foto")},
        {"", std::nullopt},
    };
    // The text is printed on a failure, as the cases have no names of their own.
    for (const Case& c : cases) EXPECT_EQ(picturesDirInUserDirs(c.text, home), c.expected) << c.text;
}

struct FakeSystem {
    std::map<std::string, std::string> environment;
    std::map<path, std::string> files;
    // The default, no known account home, lets most tests give the first two members alone.
    std::optional<std::string> accountHome = std::nullopt;

    std::optional<path> picturesFolder() const {
        return app::picturesFolder({[this](const char* name) {
                                        const auto found = environment.find(name);
                                        // An unset variable gives nullptr and one set to nothing
                                        // gives an empty string, so the tests can tell the two
                                        // apart. The pointer belongs to the map's string and holds
                                        // only until that entry changes; the tests change entries
                                        // between calls.
                                        return found == environment.end() ? nullptr : found->second.c_str();
                                    },
                                    [this](const path& file) -> std::optional<std::string> {
                                        const auto found = files.find(file);
                                        // A file that is not in the map reads as nullopt, not as
                                        // an empty text.
                                        if (found == files.end()) return std::nullopt;
                                        return found->second;
                                    },
                                    [this] { return accountHome; }});
    }
};

TEST(PicturesFolder, TakesTheEnvironmentThenUserDirsThenPictures) {
    FakeSystem system{{{"HOME", "/home/ada"}}, {}};
    EXPECT_EQ(system.picturesFolder(), path("/home/ada/Pictures"));

    system.files["/home/ada/.config/user-dirs.dirs"] = "XDG_PICTURES_DIR=\"$HOME/Immagini\"\n";
    EXPECT_EQ(system.picturesFolder(), path("/home/ada/Immagini"));

    // The file under .config is still there, but the search no longer looks at it and falls back
    // to Pictures.
    system.environment["XDG_CONFIG_HOME"] = "/etc/ada";
    EXPECT_EQ(system.picturesFolder(), path("/home/ada/Pictures")) << "user-dirs.dirs is read from XDG_CONFIG_HOME";
    system.files["/etc/ada/user-dirs.dirs"] = "XDG_PICTURES_DIR=\"/srv/foto\"\n";
    EXPECT_EQ(system.picturesFolder(), path("/srv/foto"));

    // Both user-dirs.dirs files are still present, so this shows the variable winning over them.
    system.environment["XDG_PICTURES_DIR"] = "/tmp/schermate";
    EXPECT_EQ(system.picturesFolder(), path("/tmp/schermate"));
}

TEST(PicturesFolder, IgnoresRelativeOrEmptyValues) {
    // The relative XDG_PICTURES_DIR is passed over, and the empty XDG_CONFIG_HOME counts as unset,
    // so the search reaches .config under the home.
    FakeSystem system{{{"HOME", "/home/ada"}, {"XDG_PICTURES_DIR", "foto"}, {"XDG_CONFIG_HOME", ""}},
                      {{"/home/ada/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Immagini\""}}};
    EXPECT_EQ(system.picturesFolder(), path("/home/ada/Immagini"));
    system.environment["XDG_PICTURES_DIR"] = "";
    EXPECT_EQ(system.picturesFolder(), path("/home/ada/Immagini"));
}

TEST(PicturesFolder, IsUnknownWithoutAHome) {
    EXPECT_EQ(FakeSystem{}.picturesFolder(), std::nullopt);
    // A relative HOME is no home at all; no folder is built from it.
    EXPECT_EQ((FakeSystem{{{"HOME", "relative"}}, {}}.picturesFolder()), std::nullopt);
    // An absolute XDG_PICTURES_DIR is enough by itself and needs no home.
    EXPECT_EQ((FakeSystem{{{"XDG_PICTURES_DIR", "/srv/foto"}}, {}}.picturesFolder()), path("/srv/foto"));
}

TEST(PicturesFolder, TakesTheAccountsHomeWhenHomeIsUnsetOrEmpty) {
    FakeSystem system{{}, {}, "/home/ada"};
    EXPECT_EQ(system.picturesFolder(), path("/home/ada/Pictures"));
    system.files["/home/ada/.config/user-dirs.dirs"] = "XDG_PICTURES_DIR=\"$HOME/Immagini\"\n";
    EXPECT_EQ(system.picturesFolder(), path("/home/ada/Immagini"));
    // The account's home must serve for finding user-dirs.dirs and also for replacing $HOME inside
    // it.
    system.environment["HOME"] = "";
    EXPECT_EQ(system.picturesFolder(), path("/home/ada/Immagini"));
    // The new home has no user-dirs.dirs in the map, so the answer is its plain Pictures folder.
    system.environment["HOME"] = "/home/bob";
    EXPECT_EQ(system.picturesFolder(), path("/home/bob/Pictures")) << "HOME, when set, wins";
    // The account's home is held to the same rule as HOME: it must be absolute.
    EXPECT_EQ((FakeSystem{{}, {}, "relative"}.picturesFolder()), std::nullopt);
}

}  // namespace
