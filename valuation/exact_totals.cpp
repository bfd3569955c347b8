#include "valuation/exact_totals.h"

#include "portfolio/digit_groups.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace pelm {

namespace {

// More places than any typed price needs; a longer tail is noise, not a figure.
constexpr int kMaxDecimals = 8;

// The decimal places a number text carries: the digits after its separator, less an exponent.
int Decimals(const QString& text) {
  qsizetype exponentAt = text.indexOf(QLatin1Char('E'), 0, Qt::CaseInsensitive);
  if (exponentAt < 0) exponentAt = text.size();
  const qsizetype separatorAt = std::max(text.lastIndexOf(QLatin1Char(','), exponentAt - 1),
                                         text.lastIndexOf(QLatin1Char('.'), exponentAt - 1));
  int places = separatorAt < 0 ? 0 : static_cast<int>(exponentAt - separatorAt - 1);
  if (exponentAt < text.size()) places -= text.mid(exponentAt + 1).toInt();
  return std::clamp(places, 0, kMaxDecimals);
}

// A value with the decimal places it needs.
struct Exact {
  long double Value = 0;
  int Places = 0;

  Exact& operator+=(const Exact& other) {
    Value += other.Value;
    Places = std::max(Places, other.Places);
    return *this;
  }
  Exact operator-(const Exact& other) const {
    return {Value - other.Value, std::max(Places, other.Places)};
  }
};

class ExactSums {
 public:
  explicit ExactSums(const Portfolio& portfolio) : p_(portfolio) {}

  Exact Text(const QString& text) const { return {p_.Texts.ParseNumber(text), Decimals(text)}; }
  Exact Cell(int column, int row) const { return Text(p_.PelmGrid.Cell(column, row)); }

  Exact Column(int column) const {
    Exact sum;
    for (int row = 0; row < Pelm::kRows; ++row) sum += Cell(column, row);
    return sum;
  }

  // The first-purchase total multiplies the typed texts; a product carries both factors' places.
  Exact FirstPurchase() const {
    Exact sum;
    for (int row = 0; row < Pelm::kRows; ++row) {
      const Exact price = Cell(Pelm::BuyFirst, row);
      const Exact number = Cell(Pelm::Number, row);
      sum += {price.Value * number.Value, std::min(price.Places + number.Places, kMaxDecimals)};
    }
    return sum;
  }

  Exact Dividents() const {
    Exact sum;
    for (int row = 0; row < Dividents::kRows; ++row) {
      sum += Text(p_.DividentsGrid.Cell(Dividents::Amount, row));
    }
    return sum;
  }

  // The wallet as typed plus the holdings at the buying price.
  Exact FullTotal(const Exact& buy) const {
    Exact full = Text(p_.KeeperRemain);
    full += buy;
    return full;
  }

  QString Written(const Exact& exact) const {
    return GroupedText(exact.Value, exact.Places, p_.Texts.Separator());
  }

 private:
  const Portfolio& p_;
};

}  // namespace

QString GroupedText(long double value, int decimals, QChar separator) {
  if (!std::isfinite(value)) return {};
  char digits[128];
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
  return value < 0 && !zero ? QLatin1Char('-') + text : text;
}

ExactTotals ComputeExactTotals(const Portfolio& portfolio) {
  const ExactSums sums(portfolio);
  const Exact first = sums.FirstPurchase();
  const Exact buy = sums.Column(Pelm::PriceCurrentBuy);
  const Exact sell = sums.Column(Pelm::PriceCurrentSell);
  ExactTotals exact;
  exact.TotalPies = sums.Written(sums.Column(Pelm::Number));
  exact.TotalPriceFirst = sums.Written(first);
  exact.TotalPriceCurrentBuy = sums.Written(buy);
  exact.TotalPriceCurrentSell = sums.Written(sell);
  exact.TotalProfitilityBuy = sums.Written(buy - first);
  exact.TotalProfitilitySell = sums.Written(sell - first);
  exact.DividendsTotal = sums.Written(sums.Column(Pelm::DividendSum));
  exact.TotalDividents = sums.Written(sums.Dividents());
  exact.FullTotalCurrency = sums.Written(sums.FullTotal(buy));
  return exact;
}

long double ExactFullTotalCurrency(const Portfolio& portfolio) {
  const ExactSums sums(portfolio);
  return sums.FullTotal(sums.Column(Pelm::PriceCurrentBuy)).Value;
}

long double ExactTotalDividents(const Portfolio& portfolio) {
  return ExactSums(portfolio).Dividents().Value;
}

}  // namespace pelm
