// The session's GIF natively, as the window's F9 and the page's saver make it: the keys
// replayed through the one scripted run and every screen encoded at a picture's size. Prints
// "screens N", "width W", "height H", "ms MS" (the best of five) for bench/session_gif.sh.
//   session_gif KEYS WIDTH HEIGHT   (KEYS: how many keys of a turn: R R N, then V <Right> <Enter>...)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/window_image.h"
#include "imagefile/gif_file.h"
#include "session/session_replay.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: session_gif KEYS WIDTH HEIGHT\n");
        return 2;
    }
    const std::size_t count = std::strtoul(argv[1], nullptr, 10);
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    const std::vector<std::string> turn{"V", std::string{'\0', 77}, "\r"};
    std::vector<std::string> keys{"R", "R", "N"};
    while (keys.size() < count) keys.push_back(turn[(keys.size() - 3) % 3]);
    keys.resize(count);

    double best = 1e300;
    std::size_t screens = 0, bytes = 0;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        imagefile::GifWriter gif(width, height);
        screens = 0;
        session::replayScreens(keys, session::maxSessionScreens, [&](const display::Screen& screen) {
            gif.addFrame(display::windowImage(screen.pixels(), width, height).pixels);
            ++screens;
        });
        bytes = gif.finish().size();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("screens %zu\nwidth %d\nheight %d\nbytes %zu\nms %.1f\n", screens, width, height, bytes, best);
}
