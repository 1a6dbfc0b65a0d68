/*
 * Makes random names for files not yet placed and recognises them again. Both functions build on
 * the same three constants, so changing one changes what is made and what is recognised together.
 */
#include "imagefile/temporary_name.h"

#include <cstddef>
#include <random>
#include <string_view>

#include "imagefile/atomic_file.h"

namespace imagefile {

namespace {

constexpr std::string_view temporaryPrefix = ".calventirasto-";
constexpr std::string_view temporarySuffix = ".tmp";
constexpr std::size_t temporaryDigits = 16;

}  // namespace

std::string temporaryName() {
    static constexpr char digits[] = "0123456789abcdef";
    std::random_device random;
    std::string name(temporaryPrefix);
    for (std::size_t i = 0; i < temporaryDigits; ++i) name += digits[random() % 16];
    return name + std::string(temporarySuffix);
}

bool isTemporaryName(const std::string& fileName) {
    const std::string_view name = fileName;
    // The exact length, 15 + 16 + 4 = 35, is checked first, so prefix and suffix cannot overlap
    // and the substr below takes exactly the digits.
    if (name.size() != temporaryPrefix.size() + temporaryDigits + temporarySuffix.size()) return false;
    if (!name.starts_with(temporaryPrefix) || !name.ends_with(temporarySuffix)) return false;
    const std::string_view digits = name.substr(temporaryPrefix.size(), temporaryDigits);
    return digits.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace imagefile
