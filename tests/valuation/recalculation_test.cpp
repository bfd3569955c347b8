/*
 * Runs the recalculation of a portfolio on small typed inputs and compares the resulting cell
 * texts, captions and colours literally, since later steps read back what earlier ones wrote as
 * text. Cases fill a few rows of a new portfolio, recalculate it in place, then inspect that same
 * object, which also holds the partial results after an error. The first group calls the
 * recalculation alone; the last two tests add saving and look at the file on disk. Expected
 * numbers depend on five-digit rounding and float range, so changing an input usually means
 * working the expected texts out again.
 */
#include "valuation/recalculation.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "portfolio/errors.h"
#include "portfolio/ini_file.h"
#include "portfolio/portfolio_file.h"
#include "print_to.h"
#include "valuation/typed_portfolio.h"

namespace pelm {
namespace {

// Takes column before row, the order the grid itself uses; both are plain ints, so swapped
// arguments would compile.
QString Cell(const Portfolio& portfolio, int column, int row) {
  return portfolio.PelmGrid.Cell(column, row);
}

// The cells of an instrument row that the recalculation fills in, as opposed to the typed ones.
// They are empty in a new portfolio, which lets the failure test tell a cell that was reached from
// one that was not.
constexpr int kDerivedColumns[] = {
    Pelm::PriceFirst, Pelm::PriceCurrentBuy, Pelm::PriceCurrentSell, Pelm::ProfitBuy,
    Pelm::ProfitSell, Pelm::DividendSum,     Pelm::DividendYield};

// The captions in the order the recalculation writes them.
constexpr QString TotalLabels::*kCaptions[] = {
    &TotalLabels::TotalPies,
    &TotalLabels::TotalPriceFirst,
    &TotalLabels::TotalPriceCurrentBuy,
    &TotalLabels::TotalPriceCurrentSell,
    &TotalLabels::TotalProfitilityBuy,
    &TotalLabels::TotalProfitilitySell,
    &TotalLabels::DividendsTotal,
    &TotalLabels::TotalProfitilityPercents,
    &TotalLabels::MiddleDividendPercent,
    &TotalLabels::TotalDividents,
    &TotalLabels::FullTotalCurrency,
};

// Pairs a caption, given as a pointer to its member, with the text it must show, so that a test
// can list just the captions it cares about.
struct CaptionIs {
  QString TotalLabels::*caption;
  const char* text;
};

// The design captions are the labels' names, which tells a failure which caption it was.
void ExpectCaptions(const TotalLabels& totals, std::initializer_list<CaptionIs> expected) {
  const TotalLabels names;
  for (const CaptionIs& e : expected)
    EXPECT_EQ(totals.*e.caption, e.text) << (names.*e.caption).toStdString();
}

// With ";" the normalized ZeroText 0;00 reads nowhere, so such a portfolio starts from plain 0.
Portfolio CasePortfolio(const char* delimiter) {
  const QString text = QLatin1String(delimiter);
  return text == ";" ? NewPortfolio(text, QStringLiteral("0")) : NewPortfolio(text);
}

// Turns a thrown PelmError into its message so that tests can compare it as text. A run that
// succeeds gives "no error", which fails such a comparison readably. The portfolio is changed in
// place, and callers go on to check what the failed run left in it.
QString RecalculateError(Portfolio& portfolio) {
  try {
    Recalculate(portfolio);
  } catch (const PelmError& error) {
    return error.Message();
  }
  return QStringLiteral("no error");
}

TEST(Recalculate, NewPortfolioShowsZeros) {
  Portfolio portfolio = NewPortfolio();
  Recalculate(portfolio);

  // Derived cells carry two decimals even for zero, while the summed captions below show a bare 0.
  // The two percentages show 0,00 without " %", their fallback when there is nothing to divide by.
  for (int row = 0; row < Pelm::kRows; ++row)
    for (int column : kDerivedColumns)
      EXPECT_EQ(Cell(portfolio, column, row), "0,00") << "column " << column << " row " << row;
  const TotalLabels& totals = portfolio.Totals;
  ExpectCaptions(totals, {{&TotalLabels::TotalPies, "0"},
                          {&TotalLabels::TotalPriceFirst, "0"},
                          {&TotalLabels::TotalPriceCurrentBuy, "0"},
                          {&TotalLabels::TotalPriceCurrentSell, "0"},
                          {&TotalLabels::TotalProfitilityBuy, "0"},
                          {&TotalLabels::TotalProfitilitySell, "0"},
                          {&TotalLabels::DividendsTotal, "0"},
                          {&TotalLabels::TotalProfitilityPercents, "0,00"},
                          {&TotalLabels::MiddleDividendPercent, "0,00"},
                          {&TotalLabels::TotalDividents, "0"},
                          {&TotalLabels::FullTotalCurrency, "0"}});
  // A gain of exactly zero counts as green; red needs a negative one.
  EXPECT_EQ(totals.TotalProfitilityBuyColor, clGreen);
  EXPECT_EQ(totals.TotalProfitilitySellColor, clGreen);
}

// The one-row example, with either delimiter; the expected texts are written with ",".
class OneRowExample : public testing::TestWithParam<const char*> {
 protected:
  // Swaps every comma for the delimiter under test, so "5,4264 %" is expected as "5.4264 %" when
  // the parameter is a point.
  QString Expected(const char* text) const {
    return QString::fromUtf8(text).replace(QLatin1Char(','), QLatin1String(GetParam()));
  }
};

TEST_P(OneRowExample, FillsRowAndTotals) {
  Portfolio portfolio = NewPortfolio(QLatin1String(GetParam()));
  // Typed partly with the other separator: the cells come out normalized.
  const bool comma = portfolio.Texts.Delimiter() == ",";
  SetRow(portfolio, 0, {"10", comma ? "12.5" : "12,5", "13", comma ? "12.8" : "12,8", "0,7"});
  Recalculate(portfolio);

  // Worked from 10 units: 10 x 12,5 = 125 at first, 10 x 13 = 130 buying and 10 x 12,8 = 128
  // selling, hence gains of 5 and 3. The dividend is 10 x 0,7 = 7, and the yield 0,7 / 13 x 100 =
  // 5,3846, cut to two places as 5,38.
  const struct {
    int column;
    const char* text;
  } cells[] = {{Pelm::BuyFirst, "12,5"},          {Pelm::DividendWait, "0,7"},
               {Pelm::SellCurrent, "12,8"},       {Pelm::PriceFirst, "125,00"},
               {Pelm::PriceCurrentBuy, "130,00"}, {Pelm::PriceCurrentSell, "128,00"},
               {Pelm::ProfitBuy, "5,00"},         {Pelm::ProfitSell, "3,00"},
               {Pelm::DividendSum, "7,00"},       {Pelm::DividendYield, "5,38"}};
  for (const auto& cell : cells)
    EXPECT_EQ(Cell(portfolio, cell.column, 0), Expected(cell.text)) << "column " << cell.column;

  const TotalLabels& totals = portfolio.Totals;
  ExpectCaptions(totals, {{&TotalLabels::TotalPies, "10"},
                          {&TotalLabels::TotalPriceFirst, "125"},
                          {&TotalLabels::TotalPriceCurrentBuy, "130"},
                          {&TotalLabels::TotalPriceCurrentSell, "128"},
                          {&TotalLabels::TotalProfitilityBuy, "5"},
                          {&TotalLabels::TotalProfitilitySell, "3"},
                          {&TotalLabels::DividendsTotal, "7"},
                          {&TotalLabels::FullTotalCurrency, "130"}});
  // The expected dividends over the mean of the two current totals: 7 / ((130 + 128) / 2) x 100 =
  // 7 / 129 x 100 = 5,4264. It is not the gain over the first price, which would be 4 %.
  EXPECT_EQ(totals.TotalProfitilityPercents, Expected("5,4264 %"));
  EXPECT_EQ(totals.MiddleDividendPercent, Expected("5,38 %"));
  EXPECT_EQ(totals.TotalProfitilityBuyColor, clGreen);
  EXPECT_EQ(totals.TotalProfitilitySellColor, clGreen);
}

INSTANTIATE_TEST_SUITE_P(Delimiters, OneRowExample, testing::Values(",", "."));

// Cells carry 5 significant digits while the first-price total adds the exact products, so
// unchanged prices show a loss of one.
TEST(Recalculate, RoundedCellsShowGainOnUnchangedPrices) {
  Portfolio portfolio = NewPortfolio();
  SetRow(portfolio, 0, {"1", "12345,4", "12345,4", "12345,4", "0"});
  SetRow(portfolio, 1, {"1", "12345,4", "12345,4", "12345,4", "0"});
  Recalculate(portfolio);

  for (int row : {0, 1})
    for (int column : {Pelm::PriceFirst, Pelm::PriceCurrentBuy, Pelm::PriceCurrentSell})
      EXPECT_EQ(Cell(portfolio, column, row), "12345,00");
  // The exact first-price sum is 2 x 12345,4 = 24690,8, shown as 24691, while the current totals
  // add the rounded cells: 2 x 12345 = 24690. The gain is taken from the shown total, giving -1
  // and not about -0,8.
  const TotalLabels& totals = portfolio.Totals;
  ExpectCaptions(totals, {{&TotalLabels::TotalPriceFirst, "24691"},
                          {&TotalLabels::TotalPriceCurrentBuy, "24690"},
                          {&TotalLabels::TotalPriceCurrentSell, "24690"},
                          {&TotalLabels::TotalProfitilityBuy, "-1"},
                          {&TotalLabels::TotalProfitilitySell, "-1"}});
  EXPECT_EQ(totals.TotalProfitilityBuyColor, clRed);
  EXPECT_EQ(totals.TotalProfitilitySellColor, clRed);
}

// A buying value of 123456 shows as 1,2346E5, and everything after works with 123460.
TEST(Recalculate, ScientificTextsAreReadBackAsShown) {
  Portfolio portfolio = NewPortfolio();
  SetRow(portfolio, 0, {"1", "99000", "123456", "123456", "1"});
  portfolio.KeeperRemain = QStringLiteral("5");
  Recalculate(portfolio);

  // Each figure here tells the rounded value from the exact one. The gain is 123460 - 99000 =
  // 24460, not 24456, and the percentage is 1 / 123460 x 100. The wallet total is 123460 + 5 =
  // 123465, which rounds up to 1,2347E5; from 123456 it would be 123461 and show 1,2346E5.
  EXPECT_EQ(Cell(portfolio, Pelm::PriceCurrentBuy, 0), "1,2346E5");
  EXPECT_EQ(Cell(portfolio, Pelm::ProfitBuy, 0), "24460,00");
  ExpectCaptions(portfolio.Totals, {{&TotalLabels::TotalPriceCurrentBuy, "1,2346E5"},
                                    {&TotalLabels::TotalProfitilityBuy, "24460"},
                                    {&TotalLabels::TotalProfitilityPercents, "0,00080998 %"},
                                    {&TotalLabels::FullTotalCurrency, "1,2347E5"}});
}

TEST(Recalculate, TotalPiesIsTruncatedFloatSum) {
  // Truncation goes toward zero: 1,5 + 2,75 = 4,25 gives 4, and -2,5 gives -2. In the case of
  // 16777216, which is 2 to the 24th, a float cannot hold the next whole number, so both added
  // ones are lost.
  const struct {
    std::vector<const char*> quantities;
    const char* text;
  } cases[] = {
      {{"1,5", "2,75"}, "4"},
      {{"-2,5"}, "-2"},
      {{"-0,5"}, "0"},
      {{"123456,7"}, "123456"},              // never the scientific form
      {{"16777216", "1", "1"}, "16777216"},  // the running sum is a float
      {{"3000000000"}, "3000000000"},        // beyond 32 bits, no wrap-around
      {{"-3000000000"}, "-3000000000"},      //
      {{"1E20"}, "100000002004087734272"},   // the float nearest 1E20, digit for digit
  };
  for (const auto& c : cases) {
    Portfolio portfolio = NewPortfolio();
    // Quantities go in alone, one per row from the top; the prices stay zero, so no product can
    // overflow before the sum is reached, even with 1E20.
    for (size_t row = 0; row < c.quantities.size(); ++row)
      portfolio.PelmGrid.SetCell(Pelm::Number, int(row), QString::fromUtf8(c.quantities[row]));
    Recalculate(portfolio);
    EXPECT_EQ(portfolio.Totals.TotalPies, c.text) << c.quantities.front();
  }
}

// The percentage and the wallet total go into their captions unrounded: 1234650000 needs more
// bits than a float has, and as a float it would show 1,2346E9.
TEST(Recalculate, PercentAndWalletTotalStayExtended) {
  // Both figures come to exactly 1234650000: 6173250 / 0,5 x 100 for the percentage, and 0,5 +
  // 1234649999,5 for the wallet. At five digits that is a tie, which rounds up to 1,2347E9. The
  // nearest float is 1234649984, just below the tie, so losing the wider type at any step would
  // change the last digit.
  Portfolio portfolio = NewPortfolio();
  SetRow(portfolio, 0, {"1", "0", "0,5", "0,5", "6173250"});
  portfolio.KeeperRemain = QStringLiteral("1234649999,5");
  Recalculate(portfolio);

  ExpectCaptions(portfolio.Totals, {{&TotalLabels::TotalProfitilityPercents, "1,2347E9 %"},
                                    {&TotalLabels::FullTotalCurrency, "1,2347E9"}});
}

// A price typed with a point ends up with the delimiter; so do the dividend amounts and the
// wallet, but never the quantity.
TEST(Recalculate, NormalizesTypedAmounts) {
  Portfolio portfolio = NewPortfolio();
  SetRow(portfolio, 0, {"10", "12.5", "13.2", "0.5", "1.25"});
  // Row 63 is the last of a new portfolio's dividend rows, so the total of 2,5 also shows that the
  // sum runs to the end of the table.
  portfolio.DividentsGrid.SetCell(Dividents::Amount, 63, QStringLiteral("2.5"));
  portfolio.KeeperRemain = QStringLiteral("100.5");
  Recalculate(portfolio);

  EXPECT_EQ(Cell(portfolio, Pelm::BuyFirst, 0), "12,5");
  EXPECT_EQ(Cell(portfolio, Pelm::BuyCurrent, 0), "13,2");
  EXPECT_EQ(Cell(portfolio, Pelm::SellCurrent, 0), "0,5");
  EXPECT_EQ(Cell(portfolio, Pelm::DividendWait, 0), "1,25");
  EXPECT_EQ(Cell(portfolio, Pelm::PriceCurrentBuy, 0), "132,00");
  EXPECT_EQ(portfolio.DividentsGrid.Cell(Dividents::Amount, 63), "2,5");
  EXPECT_EQ(portfolio.Totals.TotalDividents, "2,5");
  EXPECT_EQ(portfolio.KeeperRemain, "100,5");
  // The buying total plus the wallet: 10 x 13,2 = 132, and 132 + 100,5 = 232,5.
  EXPECT_EQ(portfolio.Totals.FullTotalCurrency, "232,5");

  // The quantity is read as typed, so a point is an error where the delimiter is a comma, and the
  // cell keeps the user's text. The prices above were rewritten before being read, which is why
  // theirs passed.
  portfolio.PelmGrid.SetCell(Pelm::Number, 0, QStringLiteral("2.5"));
  EXPECT_EQ(RecalculateError(portfolio), "'2.5' is not a valid floating point value");
  EXPECT_EQ(Cell(portfolio, Pelm::Number, 0), "2.5");
}

// Where Delimiter is not the separator, a text that reads as typed still gets Delimiter, and
// then reads no more: in the price columns and in the dividend history alike.
TEST(Recalculate, NormalizesReadableTextsToAnotherDelimiter) {
  const struct {
    const char* delimiter;
    int column;  // of the instrument table, or -1 for a dividend amount
    // The text the cell holds after the failure, which is also the one the message quotes. For the
    // delimiter ",x" just its first character goes into the number.
    const char* normalized;
  } cases[] = {
      {";", Pelm::BuyFirst, "12;5"},
      {",x", Pelm::BuyCurrent, "12,5"},
      {";", Pelm::DividendWait, "12;5"},
      {";", -1, "12;5"},
      {",x", -1, "12,5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.delimiter) + " " + std::to_string(c.column));
    Portfolio portfolio = NewPortfolio(QString::fromUtf8(c.delimiter), QStringLiteral("0"));
    // Either table goes through the same check; a column of -1 picks the dividend history, whose
    // amount column is then used.
    TextTable& table = c.column < 0 ? portfolio.DividentsGrid : portfolio.PelmGrid;
    const int column = c.column < 0 ? int{Dividents::Amount} : c.column;
    table.SetCell(column, 2, QStringLiteral("12.5"));
    EXPECT_EQ(RecalculateError(portfolio),
              QStringLiteral("'%1' is not a valid floating point value").arg(c.normalized));
    // The rewritten text stays in the cell although reading it failed: normalizing stores its
    // result first, and the error comes from the read that follows.
    EXPECT_EQ(table.Cell(column, 2), c.normalized);
  }
}

// Amounts typed with digit groups, as banks write them, read as the number they group; a text
// that only looks grouped stays an error, never another number.
TEST(Recalculate, ReadsTrulyGroupedAmounts) {
  Portfolio portfolio = NewPortfolio();
  // Four kinds of group mark: plain space, no-break space, narrow no-break space and apostrophe.
  // The marks are dropped and the decimals kept as typed, so 1 250 000,00 becomes 1250000,00 and
  // does not shrink to 1250000.
  SetRow(portfolio, 0, {"2", "1 250 000,00", "1\u00A0250\u00A0000.50", "7\u202F500", "1'000"});
  portfolio.DividentsGrid.SetCell(Dividents::Amount, 5, QStringLiteral("12 345,5"));
  portfolio.KeeperRemain = QStringLiteral("1 000.25");
  Recalculate(portfolio);

  EXPECT_EQ(Cell(portfolio, Pelm::BuyFirst, 0), "1250000,00");
  EXPECT_EQ(Cell(portfolio, Pelm::BuyCurrent, 0), "1250000,50");
  EXPECT_EQ(Cell(portfolio, Pelm::SellCurrent, 0), "7500");
  EXPECT_EQ(Cell(portfolio, Pelm::DividendWait, 0), "1000");
  // Two units at 1250000 make 2500000, beyond five digits and so in scientific form; two at 7500
  // make 15000, which still fits and gets its two decimals.
  EXPECT_EQ(Cell(portfolio, Pelm::PriceFirst, 0), "2,5E6");
  EXPECT_EQ(Cell(portfolio, Pelm::PriceCurrentSell, 0), "15000,00");
  EXPECT_EQ(portfolio.DividentsGrid.Cell(Dividents::Amount, 5), "12345,5");
  EXPECT_EQ(portfolio.Totals.TotalDividents, "12346");
  EXPECT_EQ(portfolio.KeeperRemain, "1000,25");

  // Each slip breaks the grouping in its own way: a last group of two digits, the same before
  // decimals, a group of four, and a leading group of four. The first price of row 0 is the first
  // text read, so the message names the slip and no other cell.
  for (const char* slip : {"12 5", "1 25,0", "1 2500", "1234 567"}) {
    SCOPED_TRACE(slip);
    portfolio.PelmGrid.SetCell(Pelm::BuyFirst, 0, QString::fromUtf8(slip));
    EXPECT_EQ(RecalculateError(portfolio),
              QStringLiteral("'%1' is not a valid floating point value").arg(slip));
  }
}

TEST(Recalculate, YieldsAndTheirMean) {
  // The mean counts just the rows that have a yield: in the first case the row priced 0 is left
  // out, so 5,38 stays 5,38 and is not halved to 2,69. A negative dividend or price gives no yield
  // either, and with none left the caption is 0,00 without " %". In the last case (5,38 + 7,69) /
  // 2 = 6,535, where unrounded yields would give 6,5385.
  const struct {
    const char* name;
    std::vector<Row> rows;
    std::vector<const char*> yields;
    const char* middle;
  } cases[] = {
      {"no price, no yield",
       {{"10", "0", "13", "0", "0,7"}, {"5", "0", "0", "0", "1"}},
       {"5,38", "0,00"},
       "5,38 %"},
      {"negative dividend", {{"10", "0", "13", "0", "-0,7"}}, {"0,00"}, "0,00"},
      {"negative price", {{"10", "0", "-13", "0", "0,7"}}, {"0,00"}, "0,00"},
      // The mean is over the yields as their texts show them: 5,38 and 7,69, not 5,3846 and
      // 7,6923.
      {"mean of shown yields",
       {{"10", "0", "13", "0", "0,7"}, {"1", "0", "13", "0", "1"}},
       {"5,38", "7,69"},
       "6,535 %"},
  };
  for (const auto& c : cases) {
    Portfolio portfolio = NewPortfolio();
    for (size_t row = 0; row < c.rows.size(); ++row) SetRow(portfolio, int(row), c.rows[row]);
    Recalculate(portfolio);
    for (size_t row = 0; row < c.yields.size(); ++row)
      EXPECT_EQ(Cell(portfolio, Pelm::DividendYield, int(row)), c.yields[row]) << c.name;
    EXPECT_EQ(portfolio.Totals.MiddleDividendPercent, c.middle) << c.name;
  }
}

// The two percentages fall back to ZeroText, without " %", and the phase goes on.
TEST(Recalculate, GuardedPercentagesFallBackToZeroText) {
  // In the second case the divisor is 5 + (-5) = 0, but the yield 1 / 5 still gives 20 %. In the
  // last one each yield is 3,1E36 x 100 = 3,1E38, which a float holds, while their sum of 6,2E38
  // passes its limit of about 3,4E38. Each percentage falls back by itself, without taking the
  // other along.
  const struct {
    const char* name;
    const char* delimiter;
    std::vector<Row> rows;
    const char* percents;
    const char* middle;
  } cases[] = {
      {"every price 0", ",", {{"5", "0", "0", "0", "1"}}, "0,00", "0,00"},
      {"current totals cancel out", ",", {{"1", "0", "5", "-5", "1"}}, "0,00", "20 %"},
      // With ";" the yield 7,69 is written 7.69.00, which cannot be read back.
      {"unreadable yield text", ";", {{"1", "13", "13", "13", "1"}}, "7.6923 %", "0.00"},
      {"yield sum overflows",
       ",",
       {{"1", "1", "1", "1", "3,1E36"}, {"1", "1", "1", "1", "3,1E36"}},
       "3,1E38 %",
       "0,00"},
  };
  for (const auto& c : cases) {
    Portfolio portfolio = CasePortfolio(c.delimiter);
    for (size_t row = 0; row < c.rows.size(); ++row) SetRow(portfolio, int(row), c.rows[row]);
    Recalculate(portfolio);
    EXPECT_EQ(portfolio.Totals.TotalProfitilityPercents, c.percents) << c.name;
    EXPECT_EQ(portfolio.Totals.MiddleDividendPercent, c.middle) << c.name;
    // The wallet holds zero here, so its caption must equal the buying total. It is written after
    // both percentages, which proves that the fallback did not stop the run.
    EXPECT_EQ(portfolio.Totals.FullTotalCurrency, portfolio.Totals.TotalPriceCurrentBuy) << c.name;
  }
}

// Row 3's quantity stops the first step: rows 0 to 2 got their value, rows 0 to 3 their
// normalized price, and nothing else moved.
TEST(Recalculate, FailureLeavesLaterCellsAlone) {
  Portfolio portfolio = NewPortfolio();
  for (int row = 0; row < Pelm::kRows; ++row)
    SetRow(portfolio, row, {row == 3 ? "abc" : "1", "1.5", "2.5", "0", "0"});
  const TotalLabels designCaptions;

  EXPECT_EQ(RecalculateError(portfolio), "'abc' is not a valid floating point value");
  for (int row = 0; row < Pelm::kRows; ++row) {
    // Within a row the price is normalized before the quantity is read, so row 3 has its new price
    // but no value. The first step also finishes all rows before the next begins: the current
    // prices keep their point even in rows 0 to 2.
    EXPECT_EQ(Cell(portfolio, Pelm::BuyFirst, row), row <= 3 ? "1,5" : "1.5") << row;
    EXPECT_EQ(Cell(portfolio, Pelm::PriceFirst, row), row < 3 ? "1,50" : "") << row;
    EXPECT_EQ(Cell(portfolio, Pelm::BuyCurrent, row), "2.5") << row;
    for (int column : kDerivedColumns)
      if (column != Pelm::PriceFirst) {
        EXPECT_EQ(Cell(portfolio, column, row), "") << row;
      }
  }
  // Totals start after the row steps, so a bad row leaves every caption as designed, the unit
  // count included.
  for (auto caption : kCaptions) EXPECT_EQ(portfolio.Totals.*caption, designCaptions.*caption);
}

// Each failure names the first bad text in reading order, keeps the captions written before it
// and leaves the file alone.
TEST(RecalculateAndSave, FailureSavesNothing) {
  const QString overflow = QStringLiteral("Floating point overflow");
  const struct {
    const char* name;
    const char* delimiter;
    std::function<void(Portfolio&)> edit;
    QString message;
    // How many captions, counted from the start of kCaptions, were replaced before the error. Zero
    // means that it came in the row steps or in the unit count itself.
    size_t captionsWritten;
  } cases[] = {
      {"price is read before quantity", ",",
       [](Portfolio& p) {
         SetRow(p, 5, {"abc", "x", "0", "0", "0"});
       },
       "'x' is not a valid floating point value", 0},
      {"empty cell", ",", [](Portfolio& p) { p.PelmGrid.SetCell(Pelm::SellCurrent, 0, ""); },
       "'' is not a valid floating point value", 0},
      {"product overflows", ",",
       [](Portfolio& p) {
         // The product is 1E40, past the float limit of about 3,4E38, though both factors fit.
         SetRow(p, 0, {"1E30", "1E10", "0", "0", "0"});
       },
       overflow, 0},
      {"gain overflows", ",",
       [](Portfolio& p) {
         // Both values fit, but the gain 3,1E38 - (-3,1E38) = 6,2E38 does not.
         SetRow(p, 0, {"1", "-3,1E38", "3,1E38", "0", "0"});
       },
       overflow, 0},
      {"amount unreadable by the locale conversion", ";",
       [](Portfolio& p) {
         // The product 0.5 x 25 = 12.5 has a fraction, which is what trips the conversion under
         // this delimiter. The later dividend case uses 0.5 x 2 = 1, a whole number, and so gets
         // past this point.
         SetRow(p, 0, {"0.5", "25", "0", "0", "0"});
       },
       "Invalid variant type conversion", 0},
      {"first-price total overflows", ",",
       [](Portfolio& p) {
         // Each row's value fits by itself; just the sum of 6,2E38 overflows, so the row steps
         // pass and the unit count is already shown. The other total cases use the same pair of
         // rows, moved to the column whose sum is to fail.
         SetRow(p, 0, {"1", "3,1E38", "0", "0", "0"});
         SetRow(p, 1, {"1", "3,1E38", "0", "0", "0"});
       },
       overflow, 1},
      {"unit count total overflows", ",",
       [](Portfolio& p) {
         // The prices are zero, so the products are too, and the first thing to overflow is the
         // sum of the quantities.
         SetRow(p, 0, {"3,1E38", "0", "0", "0", "0"});
         SetRow(p, 1, {"3,1E38", "0", "0", "0", "0"});
       },
       overflow, 0},
      {"buying total overflows", ",",
       [](Portfolio& p) {
         SetRow(p, 0, {"1", "0", "3,1E38", "0", "0"});
         SetRow(p, 1, {"1", "0", "3,1E38", "0", "0"});
       },
       overflow, 2},
      {"selling total overflows", ",",
       [](Portfolio& p) {
         SetRow(p, 0, {"1", "0", "0", "3,1E38", "0"});
         SetRow(p, 1, {"1", "0", "0", "3,1E38", "0"});
       },
       overflow, 3},
      {"expected dividends total overflows", ",",
       [](Portfolio& p) {
         // The dividends are totalled after both gains, so six captions are in place by then.
         SetRow(p, 0, {"1", "0", "0", "0", "3,1E38"});
         SetRow(p, 1, {"1", "0", "0", "0", "3,1E38"});
       },
       overflow, 6},
      // 0.5 x 3 is written 1.5.00 with ";": the gains are coloured before its sum fails.
      {"dividend sum unreadable", ";",
       [](Portfolio& p) {
         SetRow(p, 0, {"0.5", "2", "2", "2", "3"});
       },
       "'1.5.00' is not a valid floating point value", 6},
      {"dividend amount, after normalizing", ",",
       [](Portfolio& p) { p.DividentsGrid.SetCell(Dividents::Amount, 63, "1.2.3"); },
       "'1.2,3' is not a valid floating point value", 9},
      {"dividend amounts overflow", ",",
       [](Portfolio& p) {
         p.DividentsGrid.SetCell(Dividents::Amount, 0, "3,1E38");
         p.DividentsGrid.SetCell(Dividents::Amount, 1, "3,1E38");
       },
       overflow, 9},
      {"wallet", ",", [](Portfolio& p) { p.KeeperRemain = "abc"; },
       "'abc' is not a valid floating point value", 10},
  };
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString existing = folder.filePath(QStringLiteral("existing.ini"));
  const QString missing = folder.filePath(QStringLiteral("missing.ini"));
  const QByteArray original = "[Currency]\r\nKeeperRemain=7\r\n";
  const TotalLabels designCaptions;

  for (const auto& c : cases) {
    {
      // The file is put back for every case, and the block closes it, so that its bytes are on
      // disk before the save under test could touch them.
      QFile file(existing);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(original);
    }
    Portfolio portfolio = CasePortfolio(c.delimiter);
    c.edit(portfolio);
    // Taken before the run, because a failed run leaves normalized cells and early captions
    // behind; the second attempt below must start from the same input.
    Portfolio copy = portfolio;

    try {
      RecalculateAndSave(portfolio, existing);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const PelmError& error) {
      EXPECT_EQ(error.Message(), c.message) << c.name;
    }
    // Checks both directions at once: captions before the count must differ from their design
    // text, and the rest must still equal it. This holds only while kCaptions follows the order in
    // which the recalculation writes them.
    for (size_t i = 0; i < std::size(kCaptions); ++i)
      EXPECT_EQ(portfolio.Totals.*kCaptions[i] == designCaptions.*kCaptions[i],
                i >= c.captionsWritten)
          << c.name << ": caption " << i;
    // The colour starts black and is set along with the buying gain, the fifth caption, so it is
    // still black when four or fewer were written.
    EXPECT_EQ(portfolio.Totals.TotalProfitilityBuyColor == clBlack, c.captionsWritten <= 4)
        << c.name;

    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), original) << c.name;
    // The same failure with a path that does not exist yet: no file may appear, not even an empty
    // one.
    EXPECT_THROW(RecalculateAndSave(copy, missing), PelmError) << c.name;
    EXPECT_FALSE(QFile::exists(missing)) << c.name;
  }
}

TEST(RecalculateAndSave, SavesRecalculatedTexts) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("pelm.ini"));
  Portfolio portfolio = NewPortfolio();
  SetRow(portfolio, 0, {"10", "12,5", "13.2", "12,8", "0,7"});
  portfolio.KeeperRemain = QStringLiteral("100.5");

  RecalculateAndSave(portfolio, path);

  Portfolio loaded;
  LoadPortfolio(loaded, path);
  // The point typed in 13.2 comes back as a comma, so the save took the normalized cells and not
  // the typed ones.
  EXPECT_EQ(Cell(loaded, Pelm::BuyCurrent, 0), "13,2");
  EXPECT_EQ(loaded.KeeperRemain, "100,5");
  // Captions are checked through their keys in the file: 10 x 13,2 + 100,5 = 232,5 for the wallet
  // total, and 0 for a dividend history with no amounts.
  const IniFile ini(path);
  EXPECT_EQ(ini.ReadString("Currency", "FullTotalCurrency", ""), "232,5");
  EXPECT_EQ(ini.ReadString("Currency", "TotalDividents", ""), "0");
}

}  // namespace
}  // namespace pelm
