/*
 * Turns a command line into a headless run whose screens become PNG files. runSnapshotTool has the
 * arguments parsed, then runRequest reads the keys, readies the output folder and hands runScript
 * a PngWriter, which receives the screens during the run and writes them. reportEnd turns the
 * outcome into a message and an exit status. Failures travel up as exceptions and end as a message
 * on `err`, while `out` carries the written paths, or the help or version text.
 */
#include "snapshot/snapshot_tool.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "display/screen.h"
#include "keyscript/key_script.h"
#include "messages/printable.h"
#include "messages/system_reason.h"
#include "imagefile/atomic_file.h"
#include "session/key_source.h"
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
    // At least three digits: 7 gives 007 and 1000 stays 1000. The 24 characters hold the 20 digits
    // of the largest 64-bit index and the closing NUL.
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
    // Reached only by a value outside the enumerators.
    return "end";
}

// By default a stream records a failed write in its state instead of throwing. Buffered text may
// fail only when it is flushed, so both callers flush first.
void checkWritten(std::ostream& out) {
    if (!out) throw ToolError("impossibile scrivere sullo standard output");
}

// Writes each screen as it comes (with --last, only the last one) and prints its path.
class PngWriter : public CaptureSink {
public:
    PngWriter(const ToolOptions& options, std::ostream& out) : options_(options), out_(out) {}

    void keyWait(std::size_t index, const ScreenPixels& screen, std::string_view nextKey) override {
        // The number comes from the run and not from a count of files, so with --last the single
        // file keeps the index it has in a full run.
        if (!options_.lastOnly) write(captureFileName(index, keyLabel(nextKey)), screen);
    }
    void lastScreen(std::size_t index, const ScreenPixels& screen, const RunOutcome& outcome) override {
        write(captureFileName(index, endLabel(outcome.end)), screen);
    }

private:
    IndexedImage image(const ScreenPixels& screen) const {
        // parseToolOptions refuses both options together, so the order of these two tests decides
        // nothing.
        if (options_.scale) return scaledImage(screen, *options_.scale);
        if (options_.window) return windowImage(screen, options_.window->width, options_.window->height);
        return {display::Screen::width, display::Screen::height, screen};
    }

    // The path is listed as soon as its file is whole, and an ending signal waits until both
    // are done: every file left behind is listed, and every listed file is whole.
    void write(const std::string& fileName, const ScreenPixels& screen) {
        const std::filesystem::path path = options_.outputFolder / fileName;
        const imagefile::HeldEndingSignals held;
        writePng(path, image(screen));
        out_ << path.string() << '\n' << std::flush;
        checkWritten(out_);
    }

    // Held by reference, like the stream: both must outlive the writer, as runRequest's parameters
    // do.
    const ToolOptions& options_;
    std::ostream& out_;
};

// Rethrows a key failure as ToolError, with the same text, so that runSnapshotTool's handler
// reports it and gives the usage-or-output status.
KeyTape keysToRun(const ToolOptions& options, std::istream& in) {
    try {
        return session::readKeySource(options.keyScript, options.keyFile, in);
    } catch (const session::KeysError& error) {
        throw ToolError(error.what());
    }
}

void prepareOutputFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // An existing path need not make create_directories fail, so its type is checked too. When
    // this check fails, for whatever cause, the reason given is not_a_directory.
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

// Messages go to `err`, which keeps the list of paths on `out` clear of them. A program that ended
// passes its own status through unchanged, even when keys were left over.
int reportEnd(const RunOutcome& outcome, std::ostream& err) {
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
    // The order matters: a bad key script is refused before any folder is created, and an unusable
    // folder is reported before the program runs.
    KeyTape keys = keysToRun(options, in);
    prepareOutputFolder(options.outputFolder);
    PngWriter writer(options, out);
    return reportEnd(runScript(std::move(keys), writer), err);
}

}  // namespace

int runSnapshotTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    try {
        const int status = runRequest(parseToolOptions(args), in, out, err);
        out.flush();
        // PngWriter flushes after each path, but help and version text may still sit in the buffer
        // until now. A failure here replaces the status already computed.
        checkWritten(out);
        return status;
    } catch (const UsageError& error) {
        err << session::usageMessage(toolName, error);
    } catch (const ToolError& error) {
        err << toolName << ": " << error.what() << '\n';
    } catch (const PngError& error) {
        err << toolName << ": " << error.what() << '\n';
    }
    return exit_status::usageOrOutputError;
}

}  // namespace snapshot
