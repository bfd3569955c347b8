#include "portfolio/float_digits.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <limits>

namespace pelm {

namespace {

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

// floor(m * 2^e / 10^s) when it can be done in a uint64; false when it cannot.
bool NarrowScaledFloor(uint64_t m, int64_t e, int64_t s, uint64_t& q) {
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

// Rounds `q`, the magnitude truncated to precision + 1 digits below 10^exponent: the rest is
// below half exactly when the last digit of the truncated value is below 5.
Digits KeepDigits(uint64_t q, int64_t exponent, int precision) {
  const bool up = q % 10 >= 5;
  uint64_t kept = q / 10 + (up ? 1 : 0);
  if (kept == kPow10[precision]) {
    kept = kPow10[precision - 1];
    ++exponent;
  }
  int count = precision;
  while (kept % 10 == 0 && count > 1) {
    kept /= 10;
    --count;
  }
  return {kept, count, static_cast<int>(exponent)};
}

// Where long double is a plain double, the double functions give the same results and do not
// depend on the C library's long double entry points matching the compiler's type.
constexpr bool kLongDoubleIsDouble =
    kSignificandBits == std::numeric_limits<double>::digits &&
    std::numeric_limits<long double>::max_exponent == std::numeric_limits<double>::max_exponent;

// A non-negative integer wide enough for any long double scaled by a power of ten: only used
// for magnitudes a uint64 cannot take.
class WideInt {
 public:
  // From limbs given most significant first.
  WideInt(const uint32_t* limbs, int count) {
    for (int i = 0; i < count; ++i) limbs_[i] = limbs[count - 1 - i];
    size_ = count;
    Trim();
  }

  void MulSmall(uint32_t factor) {
    uint64_t carry = 0;
    for (int i = 0; i < size_; ++i) {
      const uint64_t t = uint64_t{limbs_[i]} * factor + carry;
      limbs_[i] = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0) limbs_[size_++] = static_cast<uint32_t>(carry);
  }

  void DivSmall(uint32_t divisor) {
    uint64_t rem = 0;
    for (int i = size_ - 1; i >= 0; --i) {
      const uint64_t cur = (rem << 32) | limbs_[i];
      limbs_[i] = static_cast<uint32_t>(cur / divisor);
      rem = cur % divisor;
    }
    Trim();
  }

  void ShiftLeft(int64_t bits) {
    if (size_ == 0 || bits == 0) return;
    const int words = static_cast<int>(bits / 32);
    const int rest = static_cast<int>(bits % 32);
    limbs_[size_] = 0;
    for (int i = size_; i >= 0; --i) {
      const uint32_t low = i > 0 ? limbs_[i - 1] : 0;
      limbs_[i + words] = rest == 0 ? limbs_[i] : (limbs_[i] << rest) | (low >> (32 - rest));
    }
    for (int i = 0; i < words; ++i) limbs_[i] = 0;
    size_ += words + 1;
    Trim();
  }

  void ShiftRight(int64_t bits) {
    const int64_t words = bits / 32;
    const int rest = static_cast<int>(bits % 32);
    if (words >= size_) {
      size_ = 0;
      return;
    }
    const int w = static_cast<int>(words);
    const int newSize = size_ - w;
    for (int i = 0; i < newSize; ++i) {
      const uint32_t high = i + w + 1 < size_ ? limbs_[i + w + 1] : 0;
      limbs_[i] = rest == 0 ? limbs_[i + w] : (limbs_[i + w] >> rest) | (high << (32 - rest));
    }
    size_ = newSize;
    Trim();
  }

  int Size() const { return size_; }
  uint64_t Low64() const {
    uint64_t v = 0;
    for (int i = std::min(size_, 2) - 1; i >= 0; --i) v = (v << 32) | limbs_[i];
    return v;
  }

 private:
  void Trim() {
    while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
  }

  // 2^16384 times a significand of up to 128 bits, or 5^4985 times one, plus room for a shift.
  std::array<uint32_t, 640> limbs_;
  int size_;
};

constexpr uint32_t kPow5Chunk = 1220703125;  // 5^13, the largest power of five in 32 bits
constexpr int kPow5ChunkExp = 13;

void MulPow5(WideInt& n, int64_t exp) {
  for (; exp >= kPow5ChunkExp; exp -= kPow5ChunkExp) n.MulSmall(kPow5Chunk);
  if (exp > 0) n.MulSmall(static_cast<uint32_t>(kPow5[exp]));
}

void DivPow5(WideInt& n, int64_t exp) {
  for (; exp >= kPow5ChunkExp; exp -= kPow5ChunkExp) n.DivSmall(kPow5Chunk);
  if (exp > 0) n.DivSmall(static_cast<uint32_t>(kPow5[exp]));
}

// n = floor(n * 2^e / 10^s), that is n * 2^e / (2^s * 5^s): the powers of two go first (after a
// multiplication, before a division) to keep the number short.
void ScaleExactly(WideInt& n, int64_t e, int64_t s) {
  if (s < 0) MulPow5(n, -s);
  if (e >= s) {
    n.ShiftLeft(e - s);
  } else {
    n.ShiftRight(s - e);
  }
  if (s > 0) DivPow5(n, s);
}

long double Frexp(long double value, int* exponent) {
  if constexpr (kLongDoubleIsDouble) {
    return std::frexp(static_cast<double>(value), exponent);
  } else {
    return std::frexp(value, exponent);
  }
}

constexpr int kSignificandLimbs = (kSignificandBits + 31) / 32;
using Limbs = std::array<uint32_t, kSignificandLimbs>;

// floor(M * 2^e / 10^(exponent - count)) for M in limbs (most significant first), exactly. When
// that reaches 10^count the exponent was one short: it moves up and the result drops a digit.
uint64_t LeadingDigits(const Limbs& limbs, int64_t e, int64_t& exponent, int count) {
  const int64_t s = exponent - count;
  bool narrow = true;
  for (int i = 2; i < kSignificandLimbs; ++i) narrow = narrow && limbs[i] == 0;
  if (narrow) {
    // Most values fit a uint64 once their trailing zero bits are gone.
    uint64_t m = uint64_t{limbs[0]} << 32 | limbs[1];
    int64_t shifted = e + 32 * (kSignificandLimbs - 2);
    const int zeros = std::countr_zero(m);
    m >>= zeros;
    shifted += zeros;
    uint64_t q = 0;
    if (NarrowScaledFloor(m, shifted, s, q)) {
      if (q >= kPow10[count]) {
        q /= 10;
        ++exponent;
      }
      return q;
    }
  }

  WideInt n(limbs.data(), kSignificandLimbs);
  ScaleExactly(n, e, s);
  if (n.Size() > 2 || n.Low64() >= kPow10[count]) {
    n.DivSmall(10);
    ++exponent;
  }
  return n.Low64();
}

}  // namespace

Digits RoundedDigits(long double magnitude, int precision) {
  // frexp gives [0.5, 1); each step lifts the next 32 bits above the point, exactly.
  int binaryExponent = 0;
  long double rest = Frexp(magnitude, &binaryExponent);
  Limbs limbs{};
  for (uint32_t& limb : limbs) {
    rest *= 4294967296.0L;
    limb = static_cast<uint32_t>(rest);
    rest -= limb;
  }
  // The magnitude lies in [2^(b-1), 2^b); this guess at the decimal exponent is exact or one
  // short.
  const int64_t b = binaryExponent;
  int64_t exponent = (((b - 1) * 646456993) >> 31) + 1;
  const uint64_t q = LeadingDigits(limbs, b - 32 * kSignificandLimbs, exponent, precision + 1);
  return KeepDigits(q, exponent, precision);
}

bool ExactValue(uint64_t mantissa, int64_t count, int64_t power, long double& value) {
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

long double ReadDecimal(const char* text) {
  if constexpr (kLongDoubleIsDouble) {
    return std::strtod(text, nullptr);
  } else {
    return std::strtold(text, nullptr);
  }
}

}  // namespace pelm
