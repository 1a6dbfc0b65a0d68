/*
 * Turns the bytes of a GIF into frames that tests can compare pixel by pixel. The bytes go to a
 * file in a scratch folder, a Python script decodes them into one raw pixel file and one text
 * file, and both are read back together: the text gives the sizes and timings that say how to cut
 * up the pixels.
 */
#pragma once
// Animated GIFs decoded by Pillow, a decoder independent of the one that wrote them, through
// tests/gif_frames.py: every frame as shown, composed over the ones before.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "test_folder.h"

namespace test {

struct DecodedFrame {
    int left, top, right, bottom;  // the frame's own rectangle, right and bottom exclusive
    int durationMs;
    int disposal;
    std::vector<std::uint32_t> rgb;  // the whole picture as shown after this frame, 0xRRGGBB
};

struct Decoded {
    int width = 0, height = 0;
    std::string loop;
    std::vector<DecodedFrame> frames;
};

// Throws when the script fails or delivers fewer pixels than its text file announces.
inline Decoded decode(const std::vector<std::uint8_t>& gif) {
    const TestFolder folder;
    const std::filesystem::path gifPath = folder.path() / "in.gif", rawPath = folder.path() / "frames.rgb",
                                metaPath = folder.path() / "frames.txt";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the script opens it.
    std::ofstream(gifPath, std::ios::binary).write(reinterpret_cast<const char*>(gif.data()), gif.size());
    const std::string command = "'" CALVENTIRASTO_PYTHON "' '" CALVENTIRASTO_GIF_FRAMES "' '" + gifPath.string() +
                                "' '" + rawPath.string() + "' > '" + metaPath.string() + "'";
    const int status = std::system(command.c_str());
    // Covers a shell that could not be started, one ended by a signal, and a script that reports
    // failure.
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("Pillow could not decode the GIF");

    std::ifstream meta(metaPath);
    std::ifstream raw(rawPath, std::ios::binary);
    const std::vector<unsigned char> rgb{std::istreambuf_iterator<char>(raw), {}};
    Decoded decoded;
    std::string word;
    meta >> word >> decoded.width >> decoded.height >> word >> decoded.loop;
    // Frames lie one after another, three bytes a pixel: for a 3 x 2 picture each takes 18 bytes
    // and the third starts at byte 36.
    const std::size_t frameBytes = 3 * static_cast<std::size_t>(decoded.width) * decoded.height;
    DecodedFrame frame{};
    while (meta >> word >> frame.left >> frame.top >> frame.right >> frame.bottom >> frame.durationMs >>
           frame.disposal) {
        const std::size_t start = decoded.frames.size() * frameBytes;
        if (start + frameBytes > rgb.size()) throw std::runtime_error("fewer decoded pixels than frames");
        frame.rgb.resize(frameBytes / 3);
        for (std::size_t i = 0; i < frame.rgb.size(); ++i)
            frame.rgb[i] = std::uint32_t{rgb[start + 3 * i]} << 16 | std::uint32_t{rgb[start + 3 * i + 1]} << 8 |
                           rgb[start + 3 * i + 2];
        decoded.frames.push_back(frame);
    }
    return decoded;
}

}  // namespace test
