#include "portfolio/number_text.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "portfolio/errors.h"
#include "portfolio/float_digits.h"

namespace pelm {

namespace {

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
int WriteGeneral(char16_t* out, long double value, int precision, char16_t separator,
                 bool padMantissa) {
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

}  // namespace

NumberTexts::NumberTexts(const QString& delimiter) : delimiter_(delimiter) {
  const bool comma = delimiter_ == QStringLiteral(",");
  zeroText_ = comma ? QStringLiteral("0,00") : QStringLiteral("0.00");
  decimalTail_ = comma ? QStringLiteral(",00") : QStringLiteral(".00");
  separator_ = comma ? QChar(u',') : QChar(u'.');
}

long double NumberTexts::ParseNumber(QStringView text) const {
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
  const auto signedValue = [&](long double magnitude) { return negative ? -magnitude : magnitude; };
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
  if (intBegin == intEnd && !hasSeparator) throw ConvertError(text.toString());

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
    if (!digitAt(p)) throw ConvertError(text.toString());
    for (; digitAt(p); ++p) {
      if (exponent < kExponentClamp) exponent = exponent * 10 + (*p - u'0');
    }
    if (exponentNegative) exponent = -exponent;
  }
  while (p < end && *p == u' ') ++p;
  if (p != end) throw ConvertError(text.toString());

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
  if (lead > Limits::max_exponent10) throw ConvertError(text.toString());
  if (lead < Limits::min_exponent10 - 2 * Limits::digits10 - 10) return signedValue(0.0L);

  digits.push_back('e');
  digits += std::to_string(power);
  const long double r = ReadDecimal(digits.c_str());
  if (std::isinf(r)) throw ConvertError(text.toString());
  return signedValue(r);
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
  char16_t text[48];
  const int size = WriteGeneral(text, value, precision, separator_.unicode(), false);
  return QStringView(text, size).toString();
}

QString NumberTexts::FormatAmount(float value, int precision) const {
  if (value == 0) return zeroText_;
  char16_t text[48];
  // A lone scientific digit ("1E5") gets "<sep>0", so that no tail lands after the exponent.
  int size = WriteGeneral(text, value, precision, separator_.unicode(), true);
  const QStringView written(text, size);
  bool hasDelimiter = false;
  for (const QChar c : delimiter_) hasDelimiter = hasDelimiter || written.contains(c);
  if (!hasDelimiter) {
    for (const QChar c : decimalTail_) text[size++] = c.unicode();
  }
  if (size >= 2 && (text[size - 2] == u',' || text[size - 2] == u'.')) text[size++] = u'0';
  return QStringView(text, size).toString();
}

}  // namespace pelm
