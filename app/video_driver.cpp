/*
 * Matches SDL driver names without regard to case, to turn down drivers that draw nowhere unless
 * requested, and to choose how the window surface is accelerated.
 */
#include "video_driver.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace app {

namespace {

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    // Taken as unsigned char because std::tolower is undefined for negative values other than EOF.
    return std::ranges::equal(a, b,
                              [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

bool listNames(std::string_view list, std::string_view name) {
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        // Without a comma left, npos makes substr take the whole rest; entries must match
        // entirely, spaces included.
        if (equalIgnoringCase(list.substr(0, comma), name)) return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

}  // namespace

bool isVideoDriverAcceptable(std::string_view driver, const char* requested) {
    constexpr std::array<std::string_view, 3> invisible{"offscreen", "dummy", "evdev"};
    const bool drawsNowhere =
        std::ranges::any_of(invisible, [&](std::string_view name) { return equalIgnoringCase(driver, name); });
    return !drawsNowhere || (requested != nullptr && listNames(requested, driver));
}

const char* surfaceAcceleration(std::string_view driver) {
    return equalIgnoringCase(driver, "wayland") ? "opengles2" : "0";
}

}  // namespace app
