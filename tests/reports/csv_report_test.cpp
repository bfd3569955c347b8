/*
 * Checks the CSV text of a portfolio report and the data collected for it. The CSV tests fill a
 * portfolio's grids, pass it through CollectReport and CsvReport, and compare the decoded lines
 * with literal ones, for both decimal separators and for texts that could act as formulas. The
 * data tests stop earlier: one calls PaymentYear directly, the other inspects the ReportData
 * itself. Wherever a portfolio is reported, Recalculate runs after the last SetCell and before
 * CollectReport.
 */
#include "reports/csv_report.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "print_to.h"
#include "valuation/recalculation.h"
#include "valuation/typed_portfolio.h"

namespace pelm {
namespace {

// A fixed time keeps the input independent of the clock; neither it nor the file path appears in
// the expected CSV lines.
const QDateTime kWhen(QDate(2026, 12, 17), QTime(10, 45));

// Every comma is replaced, so this suits figures only: "1234,5" becomes "1234.5" for a point
// portfolio, but a name would lose its commas.
QString Typed(const char* text, bool comma) {
  QString t = QString::fromUtf8(text);
  return comma ? t : t.replace(u',', u'.');
}

// Rows 0 and 2 held, row 1 named but empty; two payments and an empty slot between them.
Portfolio Sample(bool comma) {
  Portfolio p = NewPortfolio(comma ? QStringLiteral(",") : QStringLiteral("."));
  SetRow(p, 0, {"1200", "245,30", "306,84", "306,70", "33,30"});
  SetRow(p, 2, {"2,5", "13,37", "14", "12", "0,5"});
  // SetRow above was given comma decimals, so the figure cells of both held rows are read back and
  // rewritten in the portfolio's own separator.
  for (int row : {0, 2}) {
    for (int column :
         {Pelm::BuyFirst, Pelm::BuyCurrent, Pelm::SellCurrent, Pelm::DividendWait, Pelm::Number}) {
      p.PelmGrid.SetCell(column, row, Typed(p.PelmGrid.Cell(column, row).toUtf8(), comma));
    }
  }
  p.PelmGrid.SetCell(Pelm::Name, 0, QStringLiteral("Сбербанк"));
  p.PelmGrid.SetCell(Pelm::Name, 1, QStringLiteral("Лукойл"));
  // The semicolon, the comma and the quotes make this name need quoting under either field
  // separator.
  p.PelmGrid.SetCell(Pelm::Name, 2, QStringLiteral("Газ; \"нефть\", ао"));
  p.PelmGrid.SetCell(Pelm::Note, 2, QStringLiteral("две\nстроки"));
  p.DividentsGrid.SetCell(Dividents::Name, 0, QStringLiteral("Сбербанк"));
  p.DividentsGrid.SetCell(Dividents::Amount, 0, Typed("1234,5", comma));
  p.DividentsGrid.SetCell(Dividents::Date, 0, QStringLiteral("15-07-24"));
  p.DividentsGrid.SetCell(Dividents::Name, 5, QStringLiteral("Газ"));
  p.DividentsGrid.SetCell(Dividents::Amount, 5, Typed("-0,5", comma));
  p.DividentsGrid.SetCell(Dividents::Date, 5, QStringLiteral("вчера"));
  Recalculate(p);
  return p;
}

TEST(CsvReportTest, CommaDecimalsGetSemicolonFields) {
  const QByteArray csv = CsvReport(CollectReport(Sample(true), QStringLiteral("/p.ini"), kWhen));
  ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
  // The split needs the full CR LF pair, so the bare line feed inside the quoted note does not
  // break its record in two.
  const QStringList lines = QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"));
  // Products keep their third decimal, 2,5 * 13,37 = 33,425, while percentages are rounded to two:
  // 1,575 / 33,425 gives 4,71. Row 1 has a name but no quantity and is absent. The total's
  // dividend yield equals the mean of the rows' yields, (10,85 + 3,57) / 2 = 7,21.
  const QStringList expected = {
      QStringLiteral("инструмент;количество;цена начальная;цена покупки;цена продажи;"
                     "пакет по начальной;пакет по покупке;пакет по продаже;"
                     "доходность по покупке;доходность по покупке, %;доходность по продаже;"
                     "доходность по продаже, %;дивиденд на единицу;сумма дивидендов;"
                     "дивидендная доходность, %;примечание"),
      QStringLiteral("Сбербанк;1200;245,30;306,84;306,70;294360,00;368208,00;368040,00;73848,00;"
                     "25,09;73680,00;25,03;33,30;39960,00;10,85;примечание"),
      QStringLiteral("\"Газ; \"\"нефть\"\", ао\";2,5;13,37;14,00;12,00;33,425;35,00;30,00;1,575;"
                     "4,71;-3,425;-10,25;0,50;1,25;3,57;\"две\nстроки\""),
      QStringLiteral("всего;1202,5;;;;294393,425;368243,00;368070,00;73849,575;25,09;73676,575;"
                     "25,03;;39961,25;7,21;"),
      QString(),
      QStringLiteral("выплата дивидендов;сумма;дата"),
      QStringLiteral("Сбербанк;1234,50;15-07-24"),
      QStringLiteral("Газ;-0,50;вчера"),
      QString(),  // after the last line break
  };
  EXPECT_EQ(lines, expected);
}

// With "." as the decimal separator the fields are split by ",", and only the fields holding
// one are quoted.
TEST(CsvReportTest, PointDecimalsGetCommaFields) {
  const QByteArray csv = CsvReport(CollectReport(Sample(false), QStringLiteral("/p.ini"), kWhen));
  const QStringList lines = QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"));
  ASSERT_GE(lines.size(), 8);
  EXPECT_EQ(lines[1], QStringLiteral("Сбербанк,1200,245.30,306.84,306.70,294360.00,368208.00,"
                                     "368040.00,73848.00,25.09,73680.00,25.03,33.30,39960.00,"
                                     "10.85,примечание"));
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("\"Газ; \"\"нефть\"\", ао\",2.5,13.37,")));
  EXPECT_EQ(lines[5], QStringLiteral("выплата дивидендов,сумма,дата"));
  EXPECT_EQ(lines[6], QStringLiteral("Сбербанк,1234.50,15-07-24"));
}

// A name, note or date that a spreadsheet would run as a formula is written as text, with the
// leading apostrophe; an amount stays a number, its minus too.
TEST(CsvReportTest, FormulaTextsAreWrittenAsText) {
  struct Case {
    const char* typed;
    const char* written;
  };
  // Only the first character decides, so "a=1" and " =1" stay as typed. Quoting is separate from
  // the apostrophe: the carriage return forces quotes around "'\rx", while the tab in "'\tx" does
  // not.
  const Case cases[] = {
      {"=HYPERLINK(\"?leak=\"&B2;\"x\")", "\"'=HYPERLINK(\"\"?leak=\"\"&B2;\"\"x\"\")\""},
      {"=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"},
      {"+7", "'+7"},
      {"-12,5", "'-12,5"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tx", "'\tx"},
      {"\rx", "\"'\rx\""},
      {"Сбербанк", "Сбербанк"},
      {"a=1", "a=1"},
      {" =1", " =1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const QString typed = QString::fromUtf8(c.typed);
    const QString written = QString::fromUtf8(c.written);
    Portfolio p = NewPortfolio();
    // The quantity of 2 makes row 0 a held one, which puts it at lines[1], directly below the
    // header.
    SetRow(p, 0, {"2", "10", "10", "10", "0"});
    p.PelmGrid.SetCell(Pelm::Name, 0, typed);
    p.PelmGrid.SetCell(Pelm::Note, 0, typed);
    p.DividentsGrid.SetCell(Dividents::Name, 0, typed);
    p.DividentsGrid.SetCell(Dividents::Amount, 0, QStringLiteral("-12,5"));
    p.DividentsGrid.SetCell(Dividents::Date, 0, typed);
    Recalculate(p);
    const QString csv =
        QString::fromUtf8(CsvReport(CollectReport(p, QStringLiteral("/p.ini"), kWhen)).mid(3));
    const QStringList lines = csv.split(QStringLiteral("\r\n"));
    // One held row gives header, row, total, blank line and payment heading, so the first payment
    // is lines[5].
    ASSERT_GE(lines.size(), 6);
    EXPECT_TRUE(lines[1].startsWith(written + QStringLiteral(";2;10,00;")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(";") + written)) << lines[1].toStdString();
    EXPECT_EQ(lines[5], written + QStringLiteral(";-12,50;") + written);
  }
}

// Two-digit years turn over at 70: 69 means 2069 and 70 means 1970. Day, month and year may be
// split by dashes, points or slashes, and the year may lead when written in full. Year 0 stands
// for no usable date, which covers impossible days and months as well as a lone year.
TEST(ReportDataTest, PaymentYears) {
  const struct {
    const char* date;
    int year;
  } cases[] = {
      {"01-01-02", 2002}, {"15.07.2024", 2024}, {"2024-07-15", 2024},
      {"5/7/99", 1999},   {"31-12-69", 2069},   {"01-01-70", 1970},
      {"31-02-24", 0},    {"вчера", 0},         {"", 0},
      {"2024", 0},        {"15-13-24", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(PaymentYear(QString::fromUtf8(c.date)), c.year) << c.date;
}

TEST(ReportDataTest, YearsAddTheirPaymentsAndUndatedOnesComeLast) {
  Portfolio p = NewPortfolio();
  // The rows are deliberately out of year order. 2024 collects 200 + 50,5 = 250,50 from two date
  // styles, and the unreadable and the empty date share one group, 100,10 + 7 = 107,10. The zero
  // payment is the only one from 2020, so that year must not appear.
  const struct {
    int row;
    const char* amount;
    const char* date;
  } payments[] = {{0, "100,10", "??"},       {3, "200", "01-03-24"}, {4, "0,01", "31.12.2023"},
                  {9, "50,5", "2024-12-31"}, {10, "7", ""},          {11, "0,00", "01-01-20"}};
  for (const auto& pay : payments) {
    p.DividentsGrid.SetCell(Dividents::Amount, pay.row, QString::fromUtf8(pay.amount));
    p.DividentsGrid.SetCell(Dividents::Date, pay.row, QString::fromUtf8(pay.date));
  }
  Recalculate(p);
  const ReportData data = CollectReport(p, QStringLiteral("/p.ini"), kWhen);
  // Stops the test before the loop below could index past a shorter list.
  ASSERT_EQ(data.Years.size(), 3u);
  const char* expected[][2] = {{"2023", "0,01"}, {"2024", "250,50"}, {"без даты", "107,10"}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(data.Years[i].Year, QString::fromUtf8(expected[i][0]));
    EXPECT_EQ(PlainAmountText(data.Years[i].Amount, u','), QString::fromUtf8(expected[i][1]));
  }
  EXPECT_EQ(data.Payments.size(), 5u);  // the zero payment is left out
  EXPECT_TRUE(data.Instruments.empty());
}

}  // namespace
}  // namespace pelm
