// calventirasto-icon SIZE FILE: writes the program's icon as a SIZE x SIZE PNG (build time only).

#include <charconv>
#include <exception>
#include <iostream>
#include <string_view>

#include "appicon/dipper_icon.h"
#include "imagefile/png_file.h"

// Exits with 2 for bad arguments, 1 when drawing or writing throws, 0 on success.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: calventirasto-icon SIZE FILE.png\n";
        return 2;
    }
    const std::string_view sizeText = argv[1];
    int size = 0;
    const auto [end, error] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
    // Comparing end with the end of the text rejects trailing characters: "64px" parses as 64 but
    // stops at the p. Empty or overflowing text sets error instead.
    if (error != std::errc{} || end != sizeText.data() + sizeText.size() || size < 8 || size > 1024) {
        std::cerr << "calventirasto-icon: size must be a whole number from 8 to 1024, not '" << sizeText << "'\n";
        return 2;
    }
    try {
        imagefile::writePng(argv[2], appicon::drawDipperIcon(size));
    } catch (const std::exception& e) {
        std::cerr << "calventirasto-icon: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
