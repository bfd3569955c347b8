#pragma once

#include <QChar>
#include <QString>

#include "portfolio/portfolio.h"

namespace pelm {

// The exact amounts the total captions round, for a reader who wants every digit: from the typed
// texts, thousands grouped. The percentages are not sums and have none here.
struct ExactTotals {
  QString TotalPies;
  QString TotalPriceFirst;
  QString TotalPriceCurrentBuy;
  QString TotalPriceCurrentSell;
  QString TotalProfitilityBuy;
  QString TotalProfitilitySell;
  QString DividendsTotal;
  QString TotalDividents;
  QString FullTotalCurrency;
};

// From the typed texts as the last recalculation left them. Throws PelmError at a text that is
// not a number, where the recalculation itself would have stopped.
ExactTotals ComputeExactTotals(const Portfolio& portfolio);

// Two of them as numbers, for drawing them: the wallet plus the holdings at the buying price
// (FullTotalCurrency) and every dividend received (TotalDividents). Throw as above.
long double ExactFullTotalCurrency(const Portfolio& portfolio);
long double ExactTotalDividents(const Portfolio& portfolio);

// "274 753,40" (a no-break space) with the separator ",", "274,753.40" with ".": rounded to
// `decimals` places, the integer part grouped by threes (GroupThousands).
QString GroupedText(long double value, int decimals, QChar separator);

}  // namespace pelm
