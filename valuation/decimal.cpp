/*
 * Does exact decimal arithmetic on a 128-bit coefficient and a count of places, so that 245,30 is
 * held as 2453 with one place. Parse builds a value from text, the operators bring both sides to a
 * common scale or multiply the coefficients, and PlainText writes the digits back. A result that
 * cannot be held becomes a value with fits_ false, and sums, products and ratios pass that mark
 * on, so testing the final figure is enough. Ratio and Rounded are where digits are dropped, both
 * through DivideRounded.
 */
#include "valuation/decimal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace pelm {

namespace {

__extension__ typedef __int128 Int;

constexpr int kMaxDigits = 38;  // every 38-digit coefficient fits 128 bits

// 10^0 to 10^38; the last is the largest power of ten a signed 128-bit integer holds (its limit is
// about 1.7 x 10^38).
constexpr auto kPow10 = [] {
  std::array<Int, kMaxDigits + 1> p{};
  p[0] = 1;
  for (size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();

bool IsDigit(QChar c) {
  return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// coefficient * 10^power, or false when that leaves 128 bits.
bool TimesPow10(Int& coefficient, int power) {
  // Zero is zero at any scale, even where power is past the table. Otherwise power indexes kPow10
  // and must not be negative.
  if (coefficient == 0) return true;
  if (power > kMaxDigits) return false;
  // On overflow the builtin still stores the wrapped product, so callers must drop coefficient
  // when this returns false.
  return !__builtin_mul_overflow(coefficient, kPow10[power], &coefficient);
}

Int Abs(Int value) {
  return value < 0 ? -value : value;
}

std::string Digits(Int value) {
  Int magnitude = Abs(value);
  std::string digits;
  // The body runs at least once, so zero gives "0". Digits come out lowest first, hence the
  // reversal.
  do {
    digits.push_back(char('0' + int(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude != 0);
  std::reverse(digits.begin(), digits.end());
  return digits;
}

// q = numerator / denominator rounded half away from zero; denominator is not zero.
Int DivideRounded(Int numerator, Int denominator) {
  // Division truncates toward zero, so a remainder of half or more moves the quotient one step
  // outward: -7 / 2 gives -3 with remainder 1, 1 >= 2 - 1, hence -4.
  const Int quotient = numerator / denominator;
  const Int remainder = Abs(numerator % denominator);
  // remainder >= denominator / 2, without doubling anything that might overflow.
  if (remainder >= Abs(denominator) - remainder) {
    // The sign comes from the operands because the quotient may be 0: -1 / 2 becomes -1.
    return (numerator < 0) != (denominator < 0) ? quotient - 1 : quotient + 1;
  }
  return quotient;
}

}  // namespace

Decimal Decimal::Integer(long long value) {
  return {Int(value), 0, true};
}

// Digits from both sides of the separator go into one string, places counts those after it, and
// the exponent shifts places. "1,5E3" collects 15 with one place, the exponent makes that -2, and
// 15 x 10^2 gives 1500.
std::optional<Decimal> Decimal::Parse(const QString& text, QChar separator) {
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n && text[i] == QLatin1Char(' ')) ++i;
  bool negative = false;
  if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
    negative = text[i] == QLatin1Char('-');
    ++i;
  }
  std::string digits;
  long long places = 0;
  for (; i < n && IsDigit(text[i]); ++i) digits.push_back(char(text[i].unicode()));
  bool hasSeparator = false;
  if (i < n && text[i] == separator) {
    hasSeparator = true;
    for (++i; i < n && IsDigit(text[i]); ++i) {
      digits.push_back(char(text[i].unicode()));
      ++places;
    }
  }
  // A lone separator reads as zero; a lone sign or an empty text is no number.
  if (digits.empty() && !hasSeparator) return std::nullopt;
  if (i < n && (text[i] == QLatin1Char('E') || text[i] == QLatin1Char('e'))) {
    ++i;
    bool exponentNegative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
      exponentNegative = text[i] == QLatin1Char('-');
      ++i;
    }
    if (i == n || !IsDigit(text[i])) return std::nullopt;
    long long exponent = 0;
    for (; i < n && IsDigit(text[i]); ++i) {
      // Clamped far past any exponent that could still fit.
      exponent = std::min(exponent * 10 + (text[i].unicode() - u'0'), 1000000LL);
    }
    places += exponentNegative ? exponent : -exponent;
  }
  while (i < n && text[i] == QLatin1Char(' ')) ++i;
  if (i != n) return std::nullopt;

  // Zeros at either end carry no digits: 245,30 is 24530 hundredths, 0,0500 is 5 hundredths.
  const size_t first = std::min(digits.find_first_not_of('0'), digits.size());
  digits.erase(0, first);
  // Each dropped zero takes a place with it, even below zero: 1200 becomes 12 with places -2, and
  // the scaling further down restores 1200.
  while (!digits.empty() && digits.back() == '0') {
    digits.pop_back();
    --places;
  }
  if (digits.empty()) return Decimal();
  // Checked before the loop below, which therefore cannot overflow.
  if (digits.size() > size_t(kMaxDigits)) return NotFitting();
  Int coefficient = 0;
  for (char d : digits) coefficient = coefficient * 10 + (d - '0');
  if (places < 0) {
    // The cap keeps the cast to int in range, and 1000 is still far enough past the table to be
    // refused.
    if (!TimesPow10(coefficient, int(std::min(-places, 1000LL)))) return NotFitting();
    places = 0;
  }
  if (places > kMaxPlaces) return NotFitting();
  return Decimal(negative ? -coefficient : coefficient, int(places), true);
}

std::optional<Decimal::Int> Decimal::ScaledTo(int places) const {
  Int coefficient = coefficient_;
  if (!TimesPow10(coefficient, places - places_)) return std::nullopt;
  return coefficient;
}

Decimal operator+(const Decimal& a, const Decimal& b) {
  if (!a.fits_ || !b.fits_) return Decimal::NotFitting();
  // 1,5 + 0,25 is added as 150 + 25 hundredths.
  const int places = std::max(a.places_, b.places_);
  const auto x = a.ScaledTo(places);
  const auto y = b.ScaledTo(places);
  Decimal::Int sum;
  if (!x || !y || __builtin_add_overflow(*x, *y, &sum)) return Decimal::NotFitting();
  return Decimal(sum, places, true);
}

Decimal Decimal::operator-() const {
  return Decimal(-coefficient_, places_, fits_);
}

Decimal operator-(const Decimal& a, const Decimal& b) {
  return a + -b;
}

Decimal operator*(const Decimal& a, const Decimal& b) {
  if (!a.fits_ || !b.fits_) return Decimal::NotFitting();
  Decimal::Int product;
  if (__builtin_mul_overflow(a.coefficient_, b.coefficient_, &product)) {
    return Decimal::NotFitting();
  }
  int places = a.places_ + b.places_;
  // Trailing zeros are shed only to get back under kMaxPlaces. A zero product sheds places until
  // it fits.
  while (places > Decimal::kMaxPlaces && product % 10 == 0) {
    product /= 10;
    --places;
  }
  if (places > Decimal::kMaxPlaces) return Decimal::NotFitting();
  return Decimal(product, places, true);
}

bool operator==(const Decimal& a, const Decimal& b) {
  if (!a.fits_ || !b.fits_) return false;
  const int places = std::max(a.places_, b.places_);
  const auto x = a.ScaledTo(places);
  const auto y = b.ScaledTo(places);
  // If one side overflows at the larger scale, no coefficient the other side can hold would match
  // it, so false is the right answer.
  return x && y && *x == *y;
}

int Decimal::Sign() const {
  return coefficient_ > 0 ? 1 : coefficient_ < 0 ? -1 : 0;
}

int Decimal::SignificantPlaces() const {
  Int coefficient = coefficient_;
  int places = places_;
  while (places > 0 && coefficient % 10 == 0) {
    coefficient /= 10;
    --places;
  }
  return places;
}

Decimal Decimal::Rounded(int places) const {
  if (!fits_) return NotFitting();
  if (places >= places_) {
    const auto scaled = ScaledTo(places);
    return scaled ? Decimal(*scaled, places, true) : NotFitting();
  }
  return Decimal(DivideRounded(coefficient_, kPow10[places_ - places]), places, true);
}

std::optional<Decimal> Decimal::Ratio(const Decimal& numerator, const Decimal& denominator,
                                      int places) {
  // Empty is kept for a zero denominator, so callers can tell that from a figure that does not
  // fit.
  if (!numerator.fits_ || !denominator.fits_) return NotFitting();
  if (denominator.coefficient_ == 0) return std::nullopt;
  // n / d to `places` places is n * 10^(d.places - n.places + places) / d, in whole numbers.
  const int power = denominator.places_ - numerator.places_ + places;
  Int top = numerator.coefficient_;
  Int bottom = denominator.coefficient_;
  // With a negative power the bottom is multiplied, since dividing the top would lose digits
  // before the rounding: 0,12345 over 1 to two places has power -3 and becomes 12345 / 1000 = 12,
  // that is 0,12.
  if (!TimesPow10(power >= 0 ? top : bottom, std::abs(power))) return NotFitting();
  return Decimal(DivideRounded(top, bottom), places, true);
}

QString Decimal::PlainText(int places, QChar separator) const {
  if (!fits_) return {};
  // Places past the value's own are zeros written, not digits scaled up to overflow.
  const Decimal rounded = Rounded(std::min(places, places_));
  std::string digits = Digits(rounded.coefficient_);
  digits.append(size_t(std::max(0, places - places_)), '0');
  // Leaves at least one digit before the separator: 5 with two places is padded to "005" and reads
  // 0,05.
  if (digits.size() <= size_t(places)) digits.insert(0, places + 1 - digits.size(), '0');
  QString text = QString::fromLatin1(digits.data(), qsizetype(digits.size()));
  if (places > 0) text.insert(text.size() - places, separator);
  // The sign is that of the rounded value, so -0,001 at two places is "0,00" without a minus.
  return rounded.coefficient_ < 0 ? QLatin1Char('-') + text : text;
}

long double Decimal::ToLongDouble() const {
  if (!fits_) return NAN;
  return static_cast<long double>(coefficient_) / std::pow(10.0L, places_);
}

}  // namespace pelm
