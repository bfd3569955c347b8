#include "portfolio/cp1251.h"

#include <array>

namespace pelm {

namespace {

// Code page 1251, bytes 0x80-0xFF. 0x98 has no character of its own: it maps to U+0098 so that
// every byte of a file read in survives being written out again.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};

char16_t DecodeByte(char b) {
  const auto u = static_cast<unsigned char>(b);
  return u < 0x80 ? char16_t(u) : kHighHalf[u - 0x80];
}

// The byte for a character, or -1 when the code page has none.
int Cp1251Byte(char16_t c) {
  if (c < 0x80) return c;
  if (c >= 0x0410 && c <= 0x044F) return c - 0x0410 + 0xC0;
  for (int i = 0; i < 0x40; ++i) {
    if (kHighHalf[i] == c) return 0x80 + i;
  }
  return -1;
}

// The byte for the character at text[i], moving i past it: a character outside the basic plane
// is one "?", not two.
char ByteAt(QStringView text, qsizetype& i) {
  const char16_t c = text[i].unicode();
  if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
  const int b = Cp1251Byte(c);
  return b < 0 ? '?' : char(b);
}

}  // namespace

// No character of the code page lower-cases to more than one.
const std::array<char16_t, 256> kCp1251LowerBytes = [] {
  std::array<char16_t, 256> lower{};
  for (int b = 0; b < 256; ++b) lower[b] = char16_t(QChar::toLower(DecodeByte(char(b))));
  return lower;
}();

QString DecodeCp1251(QByteArrayView bytes) {
  QString result(bytes.size(), Qt::Uninitialized);
  QChar* out = result.data();
  for (const char b : bytes) *out++ = QChar(DecodeByte(b));
  return result;
}

QString LowerCp1251(QByteArrayView bytes) {
  QString result(bytes.size(), Qt::Uninitialized);
  QChar* out = result.data();
  for (const char b : bytes) *out++ = QChar(LowerCp1251Byte(b));
  return result;
}

char* WriteCp1251(char* out, QStringView text) {
  for (qsizetype i = 0; i < text.size(); ++i) *out++ = ByteAt(text, i);
  return out;
}

bool EncodesAs(QStringView text, QByteArrayView bytes) {
  qsizetype at = 0;
  for (qsizetype i = 0; i < text.size(); ++i, ++at) {
    if (at == bytes.size() || text[i].unicode() == 0 || ByteAt(text, i) != bytes[at]) return false;
  }
  return at == bytes.size();
}

QByteArray EncodeCp1251(const QString& text) {
  QByteArray result(text.size(), Qt::Uninitialized);
  result.truncate(WriteCp1251(result.data(), text) - result.constData());
  return result;
}

bool IsCp1251Representable(QChar c) {
  return Cp1251Byte(c.unicode()) >= 0;
}

}  // namespace pelm
