// The program in its window: the viewer runs on the in-memory screen, and every key wait
// presents that screen and turns window events into key texts.

#include <chrono>
#include <exception>
#include <iostream>
#include <string>

#include "cli/process_start.h"
#include "command_line.h"
#include "crash_notice.h"
#include "display/illegal_call.h"
#include "display/keyboard.h"
#include "display/screen.h"
#include "program/main_loop.h"
#include "scripted_keys.h"
#include "viewer/viewer_state.h"
#include "window.h"

namespace {

// Shows the message on the text screen until a key, the window's closing or a few seconds.
void showIllegalCall(app::Window& window, display::Screen& screen, const display::IllegalCall& error) {
    screen.setScreenMode(display::Screen::textMode);
    screen.printLine(error.what());
    display::Keyboard keyboard;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    try {
        while (!keyboard.hasKey() && std::chrono::steady_clock::now() < deadline)
            window.idleUntil(screen, keyboard, deadline);
    } catch (const app::WindowClosed&) {}
}

int runInWindow(app::Window& window, app::ScriptedKeys& script) {
    display::Screen screen;
    // Every key goes through the window, which keeps each for F9.
    display::Keyboard keyboard{[&] {
        display::Keyboard scripted;
        if (script.feed(scripted))
            window.handOnScripted(scripted.pollKey(), screen, keyboard);
        else
            window.idle(screen, keyboard);
    }};
    viewer::Viewer viewer{{}, screen, keyboard};
    try {
        return program::runViewer(viewer);
    } catch (const app::WindowClosed&) {
        return 0;
    } catch (const display::IllegalCall& error) {
        std::cerr << error.what() << '\n';
        showIllegalCall(window, screen, error);
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // A standard output that goes away must not end the window: the write just fails, and the
    // stream says nothing more.
    cli::prepareProcess(cli::ProgramKind::windowed);
    app::installCrashNotice();
    try {
        // Read before the window opens: --help, --version and every mistake need no display.
        const app::CommandLine commandLine =
            app::readCommandLine({argv + 1, argv + argc}, std::cin, std::cout, std::cerr);
        if (!commandLine.start) return commandLine.exitStatus;
        app::ScriptedKeys script{std::move(commandLine.start->keys)};
        app::Window window{app::WindowOptions{.fullscreen = commandLine.start->fullscreen}};
        int status = 0;
        try {
            status = runInWindow(window, script);
        } catch (const app::EndedBySignal& ended) {
            status = ended.exitStatus();
        }
        // Q, a close or an ending signal while F9's GIF is being made: it is finished first.
        window.finishSaving();
        return status;
    } catch (const app::EndedBySignal& ended) {
        return ended.exitStatus();
    } catch (const app::NoGraphicalSession&) {
        std::cerr << "calventirasto: serve una sessione grafica (nessun display disponibile)\n";
    } catch (const std::exception& error) {
        std::cerr << "calventirasto: " << error.what() << '\n';
    }
    return 1;
}
