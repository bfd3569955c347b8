#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>

#include <array>

// The portfolio file's code page, 1251. Every byte decodes to a character of its own, so a file
// read in is written out again byte for byte.

namespace pelm {

QString DecodeCp1251(QByteArrayView bytes);
// Lower-cased while decoded: how names are compared, whatever their case.
QString LowerCp1251(QByteArrayView bytes);
QByteArray EncodeCp1251(const QString& text);  // unmappable characters become '?'
// Writes `text` at `out`, which has room for text.size() bytes; returns the end of what it wrote.
char* WriteCp1251(char* out, QStringView text);
// Whether `text` is written as exactly `bytes`; never for a text holding a NUL, which a written
// value does not keep.
bool EncodesAs(QStringView text, QByteArrayView bytes);
bool IsCp1251Representable(QChar c);

// A byte's character lower-cased, inline for the file's name lookups.
extern const std::array<char16_t, 256> kCp1251LowerBytes;
inline char16_t LowerCp1251Byte(char b) {
  return kCp1251LowerBytes[static_cast<unsigned char>(b)];
}

}  // namespace pelm
