/*
 * Compares ComputeExactAmounts with figures worked out by hand and with the cells that Recalculate
 * fills. The tests type texts into a portfolio, run Recalculate, then take the row and total
 * amounts as Decimal values from the same portfolio. Where the cells round, the exact figures keep
 * the digits the cells lose; where nothing rounds, both must agree. A percentage without a divisor
 * is an empty optional, while an amount too long for Decimal is present but does not fit.
 */
#include "valuation/exact_amounts.h"

#include <gtest/gtest.h>

#include "portfolio/errors.h"
#include "print_to.h"
#include "valuation/recalculation.h"
#include "valuation/typed_portfolio.h"

namespace pelm {
namespace {

const QChar kComma = QLatin1Char(',');

// Writes at least two decimals but keeps further ones: 35 becomes 35,00 while 33,425 stays whole.
std::string Amount(const Decimal& value) {
  return PlainAmountText(value, kComma).toStdString();
}
// An empty optional reads "none", so a missing percentage cannot be mistaken for 0,00.
std::string Percent(const std::optional<Decimal>& value) {
  return value ? PlainPercentText(value, kComma).toStdString() : "none";
}

// Five rows worked out by hand: the share whose gain the cells show as 73850,00, one whose two
// gains show as 21380,00 and 21350,00, a loss, a fractional count and a zero first price.
Portfolio FiveRows() {
  // The texts of a row are the count, the first price, the current buying and selling prices and
  // the dividend per unit. Row 0 thus has a first value of 1200 x 245,30 = 294360 and expects 1200
  // x 33,30 = 39960 in dividends.
  Portfolio p = NewPortfolio();
  SetRow(p, 0, {"1200", "245,30", "306,84", "306,70", "33,30"});
  SetRow(p, 1, {"15", "5427,5", "6853", "6850,5", "0"});
  SetRow(p, 2, {"10", "100", "90,5", "80", "0"});
  SetRow(p, 3, {"2,5", "13,37", "14", "12", "0,5"});
  SetRow(p, 4, {"3", "0", "5", "4", "1"});
  // Two payments in rows far apart, which total 1234,57. They are summed separately from the
  // dividends expected of the holdings.
  p.DividentsGrid.SetCell(Dividents::Amount, 0, QStringLiteral("1234,56"));
  p.DividentsGrid.SetCell(Dividents::Amount, 63, QStringLiteral("0,01"));
  p.KeeperRemain = QStringLiteral("15230,75");
  return p;
}

TEST(ExactAmountsTest, RowsAsWorkedOutByHand) {
  Portfolio p = FiveRows();
  Recalculate(p);
  // Makes sure the cell really is off. 368208 at five digits is 368210, and 368210 - 294360 =
  // 73850, while the exact gain is 73848.
  ASSERT_EQ(p.PelmGrid.Cell(Pelm::ProfitBuy, 0), QStringLiteral("73850,00"));
  const ExactAmounts exact = ComputeExactAmounts(p);

  // Gains are divided by the first value, the yield by the current buying value: in row 3, 1,575 /
  // 33,425 is 4,71 % and 1,25 / 35 is 3,57 %. Row 4 cost nothing at first, so its gains have no
  // percentage, yet its yield is 3 / 15 = 20 %.
  const struct {
    const char *first, *buy, *sell, *gainBuy, *gainSell, *gainBuyPercent, *gainSellPercent,
        *dividends, *yield;
  } rows[] = {
      {"294360,00", "368208,00", "368040,00", "73848,00", "73680,00", "25,09", "25,03", "39960,00",
       "10,85"},
      {"81412,50", "102795,00", "102757,50", "21382,50", "21345,00", "26,26", "26,22", "0,00",
       "0,00"},
      {"1000,00", "905,00", "800,00", "-95,00", "-200,00", "-9,50", "-20,00", "0,00", "0,00"},
      {"33,425", "35,00", "30,00", "1,575", "-3,425", "4,71", "-10,25", "1,25", "3,57"},
      {"0,00", "15,00", "12,00", "15,00", "12,00", "none", "none", "3,00", "20,00"},
  };
  for (int row = 0; row < 5; ++row) {
    const ExactRow& r = exact.Rows[row];
    const auto& e = rows[row];
    EXPECT_EQ(Amount(r.PriceFirst), e.first) << row;
    EXPECT_EQ(Amount(r.PriceCurrentBuy), e.buy) << row;
    EXPECT_EQ(Amount(r.PriceCurrentSell), e.sell) << row;
    EXPECT_EQ(Amount(r.ProfitBuy), e.gainBuy) << row;
    EXPECT_EQ(Amount(r.ProfitSell), e.gainSell) << row;
    EXPECT_EQ(Percent(r.ProfitBuyPercent), e.gainBuyPercent) << row;
    EXPECT_EQ(Percent(r.ProfitSellPercent), e.gainSellPercent) << row;
    EXPECT_EQ(Amount(r.DividendSum), e.dividends) << row;
    EXPECT_EQ(Percent(r.DividendYield), e.yield) << row;
  }
  // Rows left as NewPortfolio made them must add nothing to the totals.
  for (int row = 5; row < Pelm::kRows; ++row) EXPECT_TRUE(exact.Rows[row].PriceFirst.IsZero());
}

TEST(ExactAmountsTest, TotalsAsWorkedOutByHand) {
  Portfolio p = FiveRows();
  Recalculate(p);
  const ExactAmounts exact = ComputeExactAmounts(p);

  EXPECT_EQ(PlainCountText(exact.TotalPies, kComma), QStringLiteral("1230,5"));
  // The pointer to member picks the total, so one loop serves the whole table. FullTotalCurrency
  // is the current buying value plus KeeperRemain, 471958 + 15230,75; the selling value does not
  // enter.
  const struct {
    Decimal ExactAmounts::*total;
    const char* text;
  } amounts[] = {
      {&ExactAmounts::TotalPriceFirst, "376805,925"},
      {&ExactAmounts::TotalPriceCurrentBuy, "471958,00"},
      {&ExactAmounts::TotalPriceCurrentSell, "471639,50"},
      {&ExactAmounts::TotalProfitilityBuy, "95152,075"},
      {&ExactAmounts::TotalProfitilitySell, "94833,575"},
      {&ExactAmounts::DividendsTotal, "39964,25"},
      {&ExactAmounts::TotalDividents, "1234,57"},
      {&ExactAmounts::KeeperRemain, "15230,75"},
      {&ExactAmounts::FullTotalCurrency, "487188,75"},
  };
  for (const auto& a : amounts) EXPECT_EQ(Amount(exact.*a.total), a.text);

  // Rows 1 and 2 yield nothing and are left out of the average's divisor: dividing by five rows
  // would give 6,88 instead of 11,47, and averaging the rounded cells would give 11,49.
  const struct {
    std::optional<Decimal> ExactAmounts::*total;
    const char* text;
  } percents[] = {
      {&ExactAmounts::TotalProfitilityBuyPercent, "25,25"},
      {&ExactAmounts::TotalProfitilitySellPercent, "25,17"},
      // 39964,25 x 100 / ((471958 + 471639,5) x 0,5)
      {&ExactAmounts::TotalProfitilityPercents, "8,47"},
      // (10,8526 + 3,5714 + 20) / 3: the unrounded yields, not the cells' 10,9, 3,57 and 20,0
      {&ExactAmounts::MiddleDividendPercent, "11,47"},
  };
  for (const auto& c : percents) EXPECT_EQ(Percent(exact.*c.total), c.text);
}

TEST(ExactAmountsTest, PercentagesWithoutADivisorAreMissing) {
  Portfolio p = NewPortfolio();
  SetRow(p, 0, {"1", "0", "5", "-5", "1"});  // current values cancel out, nothing paid first
  Recalculate(p);
  const ExactAmounts exact = ComputeExactAmounts(p);
  EXPECT_FALSE(exact.TotalProfitilityPercents.has_value());
  EXPECT_FALSE(exact.TotalProfitilityBuyPercent.has_value());
  EXPECT_FALSE(exact.Rows[0].ProfitSellPercent.has_value());
  // The yield divides by the buying value alone, 1 / 5, so it survives the cancelling that empties
  // the percentage of the whole portfolio.
  EXPECT_EQ(Percent(exact.MiddleDividendPercent), "20,00");

  // With no yielding row the average has nothing to divide by, while the sums are plain zeros.
  const ExactAmounts empty = ComputeExactAmounts(NewPortfolio());
  EXPECT_FALSE(empty.MiddleDividendPercent.has_value());
  EXPECT_EQ(Amount(empty.FullTotalCurrency), "0,00");
}

// The largest texts the cells hold: what a float still carries, and more digits than it has.
TEST(ExactAmountsTest, LargeTextsStayExact) {
  Portfolio p = NewPortfolio();
  SetRow(p, 0, {"99999999999", "99999999999,99", "1E19", "3,4E19", "0,01"});
  // This row and the next each come to 1E19 x 1E19 = 1E38 at the current buying price, which still
  // fits. Their sum of 2E38 does not, so the total is lost although the rows are exact.
  SetRow(p, 1, {"1E19", "0,000001", "1E19", "0", "0"});
  SetRow(p, 2, {"1E19", "0", "1E19", "0", "0"});
  Recalculate(p);
  const ExactAmounts exact = ComputeExactAmounts(p);
  EXPECT_EQ(Amount(exact.Rows[0].PriceFirst), "9999999999899000000000,01");
  EXPECT_EQ(Amount(exact.Rows[0].PriceCurrentSell), "3399999999966000000000000000000,00");
  EXPECT_EQ(Amount(exact.Rows[1].PriceFirst), "10000000000000,00");
  EXPECT_EQ(Amount(exact.Rows[1].PriceCurrentBuy), "100000000000000000000000000000000000000,00");
  // Past 38 digits the sum is not made up: it is missing.
  EXPECT_FALSE(exact.TotalPriceCurrentBuy.Fits());
  EXPECT_EQ(PlainAmountText(exact.TotalPriceCurrentBuy, kComma), QString());
}

TEST(ExactAmountsTest, StopAtATextThatIsNotANumber) {
  Portfolio p = NewPortfolio();
  Recalculate(p);
  // Goes in after Recalculate, so that the error comes from ComputeExactAmounts.
  p.DividentsGrid.SetCell(Dividents::Amount, 5, QStringLiteral("abc"));
  try {
    ComputeExactAmounts(p);
    // Reached when nothing was thrown; without it the test would pass silently.
    ADD_FAILURE() << "no error";
  } catch (const PelmError& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("'abc' is not a valid floating point value"));
  }
}

// Where no cell rounds (five significant digits or fewer, nothing past a float's reach), the
// exact figures are the cells and captions themselves.
TEST(ExactAmountsTest, MatchTheRecalculationWhereNothingRounds) {
  const std::vector<Row> portfolios[] = {
      {{"10", "12,5", "13", "12,8", "0,7"}},
      {{"100", "25,5", "20", "21,25", "1,5"}, {"3", "1000", "1200", "999", "0"}},
      {{"0,5", "-10", "30", "0", "2"}, {"7", "0,25", "0,5", "0,75", "0,05"}},
  };
  for (const auto& rows : portfolios) {
    Portfolio p = NewPortfolio();
    for (size_t row = 0; row < rows.size(); ++row) SetRow(p, int(row), rows[row]);
    p.DividentsGrid.SetCell(Dividents::Amount, 1, QStringLiteral("12,5"));
    p.KeeperRemain = QStringLiteral("100,5");
    Recalculate(p);
    const ExactAmounts exact = ComputeExactAmounts(p);
    // Reads the shown text back and compares by value, so padding does not matter: 125 equals
    // 125,00.
    const auto same = [&](const Decimal& value, const QString& text) {
      EXPECT_EQ(value, *Decimal::Parse(text, kComma))
          << PlainAmountText(value, kComma).toStdString() << " shown as " << text.toStdString();
    };
    for (size_t row = 0; row < rows.size(); ++row) {
      const ExactRow& r = exact.Rows[row];
      const int at = int(row);
      same(r.PriceFirst, p.PelmGrid.Cell(Pelm::PriceFirst, at));
      same(r.PriceCurrentBuy, p.PelmGrid.Cell(Pelm::PriceCurrentBuy, at));
      same(r.PriceCurrentSell, p.PelmGrid.Cell(Pelm::PriceCurrentSell, at));
      same(r.ProfitBuy, p.PelmGrid.Cell(Pelm::ProfitBuy, at));
      same(r.ProfitSell, p.PelmGrid.Cell(Pelm::ProfitSell, at));
      same(r.DividendSum, p.PelmGrid.Cell(Pelm::DividendSum, at));
    }
    // Percentages are not compared, in rows or totals: a quotient such as 7 / 130 never ends, so
    // its text has to round.
    const TotalLabels& t = p.Totals;
    same(exact.TotalPriceFirst, t.TotalPriceFirst);
    same(exact.TotalPriceCurrentBuy, t.TotalPriceCurrentBuy);
    same(exact.TotalPriceCurrentSell, t.TotalPriceCurrentSell);
    same(exact.TotalProfitilityBuy, t.TotalProfitilityBuy);
    same(exact.TotalProfitilitySell, t.TotalProfitilitySell);
    same(exact.DividendsTotal, t.DividendsTotal);
    same(exact.TotalDividents, t.TotalDividents);
    same(exact.FullTotalCurrency, t.FullTotalCurrency);
  }
}

}  // namespace
}  // namespace pelm
