#pragma once
// The program's icon: the Big Dipper as the start view shows it, drawn into a square of
// palette indices.

#include "display/indexed_image.h"

namespace appicon {

// A size x size image (size >= 8): black, the connecting lines in their own colour, the seven
// named stars as white dots with a yellow rim, the whole figure centred and scaled to fit.
display::IndexedImage drawDipperIcon(int size);

}  // namespace appicon
