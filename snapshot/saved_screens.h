#pragma once
// Which screens a run of the snapshot tool saves: every key wait's and the last one, or with
// --last only the last; with --only-view only the view's own, and with both the last of the
// view's, whatever came after it. A first run over the same keys surveys them (the run is
// deterministic): which one is that last view screen, and the colours the saved pictures show,
// which the GIF's colour table is made of before its first frame is written.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "display/indexed_image.h"
#include "display/screen.h"
#include "imagefile/gif_file.h"
#include "snapshot/script_run.h"
#include "snapshot/tool_options.h"

namespace snapshot {

// 000-R.png for a key wait, NNN-end.png (or -waiting, -error) for the last screen.
std::string captureFileName(std::size_t index, const std::string& label);

// The picture saved of a screen, at the size the options ask for.
display::IndexedImage savedPicture(const ToolOptions& options, const std::vector<std::uint8_t>& screen);

struct ScreenSurvey {
    std::optional<std::size_t> lastView;  // the number of the last screen that shows the view
    imagefile::GifColours colours;        // of every picture saved, without --last
};

// Whether a run with `options` needs the survey first: for the GIF's colours, or for the last
// view screen.
bool needsSurvey(const ToolOptions& options);

// Survey of a run's screens for `options`: what SavedScreens then needs.
ScreenSurvey surveyScreens(const ToolOptions& options, KeyTape keys);

// Hands each screen to save to `take` with its file name, as the run goes.
class SavedScreens : public CaptureSink {
public:
    using Take = std::function<void(const std::string& fileName, const display::Screen& screen)>;
    SavedScreens(const ToolOptions& options, std::optional<std::size_t> lastView, Take take);

    void keyWait(std::size_t index, const display::Screen& screen, std::string_view nextKey) override;
    void lastScreen(std::size_t index, const display::Screen& screen, const TapeOutcome& outcome) override;

private:
    bool saves(std::size_t index, const display::Screen& screen, bool last) const;

    const ToolOptions& options_;
    std::optional<std::size_t> lastView_;
    Take take_;
};

}  // namespace snapshot
