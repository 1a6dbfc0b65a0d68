/*
 * Checks how comma-separated scene records are split into a state's recordFields and what
 * initSceneCatalogue puts into sceneRecords and starNames. The two work on one shared ViewerState:
 * the catalogue is filled first, then one record at a time is split, and each split overwrites the
 * fields of the last. A record's fields must therefore be read before the next one is split.
 */
#include "viewer/scene_catalogue.h"

#include <array>
#include <ostream>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "display/numbers.h"

namespace {

using namespace viewer;

using Fields = std::vector<std::string>;

// Splits the records in turn into the same state and copies the fields after the last one, so a
// case with two records shows what the first leaves behind.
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
    // Blanks within a field survive, as in " -14". The table has eleven entries, so of fourteen
    // fields the last three, l, m and n, are dropped.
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
        {"more fields than entries",
         {"a,b,c,d,e,f,g,h,i,j,k,l,m,n"},
         {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"}},
    };
    for (const Case& c : cases) {
        // A fresh state per case keeps one case's leftovers out of the next.
        ViewerState state;
        EXPECT_EQ(fieldsAfter(state, c.records), c.fields) << c.name;
    }
}

TEST(SplitSceneRecord, EmptiesOnlyTheFirstNineEntries) {
    ViewerState state;
    splitSceneRecord(state, "a,b,c,d,e,f,g,h,i,j,k");
    // The four new fields fill entries 0 to 3 and entries 4 to 8 become empty, but 9 and 10 still
    // hold j and k from the longer record.
    splitSceneRecord(state, "P,1,2,3");
    EXPECT_EQ(state.recordFields[8], "");
    EXPECT_EQ(state.recordFields[9], "j");
    EXPECT_EQ(state.recordFields[10], "k");
}

TEST(SceneCatalogue, HoldsStarsThenAxesThenConnectingLines) {
    ViewerState state;
    initSceneCatalogue(state);
    // Records 0 to 7 are points, 8 to 10 the axes and 11 to 17 the connecting lines.
    for (int m = 0; m < 18; ++m) {
        splitSceneRecord(state, state.sceneRecords[m]);
        EXPECT_EQ(state.recordFields[0], m < 8 ? "P" : "L") << m;
        // A P record has four fields and an L record eight, so the entry just after the last one
        // must be empty.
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

// Equality is exact, with no tolerance, which suits the whole-number coordinates used here.
struct Point3 {
    float x, y, z;
    friend bool operator==(const Point3&, const Point3&) = default;
};

// Googletest prints a value through this operator when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Point3& p) {
    return os << "(" << p.x << ", " << p.y << ", " << p.z << ")";
}

// Reads three neighbouring fields as a point: from entry 1 for a star or a line's first end, from
// entry 4 for a line's second end.
Point3 fieldPoint(const ViewerState& state, int first) {
    const auto number = [&](int k) { return display::storeSingle(display::parseNumber(state.recordFields[k])); };
    return {number(first), number(first + 1), number(first + 2)};
}

// The scene's geometry as the asterism describes it: the stars where they stand, the axes from
// one corner with their lengths, and each connecting line between two stars' end points, each
// 2 units off its star in its own directions.
TEST(SceneCatalogue, DrawsTheAsterismsGeometry) {
    ViewerState state;
    initSceneCatalogue(state);
    const std::array<Point3, 8> stars{{{-110, -14, 80},
                                       {-60, -24, -55},
                                       {-62, -26, -55},
                                       {-20, -14, -80},
                                       {15, -4, -55},
                                       {30, 26, -45},
                                       {85, 24, -57},
                                       {100, -9, -30}}};
    for (int m = 0; m < 8; ++m) {
        splitSceneRecord(state, state.sceneRecords[m]);
        EXPECT_EQ(fieldPoint(state, 1), stars[m]) << "record " << m;
    }

    const Point3 corner{-120, -36, -90};
    const std::array<Point3, 3> axisEnds{{{120, -36, -90}, {-120, 36, -90}, {-120, -36, 90}}};  // 240, 72, 180 long
    for (int axis = 0; axis < 3; ++axis) {
        splitSceneRecord(state, state.sceneRecords[8 + axis]);
        EXPECT_EQ(fieldPoint(state, 1), corner) << "axis " << axis;
        EXPECT_EQ(fieldPoint(state, 4), axisEnds[axis]) << "axis " << axis;
        EXPECT_EQ(state.recordFields[7], "14") << "axis " << axis;
    }

    // Indexed by star, like the array above. Star 2 has no offset because no line touches it.
    const std::array<Point3, 8> offsets{
        {{2, 2, 0}, {2, 2, 0}, {0, 0, 0}, {2, 2, 0}, {-2, 2, 0}, {-2, -2, 2}, {-2, -2, 0}, {-2, 2, 0}}};
    // For star 7, (100, -9, -30) with (-2, 2, 0) gives (98, -7, -30), the first end of record 17.
    const auto endOf = [&](int star) {
        return Point3{stars[star].x + offsets[star].x, stars[star].y + offsets[star].y,
                      stars[star].z + offsets[star].z};
    };
    // The handle Alkaid, Mizar, Alioth, Megrez; the bowl Megrez, Phedka, Merak, Dubhe and back.
    const std::array<std::pair<int, int>, 7> lines{{{0, 1}, {1, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 4}}};
    for (int k = 0; k < 7; ++k) {
        splitSceneRecord(state, state.sceneRecords[11 + k]);
        EXPECT_EQ(fieldPoint(state, 1), endOf(lines[k].first)) << "line " << 11 + k;
        EXPECT_EQ(fieldPoint(state, 4), endOf(lines[k].second)) << "line " << 11 + k;
        EXPECT_EQ(state.recordFields[7], "9") << "line " << 11 + k;
    }
}

TEST(SceneCatalogue, NamesEveryStarButTheCompanion) {
    ViewerState state;
    initSceneCatalogue(state);
    // Names share the index of the star records; the empty one belongs to star 2, beside star 1.
    const std::array<std::string, 8> names{"ALKAID", "MIZAR", "", "ALIOTH", "MEGREZ", "PHEDKA", "MERAK", "DUBHE"};
    EXPECT_EQ(state.starNames, names);
}

}  // namespace
