#pragma once
// One key's turn of a viewpoint angle, as the editor makes it: 5 degrees a key, the wraps
// skipping 0 going up (355, 360, 5) and 360 going down (5, 0, 355), so 0 and 360 are different
// states. The editor and the shortest script back to a view both turn by it.

#include "display/numbers.h"

namespace viewer {

inline constexpr int degreesPerKey = 5;

inline float turnedAngle(float degrees, int step) {
    float result = display::storeSingle(degrees + double(step));
    if (result == -degreesPerKey) result = 360 - degreesPerKey;
    if (result == 360 + degreesPerKey) result = degreesPerKey;
    return result;
}

}  // namespace viewer
