/*
 * Spells out the state's text as pen strings, the pen's own position carrying the advance from one
 * character to the next. Capitals, spaces and carriage returns have an effect; other characters
 * are skipped without moving the pen.
 */
#include "vectortext/draw_text.h"

#include <string>

#include "display/numbers.h"
#include "vectortext/glyph_table.h"

namespace vectortext {

using display::formatNumber;

void drawText(viewer::Viewer& viewer) {
    viewer::ViewerState& state = viewer.state;
    display::Screen& screen = viewer.screen;
    // M takes a signed x as an offset from the pen, so an absolute start needs a textX that is not
    // negative.
    runPenString(screen, "BM" + formatNumber(state.textX) + "," + formatNumber(state.textY));
    for (const char c : state.textString) {
        if (c == '\r') {
            // A new line starts at the left edge, on a row counted over the whole run.
            state.textLineCount = display::storeSingle(state.textLineCount + 1.0);
            // The first return gives row 7 x 1 + 5 = 12, the second 19.
            runPenString(screen, "BM0," + formatNumber(display::storeSingle(7.0 * state.textLineCount + 5)));
        }
        if (c == ' ') runPenString(screen, "BR5");
        // 'A' (65) gives 1 and glyphTable[0]; 'a' (97) gives 33 and is skipped.
        const int k = static_cast<unsigned char>(c) - 64;
        if (k >= 1 && k <= 26) {
            runPenString(screen, glyphTable[k - 1]);
            runPenString(screen, "bR2");
        }
    }
}

}  // namespace vectortext
