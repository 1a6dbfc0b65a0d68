#include "snapshot/snapshot_tool.h"

#include <cstdio>
#include <system_error>

#include "display/screen.h"
#include "keyscript/key_script.h"
#include "snapshot/window_image.h"
#include "snapshot/png_file.h"
#include "snapshot/script_run.h"
#include "snapshot/tool_options.h"

namespace snapshot {

namespace {

using keyscript::keyLabel;
using keyscript::KeyScriptError;
using keyscript::parseKeyScript;

constexpr const char* toolName = "calventirasto-snapshot";

// 000-R.png for a key wait, then NNN-end.png (or -waiting, -error) for the last screen.
std::string captureFileName(std::size_t index, const Capture& capture, RunEnd end) {
    const char* lastLabel = end == RunEnd::programEnded ? "end" : end == RunEnd::scriptRanOut ? "waiting" : "error";
    char number[24];
    std::snprintf(number, sizeof number, "%03zu", index);
    return std::string(number) + "-" + (capture.nextKey ? keyLabel(*capture.nextKey) : lastLabel) + ".png";
}

IndexedImage outputImage(const ToolOptions& options, const std::vector<std::uint8_t>& screen) {
    if (options.scale) return scaledImage(screen, *options.scale);
    if (options.window) return windowImage(screen, options.window->width, options.window->height);
    return {display::Screen::width, display::Screen::height, screen};
}

void writeCaptures(const ToolOptions& options, const ScriptRun& run, std::ostream& out) {
    const std::size_t first = options.lastOnly ? run.captures.size() - 1 : 0;
    for (std::size_t i = first; i < run.captures.size(); ++i) {
        const std::filesystem::path path = options.outputFolder / captureFileName(i, run.captures[i], run.end);
        writePng(path, outputImage(options, run.captures[i].pixels));
        out << path.string() << '\n';
    }
}

int reportEnd(const ScriptRun& run, std::ostream& err) {
    switch (run.end) {
        case RunEnd::illegalCall:
            err << toolName << ": " << run.error << '\n';
            return exit_status::illegalCall;
        case RunEnd::scriptRanOut:
            err << toolName << ": the key script ran out at a key wait; the program did not end\n";
            return exit_status::scriptRanOut;
        case RunEnd::programEnded:
            if (run.unusedKeys > 0)
                err << toolName << ": the program ended with " << run.unusedKeys << " scripted key(s) unused\n";
            return run.exitStatus;
    }
    return run.exitStatus;
}

}  // namespace

int runSnapshotTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
        const ToolOptions options = parseToolOptions(args);
        if (options.helpWanted) {
            out << usageText;
            return 0;
        }
        const std::vector<std::string> keys = parseKeyScript(options.keyScript);
        std::error_code error;
        std::filesystem::create_directories(options.outputFolder, error);
        if (error || !std::filesystem::is_directory(options.outputFolder)) {
            err << toolName << ": cannot create the output folder " << options.outputFolder.string()
                << (error ? ": " + error.message() : "") << '\n';
            return exit_status::usageOrOutputError;
        }
        const ScriptRun run = runScript(keys);
        writeCaptures(options, run, out);
        return reportEnd(run, err);
    } catch (const UsageError& error) {
        err << toolName << ": " << error.what() << '\n' << usageText;
    } catch (const KeyScriptError& error) {
        err << toolName << ": in the key script: " << error.what() << '\n';
    } catch (const PngError& error) {
        err << toolName << ": " << error.what() << '\n';
    }
    return exit_status::usageOrOutputError;
}

}  // namespace snapshot
