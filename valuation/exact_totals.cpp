/*
 * Turns the results of ComputeExactAmounts into grouped texts and, for two of the totals, into
 * long doubles. Each function that takes a portfolio computes all the figures anew and lets the
 * conversion error through. GroupedText stands apart: it formats a long double that the caller
 * supplies.
 */
#include "valuation/exact_totals.h"

#include "portfolio/digit_groups.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "valuation/exact_amounts.h"

namespace pelm {

QString GroupedText(long double value, int decimals, QChar separator) {
  // ToLongDouble gives NaN for a figure that does not fit; that and the infinities become an empty
  // text.
  if (!std::isfinite(value)) return {};
  char digits[128];
  // Only the magnitude is written, so the grouping sees no sign. A number too long for the buffer
  // makes to_chars report an error, and the text is empty.
  const auto written = std::to_chars(digits, digits + sizeof digits, std::fabs(value),
                                     std::chars_format::fixed, decimals);
  if (written.ec != std::errc()) return {};
  const QString plain = QString::fromLatin1(digits, written.ptr - digits);
  QString text = plain;
  text.replace(QLatin1Char('.'), separator);
  text = GroupThousands(text, separator);
  // No minus before a value that rounds to zero.
  const bool zero = std::all_of(plain.begin(), plain.end(), [](QChar c) {
    return c == QLatin1Char('0') || c == QLatin1Char('.');
  });
  // For example, -0.004 at two decimals is written "0.00" and gets no sign.
  return value < 0 && !zero ? QLatin1Char('-') + text : text;
}

ExactTotals ComputeExactTotals(const Portfolio& portfolio) {
  const ExactAmounts a = ComputeExactAmounts(portfolio);
  const QChar s = portfolio.Texts.Separator();
  ExactTotals exact;
  exact.TotalPies = ExactCountText(a.TotalPies, s);
  exact.TotalPriceFirst = ExactAmountText(a.TotalPriceFirst, s);
  exact.TotalPriceCurrentBuy = ExactAmountText(a.TotalPriceCurrentBuy, s);
  exact.TotalPriceCurrentSell = ExactAmountText(a.TotalPriceCurrentSell, s);
  exact.TotalProfitilityBuy = ExactAmountText(a.TotalProfitilityBuy, s);
  exact.TotalProfitilitySell = ExactAmountText(a.TotalProfitilitySell, s);
  exact.DividendsTotal = ExactAmountText(a.DividendsTotal, s);
  exact.TotalDividents = ExactAmountText(a.TotalDividents, s);
  exact.FullTotalCurrency = ExactAmountText(a.FullTotalCurrency, s);
  return exact;
}

long double ExactFullTotalCurrency(const Portfolio& portfolio) {
  return ComputeExactAmounts(portfolio).FullTotalCurrency.ToLongDouble();
}

long double ExactTotalDividents(const Portfolio& portfolio) {
  return ComputeExactAmounts(portfolio).TotalDividents.ToLongDouble();
}

}  // namespace pelm
