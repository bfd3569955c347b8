#include "packed_picture.h"

#include <QtEndian>
#include <array>
#include <cstring>

namespace pelm {

namespace {

constexpr char kMagic[] = "PPIC";
constexpr qsizetype kMagicSize = 4;
constexpr qsizetype kHeaderSize = kMagicSize + 3 * 4;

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
    std::memcpy(out + kHeaderSize + row * y, image.constScanLine(y), row);
  }
  return data;
}

QImage UnpackPicture(QByteArrayView data) {
  if (data.size() < kHeaderSize || std::memcmp(data.data(), kMagic, kMagicSize) != 0) return {};
  const auto number = [&](int i) {
    return qFromLittleEndian<quint32>(data.data() + kMagicSize + 4 * i);
  };
  const quint32 width = number(0);
  const quint32 height = number(1);
  const auto format = QImage::Format(number(2));
  if (!Packable(format) || width == 0 || height == 0 || width > 0x4000 || height > 0x4000) {
    return {};
  }
  const qsizetype row = qsizetype(width) * 4;
  if (data.size() != kHeaderSize + row * qsizetype(height)) return {};
  QImage image(int(width), int(height), format);
  if (image.isNull()) return {};
  for (int y = 0; y < int(height); ++y) {
    std::memcpy(image.scanLine(y), data.data() + kHeaderSize + row * y, row);
  }
  return image;
}

}  // namespace pelm
