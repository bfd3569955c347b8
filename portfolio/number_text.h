#pragma once

#include <QChar>
#include <QString>
#include <QStringView>
#include <cstdint>

#include "portfolio/digit_groups.h"  // NormalizeDecimal drops groups as DropDigitGroups does

namespace pelm {

// A number text written into the caller's storage: a caller that compares it with a stored text
// allocates only when the text changed.
class NumberBuffer {
 public:
  QStringView View() const { return QStringView(data_, size_); }
  // Whether the writer knows what ParseNumber reads from the text, and that value.
  bool ValueKnown() const { return valueKnown_; }
  long double Value() const { return value_; }

 private:
  friend class NumberTexts;
  long double value_ = 0;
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
  bool TryParseNumber(QStringView text, long double& value) const;
  // Reads a text that NormalizeDecimal leaves as it is; false for any other and for an
  // unreadable one. With Delimiter the very separator, every readable text is such a text, so
  // a typed cell is normalized only when it does not read.
  bool TryParseNormalized(QStringView text, long double& value) const {
    return delimiterIsSeparator_ && TryParseNumber(text, value);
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
  void WriteAmount(float value, int precision, NumberBuffer& out) const;

 private:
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
