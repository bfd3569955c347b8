/*
 * Checks the long texts of a portfolio's totals. GroupedText is tried by itself on plain numbers,
 * then ComputeExactTotals on a portfolio, where it must add the typed figures although Recalculate
 * has left rounded ones in the cells. The portfolios start from Filled, which puts zeros into the
 * typed cells, and Recalculate runs before the exact totals are asked for.
 */
#include "valuation/exact_totals.h"

#include <gtest/gtest.h>

#include "portfolio/errors.h"
#include "valuation/recalculation.h"

namespace pelm {
namespace {

TEST(GroupedTextTest, GroupsThousandsAndKeepsTheAskedPlaces) {
  struct Case {
    long double value;
    int decimals;
    char separator;
    const char* text;
  };
  // The decimal separator also picks the group mark: a no-break space goes with a comma, a comma
  // with a point. Rounding comes before grouping, so 999.996 becomes 1000,00 and gains a mark.
  const Case cases[] = {
      {274753.4L, 2, ',', "274\u00A0753,40"},
      {274753.4L, 2, '.', "274,753.40"},
      {999.996L, 2, ',', "1\u00A0000,00"},
      {-1234567.891L, 3, ',', "-1\u00A0234\u00A0567,891"},
      {100000, 0, ',', "100\u00A0000"},
      {999, 0, ',', "999"},
      {-0.001L, 2, ',', "0,00"},  // no minus before a zero
      {0, 0, '.', "0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GroupedText(c.value, c.decimals, QLatin1Char(c.separator)).toStdString(), c.text);
  }
}

Portfolio Filled() {
  Portfolio p;
  for (int row = 0; row < Pelm::kRows; ++row) {
    p.PelmGrid.SetCell(Pelm::Number, row, QStringLiteral("0"));
    for (int column : {Pelm::BuyFirst, Pelm::BuyCurrent, Pelm::SellCurrent, Pelm::DividendWait})
      p.PelmGrid.SetCell(column, row, QStringLiteral("0,00"));
  }
  for (int row = 0; row < Dividents::kRows; ++row)
    p.DividentsGrid.SetCell(Dividents::Amount, row, QStringLiteral("0,00"));
  p.KeeperRemain = QStringLiteral("0,00");
  return p;
}

// The totals are exact sums of the typed figures, not of the rounded cells: 1,5 x 123456 is
// 185184 where its cell shows 1,8518E5. Groups are split by no-break spaces.
TEST(ExactTotalsTest, AddTheTypedFiguresNotTheCells) {
  Portfolio p = Filled();
  p.PelmGrid.SetCell(Pelm::Number, 0, QStringLiteral("900"));
  p.PelmGrid.SetCell(Pelm::BuyFirst, 0, QStringLiteral("0,031"));
  p.PelmGrid.SetCell(Pelm::BuyCurrent, 0, QStringLiteral("0,024"));
  p.PelmGrid.SetCell(Pelm::Number, 1, QStringLiteral("1,5"));
  p.PelmGrid.SetCell(Pelm::BuyFirst, 1, QStringLiteral("123456"));
  p.PelmGrid.SetCell(Pelm::BuyCurrent, 1, QStringLiteral("123456"));
  p.KeeperRemain = QStringLiteral("15230,75");
  Recalculate(p);
  // Proves that the cell is 4 short; adding the cells would make TotalPriceFirst 185207,90.
  ASSERT_EQ(p.PelmGrid.Cell(Pelm::PriceCurrentBuy, 1), QStringLiteral("1,8518E5"));

  const ExactTotals exact = ComputeExactTotals(p);
  EXPECT_EQ(exact.TotalPies, QStringLiteral("901,5"));
  EXPECT_EQ(exact.TotalPriceFirst, QStringLiteral("185\u00A0211,90"));       // 27,9 + 185184
  EXPECT_EQ(exact.TotalPriceCurrentBuy, QStringLiteral("185\u00A0205,60"));  // 21,6 + 185184
  EXPECT_EQ(exact.TotalProfitilityBuy, QStringLiteral("-6,30"));
  // The buying value 185205,60 plus the 15230,75 of KeeperRemain.
  EXPECT_EQ(exact.FullTotalCurrency, QStringLiteral("200\u00A0436,35"));
}

TEST(ExactTotalsTest, StopAtATextThatIsNotANumber) {
  Portfolio p = Filled();
  Recalculate(p);
  // The bad text goes in after Recalculate, so the error caught below is that of
  // ComputeExactTotals itself.
  p.DividentsGrid.SetCell(Dividents::Amount, 5, QStringLiteral("abc"));
  EXPECT_THROW(ComputeExactTotals(p), PelmError);
}

}  // namespace
}  // namespace pelm
