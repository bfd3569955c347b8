/*
 * Stores 32-bit images as one flat block of bytes and reads them back. PackPicture writes a header
 * and then the rows without gaps; both public readers go through Unpack, which checks the whole
 * block before it either copies the pixels or wraps them in place. PictureForScreen picks a format
 * that PackPicture accepts.
 */
#include "packed_picture.h"

#include <QtEndian>
#include <array>
#include <cstring>

namespace pelm {

namespace {

constexpr char kMagic[] = "PPIC";
constexpr qsizetype kMagicSize = 4;
// Four bytes of magic and three 4-byte numbers make 16, so a 2 by 3 picture packs into 16 + 24 =
// 40 bytes.
constexpr qsizetype kHeaderSize = kMagicSize + 3 * 4;

// All three formats take four bytes a pixel, which the row size of width * 4 relies on in both
// directions.
bool Packable(QImage::Format format) {
  return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
         format == QImage::Format_ARGB32_Premultiplied;
}

}  // namespace

QByteArray PackPicture(const QImage& image) {
  if (image.isNull() || !Packable(image.format())) return {};
  const qsizetype row = qsizetype(image.width()) * 4;
  QByteArray data(kHeaderSize + row * image.height(), Qt::Uninitialized);
  char* out = data.data();
  std::memcpy(out, kMagic, kMagicSize);
  const std::array<quint32, 3> header = {quint32(image.width()), quint32(image.height()),
                                         quint32(image.format())};
  for (std::size_t i = 0; i < header.size(); ++i) {
    qToLittleEndian(header[i], out + kMagicSize + 4 * i);
  }
  for (int y = 0; y < image.height(); ++y) {
    // Row by row, because an image built over a foreign buffer may have padding between its rows,
    // and the packed form has none.
    std::memcpy(out + kHeaderSize + row * y, image.constScanLine(y), row);
  }
  return data;
}

QImage PictureForScreen(const QImage& image) {
  if (image.isNull()) return {};
  if (!image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_RGB32);
  // Converted first so that every pixel can be read as a QRgb with its alpha, whatever format came
  // in. An alpha channel that is opaque throughout is dropped.
  const QImage plain = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < plain.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(plain.constScanLine(y));
    for (int x = 0; x < plain.width(); ++x) {
      if (qAlpha(row[x]) != 255) return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
  }
  return plain.convertToFormat(QImage::Format_RGB32);
}

namespace {

QImage Unpack(QByteArrayView data, bool share) {
  if (data.size() < kHeaderSize || std::memcmp(data.data(), kMagic, kMagicSize) != 0) return {};
  const auto number = [&](int i) {
    return qFromLittleEndian<quint32>(data.data() + kMagicSize + 4 * i);
  };
  const quint32 width = number(0);
  const quint32 height = number(1);
  const auto format = QImage::Format(number(2));
  // At most 16384 pixels a side keeps a row within 65536 bytes and all pixels within 1 GiB, so the
  // size computed below cannot overflow.
  if (!Packable(format) || width == 0 || height == 0 || width > 0x4000 || height > 0x4000) {
    return {};
  }
  const qsizetype row = qsizetype(width) * 4;
  // The size must match exactly: surplus bytes are refused just as missing ones are.
  if (data.size() != kHeaderSize + row * qsizetype(height)) return {};
  const auto* pixels = reinterpret_cast<const uchar*>(data.data() + kHeaderSize);
  if (share && reinterpret_cast<quintptr>(pixels) % alignof(quint32) == 0) {
    // Over const bytes the image is read-only: a change to it makes a copy first.
    return QImage(pixels, int(width), int(height), row, format);
  }
  QImage image(int(width), int(height), format);
  // QImage is null when its memory cannot be allocated.
  if (image.isNull()) return {};
  for (int y = 0; y < int(height); ++y) std::memcpy(image.scanLine(y), pixels + row * y, row);
  return image;
}

}  // namespace

QImage UnpackPicture(QByteArrayView data) {
  return Unpack(data, false);
}

QImage ViewPackedPicture(QByteArrayView data) {
  return Unpack(data, true);
}

}  // namespace pelm
