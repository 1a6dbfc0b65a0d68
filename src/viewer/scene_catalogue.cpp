/*
 * Holds the scene as comma-separated texts and reads numbers back out of them. splitSceneRecord
 * fills the state's one shared field table, and recordNumber, recordPoint and recordColour read
 * whatever was split last. A caller therefore splits first, and finishes with one record before
 * splitting the next.
 */
#include "viewer/scene_catalogue.h"

#include "display/numbers.h"

namespace viewer {

void initSceneCatalogue(ViewerState& state) {
    state.sceneRecords = {
        "P,-110, -14,80",
        "P,-60, -24,-55",
        "P,-62, -26,-55",
        "P,-20, -14,-80",
        "P,15, -4,-55",
        "P,30, 26,-45",
        "P,85, 24,-57",
        "P,100, -9,-30",
        "L,-120,-36,-90,120,-36,-90,14",
        "L,-120,-36,-90,-120,36,-90,14",
        "L,-120,-36,-90,-120,-36,90,14",
        "L,-108,-12,80,-58,-22,-55,9",
        "L,-58,-22,-55,-18,-12,-80,9",
        "L,-18,-12,-80,13,-2,-55,9",
        "L,13,-2,-55,28,24,-43,9",
        "L,28,24,-43,83,22,-57,9",
        "L,83,22,-57,98,-7,-30,9",
        "L,98,-7,-30,13,-2,-55,9",
    };
    // Entry 2, the companion beside MIZAR, has no name.
    state.starNames[0] = "ALKAID";
    state.starNames[1] = "MIZAR";
    state.starNames[3] = "ALIOTH";
    state.starNames[4] = "MEGREZ";
    state.starNames[5] = "PHEDKA";
    state.starNames[6] = "MERAK";
    state.starNames[7] = "DUBHE";
}

void splitSceneRecord(ViewerState& state, std::string_view record) {
    auto& fields = state.recordFields;
    // A P record fills only fields 0 to 3; without this, field 7 would still hold the colour of an
    // L record split before it.
    for (std::size_t k = 0; k <= 8; ++k) fields[k].clear();
    std::size_t field = 0;
    for (const char c : record) {
        // "P,-110, -14,80" becomes "P", "-110", " -14" and "80"; the comma itself is not stored.
        if (c == ',') ++field;
        // A record with more fields than there are entries is not one of ours: drop the rest
        // rather than write past the table.
        else if (field < fields.size())
            fields[field] += c;
    }
}

float recordNumber(const ViewerState& state, int field) {
    return display::storeSingle(display::parseNumber(state.recordFields[field]));
}

// Field 0 is the record's letter, so 1 gives a star's place or a line's first end, and 4 the
// line's second end.
WindowPoint recordPoint(const ViewerState& state, int firstField) {
    return project(state.viewCoefficients, recordNumber(state, firstField), recordNumber(state, firstField + 1),
                   recordNumber(state, firstField + 2));
}

int recordColour(const ViewerState& state) {
    return static_cast<int>(display::roundHalfEven(display::parseNumber(state.recordFields[7])));
}

}  // namespace viewer
