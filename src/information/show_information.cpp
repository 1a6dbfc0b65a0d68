/*
 * Fills the screen twice from constants, first with rows of text, then with a drawing of stars
 * standing over a plane, and waits on the viewer's keyboard after each. The drawing uses fixed
 * pixel coordinates that several calls repeat, so moving a star means changing its circle, its
 * vertical and any segment ending there. Later calls paint over earlier ones, so their order is
 * part of the picture.
 */
#include "information/show_information.h"

#include <array>
#include <string>

#include "display/keyboard.h"
#include "display/screen.h"

namespace information {

namespace {

// Code page 437 texts; "\x85" is the a with grave accent.
const std::array<std::string, 20> helpRows{
    " CALVENTIRASTO     Ver 1.10                          OFFICINA 2026",
    "",
    " DI GRUPPO ASTROFILI",
    std::string(79, '-'),
    "",
    "Molti guardando il cielo, osservano le costellazioni. Ai nostri occhi ci",
    "appaiono piatte, ma in realt\x85"
    " le varie stelle che le compongono",
    "sono l'una molto distante dall'altra.",
    "Questo software permette di vedere l'calventirasto in 3 dimensioni da vari",
    "punti per poter osservare come cambiano le costellazioni guardandole da varie",
    "posizioni della galassia",
    "",
    "",
    "V - MODIFICA IL PUNTO DI VISTA DELLA COSTELLAZIONE",
    "N - ACCENDE I NOMI DELLE STELLE",
    "R - ACCENDE I RIFERIMENTI IN ORDINE : Nessuno",
    std::string(38, ' ') + "Assi cartesiani",
    std::string(38, ' ') + "Assi cartesiani + linee di collegamento",
    "I - QUESTA FINESTRA",
    "Q - ESCE DAL PROGRAMMA",
};

struct Point {
    int x, y;
};

// An aggregate, so the tables below can list segments as bare braces; only the first element of
// each list names its type, from which the loop deduces the rest.
struct Segment {
    Point from, to;
};

constexpr float starRadius = 3;
constexpr float earthRadius = 11.45714f;
constexpr float smallRadius = 2.742856f;
constexpr int white = 15, lightBlue = 9, lightGrey = 7, darkGrey = 8;

void line(display::Screen& screen, Segment s, int colour) {
    screen.drawLine(s.from.x, s.from.y, s.to.x, s.to.y, colour);
}

// Takes row before column, the reverse of the x, y order of the drawing calls.
void label(display::Screen& screen, int row, int column, const char* text) {
    screen.locateCursor(row, column);
    screen.printLine(text);
}

void showHelpPage(display::Screen& screen) {
    screen.setScreenMode(display::Screen::textMode);
    for (const std::string& row : helpRows) screen.printLine(row);
    // Placed by row number, so the prompt does not move when helpRows changes, but more rows there
    // could run into it.
    label(screen, 23, 1, "Premi un tasto ...");
}

void drawDiagram(display::Screen& screen) {
    screen.setScreenMode(display::Screen::graphicsMode);
    screen.printLine("Disposizione delle stelle dell'tulvesa ");
    // The ground plane in perspective.
    for (int i = 0; i <= 17; ++i) line(screen, {{90 + 20 * i, 150}, {155 + 20 * i, 210}}, white);
    // The far and near edges join the ends of the 18 slanting lines: the last, i = 17, starts at x
    // = 90 + 20 * 17 = 430 and ends at 155 + 340 = 495. A new count or spacing needs new ends
    // here.
    line(screen, {{430, 150}, {90, 150}}, white);
    line(screen, {{155, 210}, {495, 210}}, white);
    // The stars above it, the scale bar and its labels.
    for (Point c : {Point{440, 80}, {195, 100}, {235, 95}, {245, 110}, {250, 125}, {255, 140}, {315, 125}})
        screen.drawCircle(c.x, c.y, starRadius, white);
    // The bar is 20 pixels long, the same as the spacing of the plane's slanting lines, so one
    // step along the plane reads as 12.5.
    line(screen, {{155, 230}, {175, 230}}, white);
    label(screen, 18, 20, "12.5");
    label(screen, 19, 18, "ANNI LUCE");
    // Each star's vertical line down to the plane, drawn over the bottom of its circle.
    for (Segment s : {Segment{{195, 100}, {195, 170}},
                      {{235, 95}, {235, 165}},
                      {{245, 110}, {245, 160}},
                      {{250, 125}, {250, 165}},
                      {{255, 140}, {255, 185}},
                      {{315, 125}, {315, 205}},
                      {{440, 80}, {440, 150}}})
        line(screen, s, lightBlue);
    // The Earth.
    screen.drawCircle(111, 112, earthRadius, lightBlue);
    line(screen, {{111, 120}, {111, 169}}, lightBlue);
    // The fill starts inside the circle and stops at its colour, so the circle has to be drawn
    // first and in the same light blue.
    screen.floodFill(111, 111, lightBlue, lightBlue);
    label(screen, 7, 12, "TERRA");
    // Carries the vertical of the star at (440, 80) on from 150, where it stopped, to just past
    // the plane's right edge, which is at about y = 159 there.
    line(screen, {{440, 150}, {440, 161}}, lightBlue);
    // The upright panel at the far end, with the familiar flat figure on it.
    line(screen, {{430, 150}, {430, 50}}, white);
    // Runs parallel to the plane's right edge, 100 pixels higher. That edge, the i = 17 line,
    // serves as the panel's bottom side, so only three sides are drawn.
    line(screen, {{430, 50}, {495, 110}}, white);
    line(screen, {{495, 110}, {495, 210}}, white);
    screen.drawCircle(237, 91, smallRadius, white);
    line(screen, {{245, 170}, {245, 160}}, lightBlue);
    for (Point c : {Point{455, 95}, {457, 91}, {458, 109}, {463, 146}, {458, 167}, {490, 153}, {475, 183}})
        screen.drawCircle(c.x, c.y, smallRadius, lightGrey);
    // The segments join the circles' centres, except that (457, 91) has none and the last one ends
    // at the large star circle at (440, 80).
    for (Segment s : {Segment{{475, 183}, {490, 153}},
                      {{463, 146}, {490, 153}},
                      {{463, 146}, {458, 167}},
                      {{458, 167}, {475, 183}},
                      {{463, 146}, {458, 109}},
                      {{458, 109}, {455, 95}},
                      {{455, 95}, {440, 80}}})
        line(screen, s, darkGrey);
}

}  // namespace

// Sets both screen modes itself and does not put back the one it found: graphics mode is the last
// one set.
void showInformation(viewer::Viewer& viewer) {
    showHelpPage(viewer.screen);
    display::waitForKey(viewer.keyboard);
    drawDiagram(viewer.screen);
    display::waitForKey(viewer.keyboard);
    viewer.screen.clearScreen();
}

}  // namespace information
