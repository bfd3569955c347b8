/*
 * Inserts and strips the marks between groups of three digits. Grouping takes its mark from the
 * decimal separator alone. Dropping first checks the whole text against the grouped form and only
 * then copies it without marks, so a text that fails any check comes back unchanged.
 */
#include "portfolio/digit_groups.h"

namespace pelm {

namespace {

bool IsDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

}  // namespace

QChar ThousandsSeparatorFor(QChar decimalSeparator) {
  return decimalSeparator == QLatin1Char('.') ? QLatin1Char(',') : QChar(0x00A0);
}

QString GroupThousands(const QString& plainNumberText, QChar decimalSeparator) {
  qsizetype begin = 0;
  while (begin < plainNumberText.size() && !IsDigit(plainNumberText[begin])) ++begin;
  qsizetype end = begin;
  while (end < plainNumberText.size() && IsDigit(plainNumberText[end])) ++end;
  const QChar group = ThousandsSeparatorFor(decimalSeparator);
  QString text = plainNumberText;
  // Works from the right so an insertion never shifts the places still to come: "-1234567" has
  // begin 1 and end 8, and gets marks at 5, then 2.
  for (qsizetype at = end - 3; at > begin; at -= 3) text.insert(at, group);
  return text;
}

bool IsDigitGroupMark(QChar c) {
  return c == u' ' || c == u'\u00A0' || c == u'\u202F' || c == u'\u2009' || c == u'\'';
}

QString DropDigitGroups(const QString& text) {
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n && text[i] == u' ') ++i;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
  const qsizetype first = i;
  while (i < n && IsDigit(text[i])) ++i;
  if (i == first || i - first > 3) return text;

  QChar mark;
  int groups = 0;
  while (i + 3 < n && IsDigitGroupMark(text[i]) && (groups == 0 || text[i] == mark)) {
    // Looks for up to four digits, one more than a group holds, so "1 2345" gives k - i - 1 == 4
    // and is not taken as grouped.
    qsizetype k = i + 1;
    while (k < n && k <= i + 4 && IsDigit(text[k])) ++k;
    if (k - i - 1 != 3) break;
    mark = text[i];
    ++groups;
    i = k;
  }
  if (groups == 0) return text;

  if (i < n && (text[i] == u',' || text[i] == u'.')) {
    ++i;
    while (i < n && IsDigit(text[i])) ++i;
  }
  while (i < n && text[i] == u' ') ++i;
  if (i != n) return text;

  // Trailing blanks stay: they may be group marks only between digits. One pass, however many
  // groups there are.
  QString out;
  out.reserve(n);
  for (qsizetype k = 0; k < n; ++k) {
    const bool group =
        k > first && text[k] == mark && IsDigit(text[k - 1]) && k + 1 < n && IsDigit(text[k + 1]);
    if (!group) out += text[k];
  }
  return out;
}

}  // namespace pelm
