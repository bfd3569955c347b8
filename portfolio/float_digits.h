#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>

// Decimal digits of binary floating-point values, and values of decimal digits, exactly: from
// frexp and 32-bit limbs, whatever the long double format, so the same texts on every processor
// and compiler. The number texts are built on these.

namespace pelm {

constexpr int kFastDigits = 19;  // 10^19 - 1 still fits a uint64
constexpr int kMaxPrecision = 18;

// The magnitude as `count` significant digits (no trailing zeros) and an exponent, so that it
// equals 0.d1d2... * 10^exponent, rounded half up at `precision` digits from its exact value.
struct Digits {
  uint64_t value;
  int count;
  int exponent;
};

Digits RoundedDigits(long double magnitude, int precision);
Digits RoundedDigits(float magnitude, int precision);

namespace float_tables {

static_assert(std::numeric_limits<long double>::radix == 2 &&
                  std::numeric_limits<long double>::digits >= 53 &&
                  std::numeric_limits<long double>::digits <= 128,
              "number texts expect a binary long double of 53 to 128 bits");

constexpr int kSignificandBits = std::numeric_limits<long double>::digits;
constexpr int kFastPow = 27;  // 5^27 < 2^63: the largest power of five the tables hold

constexpr auto kPow10 = [] {
  std::array<uint64_t, kFastDigits + 1> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();

constexpr auto kPow5 = [] {
  std::array<uint64_t, kFastPow + 1> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 5;
  return p;
}();

// The powers of ten long double holds exactly: 5^k must fit its significand (27 for x87, 22 for
// a plain double).
constexpr int kExactPow10 = [] {
  int k = 0;
  while (k < kFastPow && std::bit_width(kPow5[k + 1]) <= kSignificandBits) ++k;
  return k;
}();

constexpr auto kPow10Long = [] {
  std::array<long double, kExactPow10 + 1> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();

}  // namespace float_tables

// mantissa * 10^power for a mantissa of `count` digits, when one rounding of exact operands
// gives it (so correctly rounded); false when the C library has to. Inline: every number read
// and every amount written ends here.
inline bool ExactValue(uint64_t mantissa, int64_t count, int64_t power, long double& value) {
  using namespace float_tables;
  if (power > kExactPow10 && count + (power - kExactPow10) <= kFastDigits) {
    mantissa *= kPow10[power - kExactPow10];
    power = kExactPow10;
  }
  if (power < -kExactPow10 || power > kExactPow10) return false;
  if (kSignificandBits < 64 && std::bit_width(mantissa) > kSignificandBits) return false;
  const long double m = static_cast<long double>(mantissa);
  value = power >= 0 ? m * kPow10Long[power] : m / kPow10Long[-power];
  return true;
}

// The C library's reading of a decimal text, in the precision of long double.
long double ReadDecimal(const char* text);

}  // namespace pelm
