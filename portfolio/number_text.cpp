#include "portfolio/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "portfolio/errors.h"

// Digits come from frexp and 32-bit limbs, exactly, whatever the long double format: the same
// texts on every processor and compiler.

namespace pelm {

namespace {

static_assert(std::numeric_limits<long double>::radix == 2 &&
                  std::numeric_limits<long double>::digits >= 53 &&
                  std::numeric_limits<long double>::digits <= 128,
              "number texts expect a binary long double of 53 to 128 bits");

constexpr int kSignificandBits = std::numeric_limits<long double>::digits;
constexpr int kFastDigits = 19;  // 10^19 - 1 still fits a uint64
constexpr int kFastPow = 27;     // 5^27 < 2^63: the largest power of five the tables hold
constexpr int kMaxPrecision = 18;

// Where long double is a plain double, the double functions give the same results and do not
// depend on the C library's long double entry points matching the compiler's type.
constexpr bool kLongDoubleIsDouble =
    kSignificandBits == std::numeric_limits<double>::digits &&
    std::numeric_limits<long double>::max_exponent == std::numeric_limits<double>::max_exponent;

constexpr auto kPow10 = [] {
  std::array<uint64_t, kFastDigits + 1> p{};
  p[0] = 1;
  for (size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();

constexpr auto kPow5 = [] {
  std::array<uint64_t, kFastPow + 1> p{};
  p[0] = 1;
  for (size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 5;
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
  for (size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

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

// The magnitude as `count` significant digits (no trailing zeros) and an exponent, so that it
// equals 0.d1d2... * 10^exponent, rounded half up at `precision` digits from its exact value.
struct Digits {
  uint64_t value;
  int count;
  int exponent;
};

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

long double Frexp(long double value, int* exponent) {
  if constexpr (kLongDoubleIsDouble) {
    return std::frexp(static_cast<double>(value), exponent);
  } else {
    return std::frexp(value, exponent);
  }
}

constexpr int kSignificandLimbs = (kSignificandBits + 31) / 32;
using Limbs = std::array<uint32_t, kSignificandLimbs>;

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

// The digits of M * 2^(b - 64), M given as limbs.
Digits DigitsOfLimbs(const Limbs& limbs, int64_t b, int precision) {
  // The magnitude lies in [2^(b-1), 2^b); this guess at the decimal exponent is exact or one
  // short.
  int64_t exponent = (((b - 1) * 646456993) >> 31) + 1;
  const uint64_t q = LeadingDigits(limbs, b - 32 * kSignificandLimbs, exponent, precision + 1);
  return KeepDigits(q, exponent, precision);
}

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
  return DigitsOfLimbs(limbs, binaryExponent, precision);
}

// A float's significand and exponent straight from its bits: the same limbs as above, without
// extended arithmetic.
static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == sizeof(uint32_t));

Digits RoundedDigits(float magnitude, int precision) {
  const uint32_t bits = std::bit_cast<uint32_t>(magnitude);
  const int biased = static_cast<int>(bits >> 23);
  const uint32_t fraction = bits & 0x7FFFFF;
  const uint64_t significand = biased == 0 ? fraction : (fraction | 0x800000);
  const int width = std::bit_width(significand);
  const int64_t b = biased == 0 ? width - 149 : biased - 126;
  const uint64_t top = significand << (64 - width);
  Limbs limbs{};
  limbs[0] = static_cast<uint32_t>(top >> 32);
  limbs[1] = static_cast<uint32_t>(top);
  return DigitsOfLimbs(limbs, b, precision);
}

// mantissa * 10^power for a mantissa of `count` digits, when one rounding of exact operands
// gives it (so correctly rounded); false when the C library has to.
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

// Writes GeneralText's form into `out` and returns its length. With `padMantissa` a
// scientific text with one significant digit gets "<sep>0" after that digit.
// What WriteGeneral wrote besides the characters, for a finite non-zero value.
struct Written {
  Digits digits{};
  bool separator = false;
};

template <typename Value>
int WriteGeneral(char16_t* out, Value value, int precision, char16_t separator, bool padMantissa,
                 Written* written = nullptr) {
  int len = 0;
  auto put = [&](const char* s) {
    for (; *s != 0; ++s) out[len++] = static_cast<char16_t>(*s);
  };
  if (std::isnan(value)) {
    put("NAN");
    return len;
  }
  if (value == 0) {  // either sign
    out[len++] = u'0';
    return len;
  }
  if (value < 0) out[len++] = u'-';
  if (std::isinf(value)) {
    put("INF");
    return len;
  }
  if (precision < 1) precision = 1;
  if (precision > kMaxPrecision) precision = kMaxPrecision;

  const Digits d = RoundedDigits(std::fabs(value), precision);
  if (written != nullptr) {
    written->digits = d;
    const bool fixed = d.exponent >= -3 && d.exponent <= precision;
    written->separator =
        fixed ? d.exponent <= 0 || d.count > d.exponent : d.count > 1 || padMantissa;
  }
  char16_t digits[kMaxPrecision] = {};
  uint64_t rest = d.value;
  for (int i = d.count - 1; i >= 0; --i) {
    digits[i] = static_cast<char16_t>(u'0' + rest % 10);
    rest /= 10;
  }

  if (d.exponent >= -3 && d.exponent <= precision) {
    if (d.exponent <= 0) {
      out[len++] = u'0';
      out[len++] = separator;
      for (int i = 0; i < -d.exponent; ++i) out[len++] = u'0';
      for (int i = 0; i < d.count; ++i) out[len++] = digits[i];
    } else {
      for (int i = 0; i < d.exponent; ++i) out[len++] = i < d.count ? digits[i] : u'0';
      if (d.count > d.exponent) {
        out[len++] = separator;
        for (int i = d.exponent; i < d.count; ++i) out[len++] = digits[i];
      }
    }
    return len;
  }

  out[len++] = digits[0];
  if (d.count > 1) {
    out[len++] = separator;
    for (int i = 1; i < d.count; ++i) out[len++] = digits[i];
  } else if (padMantissa) {
    out[len++] = separator;
    out[len++] = u'0';
  }
  out[len++] = u'E';
  int power = d.exponent - 1;
  if (power < 0) {
    out[len++] = u'-';
    power = -power;
  }
  char16_t powerDigits[8];
  int n = 0;
  do {
    powerDigits[n++] = static_cast<char16_t>(u'0' + power % 10);
    power /= 10;
  } while (power != 0);
  while (n > 0) out[len++] = powerDigits[--n];
  return len;
}

long double ReadDecimal(const char* text) {
  if constexpr (kLongDoubleIsDouble) {
    return std::strtod(text, nullptr);
  } else {
    return std::strtold(text, nullptr);
  }
}

}  // namespace

NumberTexts::NumberTexts(const QString& delimiter) : delimiter_(delimiter) {
  const bool comma = delimiter_ == QStringLiteral(",");
  zeroText_ = comma ? QStringLiteral("0,00") : QStringLiteral("0.00");
  decimalTail_ = comma ? QStringLiteral(",00") : QStringLiteral(".00");
  separator_ = comma ? QChar(u',') : QChar(u'.');
  delimiterIsSeparator_ = delimiter_.size() == 1 && delimiter_.front() == separator_;
  // Amount texts are ASCII: other characters of Delimiter can never be in them.
  for (const QChar c : delimiter_) {
    if (c.unicode() < 128) delimiterMask_[c.unicode() >> 6] |= uint64_t{1} << (c.unicode() & 63);
    if (c == separator_) {
      delimiterHasSeparator_ = true;
    } else if (c.unicode() < 128) {
      delimiterHasOther_ = true;
    }
  }
}

long double NumberTexts::ParseNumber(QStringView text) const {
  const QChar* c = text.data();
  const qsizetype n = text.size();
  const char16_t separator = separator_.unicode();
  qsizetype i = 0;

  // The digits from the first non-zero one make an integer, gathered while scanning; `power`
  // places it. Trailing zeros stay in it: the value is the same.
  uint64_t mantissa = 0;
  int64_t significant = 0;
  const auto scanDigits = [&](qsizetype& k) {
    for (; k < n; ++k) {
      const unsigned digit = c[k].unicode() - unsigned{u'0'};
      if (digit > 9) return;
      if (significant == 0 && digit == 0) continue;
      if (++significant <= kFastDigits) mantissa = mantissa * 10 + digit;
    }
  };

  while (i < n && c[i] == u' ') ++i;
  bool negative = false;
  if (i < n && (c[i] == u'+' || c[i] == u'-')) {
    negative = c[i] == u'-';
    ++i;
  }
  const qsizetype intBegin = i;
  scanDigits(i);
  const qsizetype intEnd = i;
  qsizetype fracBegin = i;
  qsizetype fracEnd = i;
  bool hasSeparator = false;
  if (i < n && c[i] == separator) {
    hasSeparator = true;
    fracBegin = ++i;
    scanDigits(i);
    fracEnd = i;
  }
  if (intBegin == intEnd && !hasSeparator) throw ConvertError(text.toString());

  // Clamped far beyond any text length, so the clamp cannot change the outcome.
  constexpr int64_t kExponentClamp = int64_t{1} << 50;
  int64_t exponent = 0;
  if (i < n && (c[i] == u'E' || c[i] == u'e')) {
    ++i;
    bool exponentNegative = false;
    if (i < n && (c[i] == u'+' || c[i] == u'-')) {
      exponentNegative = c[i] == u'-';
      ++i;
    }
    if (i == n || !IsDigit(c[i].unicode())) throw ConvertError(text.toString());
    for (; i < n && IsDigit(c[i].unicode()); ++i) {
      if (exponent < kExponentClamp) exponent = exponent * 10 + (c[i].unicode() - u'0');
    }
    if (exponentNegative) exponent = -exponent;
  }
  while (i < n && c[i] == u' ') ++i;
  if (i != n) throw ConvertError(text.toString());

  if (significant <= kFastDigits) {
    if (mantissa == 0) return negative ? -0.0L : 0.0L;
    long double r = 0;
    if (ExactValue(mantissa, significant, exponent - (fracEnd - fracBegin), r))
      return negative ? -r : r;
  }

  // Anything else goes to the C library as plain digits and an exponent: with no decimal point
  // in the copy the locale has nothing to change.
  std::string digits;
  digits.reserve(static_cast<size_t>(intEnd - intBegin + fracEnd - fracBegin) + 24);
  auto collect = [&](qsizetype from, qsizetype to) {
    for (qsizetype k = from; k < to; ++k) {
      const char d = static_cast<char>(c[k].unicode());
      if (digits.empty() && d == '0') continue;
      digits.push_back(d);
    }
  };
  collect(intBegin, intEnd);
  collect(fracBegin, fracEnd);
  int64_t power = exponent - (fracEnd - fracBegin);
  while (!digits.empty() && digits.back() == '0') {
    digits.pop_back();
    ++power;
  }
  if (digits.empty()) return negative ? -0.0L : 0.0L;

  using Limits = std::numeric_limits<long double>;
  const int64_t lead = power + static_cast<int64_t>(digits.size()) - 1;
  if (lead > Limits::max_exponent10) throw ConvertError(text.toString());
  if (lead < Limits::min_exponent10 - 2 * Limits::digits10 - 10) return negative ? -0.0L : 0.0L;

  digits.push_back('e');
  digits += std::to_string(power);
  const long double r = ReadDecimal(digits.c_str());
  if (std::isinf(r)) throw ConvertError(text.toString());
  return negative ? -r : r;
}

void NumberTexts::NormalizeDecimal(QString& text) const {
  // Only a grouped text changes here, and no such text reads as a number as it stands.
  const QString ungrouped = DropDigitGroups(text);
  if (ungrouped.size() != text.size()) text = ungrouped;
  if (delimiter_.isEmpty()) return;
  const QChar target = delimiter_.front();
  const QChar* c = text.constData();
  for (qsizetype i = text.size() - 1; i >= 0; --i) {
    if (c[i] == u',' || c[i] == u'.') {
      // Writing an unchanged character would still detach a shared string.
      if (c[i] != target) text[i] = target;
      return;
    }
  }
}

QString NumberTexts::GeneralText(long double value, int precision) const {
  NumberBuffer out;
  WriteGeneralText(value, precision, out);
  return out.View().toString();
}

QString NumberTexts::FormatAmount(float value, int precision) const {
  if (value == 0) return zeroText_;
  NumberBuffer out;
  WriteAmount(value, precision, out);
  return out.View().toString();
}

void NumberTexts::WriteGeneralText(long double value, int precision, NumberBuffer& out) const {
  out.size_ = WriteGeneral(out.data_, value, precision, separator_.unicode(), false);
}

void NumberTexts::WriteAmount(float value, int precision, NumberBuffer& out) const {
  char16_t* buffer = out.data_;
  out.valueKnown_ = false;
  if (value == 0) {
    out.size_ = static_cast<int>(zeroText_.size());
    std::copy_n(zeroText_.constData(), out.size_, reinterpret_cast<QChar*>(buffer));
    out.value_ = 0;
    out.valueKnown_ = true;
    return;
  }
  // A lone scientific digit ("1E5") gets "<sep>0", so that no tail lands after the exponent.
  Written written;
  int len = WriteGeneral(buffer, value, precision, separator_.unicode(), true, &written);
  const Digits& digits = written.digits;

  // Whether the text holds a character of Delimiter: usually just whether it has a separator.
  bool hasDelimiter = delimiterHasSeparator_ && written.separator;
  if (delimiterHasOther_) {
    for (int i = 0; i < len && !hasDelimiter; ++i)
      hasDelimiter = buffer[i] < 128 && (delimiterMask_[buffer[i] >> 6] >> (buffer[i] & 63) & 1);
  }
  if (!hasDelimiter) {
    buffer[len++] = separator_.unicode();
    buffer[len++] = u'0';
    buffer[len++] = u'0';
  }
  if (len >= 2 && (buffer[len - 2] == u',' || buffer[len - 2] == u'.')) buffer[len++] = u'0';
  out.size_ = len;

  // With Delimiter the very separator the text is read with, the text reads as its digits: no
  // second tail, no separator after the exponent.
  if (delimiterIsSeparator_ && std::isfinite(value)) {
    long double read = 0;
    if (ExactValue(digits.value, digits.count, digits.exponent - int64_t{digits.count}, read)) {
      out.value_ = value < 0 ? -read : read;
      out.valueKnown_ = true;
    }
  }
}

}  // namespace pelm
