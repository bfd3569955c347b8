#pragma once

#include <algorithm>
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

namespace digits_detail {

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

// The powers of ten a double holds exactly (5^22 < 2^53).
constexpr int kExactPow10Double = std::min(22, kExactPow10);

constexpr auto kPow10Double = [] {
  std::array<double, kExactPow10Double + 1> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();

constexpr auto kPow10Long = [] {
  std::array<long double, kExactPow10 + 1> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();

// floor(m * 2^e / 10^s) when it can be done in a uint64; false when it cannot.
inline bool NarrowScaledFloor(uint64_t m, int64_t e, int64_t s, uint64_t& q) {
  const int bits = std::bit_width(m);
  if (s >= 0 && s <= kFastPow) {
    if (e < 0) {
      const int64_t shift = s - e;
      q = shift >= 64 ? 0 : (m >> shift) / kPow5[s];
      return true;
    }
    if (bits + e > 64) return false;
    q = ((m << e) >> s) / kPow5[s];
    return true;
  }
  if (s < 0 && -s <= kFastPow && bits + std::bit_width(kPow5[-s]) <= 64) {
    const uint64_t n = m * kPow5[-s];
    const int64_t shift = e - s;
    if (shift < 0) {
      q = -shift >= 64 ? 0 : n >> -shift;
      return true;
    }
    if (std::bit_width(n) + shift > 64) return false;
    q = n << shift;
    return true;
  }
  return false;
}

// Rounds `q`, the magnitude truncated to precision + 1 digits below 10^exponent, half up to
// `precision` digits, trailing zeros kept: the rest is below half exactly when the last digit
// of the truncated value is below 5.
inline uint64_t RoundLastDigit(uint64_t q, int64_t& exponent, int precision) {
  const bool up = q % 10 >= 5;
  uint64_t kept = q / 10 + (up ? 1 : 0);
  if (kept == kPow10[precision]) {
    kept = kPow10[precision - 1];
    ++exponent;
  }
  return kept;
}

// `count` digits as Digits, their trailing zeros dropped.
inline Digits WithoutTrailingZeros(uint64_t kept, int count, int64_t exponent) {
  while (kept % 10 == 0 && count > 1) {
    kept /= 10;
    --count;
  }
  return {kept, count, static_cast<int>(exponent)};
}

inline Digits KeepDigits(uint64_t q, int64_t exponent, int precision) {
  const uint64_t kept = RoundLastDigit(q, exponent, precision);
  return WithoutTrailingZeros(kept, precision, exponent);
}

// The digits of a float m * 2^(b - width) too far from 1 for one 64-bit step: from limbs, as
// for a long double.
Digits DigitsOfFloatFarFromOne(uint64_t m, int width, int64_t b, int precision);
// RoundedDigits of a long double that is not a float: from frexp limbs, whatever its value.
Digits RoundedDigitsByLimbs(long double magnitude, int precision);

}  // namespace digits_detail

namespace digits_detail {

// m * 10^power in one rounding, for an m that long double holds exactly and a power it holds
// exactly too (|power| at most kExactPow10).
inline long double ScaledExactly(long double m, int64_t power) {
  const int64_t k = power >= 0 ? power : -power;
  // A power a double holds exactly loads as one: an extended-precision load costs several
  // times more, and every number read and written scales by one of these.
  const long double scale =
      k <= kExactPow10Double ? static_cast<long double>(kPow10Double[k]) : kPow10Long[k];
  return power >= 0 ? m * scale : m / scale;
}

}  // namespace digits_detail

// Brings mantissa * 10^power, a mantissa of `count` digits, to operands ScaledExactly takes,
// the same value; false when there are none.
inline bool ExactOperands(uint64_t& mantissa, int64_t count, int64_t& power) {
  using namespace digits_detail;
  if (power > kExactPow10 && count + (power - kExactPow10) <= kFastDigits) {
    mantissa *= kPow10[power - kExactPow10];
    power = kExactPow10;
  }
  if (power < -kExactPow10 || power > kExactPow10) return false;
  return kSignificandBits >= 64 || std::bit_width(mantissa) <= kSignificandBits;
}

// mantissa * 10^power for a mantissa of `count` digits, when one rounding of exact operands
// gives it (so correctly rounded); false when the C library has to. Inline: every number read
// and every amount written ends here.
inline bool ExactValue(uint64_t mantissa, int64_t count, int64_t power, long double& value) {
  if (!ExactOperands(mantissa, count, power)) return false;
  value = digits_detail::ScaledExactly(static_cast<long double>(mantissa), power);
  return true;
}

static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == sizeof(uint32_t));

namespace digits_detail {

// A non-zero finite float as m * 2^e with m odd and below 2^24; its magnitude lies in
// [2^(b-1), 2^b), with b = width + e.
struct FloatBits {
  uint64_t m;
  int64_t e;
  int width;
  int64_t b;
};

inline FloatBits BitsOf(float magnitude) {
  const uint32_t bits = std::bit_cast<uint32_t>(magnitude);
  const int biased = static_cast<int>(bits >> 23);
  const uint32_t fraction = bits & 0x7FFFFF;
  uint64_t m = biased == 0 ? fraction : (fraction | 0x800000);
  int64_t e = biased == 0 ? -149 : biased - 150;
  const int zeros = std::countr_zero(m);
  m >>= zeros;
  e += zeros;
  const int width = std::bit_width(m);
  return {m, e, width, width + e};
}

// The float rounded half up to `precision` digits, trailing zeros kept, when one 64-bit product
// or quotient gives it; false for the few floats far from 1.
inline bool NarrowRounded(const FloatBits& f, int precision, uint64_t& kept, int64_t& exponent) {
  // This guess at the decimal exponent is exact or one short.
  exponent = (((f.b - 1) * 646456993) >> 31) + 1;
  const int count = precision + 1;
  uint64_t q = 0;
  if (!NarrowScaledFloor(f.m, f.e, exponent - count, q)) return false;
  if (q >= kPow10[count]) {
    q /= 10;
    ++exponent;
  }
  kept = RoundLastDigit(q, exponent, precision);
  return true;
}

}  // namespace digits_detail

// Inline, as every amount written starts here: for nearly every value the program keeps, its
// digits come from one 64-bit product or quotient, with no limbs.
inline Digits RoundedDigits(float magnitude, int precision) {
  using namespace digits_detail;
  const FloatBits f = BitsOf(magnitude);
  uint64_t kept = 0;
  int64_t exponent = 0;
  if (!NarrowRounded(f, precision, kept, exponent))
    return DigitsOfFloatFarFromOne(f.m, f.width, f.b, precision);
  return WithoutTrailingZeros(kept, precision, exponent);
}

// The same rounding with all `precision` digits, trailing zeros kept, for a writer that drops
// them from its text instead (count is then `precision`); false when only RoundedDigits can
// give the digits.
inline bool RoundedDigitsWithZeros(float magnitude, int precision, Digits& digits) {
  using namespace digits_detail;
  uint64_t kept = 0;
  int64_t exponent = 0;
  if (!NarrowRounded(BitsOf(magnitude), precision, kept, exponent)) return false;
  digits = {kept, precision, static_cast<int>(exponent)};
  return true;
}

// The C library's reading of a decimal text, in the precision of long double.
long double ReadDecimal(const char* text);

}  // namespace pelm
