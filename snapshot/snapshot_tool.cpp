#include "snapshot/snapshot_tool.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <optional>
#include <system_error>

#include "display/screen.h"
#include "keyscript/key_script.h"
#include "messages/printable.h"
#include "messages/system_reason.h"
#include "imagefile/atomic_file.h"
#include "imagefile/gif_file.h"
#include "imagefile/gif_save.h"
#include "cli/key_source.h"
#include "imagefile/png_file.h"
#include "snapshot/script_run.h"
#include "snapshot/tool_options.h"
#include "display/window_image.h"
#include "version/version.h"

namespace snapshot {

namespace {

using display::IndexedImage;
using imagefile::checkWritableFolder;
using imagefile::PngError;
using imagefile::writePng;
using display::scaledImage;
using display::windowImage;
using keyscript::keyLabel;
using session::KeyTape;

// A failure of the tool's own input or output, its message complete.
class ToolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string inQuotes(const std::filesystem::path& path) { return "'" + messages::printable(path.string()) + "'"; }

// 000-R.png for a key wait, NNN-end.png (or -waiting, -error) for the last screen.
std::string captureFileName(std::size_t index, const std::string& label) {
    char number[24];
    std::snprintf(number, sizeof number, "%03zu", index);
    return std::string(number) + "-" + label + ".png";
}

const char* endLabel(RunEnd end) {
    switch (end) {
        case RunEnd::programEnded: return "end";
        case RunEnd::scriptRanOut: return "waiting";
        case RunEnd::illegalCall: return "error";
    }
    return "end";
}

void checkWritten(std::ostream& out) {
    if (!out) throw ToolError("impossibile scrivere sullo standard output");
}

// Writes each screen as it comes (with --last, only the last one; with --only-view, only the
// view's) as a PNG under --out and prints its path; with --gif, adds it to the animation too,
// written whole once the run is over.
class ScreenWriter : public CaptureSink {
public:
    ScreenWriter(const ToolOptions& options, std::ostream& out) : options_(options), out_(out) {}

    void keyWait(std::size_t index, const display::Screen& screen, std::string_view nextKey) override {
        if (!options_.lastOnly) take(captureFileName(index, keyLabel(nextKey)), screen);
    }
    void lastScreen(std::size_t index, const display::Screen& screen, const TapeOutcome& outcome) override {
        take(captureFileName(index, endLabel(outcome.end)), screen);
    }

    void finish() {
        if (!options_.gifFile) return;
        if (!gif_) throw ToolError("impossibile scrivere " + inQuotes(*options_.gifFile) + ": nessuno schermo da salvare");
        const std::vector<std::uint8_t> bytes = gif_->finish();
        const imagefile::HeldEndingSignals held;
        imagefile::writeGif(*options_.gifFile, bytes);
        out_ << options_.gifFile->string() << '\n' << std::flush;
        checkWritten(out_);
    }

private:
    IndexedImage image(const ScreenPixels& screen) const {
        if (options_.scale) return scaledImage(screen, *options_.scale);
        if (options_.window) return windowImage(screen, options_.window->width, options_.window->height);
        return {display::Screen::width, display::Screen::height, screen};
    }

    // The path is listed as soon as its file is whole, and an ending signal waits until both
    // are done: every file left behind is listed, and every listed file is whole.
    void take(const std::string& fileName, const display::Screen& screen) {
        if (options_.onlyView && !showsView(screen)) return;
        const IndexedImage picture = image(screen.pixels());
        if (options_.gifFile) {
            if (!gif_) gif_.emplace(picture.width, picture.height);
            gif_->addFrame(picture.pixels, options_.gifDelay);
        }
        if (options_.outputFolder.empty()) return;
        const std::filesystem::path path = options_.outputFolder / fileName;
        const imagefile::HeldEndingSignals held;
        writePng(path, picture);
        out_ << path.string() << '\n' << std::flush;
        checkWritten(out_);
    }

    const ToolOptions& options_;
    std::ostream& out_;
    std::optional<imagefile::GifWriter> gif_;
};

KeyTape keysToRun(const ToolOptions& options, std::istream& in) {
    try {
        return cli::readKeySource(options.keyScript, options.keyFile, in);
    } catch (const cli::KeysError& error) {
        throw ToolError(error.what());
    }
}

void prepareOutputFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error && !std::filesystem::is_directory(folder, error))
        error = std::make_error_code(std::errc::not_a_directory);
    if (error) throw ToolError("impossibile creare la cartella " + inQuotes(folder) + ": " + messages::reasonText(error));
    imagefile::removeStaleTemporaries(folder);
    try {
        checkWritableFolder(folder);
    } catch (const std::system_error& failure) {
        throw ToolError("impossibile scrivere nella cartella " + inQuotes(folder) + ": " + messages::reasonText(failure.code()));
    }
}

// The GIF is written at the end: its folder is checked first, so that a long run is not lost.
void checkGifFolder(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    try {
        checkWritableFolder(folder);
    } catch (const std::system_error& failure) {
        throw ToolError("impossibile scrivere nella cartella " + inQuotes(folder) + ": " + messages::reasonText(failure.code()));
    }
}

int reportEnd(const TapeOutcome& outcome, std::ostream& err) {
    switch (outcome.end) {
        case RunEnd::illegalCall:
            err << toolName << ": " << outcome.error << '\n';
            return exit_status::illegalCall;
        case RunEnd::scriptRanOut:
            err << toolName
                << ": i tasti sono finiti mentre il programma aspettava un tasto; il programma non è terminato\n";
            return exit_status::scriptRanOut;
        case RunEnd::programEnded:
            if (outcome.unusedKeys == 1) err << toolName << ": il programma è terminato con 1 tasto non usato\n";
            if (outcome.unusedKeys > 1)
                err << toolName << ": il programma è terminato con " << outcome.unusedKeys << " tasti non usati\n";
            return outcome.exitStatus;
    }
    return outcome.exitStatus;
}

int runRequest(const ToolOptions& options, std::istream& in, std::ostream& out, std::ostream& err) {
    if (options.request == Request::help) {
        out << usageText();
        return exit_status::programEnded;
    }
    if (options.request == Request::version) {
        out << toolName << ' ' << version::programVersion << '\n';
        return exit_status::programEnded;
    }
    KeyTape keys = keysToRun(options, in);
    if (!options.outputFolder.empty()) prepareOutputFolder(options.outputFolder);
    if (options.gifFile) checkGifFolder(*options.gifFile);
    ScreenWriter writer(options, out);
    const TapeOutcome outcome = runScript(std::move(keys), writer);
    writer.finish();
    return reportEnd(outcome, err);
}

}  // namespace

int runSnapshotTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    try {
        const int status = runRequest(parseToolOptions(args), in, out, err);
        out.flush();
        checkWritten(out);
        return status;
    } catch (const UsageError& error) {
        err << cli::usageMessage(toolName, error);
    } catch (const ToolError& error) {
        err << toolName << ": " << error.what() << '\n';
    } catch (const PngError& error) {
        err << toolName << ": " << error.what() << '\n';
    } catch (const imagefile::GifError& error) {
        err << toolName << ": " << error.what() << '\n';
    }
    return exit_status::usageOrOutputError;
}

}  // namespace snapshot
