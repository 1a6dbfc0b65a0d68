#include "snapshot/snapshot_tool.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <optional>
#include <span>
#include <system_error>

#include "cli/key_source.h"
#include "display/screen.h"
#include "display/window_image.h"
#include "imagefile/atomic_file.h"
#include "imagefile/gif_file.h"
#include "imagefile/gif_save.h"
#include "imagefile/png_file.h"
#include "keyscript/key_script.h"
#include "messages/path_text.h"
#include "messages/printable.h"
#include "messages/system_reason.h"
#include "snapshot/saved_screens.h"
#include "snapshot/script_run.h"
#include "snapshot/tool_options.h"
#include "version/version.h"

namespace snapshot {

namespace {

using display::IndexedImage;
using display::scaledImage;
using display::windowImage;
using imagefile::checkWritableFolder;
using imagefile::PngError;
using imagefile::writePng;
using keyscript::keyLabel;
using session::KeyTape;

// A failure of the tool's own input or output, its message complete.
class ToolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string inQuotes(const std::filesystem::path& path) { return "'" + messages::printablePath(path) + "'"; }

void checkWritten(std::ostream& out) {
    if (!out) throw ToolError("impossibile scrivere sullo standard output");
}

// A path as standard output lists it: one path, one line, its control bytes (a newline too)
// escaped as the messages escape them.
void listPath(std::ostream& out, const std::filesystem::path& path) {
    out << messages::printablePath(path) << '\n' << std::flush;
    checkWritten(out);
}

// Where the GIF goes as it is encoded: standard output for "-", else the file the name gives
// (see imagefile::OutputFile), opened before the run so that a name it cannot take is refused
// before any work.
class GifOutput {
public:
    GifOutput(const std::filesystem::path& name, std::ostream& out) : name_(name), out_(out) {
        if (toStandardOutput()) return;
        try {
            file_.emplace(name);
            makesAFile_ = !file_->writesThrough();
        } catch (const imagefile::RefusedName&) {
            throw ToolError(imagefile::writeFailureText(name));
        } catch (const std::system_error&) {
            throw ToolError(imagefile::writeFailureText(name));
        }
    }

    bool toStandardOutput() const { return name_ == "-"; }
    // Whether a file is made under the name, to be listed: not for standard output, nor for a
    // FIFO or a device written through (which may be standard output itself, /dev/stdout).
    bool makesAFile() const { return makesAFile_; }

    imagefile::GifSink sink() {
        if (file_) return imagefile::fileSink(file_->stream());
        return [this](std::span<const std::uint8_t> bytes) {
            out_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            checkWritten(out_);
        };
    }

    void commit() {
        if (file_)
            file_->commit();
        else
            out_.flush();
    }

    // Inside a catch of what the file's writing threw: the same as a ToolError.
    [[noreturn]] void failed() const { throw ToolError(imagefile::writeFailureText(name_)); }

private:
    std::filesystem::path name_;
    std::ostream& out_;
    std::optional<imagefile::OutputFile> file_;
    bool makesAFile_ = false;
};

// The colours a picture shows.
imagefile::GifColours coloursOf(const IndexedImage& picture) {
    std::array<bool, 16> seen{};
    for (const std::uint8_t colour : picture.pixels) seen[colour & 15] = true;
    imagefile::GifColours colours;
    for (std::size_t colour = 0; colour < seen.size(); ++colour) colours.set(colour, seen[colour]);
    return colours;
}

// Writes each screen to save (see saved_screens.h) as a PNG under --out and lists its path;
// with --gif, adds it to the animation, streamed to its file as it is encoded and named once
// the run is over.
class ScreenWriter {
public:
    ScreenWriter(const ToolOptions& options, std::ostream& out, const ScreenSurvey& survey, GifOutput* gif)
        : options_(options),
          out_(out),
          survey_(survey),
          gifOutput_(gif),
          saved_(options, survey.lastView,
                 [this](const std::string& fileName, const display::Screen& screen) { take(fileName, screen); }) {}

    CaptureSink& sink() { return saved_; }

    void finish() {
        if (!gifOutput_) return;
        if (!gif_)
            throw ToolError("impossibile scrivere " + inQuotes(*options_.gifFile) + ": nessuno schermo da salvare");
        const imagefile::HeldEndingSignals held;
        try {
            gif_->close();
            gifOutput_->commit();
        } catch (const imagefile::FolderNotSynced&) {
            listPath(out_, *options_.gifFile);
            gifOutput_->failed();
        } catch (const std::system_error&) {
            gifOutput_->failed();
        }
        if (gifOutput_->makesAFile()) listPath(out_, *options_.gifFile);
    }

private:
    // The path is listed as soon as its file is whole, and an ending signal waits until both
    // are done: every file left behind is listed, and every listed file is whole.
    void take(const std::string& fileName, const display::Screen& screen) {
        const IndexedImage picture = savedPicture(options_, screen.pixels());
        if (gifOutput_) addToGif(picture);
        if (options_.outputFolder.empty()) return;
        const std::filesystem::path path = options_.outputFolder / fileName;
        const imagefile::HeldEndingSignals held;
        writePng(path, picture);
        listPath(out_, path);
    }

    void addToGif(const IndexedImage& picture) {
        try {
            if (!gif_)
                gif_.emplace(picture.width, picture.height, gifOutput_->sink(),
                             options_.lastOnly ? coloursOf(picture) : survey_.colours);
            gif_->addFrame(picture.pixels, options_.gifDelay);
        } catch (const std::system_error&) {
            gifOutput_->failed();
        }
    }

    const ToolOptions& options_;
    std::ostream& out_;
    const ScreenSurvey& survey_;
    GifOutput* gifOutput_;
    SavedScreens saved_;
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
    if (error)
        throw ToolError("impossibile creare la cartella " + inQuotes(folder) + ": " + messages::reasonText(error));
    imagefile::removeStaleTemporaries(folder);
    try {
        checkWritableFolder(folder);
    } catch (const std::system_error& failure) {
        throw ToolError("impossibile scrivere nella cartella " + inQuotes(folder) + ": " +
                        messages::reasonText(failure.code()));
    }
}

// The GIF is named at the end: the folder a new or regular file goes in is checked first, so
// that a long run is not lost, and cleared of what killed runs left there. A FIFO, a device or
// a link is left to the writer.
void prepareGifFolder(const std::filesystem::path& file) {
    if (file == "-" || file.native().back() == '/') return;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(file, error);
    if (status.type() != std::filesystem::file_type::not_found && status.type() != std::filesystem::file_type::regular)
        return;
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    imagefile::removeStaleTemporaries(folder);
    try {
        checkWritableFolder(folder);
    } catch (const std::system_error& failure) {
        throw ToolError("impossibile scrivere nella cartella " + inQuotes(folder) + ": " +
                        messages::reasonText(failure.code()));
    }
}

// A script that runs out at a key wait is how a picture of a screen is taken: status 0, unless
// the caller asked for the program to end (--require-end).
int reportEnd(const TapeOutcome& outcome, bool requireEnd, std::ostream& err) {
    switch (outcome.end) {
        case RunEnd::illegalCall: err << toolName << ": " << outcome.error << '\n'; return exit_status::illegalCall;
        case RunEnd::scriptRanOut:
            if (!requireEnd) return exit_status::programEnded;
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
    std::optional<GifOutput> gif;
    if (options.gifFile) {
        prepareGifFolder(*options.gifFile);
        gif.emplace(*options.gifFile, out);
    }
    const ScreenSurvey survey = needsSurvey(options) ? surveyScreens(options, keys) : ScreenSurvey{};
    ScreenWriter writer(options, out, survey, gif ? &*gif : nullptr);
    const TapeOutcome outcome = runScript(std::move(keys), writer.sink());
    writer.finish();
    return reportEnd(outcome, options.requireEnd, err);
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
