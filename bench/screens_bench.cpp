// The program's other costly steps, for the record: one editor pass, the information screen,
// the title and the split of every scene record.

#include <functional>
#include <utility>

#include <benchmark/benchmark.h>

#include "display/keyboard.h"
#include "display/screen.h"
#include "editor/edit_viewpoint.h"
#include "information/show_information.h"
#include "program/main_loop.h"
#include "vectortext/draw_text.h"
#include "vectortext/pen_string.h"
#include "viewer/scene_catalogue.h"

namespace {

struct StartedViewer {
    display::Screen screen;
    display::Keyboard keyboard;
    viewer::Viewer viewer{{}, screen, keyboard};

    explicit StartedViewer(std::function<void()> idle = {}) : keyboard(std::move(idle)) { program::startUp(viewer); }
};

// One iteration is one key wait of the editor: the gizmo erased and drawn again. The key wait
// itself drives the loop, so the editor's entry and exit stay outside the timed passes.
void editorPass(benchmark::State& state) {
    StartedViewer started([&] { started.keyboard.push(state.KeepRunning() ? "x" : "\r"); });
    editor::editViewpoint(started.viewer);
}
BENCHMARK(editorPass)->Name("Editor/OnePass");

void informationScreen(benchmark::State& state) {
    StartedViewer started;
    for (auto _ : state) {
        started.keyboard.push("x");
        started.keyboard.push("x");
        information::showInformation(started.viewer);
    }
}
BENCHMARK(informationScreen)->Name("Information/HelpPageAndDiagram");

void title(benchmark::State& state) {
    StartedViewer started;
    viewer::ViewerState& viewerState = started.viewer.state;
    for (auto _ : state) {
        viewerState.textX = 200;
        viewerState.textY = 32;
        viewerState.textString = "CALVENTIRASTO";
        vectortext::runPenString(started.screen, "S12C14");
        vectortext::drawText(started.viewer);
        benchmark::DoNotOptimize(started.screen.pixels().data());
    }
}
BENCHMARK(title)->Name("Title/PenStringsAndStrokeText");

void splitAllRecords(benchmark::State& state) {
    StartedViewer started;
    viewer::ViewerState& viewerState = started.viewer.state;
    for (auto _ : state) {
        for (const viewer::SceneRecord& record : viewerState.sceneRecords)
            viewer::splitSceneRecord(viewerState, record);
        benchmark::DoNotOptimize(viewerState.recordFields.data());
    }
}
BENCHMARK(splitAllRecords)->Name("Scene/SplitEighteenRecords");

}  // namespace
