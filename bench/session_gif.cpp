// The session's GIF natively, by the one function the window's F9 and the page's saver call
// (session/session_gif.h). Prints
// "screens N", "width W", "height H", "ms MS" (the best of five) for bench/session_gif.sh.
//   session_gif KEYS WIDTH HEIGHT   (KEYS: how many keys of a turn: R R N, then V <Right> <Enter>...)

#include "session/session_gif.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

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
        bytes = 0;
        screens = session::writeSessionGif(keys, width, height,
                                           [&](std::span<const std::uint8_t> part) { bytes += part.size(); });
        best =
            std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("screens %zu\nwidth %d\nheight %d\nbytes %zu\nms %.1f\n", screens, width, height, bytes, best);
}
