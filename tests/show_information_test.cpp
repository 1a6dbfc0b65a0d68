/*
 * Checks what the program shows from the information key until its menu is back: a text help page,
 * a graphics diagram, then the menu's own frame. Keys are replayed through the program, and each
 * test reads the screen or the state kept at a numbered key wait. The page and diagram tests read
 * one shared run. Two tests on key handling build their own input, because they need other keys or
 * keys that arrive together. Expected text, colours and pixel positions are written out here, so a
 * change of layout has to be made here too.
 */
#include "information/show_information.h"

#include <gtest/gtest.h>

#include "display/keyboard.h"
#include "display/screen.h"
#include "pixel_difference.h"
#include "program/main_loop.h"
#include "recorded_run.h"
#include "screen_helpers.h"

namespace {

using display::Screen;
using test::RecordedRun;
using test::rowText;

// Waits: 0 the menu, 1 the help page, 2 the diagram, 3 the menu again.
const RecordedRun& informationRun() {
    // Made at the first call and then shared, so the keys are replayed once for these tests. Three
    // keys give four waits: one before each key and one after the last.
    static const RecordedRun run({"I", "x", "x"});
    return run;
}

TEST(HelpPage, PrintsItsRowsInGreyOnBlack) {
    const Screen& help = informationRun().screenAt(1);
    EXPECT_EQ(help.mode(), Screen::textMode);
    // rowText counts columns from 1 and includes both ends, while the string counts from 0:
    // title[53] is column 54.
    const std::string title = rowText(help, 1);
    EXPECT_EQ(title.substr(0, 27), " CALVENTIRASTO     Ver 1.10");
    EXPECT_EQ(title.substr(27, 26), std::string(26, ' '));
    EXPECT_NE(title[53], ' ') << "the maker's mark starts in column 54";
    EXPECT_NE(title[65], ' ') << "and ends in column 66";
    EXPECT_EQ(title.substr(66), std::string(14, ' '));
    EXPECT_EQ(rowText(help, 2), std::string(80, ' '));
    const std::string credit = rowText(help, 3);
    EXPECT_EQ(credit.substr(0, 4), " DI ");
    EXPECT_NE(credit[19], ' ');
    EXPECT_EQ(credit.substr(20), std::string(60, ' '));
    EXPECT_EQ(rowText(help, 4), std::string(79, '-') + " ");
    EXPECT_EQ(rowText(help, 7, 1, 64), "appaiono piatte, ma in realt\x85 le varie stelle che le compongono ");
    EXPECT_EQ(rowText(help, 9, 1, 75), "Questo software permette di vedere l'calventirasto in 3 dimensioni da vari ");
    EXPECT_EQ(rowText(help, 16, 1, 46), "R - ACCENDE I RIFERIMENTI IN ORDINE : Nessuno ");
    EXPECT_EQ(rowText(help, 17, 38, 54), " Assi cartesiani ");
    EXPECT_EQ(rowText(help, 18, 38, 78), " Assi cartesiani + linee di collegamento ");
    EXPECT_EQ(rowText(help, 20, 1, 23), "Q - ESCE DAL PROGRAMMA ");
    EXPECT_EQ(rowText(help, 23, 1, 19), "Premi un tasto ... ");
    for (const int row : {21, 22, 24, 25}) EXPECT_EQ(rowText(help, row), std::string(80, ' ')) << row;
    // Blank cells are checked as well, since a space in the wrong colours would pass the text
    // comparisons above.
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column) {
            EXPECT_EQ(help.cell(row, column).foreground, 7);
            EXPECT_EQ(help.cell(row, column).background, 0);
        }
    // The \x85 in row 7 is character 133 and stands in column 29; this compares its drawn shape,
    // not just its code.
    EXPECT_EQ(test::cellPixels(help, 7, 29), test::glyphPixels(133, 7, 0));
}

// The middle of the outline is column (100 + 122) / 2 = 111 and row (104 + 120) / 2 = 112. The
// test walks both middle lines, and the pixels just outside fix where the fill stops.
TEST(Diagram, DrawsTheEarthFilledInsideItsOutline) {
    const Screen& diagram = informationRun().screenAt(2);
    EXPECT_EQ(diagram.mode(), Screen::graphicsMode);
    EXPECT_EQ(rowText(diagram, 1, 1, 40), "Disposizione delle stelle dell'tulvesa  ");
    // The outline spans rows 104 to 120 and columns 100 to 122; its vertical line starts below.
    for (int y = 104; y <= 120; ++y) EXPECT_EQ(diagram.pixel(111, y), 9) << y;
    EXPECT_EQ(diagram.pixel(111, 103), 0);
    for (int x = 100; x <= 122; ++x) EXPECT_EQ(diagram.pixel(x, 112), 9) << x;
    EXPECT_EQ(diagram.pixel(99, 112), 0);
    EXPECT_EQ(diagram.pixel(123, 112), 0);
    // Colour 9 here would mean that the fill had spilled over the top of the outline.
    for (int y = 95; y <= 103; ++y)
        for (int x = 99; x <= 123; ++x) EXPECT_NE(diagram.pixel(x, y), 9) << x << "," << y;
    for (int y = 121; y <= 169; ++y) EXPECT_EQ(diagram.pixel(111, y), 9) << y;
    // Black on both sides shows that the line is one pixel wide.
    EXPECT_EQ(diagram.pixel(110, 121), 0);
    EXPECT_EQ(diagram.pixel(112, 121), 0);
}

TEST(Diagram, DrawsEachStarWithItsLineOverTheBottomOfItsCircle) {
    const Screen& diagram = informationRun().screenAt(2);
    struct Star {
        int x, y, lineEnd;
        int centre = 9;  // the panel figure's last line ends on the far star's centre
    };
    // The first entry has to name Star, because the loop deduces the list's type from it. For
    // {195, 100, 170} the circle's top is at y 98, its sides are at x 192 and 198, and the line is
    // seen at y 102 and at its end, 170, but not at 171.
    for (const Star& s : {Star{195, 100, 170},
                          {235, 95, 165},
                          {245, 110, 170},
                          {250, 125, 165},
                          {255, 140, 185},
                          {315, 125, 205},
                          {440, 80, 161, 8}}) {
        EXPECT_EQ(diagram.pixel(s.x, s.y - 2), 15) << s.x << ": the circle's top";
        EXPECT_EQ(diagram.pixel(s.x - 3, s.y), 15) << s.x << ": its left";
        EXPECT_EQ(diagram.pixel(s.x + 3, s.y), 15) << s.x << ": its right";
        EXPECT_EQ(diagram.pixel(s.x - 4, s.y), 0) << s.x << ": a radius of 3";
        // The companion's circle covers x 234 to 240 and y 89 to 93, so the pixel above this star,
        // (235, 92), lies within its bounds.
        if (s.x != 235) {
            EXPECT_EQ(diagram.pixel(s.x, s.y - 3), 0) << s.x << ": 2 high, where no companion is";
        }
        EXPECT_EQ(diagram.pixel(s.x, s.y + 2), 9) << s.x << ": the line over the circle's bottom";
        EXPECT_EQ(diagram.pixel(s.x, s.y), s.centre) << s.x;
        EXPECT_EQ(diagram.pixel(s.x, s.lineEnd), 9) << s.x;
        EXPECT_NE(diagram.pixel(s.x, s.lineEnd + 1), 9) << s.x;
    }
    // The companion beside the star at (235, 95).
    EXPECT_EQ(diagram.pixel(234, 91), 15);
    EXPECT_EQ(diagram.pixel(240, 91), 15);
    EXPECT_EQ(diagram.pixel(237, 89), 15);
}

TEST(Diagram, DrawsThePlaneScaleBarAndPanel) {
    const Screen& diagram = informationRun().screenAt(2);
    for (int x = 155; x <= 175; ++x) EXPECT_EQ(diagram.pixel(x, 230), 15) << x;
    EXPECT_EQ(diagram.pixel(154, 230), 0);
    EXPECT_EQ(diagram.pixel(176, 230), 0);
    for (const auto& [x, y] : {std::pair{90, 150},
                               {430, 150},
                               {155, 210},
                               {495, 210},
                               {122, 180},
                               {430, 50},
                               {495, 110},
                               {462, 80},
                               {495, 160},
                               {430, 100}})
        EXPECT_EQ(diagram.pixel(x, y), 15) << x << "," << y;
    // The flat figure on the panel: small grey circles joined by dark grey lines.
    EXPECT_EQ(diagram.pixel(455 - 3, 95), 7);
    EXPECT_EQ(diagram.pixel(475 + 3, 183), 7);
    // From (475, 183) the line climbs 30 rows in 15 columns, so 5 columns on it is 10 rows higher,
    // at 173.
    EXPECT_EQ(diagram.pixel(480, 173), 8) << "between (475, 183) and (490, 153)";
    EXPECT_EQ(diagram.pixel(447, 87), 8) << "between (455, 95) and (440, 80)";
}

TEST(Diagram, LabelsStandInTheirCellsWithoutTouchingAnyLine) {
    const Screen& diagram = informationRun().screenAt(2);
    struct Label {
        int row, column;
        std::string text;
    };
    for (const Label& l : {Label{18, 20, "12.5"}, {19, 18, "ANNI LUCE"}, {7, 12, "TERRA"}}) {
        // The last column is included, hence the - 1: "12.5" from column 20 ends in column 23. The
        // whole cells are then compared, so a line crossing one would fail even with the text
        // still readable.
        EXPECT_EQ(rowText(diagram, l.row, l.column, l.column + int(l.text.size()) - 1), l.text);
        for (int k = 0; k < int(l.text.size()); ++k)
            EXPECT_EQ(test::cellPixels(diagram, l.row, l.column + k),
                      test::glyphPixels(static_cast<unsigned char>(l.text[k]), 15, 0))
                << l.text << " " << k;
    }
}

TEST(InformationScreen, ReturnsToTheSameFrameWithTheStateUntouched) {
    const RecordedRun& run = informationRun();
    // An assertion that stops the test, as the lines below need wait 3 to exist.
    ASSERT_EQ(run.waits.size(), 4u);
    EXPECT_TRUE(test::samePixels(run.screenAt(0).pixels(), run.screenAt(3).pixels()));
    EXPECT_EQ(run.stateAt(3).namesFlag, -1);
    EXPECT_EQ(run.stateAt(3).recordCount, 8);
}

TEST(InformationScreen, KeysOfItsWaitsNeverReachTheMenu) {
    // Waits: 0 and 1 the menu, before and after N; 2 the help page; 3 the diagram; 4 the menu
    // again; 5 the menu after R.
    RecordedRun run({"N", "i", "N", display::keys::up, "R"});
    ASSERT_EQ(run.waits.size(), 6u);
    EXPECT_EQ(run.screenAt(2).mode(), Screen::textMode);
    EXPECT_EQ(run.screenAt(3).mode(), Screen::graphicsMode);
    EXPECT_EQ(run.stateAt(4).namesFlag, 1) << "the N that ended the help page did nothing";
    EXPECT_TRUE(test::samePixels(run.screenAt(1).pixels(), run.screenAt(4).pixels()));
    // The menu takes keys again once the diagram has been left.
    EXPECT_EQ(run.stateAt(5).referenceMode, 2);
}

TEST(InformationScreen, AKeyAlreadyWaitingGoesStraightToTheDiagram) {
    Screen screen;
    std::vector<int> modesAtWaits;
    // The callback pushes keys into the keyboard it is itself passed to, so it goes through a
    // pointer that is set once the keyboard exists and before the viewer runs.
    display::Keyboard* keyboardRef = nullptr;
    int idles = 0;
    display::Keyboard keyboard([&] {
        modesAtWaits.push_back(screen.mode());
        if (++idles == 1) {
            keyboardRef->push("I");
            // The help page takes this x without idling, so the second idle comes at the diagram.
            keyboardRef->push("x");  // typed together with I
        } else if (idles == 2) {
            keyboardRef->push("x");
        } else {
            // The third idle is back at the menu; throwing is what ends runViewer here.
            throw display::KeyScriptEnded();
        }
    });
    keyboardRef = &keyboard;
    viewer::Viewer viewer{{}, screen, keyboard};
    EXPECT_THROW(program::runViewer(viewer), display::KeyScriptEnded);
    // The modes are those of the menu, the diagram and the menu; a wait at the help page would
    // have added its text mode.
    EXPECT_EQ(modesAtWaits, (std::vector<int>{9, 9, 9})) << "no wait at the help page";
}

}  // namespace
