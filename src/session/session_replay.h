#pragma once
// A session kept as the keys the program took, and replayed through the one scripted run to
// give back every screen it showed (the core is deterministic): what the window's F9 and the
// page's GIF save, with nothing but the keys kept while the user works.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "display/screen.h"

namespace session {

// Ten thousand keys replay in about a third of a second natively; a longer session is not
// kept, so saving never stalls for long, nor does the record grow without end.
inline constexpr std::size_t maxSessionKeys = 10000;
// The last minute at five screens a second: a file of a few megabytes at the largest picture.
inline constexpr std::size_t maxSessionScreens = 300;

// The key texts the program has taken, in order, up to maxSessionKeys.
class SessionKeys {
public:
    void add(std::string keyText) {
        if (keys_.size() < maxSessionKeys)
            keys_.push_back(std::move(keyText));
        else
            tooLong_ = true;
    }
    const std::vector<std::string>& keys() const { return keys_; }
    // Past maxSessionKeys the keys are no longer all here and the session cannot be replayed.
    bool tooLong() const { return tooLong_; }

private:
    std::vector<std::string> keys_;
    bool tooLong_ = false;
};

// Replays `keys` from the program's start and hands `take` the screen at each key wait and
// then the one the last key left (one screen more than keys), the last `maxScreens` of them.
void replayScreens(const std::vector<std::string>& keys, std::size_t maxScreens,
                   const std::function<void(const display::Screen&)>& take);

}  // namespace session
