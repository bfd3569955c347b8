#include "portfolio/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "portfolio/errors.h"
#include "portfolio/float_digits.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pelm {

namespace {

// What WriteGeneral wrote besides the characters, for a finite non-zero value.
struct Written {
  Digits digits{};
  bool separator = false;
};

// Writes the `count` digits of `value` from `out`, with the separator after the first `whole`
// of them when some follow; returns the end. Last digit first, each straight to its place.
char16_t* PutDigits(char16_t* out, uint64_t value, int count, int whole, char16_t separator) {
  char16_t* const end = out + count + (whole < count ? 1 : 0);
  char16_t* at = end;
  const auto put = [&](int digits) {
    for (; digits > 0; --digits) {
      *--at = static_cast<char16_t>(u'0' + value % 10);
      value /= 10;
    }
  };
  if (whole < count) {
    put(count - whole);
    *--at = separator;
    count = whole;
  }
  put(count);
  return end;
}

// "E", then the power of ten with its sign.
char16_t* PutPower(char16_t* at, int power) {
  *at++ = u'E';
  if (power < 0) {
    *at++ = u'-';
    power = -power;
  }
  const int powerDigits = power < 10 ? 1 : power < 100 ? 2 : power < 1000 ? 3 : 4;
  return PutDigits(at, static_cast<uint64_t>(power), powerDigits, powerDigits, u'.');
}

// Writes GeneralText's form into `out` and returns its length. With `padMantissa` a
// scientific text with one significant digit gets "<sep>0" after that digit.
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
  // Fixed: the digits with zeros to the point, or "0<sep>" and zeros before them.
  char16_t* at = out + len;
  if (d.exponent >= -3 && d.exponent <= precision) {
    if (d.exponent <= 0) {
      *at++ = u'0';
      *at++ = separator;
      for (int i = 0; i < -d.exponent; ++i) *at++ = u'0';
      at = PutDigits(at, d.value, d.count, d.count, separator);
    } else {
      at = PutDigits(at, d.value, d.count, d.exponent, separator);
      for (int i = d.count; i < d.exponent; ++i) *at++ = u'0';
    }
    return static_cast<int>(at - out);
  }

  // Scientific: one digit before the separator, the power of ten after "E".
  at = PutDigits(at, d.value, d.count, 1, separator);
  if (d.count == 1 && padMantissa) {
    *at++ = separator;
    *at++ = u'0';
  }
  at = PutPower(at, d.exponent - 1);
  return static_cast<int>(at - out);
}

// Amounts of at most this many digits are written by WriteUsualAmount: their digits and a
// separator fit the eight bytes of a uint64.
constexpr int kUsualPrecision = 7;

// The digit values of 0 to 99 as two bytes, the tens in the lower one.
constexpr auto kDigitPairs = [] {
  std::array<uint16_t, 100> pairs{};
  for (int i = 0; i < 100; ++i) pairs[i] = static_cast<uint16_t>(i / 10 | i % 10 << 8);
  return pairs;
}();

// The eight decimal digits of n < 10^8, a digit a byte, the first in the lowest byte: split into
// four pairs at once, each looked up.
uint64_t DigitBytes(uint32_t n) {
  const uint32_t high = n / 10000;
  const uint32_t low = n % 10000;
  return uint64_t{kDigitPairs[high / 100]} | uint64_t{kDigitPairs[high % 100]} << 16 |
         uint64_t{kDigitPairs[low / 100]} << 32 | uint64_t{kDigitPairs[low % 100]} << 48;
}

// '0' in every byte.
constexpr uint64_t kZeroBytes = 0x3030303030303030;

// The characters of `chars` (bytes, the first in the lowest) with the separator put in before
// the one at `at`; the last byte falls off.
uint64_t WithSeparator(uint64_t chars, int at, char16_t separator) {
  const uint64_t before = (uint64_t{1} << 8 * at) - 1;
  return (chars & before) | uint64_t{separator} << 8 * at | (chars & ~before) << 8;
}

// Writes the eight characters held as bytes of `chars`, the first in the lowest byte.
void PutCharBytes(char16_t* at, uint64_t chars) {
#if defined(__SSE2__)
  const __m128i wide =
      _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(chars)), _mm_setzero_si128());
  _mm_storeu_si128(reinterpret_cast<__m128i*>(at), wide);
#else
  for (int i = 0; i < 8; ++i) at[i] = static_cast<char16_t>(chars >> 8 * i & 0xFF);
#endif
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
  const long double plain = ReadPlain(text, separator_.unicode());
  if (!std::isnan(plain)) return plain;
  long double value = 0;
  if (!TryParseFull(text, value)) throw ConvertError(text.toString());
  return value;
}

long double NumberTexts::ReadFull(QStringView text) const {
  long double value = 0;
  return TryParseFull(text, value) ? value : kNotRead;
}

bool NumberTexts::TryParseFull(QStringView text, long double& value) const {
  const char16_t* const begin = text.utf16();
  const char16_t* const end = begin + text.size();
  const char16_t separator = separator_.unicode();
  const char16_t* p = begin;
  const auto digitAt = [&](const char16_t* at) {
    return at < end && static_cast<unsigned>(*at - u'0') <= 9;
  };

  // The digits from the first non-zero one make an integer, gathered while scanning (it only
  // counts while it has at most kFastDigits digits); `power` places it. Trailing zeros stay in it:
  // the value is the same.
  uint64_t mantissa = 0;
  const auto gather = [&] {
    for (; digitAt(p); ++p) mantissa = mantissa * 10 + (*p - u'0');
  };

  while (p < end && *p == u' ') ++p;
  bool negative = false;
  const auto signedValue = [&](long double magnitude) {
    value = negative ? -magnitude : magnitude;
    return true;
  };
  if (p < end && (*p == u'+' || *p == u'-')) {
    negative = *p == u'-';
    ++p;
  }
  const char16_t* const intBegin = p;
  while (p < end && *p == u'0') ++p;
  const char16_t* significantBegin = p;
  gather();
  const char16_t* const intEnd = p;
  int64_t significant = intEnd - significantBegin;
  const char16_t* fracBegin = p;
  const char16_t* fracEnd = p;
  const bool hasSeparator = p < end && *p == separator;
  if (hasSeparator) {
    fracBegin = ++p;
    if (significant == 0) {
      while (p < end && *p == u'0') ++p;
    }
    significantBegin = p;
    gather();
    fracEnd = p;
    significant += fracEnd - significantBegin;
  }
  if (intBegin == intEnd && !hasSeparator) return false;

  // Clamped far beyond any text length, so the clamp cannot change the outcome.
  constexpr int64_t kExponentClamp = int64_t{1} << 50;
  int64_t exponent = 0;
  if (p < end && (*p == u'E' || *p == u'e')) {
    ++p;
    bool exponentNegative = false;
    if (p < end && (*p == u'+' || *p == u'-')) {
      exponentNegative = *p == u'-';
      ++p;
    }
    if (!digitAt(p)) return false;
    for (; digitAt(p); ++p) {
      if (exponent < kExponentClamp) exponent = exponent * 10 + (*p - u'0');
    }
    if (exponentNegative) exponent = -exponent;
  }
  while (p < end && *p == u' ') ++p;
  if (p != end) return false;

  if (significant <= kFastDigits) {
    if (mantissa == 0) return signedValue(0.0L);
    long double r = 0;
    if (ExactValue(mantissa, significant, exponent - (fracEnd - fracBegin), r))
      return signedValue(r);
  }

  // Anything else goes to the C library as plain digits and an exponent: with no decimal point
  // in the copy the locale has nothing to change.
  std::string digits;
  digits.reserve(static_cast<size_t>(intEnd - intBegin + fracEnd - fracBegin) + 24);
  auto collect = [&](const char16_t* from, const char16_t* to) {
    for (; from < to; ++from) {
      const char d = static_cast<char>(*from);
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
  if (digits.empty()) return signedValue(0.0L);

  using Limits = std::numeric_limits<long double>;
  const int64_t lead = power + static_cast<int64_t>(digits.size()) - 1;
  if (lead > Limits::max_exponent10) return false;
  if (lead < Limits::min_exponent10 - 2 * Limits::digits10 - 10) return signedValue(0.0L);

  digits.push_back('e');
  digits += std::to_string(power);
  const long double r = ReadDecimal(digits.c_str());
  if (std::isinf(r)) return false;
  return signedValue(r);
}

bool NumberTexts::NeedsNormalizing(QStringView text) const {
  char16_t last = 0;
  for (const QChar ch : text) {
    const char16_t c = ch.unicode();
    if (static_cast<unsigned>(c - u'0') <= 9) continue;
    if (c == u',' || c == u'.') {
      last = c;
    } else if (IsDigitGroupMark(ch)) {
      return true;  // perhaps grouped: only the full look can tell
    }
  }
  return last != 0 && !delimiter_.isEmpty() && last != delimiter_.front();
}

void NumberTexts::NormalizeDecimal(QString& text) const {
  if (!NeedsNormalizing(text)) return;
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
  char16_t text[48];
  const int size = WriteGeneral(text, value, precision, separator_.unicode(), false);
  return QStringView(text, size).toString();
}

QString NumberTexts::FormatAmount(float value, int precision) const {
  if (value == 0) return zeroText_;
  NumberBuffer out;
  WriteAmount(value, precision, out);
  return out.View().toString();
}

void NumberTexts::WriteGeneralText(long double value, int precision, NumberBuffer& out) const {
  const auto write = [&](auto exactly) {
    Written written;
    out.size_ = WriteGeneral(out.data_, exactly, precision, separator_.unicode(), false, &written);
    // Written with the separator ParseNumber reads, the text reads as its digits.
    out.SetUnknown();
    if (exactly == 0) {
      out.SetValue(0, 0, false);
      return;
    }
    if (!std::isfinite(exactly)) return;
    const Digits& digits = written.digits;
    out.SetExactValue(digits.value, digits.count, digits.exponent - int64_t{digits.count},
                      exactly < 0);
  };
  // Most totals are floats widened: written as the float they are, the same digits come without
  // holding an extended-precision value across calls.
  const float narrow = static_cast<float>(value);
  if (narrow == value) {
    write(narrow);
  } else {
    write(value);
  }
}

void NumberTexts::WriteAnyAmount(float value, int precision, NumberBuffer& out) const {
  char16_t* buffer = out.data_;
  out.SetUnknown();
  if (value == 0) {
    out.size_ = static_cast<int>(zeroText_.size());
    std::copy_n(zeroText_.constData(), out.size_, reinterpret_cast<QChar*>(buffer));
    out.SetValue(0, 0, false);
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
    out.SetExactValue(digits.value, digits.count, digits.exponent - int64_t{digits.count},
                      value < 0);
  }
}

// What WriteAmount writes, for nearly every amount while Delimiter is the very separator, in one
// pass and without a division per digit: the digits rounded with their trailing zeros become
// character bytes all at once, the separator goes in by a shift, and the zeros after the last
// digit that is not one serve as the decimal tail or the zero that pads a single decimal. False,
// having written nothing, for a value left to the general writer: zero, not finite, more digits,
// or so far from 1 that its digits need limbs or its value is no longer one exact step.
bool NumberTexts::WriteUsualAmount(float value, int precision, NumberBuffer& out) const {
  if (precision < 1 || precision > kUsualPrecision || value == 0 || !std::isfinite(value))
    return false;
  Digits d{};
  if (!RoundedDigitsWithZeros(std::fabs(value), precision, d)) return false;
  // The value of the digits as written, trailing zeros or not: the same exact step.
  if (!out.SetExactValue(d.value, precision, d.exponent - precision, value < 0)) return false;

  char16_t* const begin = out.data_;
  char16_t* at = begin;
  if (value < 0) *at++ = u'-';
  const char16_t separator = separator_.unicode();
  const uint64_t digits = DigitBytes(static_cast<uint32_t>(d.value)) >> 8 * (8 - precision);
  // The digits up to the last that is not zero (the first one is not).
  const int significant = (std::bit_width(digits) + 7) / 8;
  const uint64_t chars = digits | kZeroBytes;
  if (d.exponent > precision || d.exponent < -3) {
    // Scientific: a digit, the separator, the other digits or a lone zero, the power.
    PutCharBytes(at, WithSeparator(chars, 1, separator));
    at = PutPower(at + 2 + std::max(significant - 1, 1), d.exponent - 1);
  } else if (d.exponent <= 0) {
    // "0<sep>", zeros up to the first digit, then the digits: two decimals at least.
    PutCharBytes(at, WithSeparator(kZeroBytes, 1, separator));
    PutCharBytes(at + 2 - d.exponent, chars);
    at += 2 + std::max(significant - d.exponent, 2);
  } else {
    // The whole part, the separator, and two decimals at least: with seven digits the zeros
    // after them go past the eight characters.
    PutCharBytes(at, WithSeparator(chars, d.exponent, separator));
    PutCharBytes(at + 8, kZeroBytes);
    at += d.exponent + 1 + std::max(significant - d.exponent, 2);
  }
  out.size_ = static_cast<int>(at - begin);
  return true;
}

}  // namespace pelm
