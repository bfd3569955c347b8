#pragma once

#include <QPainter>
#include <vector>

#include "paint_kit.h"

namespace pelm::pictures {

// The close button and the tool buttons, each tool raised and pressed.
std::vector<Picture> ButtonPictures();

// The program's icon on 64 x 64 units; scale the painter for other sizes.
void DrawIcon(QPainter& p);

}  // namespace pelm::pictures
