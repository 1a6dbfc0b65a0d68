#pragma once
// F9's animated GIF of the session so far. Only the keys the program has taken are kept while
// the user works; F9 replays them through the one scripted run (the core is deterministic) and
// encodes every screen it waited at, and the screen as it stands, in memory.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace app {

// Ten thousand keys replay in about a third of a second; a session longer than that is not
// kept, so F9 never stalls the window for long nor does the record grow without end.
inline constexpr std::size_t maxSessionKeys = 10000;
// The last minute at the GIF's five screens a second: a file that stays a few megabytes even at
// the largest window scale.
inline constexpr std::size_t maxSessionGifScreens = 300;

// The key texts the program has taken, in order, up to maxSessionKeys.
class SessionKeys {
public:
    void add(std::string keyText) {
        if (keys_.size() < maxSessionKeys) keys_.push_back(std::move(keyText));
        else tooLong_ = true;
    }
    const std::vector<std::string>& keys() const { return keys_; }
    // Past maxSessionKeys the keys are no longer all here and the session cannot be replayed.
    bool tooLong() const { return tooLong_; }

private:
    std::vector<std::string> keys_;
    bool tooLong_ = false;
};

// The GIF of `keys` replayed from the start: the screen at each key wait and then the one the
// last key left, each as display::scaledImage at `scale`, the last maxSessionGifScreens of them.
// Throws imagefile::GifError.
std::vector<std::uint8_t> sessionGif(const std::vector<std::string>& keys, int scale);

}  // namespace app
