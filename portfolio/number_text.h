#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include "portfolio/digit_groups.h"  // NormalizeDecimal drops groups as DropDigitGroups does

namespace pelm {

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

  // Reads a number text in extended precision: spaces around, leading zeros, an exponent, any
  // number of digits. Throws ConvertError for anything else.
  long double ParseNumber(QStringView text) const;
  // Replaces the last "," or "." of the text by the first character of Delimiter, after
  // dropping digit-group marks where they group truly (DropDigitGroups).
  void NormalizeDecimal(QString& text) const;
  // Writes a value with at most `precision` significant digits (half up).
  QString GeneralText(long double value, int precision) const;
  // Writes a cell's amount text: ZeroText for zero, else GeneralText with a decimal tail.
  QString FormatAmount(float value, int precision) const;

 private:
  QString delimiter_;
  QString zeroText_;
  QString decimalTail_;
  QChar separator_;
};

}  // namespace pelm
