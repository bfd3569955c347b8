#pragma once

#include <QChar>
#include <QString>
#include <optional>
#include <vector>

#include "portfolio/portfolio.h"
#include "valuation/decimal.h"

namespace pelm {

// Places of every percentage below: rounded half away from zero.
constexpr int kExactPercentPlaces = 2;

// One instrument's figures from its typed texts, with nothing rounded on the way.
struct ExactRow {
  Decimal Number;  // as typed, like the four unit prices
  Decimal UnitFirst;
  Decimal UnitBuy;
  Decimal UnitSell;
  Decimal DividendWait;
  Decimal PriceFirst;        // number x first price
  Decimal PriceCurrentBuy;   // number x buying price
  Decimal PriceCurrentSell;  // number x selling price
  Decimal ProfitBuy;         // PriceCurrentBuy - PriceFirst
  Decimal ProfitSell;        // PriceCurrentSell - PriceFirst
  // The gains in percent of PriceFirst; none when that is zero.
  std::optional<Decimal> ProfitBuyPercent;
  std::optional<Decimal> ProfitSellPercent;
  Decimal DividendSum;    // number x expected dividend
  Decimal DividendYield;  // dividend / buying price x 100 when both are above 0, else 0
};

struct ExactAmounts {
  std::vector<ExactRow> Rows;  // one per row of each table
  std::vector<Decimal> Payments;
  Decimal TotalPies;  // not truncated
  Decimal TotalPriceFirst;
  Decimal TotalPriceCurrentBuy;
  Decimal TotalPriceCurrentSell;
  Decimal TotalProfitilityBuy;
  Decimal TotalProfitilitySell;
  std::optional<Decimal> TotalProfitilityBuyPercent;  // of TotalPriceFirst
  std::optional<Decimal> TotalProfitilitySellPercent;
  Decimal DividendsTotal;
  // DividendsTotal x 100 / ((buy + sell) x 0.5); none when buy + sell is zero.
  std::optional<Decimal> TotalProfitilityPercents;
  // The mean of the positive row yields; none when no row has one.
  std::optional<Decimal> MiddleDividendPercent;
  Decimal TotalDividents;
  Decimal KeeperRemain;
  Decimal FullTotalCurrency;  // KeeperRemain + TotalPriceCurrentBuy
};

// From the typed texts as the last recalculation left them (normalized). Throws the conversion
// error at a text that is not a number, as the recalculation would.
ExactAmounts ComputeExactAmounts(const Portfolio& portfolio);

// How an exact figure is shown: amounts with at least two places, counts with none, each with
// every further place it has, percentages with their two and " %"; thousands grouped. A figure
// too long for exact arithmetic says so; a missing percentage is "—".
QString ExactAmountText(const Decimal& value, QChar separator);
QString ExactCountText(const Decimal& value, QChar separator);
QString ExactPercentText(const std::optional<Decimal>& value, QChar separator);

// What hovering a derived cell of the instrument table shows: the exact amount, with the row's %
// gain on the gain cells ("73 848,00 (25,09 %)"); the yield in percent. Empty for typed columns
// and for a row the figures do not cover.
QString ExactCellText(const ExactAmounts& exact, int column, int row, QChar separator);

// The same as plain numbers for spreadsheets: no grouping, no " %". Empty for a missing figure or
// one too long for exact arithmetic.
QString PlainAmountText(const Decimal& value, QChar separator);
QString PlainCountText(const Decimal& value, QChar separator);
QString PlainPercentText(const std::optional<Decimal>& value, QChar separator);

}  // namespace pelm
