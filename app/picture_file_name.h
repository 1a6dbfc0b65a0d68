#pragma once
// The names of the picture files F12 and F9 save: by date and time, with a number added when the name is taken.

#include <ctime>
#include <string>

namespace app {

// "calventirasto-2026-12-22-13-45-07.png" for attempt 1, then "...-13-45-07-2.png", "-3" and on
// (".gif" for F9's animation).
std::string pictureFileName(const std::tm& localTime, int attempt, const char* extension = ".png");

}  // namespace app
