/*
 * Works out a portfolio's row figures and totals in Decimal from its typed cells, and turns such
 * figures into text. ComputeExactAmounts passes once over the instrument rows, building each
 * through RowOf and adding it to the totals, then derives the gains and percentages, and last
 * reads the payments and KeeperRemain. A text that is not a number ends the whole computation with
 * ConvertError, while a figure too large stays in the result as one that does not fit. The Plain
 * functions give bare numbers, and the Exact ones group them and add words or signs for display.
 */
#include "valuation/exact_amounts.h"

#include <algorithm>

#include "portfolio/digit_groups.h"
#include "portfolio/errors.h"

namespace pelm {

namespace {

constexpr int kMoneyPlaces = 2;
// The row yields are averaged at this many places, far below the two that are shown.
constexpr int kYieldSumPlaces = 12;

class ExactReader {
 public:
  explicit ExactReader(const Portfolio& portfolio) : p_(portfolio) {}

  Decimal Text(const QString& text) const {
    const auto value = Decimal::Parse(text, p_.Texts.Separator());
    if (!value) throw ConvertError(text);
    return *value;
  }
  Decimal Cell(int column, int row) const { return Text(p_.PelmGrid.Cell(column, row)); }

 private:
  // Held by reference, so the portfolio must outlive the reader.
  const Portfolio& p_;
};

// Multiplying by 100 before the division means rounding happens once. Empty when whole is zero; if
// either side does not fit, neither does the result.
std::optional<Decimal> Percent(const Decimal& part, const Decimal& whole, int places) {
  return Decimal::Ratio(part * Decimal::Integer(100), whole, places);
}

// A row's price is read before its quantity, as the recalculation reads them.
ExactRow RowOf(const ExactReader& read, int row) {
  ExactRow r;
  r.UnitFirst = read.Cell(Pelm::BuyFirst, row);
  r.Number = read.Cell(Pelm::Number, row);
  r.UnitBuy = read.Cell(Pelm::BuyCurrent, row);
  r.UnitSell = read.Cell(Pelm::SellCurrent, row);
  r.DividendWait = read.Cell(Pelm::DividendWait, row);
  r.PriceFirst = r.Number * r.UnitFirst;
  r.PriceCurrentBuy = r.Number * r.UnitBuy;
  r.PriceCurrentSell = r.Number * r.UnitSell;
  r.ProfitBuy = r.PriceCurrentBuy - r.PriceFirst;
  r.ProfitSell = r.PriceCurrentSell - r.PriceFirst;
  r.ProfitBuyPercent = Percent(r.ProfitBuy, r.PriceFirst, kExactPercentPlaces);
  r.ProfitSellPercent = Percent(r.ProfitSell, r.PriceFirst, kExactPercentPlaces);
  r.DividendSum = r.Number * r.DividendWait;
  if (r.DividendWait.Sign() > 0 && r.UnitBuy.Sign() > 0) {
    // The dereference relies on the check above: a price above zero cannot give an empty ratio. A
    // figure that does not fit has sign 0, so it leaves the yield at 0 as well.
    r.DividendYield = *Percent(r.DividendWait, r.UnitBuy, kYieldSumPlaces);
  }
  return r;
}

// Past 38 digits there is no exact figure to group.
QString Grouped(const QString& plain, QChar separator) {
  // PlainText is empty only for a value that does not fit; a missing percentage is answered by
  // ExactPercentText before it gets here.
  if (plain.isEmpty()) return QStringLiteral("не помещается в 38 цифр");
  return GroupThousands(plain, separator);
}

}  // namespace

ExactAmounts ComputeExactAmounts(const Portfolio& portfolio) {
  const ExactReader read(portfolio);
  ExactAmounts a;
  // Both vectors get their full size first because the loops below write by row index.
  a.Rows.resize(size_t(portfolio.PelmGrid.RowCount()));
  a.Payments.resize(size_t(portfolio.DividentsGrid.RowCount()));
  for (int row = 0; row < portfolio.PelmGrid.RowCount(); ++row) {
    ExactRow& r = a.Rows[row] = RowOf(read, row);
    a.TotalPies += r.Number;
    a.TotalPriceFirst += r.PriceFirst;
    a.TotalPriceCurrentBuy += r.PriceCurrentBuy;
    a.TotalPriceCurrentSell += r.PriceCurrentSell;
    a.DividendsTotal += r.DividendSum;
  }
  a.TotalProfitilityBuy = a.TotalPriceCurrentBuy - a.TotalPriceFirst;
  a.TotalProfitilitySell = a.TotalPriceCurrentSell - a.TotalPriceFirst;
  a.TotalProfitilityBuyPercent =
      Percent(a.TotalProfitilityBuy, a.TotalPriceFirst, kExactPercentPlaces);
  a.TotalProfitilitySellPercent =
      Percent(a.TotalProfitilitySell, a.TotalPriceFirst, kExactPercentPlaces);
  // Over the mean of the two current values: x 100 / ((buy + sell) / 2) is x 200 / (buy + sell).
  a.TotalProfitilityPercents =
      Decimal::Ratio(a.DividendsTotal * Decimal::Integer(200),
                     a.TotalPriceCurrentBuy + a.TotalPriceCurrentSell, kExactPercentPlaces);

  // Rows without a positive yield are left out of the divisor too: yields of 4, 6 and 0 give 10 /
  // 2 = 5,00, not 10 / 3.
  Decimal yields;
  int positive = 0;
  for (const ExactRow& r : a.Rows) {
    if (r.DividendYield.Sign() > 0) {
      yields += r.DividendYield;
      ++positive;
    }
  }
  if (positive > 0) {
    a.MiddleDividendPercent =
        Decimal::Ratio(yields, Decimal::Integer(positive), kExactPercentPlaces);
  }
  // The yields themselves are shown at the percentages' places too.
  for (ExactRow& r : a.Rows) {
    // Dividing by 1 serves to round from twelve places to two, and cannot come back empty. It has
    // to follow the averaging above, which would otherwise sum yields already rounded.
    r.DividendYield = *Decimal::Ratio(r.DividendYield, Decimal::Integer(1), kExactPercentPlaces);
  }

  // Read after the instrument rows, so when both tables hold a bad text, the one in the instrument
  // table is reported.
  for (int row = 0; row < portfolio.DividentsGrid.RowCount(); ++row) {
    a.Payments[row] = read.Text(portfolio.DividentsGrid.Cell(Dividents::Amount, row));
    a.TotalDividents += a.Payments[row];
  }
  a.KeeperRemain = read.Text(portfolio.KeeperRemain);
  a.FullTotalCurrency = a.KeeperRemain + a.TotalPriceCurrentBuy;
  return a;
}

QString PlainAmountText(const Decimal& value, QChar separator) {
  // Two places are a floor, not a limit: 5 is written "5,00", while 254,206 keeps all three.
  return value.PlainText(std::max(kMoneyPlaces, value.SignificantPlaces()), separator);
}

QString PlainCountText(const Decimal& value, QChar separator) {
  return value.PlainText(value.SignificantPlaces(), separator);
}

QString PlainPercentText(const std::optional<Decimal>& value, QChar separator) {
  return value ? value->PlainText(kExactPercentPlaces, separator) : QString();
}

QString ExactCellText(const ExactAmounts& exact, int column, int row, QChar separator) {
  // The empty row below the table, or one added since the figures were worked out.
  if (row < 0 || row >= int(exact.Rows.size())) return {};
  const ExactRow& r = exact.Rows[row];
  // Where PriceFirst is zero there is no percentage, and the amount stands alone without brackets.
  const auto gain = [separator](const Decimal& amount, const std::optional<Decimal>& percent) {
    const QString text = ExactAmountText(amount, separator);
    return percent ? text + QStringLiteral(" (") + ExactPercentText(percent, separator) +
                         QLatin1Char(')')
                   : text;
  };
  switch (column) {
    case Pelm::PriceFirst:
      return ExactAmountText(r.PriceFirst, separator);
    case Pelm::PriceCurrentBuy:
      return ExactAmountText(r.PriceCurrentBuy, separator);
    case Pelm::PriceCurrentSell:
      return ExactAmountText(r.PriceCurrentSell, separator);
    case Pelm::ProfitBuy:
      return gain(r.ProfitBuy, r.ProfitBuyPercent);
    case Pelm::ProfitSell:
      return gain(r.ProfitSell, r.ProfitSellPercent);
    case Pelm::DividendSum:
      return ExactAmountText(r.DividendSum, separator);
    case Pelm::DividendYield:
      // The yield is a plain Decimal, not an optional, so a row without one shows "0,00 %" and not
      // a dash.
      return ExactPercentText(r.DividendYield, separator);
    default:
      return {};
  }
}

QString ExactAmountText(const Decimal& value, QChar separator) {
  return Grouped(PlainAmountText(value, separator), separator);
}

QString ExactCountText(const Decimal& value, QChar separator) {
  return Grouped(PlainCountText(value, separator), separator);
}

QString ExactPercentText(const std::optional<Decimal>& value, QChar separator) {
  if (!value) return QStringLiteral("—");
  return Grouped(PlainPercentText(value, separator), separator) + QStringLiteral(" %");
}

}  // namespace pelm
