/*
 * Pins down the arithmetic of Decimal through its texts: what is typed is parsed, calculated with
 * and written back, then compared with figures worked out by hand. D and Text carry the cases in
 * and out with a comma as the separator. A result past the type's reach is still a value but stops
 * fitting, and that state passes on to what is calculated from it.
 */
#include "valuation/decimal.h"

#include <gtest/gtest.h>

namespace pelm {
namespace {

// A text that does not parse fails the test but still yields a default Decimal, so the remaining
// cases run.
Decimal D(const char* text) {
  const auto value = Decimal::Parse(QString::fromUtf8(text), QLatin1Char(','));
  EXPECT_TRUE(value.has_value()) << text;
  return value.value_or(Decimal());
}

std::string Text(const Decimal& value, int places) {
  return value.PlainText(places, QLatin1Char(',')).toStdString();
}

TEST(DecimalTest, ReadsWhatParseNumberReads) {
  // significantPlaces counts decimals without trailing zeros, whatever was typed: 000120,0500 is
  // 120,05 and has 2, though three asked places write it as 120,050.
  const struct {
    const char* text;
    int places;
    const char* written;
    int significantPlaces;
  } cases[] = {
      {"245,30", 2, "245,30", 1},
      {"  -0,05 ", 2, "-0,05", 2},
      {"+12", 0, "12", 0},
      {",", 2, "0,00", 0},  // a lone separator is zero
      {"1,5E3", 0, "1500", 0},
      {"15e-4", 4, "0,0015", 4},
      {"000120,0500", 3, "120,050", 2},
      {"99999999999999999999999999999999999999", 0, "99999999999999999999999999999999999999",
       0},  // 38 digits
  };
  for (const auto& c : cases) {
    const Decimal value = D(c.text);
    EXPECT_EQ(Text(value, c.places), c.written) << c.text;
    EXPECT_EQ(value.SignificantPlaces(), c.significantPlaces) << c.text;
  }
  // A point is refused while the separator is a comma; the same 12.5 parses below once the point
  // is passed as the separator.
  for (const char* bad : {"", " ", "12.5", "1,2,3", "1E", "E5", "12 5", "- 1", "1e+", "0x10"}) {
    EXPECT_FALSE(Decimal::Parse(QString::fromUtf8(bad), QLatin1Char(',')).has_value()) << bad;
  }
  EXPECT_TRUE(Decimal::Parse(QStringLiteral("12.5"), QLatin1Char('.')).has_value());
}

TEST(DecimalTest, SumsAndProductsAreExact) {
  // 0,1 + 0,2 is 0,3 here, not the binary 0,30000000000000004.
  EXPECT_EQ(D("0,1") + D("0,2"), D("0,3"));
  EXPECT_EQ(Text(D("1200") * (D("306,84") - D("245,30")), 2), "73848,00");
  EXPECT_EQ(Text(D("2,5") * D("13,37"), 3), "33,425");
  EXPECT_EQ(Text(D("-0,001") * D("0,001"), 6), "-0,000001");
  EXPECT_EQ(Text(D("99999999999") * D("99999999999,99"), 2), "9999999999899000000000,01");
  // Digits far apart still add exactly while they fit 38 digits.
  EXPECT_EQ(Text(D("1E30") + D("0,01"), 2), "1000000000000000000000000000000,01");
  EXPECT_EQ(D("1,50"), D("1,5"));
  EXPECT_FALSE(D("1") == D("1,01"));
}

TEST(DecimalTest, WhatNeedsMoreThan38DigitsDoesNotFit) {
  const Decimal cases[] = {
      D("123456789012345678901234567890123456789"),  // 39 significant digits
      D("1E-40"),                                    // too many places
      D("1E20") * D("1E19"),                         // a product past 128 bits
      D("1E37") + D("0,01"),                         // a sum of 39 digits
      D("1E40") - D("1E40"),                         // once lost, always lost
  };
  for (const Decimal& value : cases) {
    EXPECT_FALSE(value.Fits());
    EXPECT_EQ(value.PlainText(2, QLatin1Char(',')), QString());
    // Like a NaN, a value that does not fit is not even equal to itself.
    EXPECT_FALSE(value == value);
  }
  // 1E38 still fits, while the 1E39 in the table above does not.
  EXPECT_TRUE((D("1E19") * D("1E19")).Fits());
}

TEST(DecimalTest, RoundsHalfAwayFromZero) {
  // Rounding looks at the whole value once: 0,124999 gives 0,12, where going through 0,125 first
  // would give 0,13.
  const struct {
    const char* value;
    int places;
    const char* written;
  } rounded[] = {
      {"0,125", 2, "0,13"},  {"-0,125", 2, "-0,13"}, {"0,124999", 2, "0,12"},
      {"-0,004", 2, "0,00"},  // no minus before a zero
      {"2,5", 0, "3"},       {"-2,5", 0, "-3"},      {"1,05", 3, "1,050"},
  };
  for (const auto& c : rounded) EXPECT_EQ(Text(D(c.value), c.places), c.written) << c.value;

  const struct {
    const char* numerator;
    const char* denominator;
    int places;
    const char* written;
  } ratios[] = {
      {"1", "8", 2, "0,13"},        {"-1", "8", 2, "-0,13"},
      {"1", "-8", 2, "-0,13"},      {"2", "3", 2, "0,67"},
      {"2", "3", 0, "1"},           {"7", "0,03", 1, "233,3"},
      {"0,0001", "3", 2, "0,00"},   {"1E20", "1E-10", 0, "1000000000000000000000000000000"},
      {"1", "0,001", 2, "1000,00"},
  };
  for (const auto& c : ratios) {
    const auto ratio = Decimal::Ratio(D(c.numerator), D(c.denominator), c.places);
    ASSERT_TRUE(ratio.has_value()) << c.numerator << "/" << c.denominator;
    EXPECT_EQ(Text(*ratio, c.places), c.written) << c.numerator << "/" << c.denominator;
  }
  // A zero divisor gives no value at all. A quotient that is too long gives a value that does not
  // fit: 1E38 with two places needs 41 digits.
  EXPECT_FALSE(Decimal::Ratio(D("1"), D("0,00"), 2).has_value());
  EXPECT_FALSE(Decimal::Ratio(D("1E30"), D("1E-8"), 2)->Fits());
}

}  // namespace
}  // namespace pelm
