/*
 * Builds a picture's file name from a local time, an attempt number and an extension; attempt 1
 * adds no number.
 */
#include "picture_file_name.h"

namespace app {

std::string pictureFileName(const std::tm& localTime, int attempt, const char* extension) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H-%M-%S", &localTime);
    std::string name = std::string("calventirasto-") + stamp;
    if (attempt > 1) name += "-" + std::to_string(attempt);
    return name + extension;
}

}  // namespace app
