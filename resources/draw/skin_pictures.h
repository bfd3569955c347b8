#pragma once

#include <vector>

#include "paint_kit.h"

namespace pelm::pictures {

// The window's skin: the upper, middle and lower pieces of the narrow window, the right panel of
// the wide one and the collapsed window's left panel.
std::vector<Picture> SkinPictures();

}  // namespace pelm::pictures
