#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

namespace pelm {

// The window's pictures are compiled in as their decoded pixels, so that showing them takes no
// image reader: a reader scans the folder of image plugins the first time one is made. A packed
// picture is "PPIC", then its width, height and pixel format as little-endian 32-bit numbers,
// then its rows of pixels, each pixel as the machine that packed it stores it (the packing runs
// in the build, on the machine the program is built for). The header and every row are a whole
// number of 32-bit words, so packed pictures laid one after another in aligned storage keep
// their pixels aligned.

// Empty for an image of another depth than 32 bits.
QByteArray PackPicture(const QImage& image);
// The picture as a pixmap holds it on a screen of 32-bit pixels: premultiplied when some pixel
// is not opaque, without alpha otherwise. Packed so, a picture needs no conversion when shown.
QImage PictureForScreen(const QImage& image);

// Null when `data` is not a whole packed picture. The image has its own copy of the pixels.
QImage UnpackPicture(QByteArrayView data);
// The same for bytes that outlive every copy of the image, as compiled-in resources do: the image
// reads its pixels where they are, read-only, when they are aligned for 32-bit pixels, and has
// its own copy otherwise.
QImage ViewPackedPicture(QByteArrayView data);

}  // namespace pelm
