#include "viewer/scene_catalogue.h"

#include <gtest/gtest.h>

#include <vector>

#include "display/numbers.h"

namespace {

using namespace viewer;

using Fields = std::vector<std::string>;

Fields fieldsAfter(ViewerState& state, const std::vector<const char*>& records) {
    for (const char* r : records) splitSceneRecord(state, r);
    return Fields(state.recordFields.begin(), state.recordFields.end());
}

TEST(SplitSceneRecord, KeepsEveryFieldAsWritten) {
    struct Case {
        const char* name;
        std::vector<const char*> records;
        Fields fields;
    };
    const std::vector<Case> cases{
        {"record 0", {"P,-110, -14,80"}, {"P", "-110", " -14", "80", "", "", "", "", "", "", ""}},
        {"record 8",
         {"L,-120,-36,-90,120,-36,-90,14"},
         {"L", "-120", "-36", "-90", "120", "-36", "-90", "14", "", "", ""}},
        {"a point after a segment",
         {"L,-120,-36,-90,120,-36,-90,14", "P,15, -4,-55"},
         {"P", "15", " -4", "-55", "", "", "", "", "", "", ""}},
        {"empty fields", {",,P,"}, {"", "", "P", "", "", "", "", "", "", "", ""}},
        {"an empty record", {""}, {"", "", "", "", "", "", "", "", "", "", ""}},
        {"more fields than entries", {"a,b,c,d,e,f,g,h,i,j,k,l,m,n"}, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"}},
    };
    for (const Case& c : cases) {
        ViewerState state;
        EXPECT_EQ(fieldsAfter(state, c.records), c.fields) << c.name;
    }
}

TEST(SplitSceneRecord, EmptiesOnlyTheFirstNineEntries) {
    ViewerState state;
    splitSceneRecord(state, "a,b,c,d,e,f,g,h,i,j,k");
    splitSceneRecord(state, "P,1,2,3");
    EXPECT_EQ(state.recordFields[8], "");
    EXPECT_EQ(state.recordFields[9], "j");
    EXPECT_EQ(state.recordFields[10], "k");
}

TEST(SceneCatalogue, HoldsStarsThenAxesThenConnectingLines) {
    ViewerState state;
    initSceneCatalogue(state);
    for (int m = 0; m < 18; ++m) {
        splitSceneRecord(state, state.sceneRecords[m]);
        EXPECT_EQ(state.recordFields[0], m < 8 ? "P" : "L") << m;
        EXPECT_EQ(state.recordFields[m < 8 ? 4 : 8], "") << m;
        if (m >= 8) {
            EXPECT_EQ(display::parseNumber(state.recordFields[7]), m < 11 ? 14 : 9) << m;
        }
    }
    splitSceneRecord(state, state.sceneRecords[0]);
    EXPECT_EQ(display::parseNumber(state.recordFields[1]), -110);
    EXPECT_EQ(display::parseNumber(state.recordFields[2]), -14);
    EXPECT_EQ(display::parseNumber(state.recordFields[3]), 80);
    EXPECT_EQ(state.sceneRecords[2], "P,-62, -26,-55");
    EXPECT_EQ(state.sceneRecords[17], "L,98,-7,-30,13,-2,-55,9");
}

TEST(SceneCatalogue, NamesEveryStarButTheCompanion) {
    ViewerState state;
    initSceneCatalogue(state);
    const std::array<std::string, 8> names{"ALKAID", "MIZAR", "", "ALIOTH", "MEGREZ", "PHEDKA", "MERAK", "DUBHE"};
    EXPECT_EQ(state.starNames, names);
}

}  // namespace
