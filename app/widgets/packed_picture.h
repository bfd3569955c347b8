#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

namespace pelm {

// The window's pictures are compiled in as their decoded pixels, so that showing them takes no
// image reader: a reader scans the folder of image plugins the first time one is made. A packed
// picture is "PPIC", then its width, height and pixel format as little-endian 32-bit numbers,
// then its rows of pixels, each pixel as the machine that packed it stores it (the packing runs
// in the build, on the machine the program is built for).

// Empty for an image of another depth than 32 bits.
QByteArray PackPicture(const QImage& image);
// Null when `data` is not a whole packed picture.
QImage UnpackPicture(QByteArrayView data);

}  // namespace pelm
