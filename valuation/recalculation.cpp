#include "valuation/recalculation.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "portfolio/errors.h"
#include "portfolio/portfolio_file.h"

namespace pelm {

namespace {

constexpr int kAmountPrecision = 5;
constexpr int kYieldPrecision = 3;
constexpr int kTotalPrecision = 5;

// Every value kept between two operations is a 32-bit float; one that rounds past the float
// range is an overflow, not an infinity.
float Store(long double value) {
  const float stored = static_cast<float>(value);
  if (!std::isfinite(stored)) throw OverflowError();
  return stored;
}

// The unit count total is an integer text whatever its size: a float beyond 2^31 is an exact
// integer already, so its digits are written as they are instead of wrapping around.
QString IntegerText(float value) {
  const double whole = std::trunc(static_cast<double>(value));
  if (std::fabs(whole) < 0x1p62) return QString::number(static_cast<qint64>(whole));
  char digits[64];
  const auto end =
      std::to_chars(digits, digits + sizeof digits, whole, std::chars_format::fixed, 0);
  return QString::fromLatin1(digits, end.ptr - digits);
}

class Recalculation {
 public:
  explicit Recalculation(Portfolio& portfolio)
      : grid_(portfolio.PelmGrid),
        dividents_(portfolio.DividentsGrid),
        keeperRemain_(portfolio.KeeperRemain),
        totals_(portfolio.Totals),
        texts_(portfolio.Texts) {}

  void Run() {
    // Row values: price (read first) times quantity.
    RowProducts(Pelm::BuyFirst, Pelm::PriceFirst);
    RowProducts(Pelm::BuyCurrent, Pelm::PriceCurrentBuy);
    RowProducts(Pelm::SellCurrent, Pelm::PriceCurrentSell);
    // Gains come from the amount texts just written, not from the unrounded products.
    RowGains(Pelm::PriceCurrentBuy, Pelm::ProfitBuy);
    RowGains(Pelm::PriceCurrentSell, Pelm::ProfitSell);
    RowProducts(Pelm::DividendWait, Pelm::DividendSum);
    RowYields();

    totals_.TotalPies = IntegerText(ColumnSum(Pelm::Number));
    TotalPriceFirst();
    totals_.TotalPriceCurrentBuy =
        texts_.GeneralText(ColumnSum(Pelm::PriceCurrentBuy), kTotalPrecision);
    totals_.TotalPriceCurrentSell =
        texts_.GeneralText(ColumnSum(Pelm::PriceCurrentSell), kTotalPrecision);
    Gain(totals_.TotalPriceCurrentBuy, totals_.TotalProfitilityBuyColor,
         totals_.TotalProfitilityBuy);
    Gain(totals_.TotalPriceCurrentSell, totals_.TotalProfitilitySellColor,
         totals_.TotalProfitilitySell);
    const float dividendsTotal = ColumnSum(Pelm::DividendSum);
    totals_.DividendsTotal = texts_.GeneralText(dividendsTotal, kTotalPrecision);
    totals_.TotalProfitilityPercents = Guarded([&] { return ProfitilityPercents(dividendsTotal); });
    totals_.MiddleDividendPercent = Guarded([&] { return MiddleDividendPercent(); });
    TotalDividents();
    FullTotalCurrency();
  }

 private:
  long double Read(int column, int row) const { return ParseCell(texts_, grid_, column, row); }

  void Normalize(TextTable& table, int column, int row) {
    QString text = table.Cell(column, row);
    texts_.NormalizeDecimal(text);
    table.SetCell(column, row, text);
  }

  void RowProducts(int priceColumn, int valueColumn) {
    for (int row = 0; row < grid_.RowCount(); ++row) {
      Normalize(grid_, priceColumn, row);
      const long double price = Read(priceColumn, row);
      const float value = Store(price * Read(Pelm::Number, row));
      grid_.SetCell(valueColumn, row, texts_.FormatAmount(value, kAmountPrecision));
    }
  }

  // Reads an amount text the way the locale conversion does: the same grammar, in double
  // precision, and its own error.
  double ReadDouble(int column, int row) const {
    try {
      return static_cast<double>(Read(column, row));
    } catch (const PelmError&) {
      throw InvalidVariantError();
    }
  }

  void RowGains(int valueColumn, int gainColumn) {
    for (int row = 0; row < grid_.RowCount(); ++row) {
      const long double value = ReadDouble(valueColumn, row);
      const float gain = Store(value - ReadDouble(Pelm::PriceFirst, row));
      grid_.SetCell(gainColumn, row, texts_.FormatAmount(gain, kAmountPrecision));
    }
  }

  void RowYields() {
    for (int row = 0; row < grid_.RowCount(); ++row) {
      Normalize(grid_, Pelm::DividendWait, row);
      Normalize(grid_, Pelm::BuyCurrent, row);
      float yield = 0;
      const long double dividend = Read(Pelm::DividendWait, row);
      if (dividend > 0) {
        // A price of 0 or below gives no yield, so nothing here divides by zero.
        const long double price = Read(Pelm::BuyCurrent, row);
        if (price > 0) yield = Store(dividend / price * 100);
      }
      grid_.SetCell(Pelm::DividendYield, row, texts_.FormatAmount(yield, kYieldPrecision));
    }
  }

  float ColumnSum(int column) const {
    float sum = 0;
    for (int row = 0; row < grid_.RowCount(); ++row) sum = Store(Read(column, row) + sum);
    return sum;
  }

  // From the typed prices and quantities, not from the rounded column texts.
  void TotalPriceFirst() {
    float sum = 0;
    for (int row = 0; row < grid_.RowCount(); ++row) {
      const long double price = Read(Pelm::BuyFirst, row);
      sum = Store(price * Read(Pelm::Number, row) + sum);
    }
    totals_.TotalPriceFirst = texts_.GeneralText(sum, kTotalPrecision);
  }

  // The gain is taken between the captions as shown, so rounding shows in it.
  void Gain(const QString& currentCaption, ColorRef& color, QString& caption) {
    const long double current = texts_.ParseNumber(currentCaption);
    const float gain = Store(current - texts_.ParseNumber(totals_.TotalPriceFirst));
    color = gain >= 0 ? clGreen : clRed;
    caption = texts_.GeneralText(gain, kTotalPrecision);
  }

  // The two percentages show ZeroText instead of failing; an empty optional is a failure too.
  template <typename Compute>
  QString Guarded(Compute compute) const {
    std::optional<long double> percent;
    try {
      percent = compute();
    } catch (const PelmError&) {
    }
    if (!percent || !std::isfinite(*percent)) return texts_.ZeroText();
    return texts_.GeneralText(*percent, kTotalPrecision) + QStringLiteral(" %");
  }

  // The expected dividends over the mean of the two current values. Multiplying by 0.5 after
  // the division would divide the yield by four. Null when the two current totals cancel out.
  std::optional<long double> ProfitilityPercents(float dividendsTotal) const {
    const long double buy = texts_.ParseNumber(totals_.TotalPriceCurrentBuy);
    const long double sell = texts_.ParseNumber(totals_.TotalPriceCurrentSell);
    const long double mean = (buy + sell) * 0.5L;
    if (mean == 0) return std::nullopt;
    return dividendsTotal * 100.0L / mean;
  }

  // The mean of the yields as their texts show them, positive ones only; null when there are none.
  std::optional<long double> MiddleDividendPercent() const {
    float sum = 0;
    int count = 0;
    for (int row = 0; row < grid_.RowCount(); ++row) {
      const long double yield = Read(Pelm::DividendYield, row);
      if (yield > 0) {
        sum = Store(yield + sum);
        ++count;
      }
    }
    if (count == 0) return std::nullopt;
    return Store(static_cast<long double>(sum) / count);
  }

  void TotalDividents() {
    float sum = 0;
    for (int row = 0; row < dividents_.RowCount(); ++row) {
      Normalize(dividents_, Dividents::Amount, row);
      sum = Store(ParseCell(texts_, dividents_, Dividents::Amount, row) + sum);
    }
    totals_.TotalDividents = texts_.GeneralText(sum, kTotalPrecision);
  }

  void FullTotalCurrency() {
    texts_.NormalizeDecimal(keeperRemain_);
    const long double wallet = texts_.ParseNumber(keeperRemain_);
    const long double full = wallet + texts_.ParseNumber(totals_.TotalPriceCurrentBuy);
    // Kept in extended precision, where only a wallet text near the top of that range overflows.
    if (!std::isfinite(full)) throw OverflowError();
    totals_.FullTotalCurrency = texts_.GeneralText(full, kTotalPrecision);
  }

  TextTable& grid_;
  TextTable& dividents_;
  QString& keeperRemain_;
  TotalLabels& totals_;
  const NumberTexts& texts_;
};

}  // namespace

void Recalculate(Portfolio& portfolio) {
  Recalculation(portfolio).Run();
}

void RecalculateAndSave(Portfolio& portfolio, const QString& path) {
  Recalculate(portfolio);
  SavePortfolio(portfolio, path);
}

}  // namespace pelm
