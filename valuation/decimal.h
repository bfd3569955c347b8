#pragma once

#include <QChar>
#include <QString>
#include <optional>

namespace pelm {

// A decimal number held exactly: a signed 128-bit coefficient and a count of decimal places.
// Sums, differences and products of typed decimals are exact as long as they fit 38 digits,
// which any private portfolio's amounts do by a wide margin; a result that would need more is
// marked as not fitting instead of being rounded quietly. Two compilers' 128-bit integer and
// overflow builtins (GCC and Clang both have them) keep this a header of plain integers, with no
// library to ship and no binary floating point anywhere near money.
class Decimal {
 public:
  // The most places a value keeps: far past any typed price, and 10^kMaxPlaces fits 128 bits.
  static constexpr int kMaxPlaces = 36;

  Decimal() = default;
  static Decimal Integer(long long value);

  // Reads a number text by the same grammar as ParseNumber (spaces, sign, digits, `separator`,
  // digits, exponent, spaces). Empty when the text is not a number; a number beyond 38 digits
  // or kMaxPlaces places reads as not fitting.
  static std::optional<Decimal> Parse(const QString& text, QChar separator);

  // `numerator` / `denominator` rounded half away from zero to `places` places; empty for a zero
  // denominator.
  static std::optional<Decimal> Ratio(const Decimal& numerator, const Decimal& denominator,
                                      int places);

  bool Fits() const { return fits_; }
  int Sign() const;
  bool IsZero() const { return fits_ && coefficient_ == 0; }

  // The places the value needs: trailing zeros after the point do not count.
  int SignificantPlaces() const;

  // Rounded half away from zero to `places` places, no grouping: "-73848.00" with separator ".".
  // Empty when the value does not fit.
  QString PlainText(int places, QChar separator) const;

  // For drawing only: the nearest long double.
  long double ToLongDouble() const;

  friend Decimal operator+(const Decimal& a, const Decimal& b);
  friend Decimal operator-(const Decimal& a, const Decimal& b);
  friend Decimal operator*(const Decimal& a, const Decimal& b);
  Decimal operator-() const;
  Decimal& operator+=(const Decimal& other) { return *this = *this + other; }

  // Equal values compare equal whatever their places; a value that does not fit equals nothing.
  friend bool operator==(const Decimal& a, const Decimal& b);

 private:
  __extension__ typedef __int128 Int;

  Decimal(Int coefficient, int places, bool fits)
      : coefficient_(coefficient), places_(places), fits_(fits) {}
  static Decimal NotFitting() { return {0, 0, false}; }
  // The same value with `places` places (not fewer than it has); empty when it overflows.
  std::optional<Int> ScaledTo(int places) const;
  Decimal Rounded(int places) const;

  Int coefficient_ = 0;
  int places_ = 0;
  bool fits_ = true;
};

}  // namespace pelm
