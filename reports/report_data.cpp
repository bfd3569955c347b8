/*
 * Gathers from a portfolio what its reports show: held instruments, payments made and dividends
 * per year. CollectReport computes the exact amounts once, then walks both tables and picks
 * figures by row number, so the computed rows must line up with the table's. PaymentYear sorts
 * each payment into its year.
 */
#include "reports/report_data.h"

#include <QDate>
#include <QRegularExpression>
#include <map>

namespace pelm {

int PaymentYear(const QString& date) {
  static const QRegularExpression dayFirst(
      QStringLiteral(R"(^\s*(\d{1,2})[-./](\d{1,2})[-./](\d{2}|\d{4})\s*$)"));
  static const QRegularExpression yearFirst(
      QStringLiteral(R"(^\s*(\d{4})[-./](\d{1,2})[-./](\d{1,2})\s*$)"));
  int day = 0, month = 0, year = 0;
  if (const auto m = dayFirst.match(date); m.hasMatch()) {
    day = m.captured(1).toInt();
    month = m.captured(2).toInt();
    year = m.captured(3).toInt();
    // Decided by the digits written, not by the value: "01-01-02" gives 2002 and "15.03.85" gives
    // 1985.
    if (m.captured(3).size() == 2) year += year < 70 ? 2000 : 1900;
  } else if (const auto m2 = yearFirst.match(date); m2.hasMatch()) {
    year = m2.captured(1).toInt();
    month = m2.captured(2).toInt();
    day = m2.captured(3).toInt();
  }
  // A date that fits a pattern but is not in the calendar, such as 31.02.2024, also counts as
  // unreadable.
  return QDate::isValid(year, month, day) ? year : 0;
}

ReportData CollectReport(const Portfolio& portfolio, const QString& portfolioPath,
                         const QDateTime& when) {
  ReportData data;
  data.PortfolioPath = portfolioPath;
  data.When = when;
  data.Separator = portfolio.Texts.Separator();
  data.Exact = ComputeExactAmounts(portfolio);
  for (int row = 0; row < portfolio.PelmGrid.RowCount(); ++row) {
    const ExactRow& figures = data.Exact.Rows[row];
    if (figures.Number.IsZero()) continue;
    // The row number is stored because skipped rows make the position in this list differ from it.
    data.Instruments.push_back({portfolio.PelmGrid.Cell(Pelm::Name, row),
                                portfolio.PelmGrid.Cell(Pelm::Note, row), figures, row});
  }
  std::map<int, Decimal> years;  // 0 sorts first; it is moved to the end below
  for (int row = 0; row < portfolio.DividentsGrid.RowCount(); ++row) {
    const Decimal& amount = data.Exact.Payments[row];
    if (amount.IsZero()) continue;
    const QString& date = portfolio.DividentsGrid.Cell(Dividents::Date, row);
    data.Payments.push_back({portfolio.DividentsGrid.Cell(Dividents::Name, row), date, amount});
    // Unreadable dates gather under 0, so their money still shows in the report.
    years[PaymentYear(date)] += amount;
  }
  for (const auto& [year, amount] : years) {
    if (year != 0) data.Years.push_back({QString::number(year), amount});
  }
  if (const auto undated = years.find(0); undated != years.end()) {
    data.Years.push_back({kUndatedYear, undated->second});
  }
  return data;
}

}  // namespace pelm
