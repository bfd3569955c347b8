// Portfolios beyond the twelve holdings and sixty-four payments every file has: read, worked
// out, written and read again, row by row.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "portfolio/ini_file.h"
#include "portfolio/portfolio_file.h"
#include "valuation/exact_amounts.h"
#include "valuation/recalculation.h"

namespace pelm {
namespace {

// Buying prices whose yields (100 x a dividend of 0 or 1 / price) have three digits at most.
constexpr int kBuy[] = {4, 5, 8, 10, 20};

// Whole numbers only, different on every row, so that the float path is exact and every total
// can be checked against the decimal one; a row left out or taken twice shows.
QByteArray PortfolioFile(int holdings, int payments) {
  QByteArray text = "[Instruments]\r\n";
  for (int row = 0; row < holdings; ++row) {
    const QByteArray n = QByteArray::number(row);
    text += n + "name=I" + n + "\r\n" + n + "number=" + QByteArray::number(row + 1) + "\r\n" + n +
            "buyfirst=" + QByteArray::number(2 + row % 3) + "\r\n" + n +
            "buycurrent=" + QByteArray::number(kBuy[row % 5]) + "\r\n" + n +
            "sellcurrent=" + QByteArray::number(1 + row % 7) + "\r\n" + n +
            "dividents wait=" + QByteArray::number(row % 2) + "\r\n" + n + "note=n" + n + "\r\n";
  }
  text += "[Dividents]\r\n";
  for (int row = 0; row < payments; ++row) {
    const QByteArray n = QByteArray::number(row);
    text += n + "name=P" + n + "\r\n" + n + "divident=" + QByteArray::number(1 + row % 9) + "\r\n" +
            n + "date=01-02-" + QByteArray::number(10 + row % 15) + "\r\n";
  }
  return text + "[Currency]\r\nDelimiter=,\r\nKeeperRemain=7\r\n";
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The number a cell or caption shows, as the decimal path reads it.
Decimal Shown(const QString& text) {
  QString plain = text;
  plain.remove(QStringLiteral(" %"));
  const std::optional<Decimal> value = Decimal::Parse(plain, u',');
  return value ? *value : Decimal::Integer(-999999);
}

struct Size {
  int holdings;
  int payments;
};

class ManyRows : public testing::TestWithParam<Size> {};

TEST_P(ManyRows, LoadRecalculateSaveAndReload) {
  const Size size = GetParam();
  QTemporaryDir dir;
  const QString path = dir.filePath("pelm.ini");
  Write(path, PortfolioFile(size.holdings, size.payments));

  Portfolio portfolio;
  LoadPortfolio(portfolio, path);
  ASSERT_EQ(portfolio.PelmGrid.RowCount(), size.holdings);
  ASSERT_EQ(portfolio.DividentsGrid.RowCount(), size.payments);
  const int last = size.holdings - 1;
  EXPECT_EQ(portfolio.PelmGrid.Cell(Pelm::Name, last), QStringLiteral("I%1").arg(last));
  EXPECT_EQ(portfolio.PelmGrid.Cell(Pelm::Note, last), QStringLiteral("n%1").arg(last));
  EXPECT_EQ(portfolio.DividentsGrid.Cell(Dividents::Name, size.payments - 1),
            QStringLiteral("P%1").arg(size.payments - 1));

  Recalculate(portfolio);
  const ExactAmounts exact = ComputeExactAmounts(portfolio);
  ASSERT_EQ(exact.Rows.size(), size_t(size.holdings));
  const struct {
    int column;
    Decimal ExactRow::*figure;
  } derived[] = {
      {Pelm::PriceFirst, &ExactRow::PriceFirst},
      {Pelm::PriceCurrentBuy, &ExactRow::PriceCurrentBuy},
      {Pelm::PriceCurrentSell, &ExactRow::PriceCurrentSell},
      {Pelm::ProfitBuy, &ExactRow::ProfitBuy},
      {Pelm::ProfitSell, &ExactRow::ProfitSell},
      {Pelm::DividendSum, &ExactRow::DividendSum},
  };
  for (int row = 0; row < size.holdings; ++row) {
    const ExactRow& r = exact.Rows[size_t(row)];
    EXPECT_EQ(r.Number, Decimal::Integer(row + 1)) << row;
    for (const auto& d : derived) {
      EXPECT_EQ(Shown(portfolio.PelmGrid.Cell(d.column, row)), r.*d.figure)
          << "row " << row << " column " << d.column;
    }
    // dividend / buying price x 100, to the cell's three places.
    const Decimal yield =
        *Decimal::Ratio(Decimal::Integer(100 * (row % 2)), Decimal::Integer(kBuy[row % 5]), 3);
    EXPECT_EQ(Shown(portfolio.PelmGrid.Cell(Pelm::DividendYield, row)), yield) << row;
  }
  const TotalLabels& t = portfolio.Totals;
  const auto n = [](long long total) { return Decimal::Integer(total); };
  long long pies = 0, first = 0, buy = 0, sell = 0, dividends = 0, paid = 0;
  for (int row = 0; row < size.holdings; ++row) {
    pies += row + 1;
    first += (row + 1) * (2 + row % 3);
    buy += (row + 1) * kBuy[row % 5];
    sell += (row + 1) * (1 + row % 7);
    dividends += (row + 1) * (row % 2);
  }
  for (int row = 0; row < size.payments; ++row) paid += 1 + row % 9;
  EXPECT_EQ(Shown(t.TotalPies), n(pies));
  EXPECT_EQ(Shown(t.TotalPriceFirst), n(first));
  EXPECT_EQ(Shown(t.TotalPriceCurrentBuy), n(buy));
  EXPECT_EQ(Shown(t.TotalPriceCurrentSell), n(sell));
  EXPECT_EQ(Shown(t.TotalProfitilityBuy), n(buy - first));
  EXPECT_EQ(Shown(t.TotalProfitilitySell), n(sell - first));
  EXPECT_EQ(Shown(t.DividendsTotal), n(dividends));
  EXPECT_EQ(Shown(t.TotalDividents), n(paid));
  EXPECT_EQ(Shown(t.FullTotalCurrency), n(buy + 7));
  EXPECT_EQ(exact.TotalPriceCurrentBuy, n(buy));
  EXPECT_EQ(exact.TotalDividents, n(paid));

  // Written to another file and read back: every typed cell, nothing more.
  const QString copy = dir.filePath("copy.ini");
  SavePortfolio(portfolio, copy);
  Portfolio reread;
  LoadPortfolio(reread, copy);
  ASSERT_EQ(reread.PelmGrid.RowCount(), size.holdings);
  ASSERT_EQ(reread.DividentsGrid.RowCount(), size.payments);
  for (int row = 0; row < size.holdings; ++row) {
    for (int column : {Pelm::Name, Pelm::Number, Pelm::BuyFirst, Pelm::BuyCurrent,
                       Pelm::SellCurrent, Pelm::DividendWait, Pelm::Note}) {
      EXPECT_EQ(reread.PelmGrid.Cell(column, row), portfolio.PelmGrid.Cell(column, row));
    }
  }
  for (int row = 0; row < size.payments; ++row) {
    for (int column = 0; column < Dividents::kColumns; ++column) {
      EXPECT_EQ(reread.DividentsGrid.Cell(column, row), portfolio.DividentsGrid.Cell(column, row));
    }
  }
  const IniFile ini(copy);
  EXPECT_TRUE(ini.HasKey("Instruments", QStringLiteral("%1note").arg(last)));
  EXPECT_FALSE(ini.HasKey("Instruments", QStringLiteral("%1name").arg(size.holdings)));
  EXPECT_FALSE(ini.HasKey("Dividents", QStringLiteral("%1name").arg(size.payments)));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ManyRows,
                         testing::Values(Size{12, 64}, Size{13, 64}, Size{40, 200},
                                         Size{100, 1000}));

// The lines of a table's section whose row number is below `rows`, as the older program reads
// them: the section's own lines in file order.
QByteArrayList BaseLines(const QByteArray& file, const QByteArray& section, int rows) {
  QByteArrayList lines;
  bool inside = false;
  const QRegularExpression numbered(QStringLiteral("^(\\d+)"));
  for (const QByteArray& line : file.split('\n')) {
    if (line.startsWith('[')) inside = line.startsWith("[" + section + "]");
    if (!inside) continue;
    const auto match = numbered.match(QString::fromLatin1(line));
    if (match.hasMatch() && match.captured(1).toInt() < rows) lines.append(line);
  }
  return lines;
}

TEST(ManyRows, TheOlderProgramsRowsStayAsTheyWere) {
  QTemporaryDir dir;
  const QString big = dir.filePath("big.ini");
  const QString base = dir.filePath("base.ini");
  Write(big, PortfolioFile(40, 300));
  Write(base, PortfolioFile(Pelm::kRows, Dividents::kRows));
  for (const QString& path : {big, base}) {
    Portfolio portfolio;
    LoadPortfolio(portfolio, path);
    RecalculateAndSave(portfolio, path);
  }
  const QByteArray bigBytes = Read(big);
  const QByteArray baseBytes = Read(base);
  EXPECT_EQ(BaseLines(bigBytes, "Instruments", Pelm::kRows),
            BaseLines(baseBytes, "Instruments", 1000));
  EXPECT_EQ(BaseLines(bigBytes, "Dividents", Dividents::kRows),
            BaseLines(baseBytes, "Dividents", 100000));
  // The new rows come after the old ones.
  EXPECT_LT(bigBytes.indexOf("11note="), bigBytes.indexOf("12name="));
  EXPECT_LT(bigBytes.indexOf("63date="), bigBytes.indexOf("64name="));
}

TEST(ManyRows, AnEmptiedRowAtTheEndIsNotWrittenBack) {
  QTemporaryDir dir;
  const QString path = dir.filePath("pelm.ini");
  Write(path, PortfolioFile(14, 64));
  Portfolio portfolio;
  LoadPortfolio(portfolio, path);
  // The last row emptied as clearing leaves it, the one before as a missing key loads it.
  for (int column : {Pelm::Name, Pelm::Note}) portfolio.PelmGrid.SetCell(column, 13, {});
  for (int column : {Pelm::BuyFirst, Pelm::BuyCurrent, Pelm::SellCurrent, Pelm::DividendWait}) {
    portfolio.PelmGrid.SetCell(column, 13, portfolio.Texts.ZeroText());
    portfolio.PelmGrid.SetCell(column, 12, portfolio.Texts.ZeroText());
  }
  portfolio.PelmGrid.SetCell(Pelm::Number, 13, QStringLiteral("0"));
  portfolio.PelmGrid.SetCell(Pelm::Number, 12, QStringLiteral("0"));
  portfolio.PelmGrid.SetCell(Pelm::Name, 12, QStringLiteral("—"));
  portfolio.PelmGrid.SetCell(Pelm::Note, 12, QStringLiteral("примечание"));

  // A new file gets no keys for them.
  const QString fresh = dir.filePath("fresh.ini");
  SavePortfolio(portfolio, fresh);
  EXPECT_FALSE(Read(fresh).contains("12number"));
  // The file that held them keeps no trace of what they held, and they are gone at the next load.
  SavePortfolio(portfolio, path);
  EXPECT_FALSE(Read(path).contains("=I13\r\n"));
  EXPECT_TRUE(Read(path).contains("13name=\r\n"));
  for (const QString& file : {fresh, path}) {
    Portfolio reread;
    LoadPortfolio(reread, file);
    EXPECT_EQ(reread.PelmGrid.RowCount(), Pelm::kRows);
  }
  // A base row is written whatever it holds.
  EXPECT_TRUE(Read(fresh).contains("11name"));
}

}  // namespace
}  // namespace pelm
