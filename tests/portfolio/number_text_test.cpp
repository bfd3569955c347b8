/*
 * Checks how pelm::NumberTexts writes numbers and reads typed text back. The Delimiter given at
 * construction picks the decimal separator. GeneralText rounds to significant digits, FormatAmount
 * adds a decimal tail to that text, NormalizeDecimal tidies typed text, and ParseNumber reads it
 * or throws PelmError. Hand-written cases pin the edges first; generated values are then held
 * against the C library, with ReferenceRounding as the model for GeneralText. The random engines
 * have fixed seeds, so a failing run can be repeated.
 */
#include "portfolio/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "portfolio/errors.h"

namespace pelm {
namespace {

using LD = std::numeric_limits<long double>;

// A Delimiter of exactly one comma selects a comma; the other cases here, the empty text and ",,"
// among them, fall back to a point. Delimiter() still returns the text as given, so it can differ
// from Separator().
TEST(NumberTextsTest, DelimiterDecidesZeroTailAndSeparator) {
  struct Case {
    const char* delimiter;
    const char* zero;
    const char* tail;
    char separator;
  };
  const Case cases[] = {
      {",", "0,00", ",00", ','}, {".", "0.00", ".00", '.'},  {";", "0.00", ".00", '.'},
      {"", "0.00", ".00", '.'},  {",,", "0.00", ".00", '.'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delimiter);
    const NumberTexts texts(QString::fromUtf8(c.delimiter));
    EXPECT_EQ(texts.Delimiter(), QString::fromUtf8(c.delimiter));
    EXPECT_EQ(texts.ZeroText(), QString::fromUtf8(c.zero));
    EXPECT_EQ(texts.DecimalTail(), QString::fromUtf8(c.tail));
    EXPECT_EQ(texts.Separator(), QChar(c.separator));
  }
}

// Precision counts significant digits, and trailing zeros are dropped. The fixed form holds while
// the power of ten is at least -4 and below the precision: at 5, 12000 (power 4) stays fixed and
// 123456 (power 5) becomes "1,2346E5". Rounding comes before that choice, so 99999.7 gives "1E5",
// not "100000".
TEST(NumberTextsTest, GeneralTextFixedAndScientificForms) {
  struct Case {
    long double value;
    int precision;
    const char* text;
  };
  const Case cases[] = {
      {1234.567L, 5, "1234,6"},
      {12000, 5, "12000"},
      {24690.8L, 5, "24691"},
      {0.05L, 5, "0,05"},
      {0.0001234L, 5, "0,0001234"},
      {0.00001234L, 5, "1,234E-5"},
      {123456, 5, "1,2346E5"},
      {100000, 5, "1E5"},
      {99999.7L, 5, "1E5"},
      {-2.5L, 5, "-2,5"},
      {1234, 3, "1,23E3"},
      {0, 5, "0"},
      {-0.0L, 5, "0"},
      {1, 5, "1"},
      {0.001L, 5, "0,001"},
      {-1e-10L, 5, "-1E-10"},
      {4.8e17L, 5, "4,8E17"},
      {123456789, 18, "123456789"},
      {1.0L / 3, 18, "0,333333333333333333"},
      {1.85e22L, 18, "1,85E22"},
      // Precisions beyond what the type holds are clamped.
      {0.1L, 25, "0,1"},
      {0.26L, 0, "0,3"},
      // Ties on the exact binary value round away from zero.
      {1.03125L, 5, "1,0313"},
      {123455, 5, "1,2346E5"},
      {-123455, 5, "-1,2346E5"},
      {0.125L, 2, "0,13"},
      {2.5L, 1, "3"},
      {9.5L, 1, "1E1"},
      {99999.5L, 5, "1E5"},
      {0.0009765625L, 3, "0,000977"},
      // Just below a tie: the float nearest 1.00005 lies under it.
      {static_cast<float>(1.00005), 5, "1"},
      // Far outside what a float holds.
      {LD::max(), 5, "1,1897E4932"},
      {-LD::max(), 3, "-1,19E4932"},
      {LD::denorm_min(), 5, "3,6452E-4951"},
      {LD::min(), 5, "3,3621E-4932"},
      {std::ldexp(1.0L, 120), 5, "1,3292E36"},
      {1e300L, 5, "1E300"},
      {1e-300L, 5, "1E-300"},
      {std::numeric_limits<long double>::quiet_NaN(), 5, "NAN"},
      {LD::infinity(), 5, "INF"},
      {-LD::infinity(), 5, "-INF"},
  };
  const NumberTexts texts(QStringLiteral(","));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(texts.GeneralText(c.value, c.precision), QString::fromUtf8(c.text));
  }
  EXPECT_EQ(NumberTexts(QStringLiteral(".")).GeneralText(-1234.567L, 5), QStringLiteral("-1234.6"));
  EXPECT_EQ(NumberTexts(QStringLiteral(";")).GeneralText(1.5e-7L, 5), QStringLiteral("1.5E-7"));
}

// Whole numbers get two decimals, a single decimal is filled up to two, and longer ones stay as
// rounded ("0,125"). The tail says nothing about accuracy: 123.4 at precision 3 is first rounded
// to "123" and then written "123,00".
TEST(NumberTextsTest, FormatAmount) {
  struct Case {
    const char* delimiter;
    float value;
    int precision;
    const char* text;
  };
  const Case cases[] = {
      {",", 0, 5, "0,00"},
      {",", -0.0f, 5, "0,00"},
      {",", 12, 5, "12,00"},
      {",", 12.5f, 5, "12,50"},
      {",", -0.5f, 5, "-0,50"},
      {",", 0.125f, 5, "0,125"},
      {",", 1234.567f, 5, "1234,60"},
      {",", 12345.67f, 5, "12346,00"},
      {",", 123456, 5, "1,2346E5"},
      {",", 1.03125f, 5, "1,0313"},
      {",", 5.4321f, 3, "5,43"},
      {",", 12.5f, 3, "12,50"},
      {",", 4, 3, "4,00"},
      {",", 123.4f, 3, "123,00"},
      {",", 1.5e-5f, 5, "1,5E-5"},
      // A lone scientific digit gets a decimal so the text still reads.
      {",", 100000, 5, "1,0E5"},
      {",", 99999.7f, 5, "1,0E5"},
      {",", -1e-5f, 5, "-1,0E-5"},
      {",", 1000, 3, "1,0E3"},
      {",", 3e20f, 5, "3,0E20"},
      {".", 0, 5, "0.00"},
      {".", 12, 5, "12.00"},
      {".", 12.5f, 5, "12.50"},
      {".", 1234.567f, 5, "1234.60"},
      {".", 100000, 5, "1.0E5"},
      // A Delimiter the written texts never carry gets a tail on every amount.
      {";", 0, 5, "0.00"},
      {";", 12.5f, 5, "12.5.00"},
      {";", 12, 5, "12.00"},
      {"", 1234.567f, 5, "1234.6.00"},
      {"", 100000, 5, "1.0E5.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.delimiter) + " " + c.text);
    const NumberTexts texts(QString::fromUtf8(c.delimiter));
    EXPECT_EQ(texts.FormatAmount(c.value, c.precision), QString::fromUtf8(c.text));
  }
}

// The last point or comma becomes the first character of the Delimiter, as ".," shows; an empty
// Delimiter leaves the text alone. Earlier separators stay, so "1,234.5" becomes "1,234,5", which
// ParseNumber refuses for its second separator.
TEST(NumberTextsTest, NormalizeDecimalRewritesOnlyTheLastSeparator) {
  struct Case {
    const char* delimiter;
    const char* before;
    const char* after;
  };
  const Case cases[] = {
      {",", "12.5", "12,5"},       {",", "12,5", "12,5"},
      {",", "12", "12"},           {",", "", ""},
      {",", "0.5.5", "0.5,5"},     {",", "1.234,5", "1.234,5"},
      {",", "1,234.5", "1,234,5"}, {".", "12,5", "12.5"},
      {";", "12,5", "12;5"},       {"", "12.5", "12.5"},
      {".,", "12,5", "12.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.delimiter) + " " + c.before);
    QString text = QString::fromUtf8(c.before);
    NumberTexts(QString::fromUtf8(c.delimiter)).NormalizeDecimal(text);
    EXPECT_EQ(text, QString::fromUtf8(c.after));
  }
}

// Digit groups are dropped only where they group truly; a slip stays a slip, and every text
// that reads as a number already is left alone.
TEST(NumberTextsTest, NormalizeDecimalDropsTrueDigitGroups) {
  // A true group is one to three digits followed by blocks of exactly three, with the same mark
  // throughout. So "1234 567" (four leading digits), "1 2500" (a block of four) and "1 250'000"
  // (two marks) stay as typed. Spaces outside the number are kept, and an exponent prevents
  // joining.
  struct Case {
    const char* before;
    const char* after;
  };
  const Case cases[] = {
      {"1 250 000,00", "1250000,00"},
      {"-1 250.5", "-1250,5"},
      {" +12 500 ", " +12500 "},
      {"999 999", "999999"},
      {"1\u00A0250", "1250"},
      {"1\u202F250\u202F000", "1250000"},
      {"1\u2009250,", "1250,"},
      {"1'250'000.75", "1250000,75"},
      {"12 5", "12 5"},
      {"1 25,0", "1 25,0"},
      {"1 2500", "1 2500"},
      {"1234 567", "1234 567"},
      {"1 250'000", "1 250'000"},
      {"1 250E3", "1 250E3"},
      {"1 250,5 0", "1 250,5 0"},
      {"1 250 ", "1250 "},
      {"  12,5 ", "  12,5 "},
      {"'123", "'123"},
      {"123 ", "123 "},
  };
  const NumberTexts texts(QStringLiteral(","));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    QString text = QString::fromUtf8(c.before);
    texts.NormalizeDecimal(text);
    EXPECT_EQ(text, QString::fromUtf8(c.after));
  }
}

// Outer spaces are skipped; then come an optional sign, digits with at most one separator, and an
// optional exponent. Digits may be missing on either side of the separator, and a lone "," reads
// as 0. Values too small for the type become 0 without an error.
TEST(NumberTextsTest, ParseNumberAcceptsTheGrammar) {
  struct Case {
    const char* delimiter;
    const char* text;
    long double value;
  };
  const Case cases[] = {
      {",", " 12,5 ", 12.5L},
      {",", "1,5E3", 1500},
      {",", ",", 0},
      {",", "+,5", 0.5L},
      {",", "7,", 7},
      {",", "007", 7},
      {",", "  -0,25e1  ", -2.5L},
      {",", "1e-2", 0.01L},
      {",", "1E+2", 100},
      {",", ",E5", 0},
      {",", "0E99999", 0},
      {",", "1E-99999999999999999999", 0},
      {".", "12.5", 12.5L},
      {".", "-.5e-1", -0.05L},
      {";", "3.25", 3.25L},
      // Correct rounding on both sides of the fast path.
      {",", "0,1", 0.1L},
      {",", "3,14159265358979323846264338327950288", 3.14159265358979323846264338327950288L},
      {",", "9223372036854775809", 9223372036854775809.0L},
      {",", "18446744073709551617", 18446744073709551617.0L},
      {",", "123456789012345678901234567890", 123456789012345678901234567890.0L},
      {",", "1000000000000000000000000000000", 1e30L},
      {",", "1E27", 1e27L},
      {",", "1E28", 1e28L},
      {",", "12E40", 12e40L},
      {",", "1,7E-28", 1.7e-28L},
      {",", "0,000000000000000000000000000000000001", 1e-36L},
      {",", "1,18973149535723176502E4932", LD::max()},
      {",", "3,6E-4951", LD::denorm_min()},
      {",", "1E-5000", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.delimiter) + " " + c.text);
    // The comparison is exact, so one wrong last bit fails. The long double of these cases has a
    // 64-bit significand: 10^27 fits because 5^27 is below 2^64, while 10^28 and 2^64 + 1
    // (18446744073709551617) have to be rounded.
    EXPECT_EQ(NumberTexts(QString::fromUtf8(c.delimiter)).ParseNumber(QString::fromUtf8(c.text)),
              c.value);
  }
  // EXPECT_EQ treats -0 and 0 as equal, so the kept sign needs its own check.
  EXPECT_TRUE(std::signbit(NumberTexts().ParseNumber(QStringLiteral("-0"))));
}

// A tab is not skipped the way spaces are, and a full-width digit is not a digit here. Overflow is
// an error, unlike underflow: "1,2E4932" lies just above LD::max(). With ";" as Delimiter the
// parser expects a point, so "12;5" is refused.
TEST(NumberTextsTest, ParseNumberRejectsWithTheWholeText) {
  struct Case {
    const char* delimiter;
    const char* text;
  };
  const Case cases[] = {
      {",", ""},      {",", "   "},      {",", "12.5"},
      {",", "+"},     {",", "-"},        {",", "E5"},
      {",", "1E"},    {",", "1E+"},      {",", "1 2"},
      {",", "1,2,3"}, {",", "\t1"},      {",", "1\t"},
      {",", "1 000"}, {",", "--1"},      {",", "0x10"},
      {",", "inf"},   {",", "nan"},      {",", "12,5 x"},
      {",", "１"},    {",", "1,2E4932"}, {",", "1E99999999999999999999"},
      {".", "12,5"},  {";", "12;5"},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    SCOPED_TRACE(std::string(c.delimiter) + " [" + c.text + "]");
    try {
      NumberTexts(QString::fromUtf8(c.delimiter)).ParseNumber(text);
      ADD_FAILURE() << "accepted";
    } catch (const PelmError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("'%1' is not a valid floating point value").arg(text));
    }
  }
  try {
    NumberTexts().ParseNumber(QString());
    ADD_FAILURE() << "accepted";
  } catch (const PelmError& e) {
    EXPECT_STREQ(e.what(), "'' is not a valid floating point value");
  }
}

// Generated texts with leading, inner and trailing zeros, a separator anywhere and exponents:
// ParseNumber reads each as the C library's correctly rounded reading.
TEST(NumberTextsTest, ParseNumberMatchesTheCLibraryOnGeneratedTexts) {
  std::mt19937_64 random(7);
  const NumberTexts texts;
  const char alphabet[] = "0000123456789";
  for (int i = 0; i < 20000; ++i) {
    std::string digits;
    const int length = 1 + static_cast<int>(random() % 24);
    for (int k = 0; k < length; ++k) digits.push_back(alphabet[random() % (sizeof alphabet - 1)]);
    if (random() % 3 == 0) digits.append(random() % 12, '0');
    const size_t point = random() % (digits.size() + 1);
    std::string c = digits;
    c.insert(point, ".");
    if (random() % 2 == 0) c += "e" + std::to_string(static_cast<int>(random() % 81) - 40);
    std::string typed = c;
    typed[point] = ',';
    SCOPED_TRACE(typed);
    EXPECT_EQ(texts.ParseNumber(QString::fromLatin1(typed)), std::strtold(c.c_str(), nullptr));
  }
}

// An amount is the general text of its value with a decimal tail ("12" becomes "12,00", "12,5"
// becomes "12,50") and a lone scientific digit padded ("1E5" becomes "1,0E5"), whichever way it
// is written: every form (fixed below and above 1, scientific), every precision up to past the
// usual ones, signs, zeros before the digits and trailing zeros dropped, values next to halves.
TEST(NumberTextsTest, AmountIsTheGeneralTextWithItsTail) {
  std::mt19937_64 random(5150);
  std::vector<float> floats = {1,
                               0.5f,
                               0.001f,
                               0.0001f,
                               9999999,
                               1234567,
                               999999.94f,
                               1e-30f,
                               3e30f,
                               std::numeric_limits<float>::min(),
                               std::numeric_limits<float>::max()};
  for (int i = 0; i < 3000; ++i) {
    // The mask clears the sign bit; the loop over {magnitude, -magnitude} below supplies the
    // negative values. Infinities, NaN and zero are filtered out.
    const float f = std::bit_cast<float>(static_cast<uint32_t>(random()) & 0x7FFFFFFF);
    if (std::isfinite(f) && f != 0) floats.push_back(f);
    // Amount-like: up to eight digits from 10^-12 to 10^12.
    const int scale = static_cast<int>(random() % 24) - 12;
    floats.push_back(static_cast<float>((1 + random() % 99999999) * std::pow(10.0L, scale)));
    // d.dd...5 at some precision and its neighbours.
    const long double tie = (static_cast<long double>(random() % 1000000) * 10 + 5) *
                            std::pow(10.0L, static_cast<int>(random() % 16) - 12);
    const float t = static_cast<float>(tie);
    for (const float g : {t, std::nextafter(t, 0.0f), std::nextafter(t, 1e38f)})
      floats.push_back(g);
  }
  for (const char* delimiter : {",", "."}) {
    const NumberTexts texts(QString::fromUtf8(delimiter));
    const QChar separator = texts.Separator();
    for (const float magnitude : floats) {
      for (const float value : {magnitude, -magnitude}) {
        for (int precision = 1; precision <= 9; ++precision) {
          QString expected = texts.GeneralText(value, precision);
          const qsizetype power = expected.indexOf(u'E');
          // Looks left of the E, at the mantissa alone. The inserted separator also keeps the tail
          // off in the next step: "1E5" becomes "1,0E5", not "1,0E5,00".
          if (power >= 0 && !expected.left(power).contains(separator))
            expected.insert(power, QString(separator) + u'0');
          if (!expected.contains(separator)) expected += texts.DecimalTail();
          // Must follow the tail step, which guarantees a separator. In "12,5" the last character
          // but one is the comma, so a zero is added; in "12,00" it is a digit and in "1,5E-5" the
          // minus sign.
          if (expected.at(expected.size() - 2) == separator) expected += u'0';
          ASSERT_EQ(texts.FormatAmount(value, precision), expected)
              << std::hexfloat << value << " at " << precision << " with " << delimiter;
        }
      }
    }
  }
}

// The exact decimal digits from the C library, rounded half up by hand, read back as a value.
long double ReferenceRounding(long double value, int precision) {
  char buffer[128];
  // One digit before the point and 70 after it, far more than the 18 that are kept at most. With
  // point and exponent the text stays well below 128 characters.
  std::snprintf(buffer, sizeof buffer, "%.70Le", std::fabs(value));
  std::string digits;
  const char* p = buffer;
  for (; *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') digits.push_back(*p);
  }
  int exponent = std::atoi(p + 1);
  // The first dropped digit alone decides rounding half up. It has to be read before resize cuts
  // it off, and precision must be below 71, the number of digits held.
  const bool up = digits[precision] >= '5';
  digits.resize(precision);
  if (up) {
    int i = precision - 1;
    for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
    // The kept digits were nines throughout: 9.996 at precision 3 goes from "999" to "000", then
    // "1000", cut back to "100" with the exponent one higher, which reads 10.0.
    if (i < 0) {
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++exponent;
    } else {
      ++digits[i];
    }
  }
  // The digits are read as a whole number, so the exponent drops by precision - 1: 1234.567 at 5
  // gives "12346" with exponent 3 and the text "12346e-1".
  const std::string text = digits + "e" + std::to_string(exponent - precision + 1);
  const long double magnitude = std::strtold(text.c_str(), nullptr);
  return value < 0 ? -magnitude : magnitude;
}

// Random values over the whole range, tie-prone halves, and the values that round to a single
// scientific digit: GeneralText rounds the exact value half up, and every amount text reads back
// to the value GeneralText wrote.
TEST(NumberTextsTest, TextsReadBackToTheRoundedValue) {
  std::mt19937_64 random(20240611);
  std::vector<float> floats;
  std::vector<long double> wide;
  std::uniform_int_distribution<int> exponent10(-40, 37);
  std::uniform_real_distribution<double> mantissa(-9.99, 9.99);
  for (int i = 0; i < 3000; ++i) {
    floats.push_back(static_cast<float>(mantissa(random) * std::pow(10.0, exponent10(random))));
    // Gives odd multiples of 1/16, which a float holds exactly at this size, so true halves occur:
    // 1.5 / 8 is 0.1875, which precision 3 rounds up to 0.188.
    floats.push_back(static_cast<float>(static_cast<int>(random() % 2000000) + 0.5) / 8);
  }
  for (int digit = 1; digit <= 9; ++digit) {
    for (int e = -30; e <= 30; ++e) floats.push_back(static_cast<float>(digit * std::pow(10.0, e)));
  }
  // Powers of two close to the limits of long double, whose largest value lies just under 2^16384;
  // a mantissa below 10 adds less than four.
  std::uniform_int_distribution<int> exponent2(-16300, 16300);
  for (int i = 0; i < 400; ++i) {
    wide.push_back(std::ldexp(static_cast<long double>(mantissa(random)), exponent2(random)));
  }

  for (const char* delimiter : {",", "."}) {
    const NumberTexts texts(QString::fromUtf8(delimiter));
    for (const int precision : {3, 5}) {
      for (const float value : floats) {
        const QString general = texts.GeneralText(value, precision);
        const QString amount = texts.FormatAmount(value, precision);
        SCOPED_TRACE((general + " " + amount).toStdString());
        // No tolerance is needed: both sides come from the same rounded decimal, read with correct
        // rounding.
        EXPECT_EQ(texts.ParseNumber(general), ReferenceRounding(value, precision));
        EXPECT_EQ(texts.ParseNumber(amount), texts.ParseNumber(general));
      }
    }
  }
  const NumberTexts texts;
  for (const int precision : {1, 5, 18}) {
    for (const long double value : wide) {
      const QString general = texts.GeneralText(value, precision);
      SCOPED_TRACE(general.toStdString());
      EXPECT_EQ(texts.ParseNumber(general), ReferenceRounding(value, precision));
    }
  }
}

}  // namespace
}  // namespace pelm
