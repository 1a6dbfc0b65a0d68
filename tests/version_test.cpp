// The version is written once, in project(); the information screen's title row writes it too,
// as part of the program's own text, and must say the same.

#include "version/version.h"

#include <string>

#include <gtest/gtest.h>

#include "recorded_run.h"
#include "screen_helpers.h"

namespace {

TEST(Version, TheHelpPageNamesTheProjectsVersion) {
    const test::RecordedRun run({"I"});
    const std::string title = test::rowText(run.waits.at(1).screen, 1);
    const std::string expected = std::string("Ver ") + version::programVersion + " ";
    EXPECT_EQ(title.substr(19, expected.size()), expected) << title;
}

}  // namespace
