#include "valuation/recalculation.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

#include "portfolio/errors.h"
#include "portfolio/portfolio_file.h"
#include "portfolio/text_block.h"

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
// Written into `text`, which the returned view shows.
QStringView IntegerText(float value, std::array<char16_t, 64>& text) {
  const double whole = std::trunc(static_cast<double>(value));
  char digits[64];
  const auto end =
      std::fabs(whole) < 0x1p62
          ? std::to_chars(digits, digits + sizeof digits, static_cast<qint64>(whole))
          : std::to_chars(digits, digits + sizeof digits, whole, std::chars_format::fixed, 0);
  const auto size = end.ptr - digits;
  std::copy(digits, end.ptr, text.begin());
  return QStringView(text.data(), size);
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
    SumColumnsTogether();

    std::array<char16_t, 64> pies;
    SetText(totals_.TotalPies, IntegerText(ColumnSum(Pelm::Number), pies));
    TotalPriceFirst();
    SetTotal(totals_.TotalPriceCurrentBuy, ColumnSum(Pelm::PriceCurrentBuy));
    SetTotal(totals_.TotalPriceCurrentSell, ColumnSum(Pelm::PriceCurrentSell));
    Gain(totals_.TotalPriceCurrentBuy, totals_.TotalProfitilityBuyColor,
         totals_.TotalProfitilityBuy);
    Gain(totals_.TotalPriceCurrentSell, totals_.TotalProfitilitySellColor,
         totals_.TotalProfitilitySell);
    const float dividendsTotal = ColumnSum(Pelm::DividendSum);
    SetTotal(totals_.DividendsTotal, dividendsTotal);
    Guarded(totals_.TotalProfitilityPercents, [&] { return ProfitilityPercents(dividendsTotal); });
    Guarded(totals_.MiddleDividendPercent, [&] { return MiddleDividendPercent(); });
    TotalDividents();
    FullTotalCurrency();
  }

 private:
  // A cell's value is read once until the cell changes: the same text always reads the same.
  long double Read(int column, int row) {
    const int index = row * Pelm::kColumns + column;
    if (known_[index] == Known::No) {
      if (texts_.ReadDigits(grid_.Cell(column, row), digits_[index])) {
        known_[index] = Known::AsDigits;
      } else {
        values_[index] = ParseCell(texts_, grid_, column, row);
        known_[index] = Known::AsValue;
      }
    }
    return KnownValue(index);
  }

  // A cell Read or ReadTyped returned since it last changed.
  long double ReadBefore(int column, int row) const {
    return KnownValue(row * Pelm::kColumns + column);
  }

  long double KnownValue(int index) const {
    return known_[index] == Known::AsDigits ? digits_[index].Value() : values_[index];
  }

  void Forget(int column, int row) { known_[row * Pelm::kColumns + column] = Known::No; }

  // Normalizes a copy, and stores it only when the text changed. The copy borrows the cell's
  // characters until it is written to.
  static bool Normalize(const NumberTexts& texts, TextTable& table, int column, int row) {
    const QString& cell = table.Cell(column, row);
    if (!texts.NeedsNormalizing(cell)) return false;
    QString text = QString::fromRawData(cell.constData(), cell.size());
    texts.NormalizeDecimal(text);
    if (text.constData() == cell.constData() || text == cell) return false;
    table.SetCell(column, row, text);
    return true;
  }

  void NormalizeCell(int column, int row) {
    if (Normalize(texts_, grid_, column, row)) Forget(column, row);
  }

  // A typed cell normalized, then read. One read already needs no normalizing. Inline, so that
  // a caller holding a value across a read that is known already keeps it where it is.
  [[gnu::always_inline]] long double ReadTyped(int column, int row) {
    const int index = row * Pelm::kColumns + column;
    if (known_[index] != Known::No) return KnownValue(index);
    const QString& cell = grid_.Cell(column, row);
    if (texts_.ReadNormalizedDigits(cell, digits_[index])) {
      known_[index] = Known::AsDigits;
      return digits_[index].Value();
    }
    const long double value = texts_.ReadNormalized(cell);
    if (!std::isnan(value)) {
      values_[index] = value;
      known_[index] = Known::AsValue;
      return value;
    }
    NormalizeCell(column, row);
    return Read(column, row);
  }

  // The text just written is not read back when its writer knows its value. A column nothing
  // reads later keeps nothing.
  enum class Later { Read, Unread };
  void WriteAmount(int column, int row, float value, int precision, Later later = Later::Read) {
    texts_.WriteAmount(value, precision, buffer_);
    grid_.SetCellText(column, row, buffer_.View());
    const int index = row * Pelm::kColumns + column;
    if (later == Later::Read && buffer_.ValueKnown()) {
      digits_[index] = buffer_.Exact();
      known_[index] = Known::AsDigits;
    } else {
      known_[index] = Known::No;
    }
  }

  // Replaces a caption only when its text changed, so that an unchanged one allocates nothing
  // and a changed one seldom.
  void SetText(QString& caption, QStringView text) {
    if (caption != text) caption = captions_.Carve(text);
  }

  void SetTotal(QString& caption, long double value) {
    texts_.WriteGeneralText(value, kTotalPrecision, buffer_);
    SetText(caption, buffer_.View());
    if (buffer_.ValueKnown() && captionsKnown_ < captionValues_.size())
      captionValues_[captionsKnown_++] = {&caption, buffer_.Value()};
  }

  // A total caption as it reads: known from writing it, else read from its text.
  long double ReadCaption(const QString& caption) const {
    for (size_t i = 0; i < captionsKnown_; ++i) {
      if (captionValues_[i].first == &caption) return captionValues_[i].second;
    }
    return texts_.ParseNumber(caption);
  }

  void RowProducts(int priceColumn, int valueColumn) {
    for (int row = 0; row < Pelm::kRows; ++row) {
      const long double price = ReadTyped(priceColumn, row);
      const float value = Store(price * Read(Pelm::Number, row));
      WriteAmount(valueColumn, row, value, kAmountPrecision);
    }
  }

  // Reads an amount text the way the locale conversion does: the same grammar, in double
  // precision, and its own error.
  double ReadDouble(int column, int row) {
    try {
      return static_cast<double>(Read(column, row));
    } catch (const PelmError&) {
      throw InvalidVariantError();
    }
  }

  void RowGains(int valueColumn, int gainColumn) {
    for (int row = 0; row < Pelm::kRows; ++row) {
      // Both held as the doubles they are until the subtraction: a long double held across a
      // call is stored and loaded again.
      const double value = ReadDouble(valueColumn, row);
      const double first = ReadDouble(Pelm::PriceFirst, row);
      const float gain = Store(static_cast<long double>(value) - first);
      WriteAmount(gainColumn, row, gain, kAmountPrecision, Later::Unread);
    }
  }

  void RowYields() {
    for (int row = 0; row < Pelm::kRows; ++row) {
      float yield = 0;
      if (ReadTyped(Pelm::DividendWait, row) > 0) {
        // A price of 0 or below gives no yield, so nothing here divides by zero.
        const long double price = ReadTyped(Pelm::BuyCurrent, row);
        // The dividend, read just before, is taken again from the values read rather than held
        // in extended precision across the price's reading.
        if (price > 0) yield = Store(ReadBefore(Pelm::DividendWait, row) / price * 100);
      }
      WriteAmount(Pelm::DividendYield, row, yield, kYieldPrecision);
    }
  }

  // A float total added up row by row as Store does it, an overflow kept for the moment the
  // total is asked for.
  struct RunningSum {
    float value = 0;
    bool overflow = false;

    void Add(long double addend) {
      value = static_cast<float>(addend + value);
      overflow = overflow || !std::isfinite(value);
    }
    float Taken() const {
      if (overflow) throw OverflowError();
      return value;
    }
  };

  // The column totals below, computed in one pass when every value they add up is known
  // already: then nothing can fail while adding but an overflow, and the sums, each added in
  // its own order, need not wait for one another.
  static constexpr int kSummedColumns[] = {Pelm::Number, Pelm::PriceCurrentBuy,
                                           Pelm::PriceCurrentSell, Pelm::DividendSum};

  void SumColumnsTogether() {
    for (int row = 0; row < Pelm::kRows; ++row) {
      if (known_[row * Pelm::kColumns + Pelm::BuyFirst] == Known::No) return;
      for (const int column : kSummedColumns) {
        if (known_[row * Pelm::kColumns + column] == Known::No) return;
      }
    }
    for (int row = 0; row < Pelm::kRows; ++row) {
      const int first = row * Pelm::kColumns;
      for (const int column : kSummedColumns) columnSums_[column].Add(KnownValue(first + column));
      firstSum_.Add(KnownValue(first + Pelm::BuyFirst) * KnownValue(first + Pelm::Number));
    }
    summed_ = true;
  }

  float ColumnSum(int column) {
    if (summed_) return columnSums_[column].Taken();
    float sum = 0;
    for (int row = 0; row < Pelm::kRows; ++row) sum = Store(Read(column, row) + sum);
    return sum;
  }

  // From the typed prices and quantities, not from the rounded column texts.
  void TotalPriceFirst() {
    float sum = 0;
    if (summed_) {
      sum = firstSum_.Taken();
    } else {
      for (int row = 0; row < Pelm::kRows; ++row) {
        const long double price = Read(Pelm::BuyFirst, row);
        sum = Store(price * Read(Pelm::Number, row) + sum);
      }
    }
    SetTotal(totals_.TotalPriceFirst, sum);
  }

  // The gain is taken between the captions as shown, so rounding shows in it.
  void Gain(const QString& currentCaption, ColorRef& color, QString& caption) {
    const long double current = ReadCaption(currentCaption);
    const float gain = Store(current - ReadCaption(totals_.TotalPriceFirst));
    color = gain >= 0 ? clGreen : clRed;
    SetTotal(caption, gain);
  }

  // The two percentages show ZeroText instead of failing; an empty optional is a failure too.
  template <typename Compute>
  void Guarded(QString& caption, Compute compute) {
    std::optional<long double> percent;
    try {
      percent = compute();
    } catch (const PelmError&) {
    }
    if (!percent || !std::isfinite(*percent)) {
      if (caption != texts_.ZeroText()) caption = texts_.ZeroText();
      return;
    }
    texts_.WriteGeneralText(*percent, kTotalPrecision, buffer_);
    const QStringView number = buffer_.View();
    const QStringView unit = u" %";
    std::array<char16_t, 64> text;
    std::copy(number.utf16(), number.utf16() + number.size(), text.begin());
    std::copy(unit.utf16(), unit.utf16() + unit.size(), text.begin() + number.size());
    SetText(caption, QStringView(text.data(), number.size() + unit.size()));
  }

  // The expected dividends over the mean of the two current values. Multiplying by 0.5 after
  // the division would divide the yield by four. Null when the two current totals cancel out.
  std::optional<long double> ProfitilityPercents(float dividendsTotal) const {
    const long double buy = ReadCaption(totals_.TotalPriceCurrentBuy);
    const long double sell = ReadCaption(totals_.TotalPriceCurrentSell);
    const long double mean = (buy + sell) * 0.5L;
    if (mean == 0) return std::nullopt;
    return dividendsTotal * 100.0L / mean;
  }

  // The mean of the yields as their texts show them, positive ones only; null when there are none.
  std::optional<long double> MiddleDividendPercent() {
    float sum = 0;
    int count = 0;
    for (int row = 0; row < Pelm::kRows; ++row) {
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
    for (int row = 0; row < Dividents::kRows; ++row) {
      long double amount = texts_.ReadNormalized(dividents_.Cell(Dividents::Amount, row));
      if (std::isnan(amount)) {
        Normalize(texts_, dividents_, Dividents::Amount, row);
        amount = ParseCell(texts_, dividents_, Dividents::Amount, row);
      }
      sum = Store(amount + sum);
    }
    SetTotal(totals_.TotalDividents, sum);
  }

  void FullTotalCurrency() {
    texts_.NormalizeDecimal(keeperRemain_);
    const long double wallet = texts_.ParseNumber(keeperRemain_);
    const long double full = wallet + ReadCaption(totals_.TotalPriceCurrentBuy);
    // Kept in extended precision, where only a wallet text near the top of that range overflows.
    if (!std::isfinite(full)) throw OverflowError();
    SetTotal(totals_.FullTotalCurrency, full);
  }

  TextTable& grid_;
  TextTable& dividents_;
  QString& keeperRemain_;
  TotalLabels& totals_;
  const NumberTexts& texts_;
  NumberBuffer buffer_;
  TextBlock captions_;
  // The captions written so far whose value is known, with that value.
  std::array<std::pair<const QString*, long double>, 8> captionValues_;
  size_t captionsKnown_ = 0;
  // The totals of SumColumnsTogether by column, and the first-price total, when it could take
  // them in one pass.
  bool summed_ = false;
  std::array<RunningSum, Pelm::kColumns> columnSums_{};
  RunningSum firstSum_;
  // What is known of each cell's value: nothing, its digits (nearly every cell: no
  // extended-precision store and load), or the value itself.
  enum class Known : unsigned char { No, AsDigits, AsValue };
  std::array<Known, Pelm::kColumns * Pelm::kRows> known_{};
  std::array<ExactNumber, Pelm::kColumns * Pelm::kRows> digits_;
  std::array<long double, Pelm::kColumns * Pelm::kRows> values_;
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
