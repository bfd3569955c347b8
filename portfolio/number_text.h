#pragma once

#include <QChar>
#include <QString>
#include <QStringView>
#include <cmath>
#include <cstdint>
#include <limits>

#include "portfolio/digit_groups.h"  // NormalizeDecimal drops groups as DropDigitGroups does
#include "portfolio/float_digits.h"

namespace pelm {

// A number as its digits give it: mantissa * 10^power, the sign apart, in operands
// ExactOperands gave, so that its value comes in one rounding whenever it is asked for. Kept
// instead of that value, it costs no extended-precision store and load.
struct ExactNumber {
  uint64_t mantissa = 0;
  int power = 0;
  bool negative = false;

  long double Value() const {
    long double magnitude = static_cast<long double>(mantissa);
    if (power != 0) magnitude = digits_detail::ScaledExactly(magnitude, power);
    return negative ? -magnitude : magnitude;
  }
};

// A number text written into the caller's storage: a caller that compares it with a stored text
// allocates only when the text changed.
class NumberBuffer {
 public:
  QStringView View() const { return QStringView(data_, size_); }
  // Whether the writer knows what ParseNumber reads from the text, and that value, which comes
  // from the digits as written.
  bool ValueKnown() const { return valueKnown_; }
  const ExactNumber& Exact() const { return exact_; }
  long double Value() const { return exact_.Value(); }

 private:
  friend class NumberTexts;
  // The value is mantissa * 10^power, operands ExactOperands gave; 0 when not known.
  void SetValue(uint64_t mantissa, int64_t power, bool negative) {
    exact_ = {mantissa, static_cast<int>(power), negative};
    valueKnown_ = true;
  }
  // The same from digits not yet brought to those operands: a mantissa of `count` digits times
  // 10^power. Leaves everything as it was, and is false, when ExactOperands gives none.
  bool SetExactValue(uint64_t mantissa, int64_t count, int64_t power, bool negative) {
    if (!ExactOperands(mantissa, count, power)) return false;
    SetValue(mantissa, power, negative);
    return true;
  }
  void SetUnknown() {
    exact_ = {};
    valueKnown_ = false;
  }

  ExactNumber exact_;
  bool valueKnown_ = false;
  // Room for the longest general text, plus a decimal tail of any Delimiter.
  char16_t data_[48];
  int size_ = 0;
};

// How numbers live as text. Built from the "Delimiter" setting: "," gives the zero text "0,00"
// and the tail ",00"; anything else gives "0.00" and ".00". The separator that ParseNumber
// accepts and GeneralText writes is "," when the whole Delimiter text is ",", else ".", so it
// always matches ZeroText.
class NumberTexts {
 public:
  explicit NumberTexts(const QString& delimiter = QStringLiteral(","));

  const QString& Delimiter() const { return delimiter_; }
  const QString& ZeroText() const { return zeroText_; }
  const QString& DecimalTail() const { return decimalTail_; }
  QChar Separator() const { return separator_; }

  // Reads a number text in extended precision; throws ConvertError for anything else.
  long double ParseNumber(const QString& text) const { return ParseNumber(QStringView(text)); }
  long double ParseNumber(QStringView text) const;
  // The same reading without the error: false where ParseNumber throws.
  bool TryParseNumber(QStringView text, long double& value) const {
    const long double plain = ReadPlain(text, separator_.unicode());
    if (std::isnan(plain)) return TryParseFull(text, value);
    value = plain;
    return true;
  }
  // Reads a text that NormalizeDecimal leaves as it is; NaN for any other and for an
  // unreadable one (no number text reads as NaN). With Delimiter the very separator, every
  // readable text is such a text, so a typed cell is normalized only when it does not read.
  // The value comes back as a value, not through memory: extended-precision stores are slow.
  long double ReadNormalized(QStringView text) const {
    if (!delimiterIsSeparator_) return kNotRead;
    const long double plain = ReadPlain(text, separator_.unicode());
    return std::isnan(plain) ? ReadFull(text) : plain;
  }
  // The digits of nearly every number text, that ParseNumber reads to their value: false for
  // any other text, which ParseNumber reads or rejects.
  bool ReadDigits(QStringView text, ExactNumber& number) const {
    return ScanPlain(text, separator_.unicode(), number);
  }
  // The same for a text ReadNormalized reads: false where ReadNormalized is to be asked.
  bool ReadNormalizedDigits(QStringView text, ExactNumber& number) const {
    return delimiterIsSeparator_ && ReadDigits(text, number);
  }
  // Replaces the last "," or "." of the text by the first character of Delimiter, after
  // dropping digit-group marks where they group truly (DropDigitGroups).
  void NormalizeDecimal(QString& text) const;
  // Whether NormalizeDecimal might change the text; false for nearly every typed number, which
  // then needs no copy.
  bool NeedsNormalizing(QStringView text) const;
  // Writes a value with at most `precision` significant digits (half up).
  QString GeneralText(long double value, int precision) const;
  // Writes a cell's amount text: ZeroText for zero, else GeneralText with a decimal tail.
  QString FormatAmount(float value, int precision) const;
  // The same two texts, written into `out`.
  void WriteGeneralText(long double value, int precision, NumberBuffer& out) const;
  void WriteAmount(float value, int precision, NumberBuffer& out) const {
    if (!delimiterIsSeparator_ || !WriteUsualAmount(value, precision, out))
      WriteAnyAmount(value, precision, out);
  }

 private:
  static constexpr long double kNotRead = std::numeric_limits<long double>::quiet_NaN();

  // The text nearly every cell holds: a sign perhaps, then one to kFastDigits digits with at
  // most one separator among or around them, and nothing else. Read in one pass, inline, into
  // digits that give its value in one rounding; false for any other text, which the full
  // grammar then reads or rejects.
  static bool ScanPlain(QStringView text, char16_t separator, ExactNumber& number) {
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    bool negative = false;
    if (p < end && (*p == u'-' || *p == u'+')) {
      negative = *p == u'-';
      ++p;
    }
    if (end - p > kFastDigits + 1) return false;
    const char16_t* const first = p;
    uint64_t mantissa = 0;
    const auto gather = [&] {
      for (; p < end; ++p) {
        const uint64_t digit = uint64_t{*p} - u'0';
        if (digit > 9) break;
        mantissa = mantissa * 10 + digit;
      }
    };
    gather();
    int64_t digits = p - first;
    int64_t fraction = 0;
    if (p < end && *p == separator) {
      const char16_t* const point = ++p;
      gather();
      fraction = p - point;
      digits += fraction;
    }
    if (p != end || digits == 0 || digits > kFastDigits) return false;
    int64_t power = -fraction;
    if (!ExactOperands(mantissa, digits, power)) return false;
    number = {mantissa, static_cast<int>(power), negative};
    return true;
  }
  // ScanPlain's value; NaN for any other text.
  static long double ReadPlain(QStringView text, char16_t separator) {
    ExactNumber number;
    return ScanPlain(text, separator, number) ? number.Value() : kNotRead;
  }
  // The whole grammar: spaces around, leading zeros, an exponent, any number of digits.
  bool TryParseFull(QStringView text, long double& value) const;
  // TryParseFull's value, or NaN where it fails.
  long double ReadFull(QStringView text) const;
  // WriteAmount's text and value of nearly every amount, when Delimiter is the separator; false
  // for the others, which WriteAnyAmount writes.
  bool WriteUsualAmount(float value, int precision, NumberBuffer& out) const;
  void WriteAnyAmount(float value, int precision, NumberBuffer& out) const;

  QString delimiter_;
  QString zeroText_;
  QString decimalTail_;
  QChar separator_;
  bool delimiterIsSeparator_ = false;
  bool delimiterHasSeparator_ = false;
  bool delimiterHasOther_ = false;
  uint64_t delimiterMask_[2] = {0, 0};
};

}  // namespace pelm
