// Runs the benchmarks, then prints each measured operation beside its baseline.

#include <iostream>

#include "ratio_table.h"

namespace {

// A row finds its measurements by text, so its names must match those given to Name() in the
// benchmarks letter for letter, as Line/EndsFarOffScreen does. Rows with nothing to compare
// against stop after the second field. The pixel counts are plain products: 640 × 350 is 224,000
// and 1280 × 960 is 1,228,800.
const std::vector<bench::TableRow> table{
    {"Frame: 18 records, names shown", "Frame/EighteenRecordsWithNames", "Fill of the band, 640×251 bytes",
     "Baseline/FillDrawingBand", 2.0},
    {"Screen to RGB, 640×350", "ToRgb/WholeScreen", "Copy of 224,000 32-bit pixels", "Baseline/CopyWholeScreenOfPixels",
     2.0},
    {"The window's picture, 1280×960, from the screen", "Scale/To1280x960", "Fill of 1,228,800 32-bit pixels",
     "Baseline/Fill1280x960", 4},
    {"The window's picture shrunk to 462×347 (each pixel of it the screen pixels on it)", "Scale/To462x347"},
    {"Line (-30000,-30000)–(30000,30000)", "Line/EndsFarOffScreen", "Its visible part (0,0)–(349,349)",
     "Line/VisiblePartOnly", 1.5},
    {"Editor: one pass (erase and draw the gizmo)", "Editor/OnePass"},
    {"Information screen (help page and diagram)", "Information/HelpPageAndDiagram"},
    {"Title: S12C14 and stroke text", "Title/PenStringsAndStrokeText"},
    {"Split of the 18 scene records", "Scene/SplitEighteenRecords"},
};

}  // namespace

int main(int argc, char** argv) {
    // Takes the options it knows out of argv, so whatever is left is unrecognized and ends the
    // program before a benchmark runs.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::TimeKeepingReporter reporter;
    // The reporter collects the times during this call, so the table can only be printed after it.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Goals are reported, not enforced: a loaded machine must not fail a build.
    bench::printTable(std::cout, table, reporter.nanoseconds());
    return 0;
}
