/*
 * Decides which screens of a scripted run are saved, names their files and builds their pictures.
 * Some choices depend on screens still to come, so a survey can first run the script and note the
 * last view and the colours used. SavedScreens takes that view's index and hands each chosen
 * screen to its callback; the index fits only if both runs use the same keys and numbering.
 */
#include "snapshot/saved_screens.h"

#include <array>
#include <cstdio>

#include "display/window_image.h"
#include "keyscript/key_script.h"

namespace snapshot {

namespace {

const char* endLabel(RunEnd end) {
    switch (end) {
        case RunEnd::programEnded: return "end";
        case RunEnd::scriptRanOut: return "waiting";
        case RunEnd::illegalCall: return "error";
    }
    return "end";
}

}  // namespace

// Index 7 with label "end" gives "007-end.png". From 1000 on the number just grows wider, and
// names no longer sort in order.
std::string captureFileName(std::size_t index, const std::string& label) {
    char number[24];
    std::snprintf(number, sizeof number, "%03zu", index);
    return std::string(number) + "-" + label + ".png";
}

// A scale wins over a window size; with neither, the picture keeps the screen's own size.
display::IndexedImage savedPicture(const ToolOptions& options, const std::vector<std::uint8_t>& screen) {
    if (options.scale) return display::scaledImage(screen, *options.scale);
    if (options.window) return display::windowImage(screen, options.window->width, options.window->height);
    return {display::Screen::width, display::Screen::height, screen};
}

SavedScreens::SavedScreens(const ToolOptions& options, std::optional<std::size_t> lastView, Take take)
    : options_(options), lastView_(lastView), take_(std::move(take)) {}

bool SavedScreens::saves(std::size_t index, const display::Screen& screen, bool last) const {
    // At a key wait nobody can tell whether another view follows, so this case relies on the
    // surveyed index. If no view was found, lastView_ is empty, equals no index, and nothing is
    // saved.
    if (options_.onlyView && options_.lastOnly) return index == lastView_;
    if (options_.onlyView && !showsView(screen)) return false;
    return last || !options_.lastOnly;
}

void SavedScreens::keyWait(std::size_t index, const display::Screen& screen, std::string_view nextKey) {
    if (saves(index, screen, false)) take_(captureFileName(index, keyscript::keyLabel(nextKey)), screen);
}

void SavedScreens::lastScreen(std::size_t index, const display::Screen& screen, const TapeOutcome& outcome) {
    if (saves(index, screen, true)) take_(captureFileName(index, endLabel(outcome.end)), screen);
}

namespace {

// Notes the last view screen and, without --last, the colours of each picture to be saved.
class Survey : public CaptureSink {
public:
    explicit Survey(const ToolOptions& options) : options_(options) {}

    void keyWait(std::size_t index, const display::Screen& screen, std::string_view) override { look(index, screen); }
    void lastScreen(std::size_t index, const display::Screen& screen, const TapeOutcome&) override {
        look(index, screen);
    }

    ScreenSurvey result() const {
        ScreenSurvey survey{lastView_, {}};
        for (std::size_t colour = 0; colour < seen_.size(); ++colour) survey.colours.set(colour, seen_[colour]);
        return survey;
    }

private:
    void look(std::size_t index, const display::Screen& screen) {
        const bool view = showsView(screen);
        if (view) lastView_ = index;
        // With --last the one picture saved tells its colours itself.
        if (!options_.lastOnly && (view || !options_.onlyView)) note(screen);
    }

    void note(const display::Screen& screen) {
        // A screen the last key left as it was shows the same colours.
        if (noted_ && screen.changeCount() == notedChangeCount_) return;
        noted_ = true;
        notedChangeCount_ = screen.changeCount();
        note(screen.pixels());
    }
    // The mask keeps each colour within the sixteen entries of seen_.
    void note(const std::vector<std::uint8_t>& screen) {
        // A window's picture may be too small to show every pixel, and has bars.
        const std::vector<std::uint8_t> picture = options_.window ? savedPicture(options_, screen).pixels : screen;
        for (const std::uint8_t colour : picture) seen_[colour & 15] = true;
    }

    // Held by reference, so the options must outlive the survey.
    const ToolOptions& options_;
    std::optional<std::size_t> lastView_;
    std::array<bool, 16> seen_{};
    // Needed beside the count, because a first screen whose count is 0 would otherwise look
    // already noted.
    bool noted_ = false;
    std::uint64_t notedChangeCount_ = 0;
};

}  // namespace

// True when a GIF is to hold more than the last picture, or when the last view has to be found. A
// GIF with --last alone needs no extra run.
bool needsSurvey(const ToolOptions& options) {
    return (options.gifFile && !options.lastOnly) || (options.onlyView && options.lastOnly);
}

// Plays the whole script once and saves nothing. The tape is moved into the run, so saving the
// screens takes another tape.
ScreenSurvey surveyScreens(const ToolOptions& options, KeyTape keys) {
    Survey survey(options);
    runScript(std::move(keys), survey);
    return survey.result();
}

}  // namespace snapshot
