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

}  // namespace pelm
