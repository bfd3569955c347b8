#pragma once

#include <cstdint>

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

// mantissa * 10^power for a mantissa of `count` digits, when one rounding of exact operands
// gives it (so correctly rounded); false when the C library has to.
bool ExactValue(uint64_t mantissa, int64_t count, int64_t power, long double& value);

// The C library's reading of a decimal text, in the precision of long double.
long double ReadDecimal(const char* text);

}  // namespace pelm
