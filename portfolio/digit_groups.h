#pragma once

#include <QChar>
#include <QString>

namespace pelm {

// The character between groups of three digits: "," where the decimal separator is ".", else a
// no-break space, so a grouped number never breaks across lines.
QChar ThousandsSeparatorFor(QChar decimalSeparator);

// Groups the whole part of a plain number text ("-1234567,891", "274753.40", "100000") in threes
// by ThousandsSeparatorFor(decimalSeparator): "-1 234 567,891" with no-break spaces, "274,753.40"
// with "."; digits after the first non-digit stay as they are. A text with no digits comes back
// unchanged.
QString GroupThousands(const QString& plainNumberText, QChar decimalSeparator = QLatin1Char(','));

// The reading side, for amounts pasted or typed with their digit groups.

// Marks that group digits in amounts copied from banks, brokers and spreadsheets: space, no-break
// space, narrow no-break space, thin space and apostrophe.
bool IsDigitGroupMark(QChar c);

// Drops the group marks of a number text that is grouped truly: after blanks and a sign, a first
// group of one to three digits, then groups of exactly three digits each behind the same mark,
// then at most a decimal mark ("," or ".") with digits. Any other text is returned as it is, so a
// slip like "12 5" is never read as another number. No text NumberTexts::ParseNumber accepts is
// changed.
QString DropDigitGroups(const QString& text);

}  // namespace pelm
