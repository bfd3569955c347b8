#include "portfolio/digit_groups.h"

namespace pelm {

QChar ThousandsSeparatorFor(QChar decimalSeparator) {
  return decimalSeparator == QLatin1Char('.') ? QLatin1Char(',') : QChar(0x00A0);
}

QString GroupThousands(const QString& plainNumberText, QChar decimalSeparator) {
  const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
  qsizetype begin = 0;
  while (begin < plainNumberText.size() && !isDigit(plainNumberText[begin])) ++begin;
  qsizetype end = begin;
  while (end < plainNumberText.size() && isDigit(plainNumberText[end])) ++end;
  const QChar group = ThousandsSeparatorFor(decimalSeparator);
  QString text = plainNumberText;
  for (qsizetype at = end - 3; at > begin; at -= 3) text.insert(at, group);
  return text;
}

}  // namespace pelm
