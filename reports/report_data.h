#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>
#include <vector>

#include "portfolio/portfolio.h"
#include "valuation/exact_amounts.h"

namespace pelm {

// What a report of the portfolio says, gathered once for every form of it (PDF, print, CSV).

struct ReportInstrument {
  QString Name;
  QString Note;
  ExactRow Figures;
  int Row = 0;  // the table row, which also picks its colour in the pie
};

struct ReportPayment {
  QString Name;
  QString Date;
  Decimal Amount;
};

// Dividends received in one calendar year; Year is "без даты" for dates that cannot be read.
struct ReportYear {
  QString Year;
  Decimal Amount;
};

struct ReportData {
  QString PortfolioPath;
  QDateTime When;
  QChar Separator = QLatin1Char(',');  // the portfolio's decimal separator
  ExactAmounts Exact;
  std::vector<ReportInstrument> Instruments;  // held rows (a count other than 0), in row order
  std::vector<ReportPayment> Payments;        // payments of a non-zero amount, in row order
  std::vector<ReportYear> Years;              // oldest first, "без даты" last
};

inline const QString kUndatedYear = QStringLiteral("без даты");

// From a portfolio as the last recalculation left it. Throws the conversion error where the
// exact amounts cannot be read.
ReportData CollectReport(const Portfolio& portfolio, const QString& portfolioPath,
                         const QDateTime& when);

// The year of a payment date as the dividend table holds it ("01-01-02", "15.03.2024",
// "2024-03-15"); 0 when it cannot be read. Two-digit years 00..69 are 2000..2069, 70..99 are
// 1970..1999.
int PaymentYear(const QString& date);

}  // namespace pelm
