#include "reports/report_layout.h"

#include <gtest/gtest.h>

#include "print_to.h"
#include "valuation/recalculation.h"
#include "valuation/typed_portfolio.h"

namespace pelm {
namespace {

const QDateTime kWhen(QDate(2026, 12, 17), QTime(10, 45));

// Every character two fifths as wide as the font is high: enough to tell what fits.
double Measure(const QString& text, double size, bool) {
  return text.size() * size * 0.4;
}

ReportData Data(Portfolio p) {
  Recalculate(p);
  return CollectReport(p, QStringLiteral("/home/u/p.ini"), kWhen);
}

const ReportText* Find(const ReportPage& page, const QString& text) {
  for (const ReportText& t : page.Texts) {
    if (t.Text == text) return &t;
  }
  return nullptr;
}

TEST(ReportLayoutTest, FiguresStandRightAlignedInTheirRowsInReadingOrder) {
  Portfolio p = NewPortfolio();
  SetRow(p, 0, {"1200", "245,30", "306,84", "306,70", "33,30"});
  SetRow(p, 3, {"15", "5427,5", "6853", "6850,5", "0"});
  p.PelmGrid.SetCell(Pelm::Name, 0, QStringLiteral("Сбербанк"));
  p.PelmGrid.SetCell(Pelm::Name, 3, QStringLiteral("Лукойл"));
  const ReportLayout layout = LayOutReport(Data(p), false, Measure);

  ASSERT_EQ(layout.Pages.size(), 2u);  // the table and summary, then the pie
  const ReportPage& page = layout.Pages[0];
  const ReportText* title = Find(page, QStringLiteral("Портфель на 17.12.2026 10:45"));
  ASSERT_NE(title, nullptr);
  EXPECT_NE(Find(page, QStringLiteral("Файл портфеля: /home/u/p.ini")), nullptr);

  const ReportText* name = Find(page, QStringLiteral("Сбербанк"));
  const ReportText* gain = Find(page, QStringLiteral("73\u00A0848,00"));
  const ReportText* percent = Find(page, QStringLiteral("25,09 %"));
  const ReportText* second = Find(page, QStringLiteral("21\u00A0382,50"));
  ASSERT_TRUE(name && gain && percent && second);
  EXPECT_EQ(gain->Box.top(), name->Box.top());
  EXPECT_LT(name->Box.right(), gain->Box.left());
  EXPECT_LT(gain->Box.right(), percent->Box.left());
  EXPECT_GT(second->Box.top(), gain->Box.top());  // the next held row, rows between left out
  EXPECT_TRUE(gain->Flags & Qt::AlignRight);
  EXPECT_TRUE(name->Flags & Qt::AlignLeft);
  // Nothing runs off the page.
  for (const ReportText& t : page.Texts) {
    EXPECT_GE(t.Box.left(), kReportMargin - 0.01) << t.Text.toStdString();
    EXPECT_LE(t.Box.right(), layout.Page.width() - kReportMargin + 0.01) << t.Text.toStdString();
    EXPECT_LE(t.Box.bottom(), layout.Page.height() - kReportMargin + 0.01) << t.Text.toStdString();
  }
  ASSERT_EQ(layout.Pages[1].Charts.size(), 1u);
  EXPECT_EQ(layout.Pages[1].Charts[0].What, ReportChart::Kind::Pie);
  EXPECT_EQ(layout.Pages[1].Swatches.size(), 2u);
}

// A figure too wide for its column shrinks the whole table's font instead of being cut.
TEST(ReportLayoutTest, WideFiguresShrinkTheTableFont) {
  Portfolio narrow = NewPortfolio();
  SetRow(narrow, 0, {"1", "1", "1", "1", "0"});
  Portfolio wide = NewPortfolio();
  SetRow(wide, 0, {"1", "1", "99999999999999,99", "1", "0"});
  const ReportLayout small = LayOutReport(Data(narrow), false, Measure);
  const ReportLayout big = LayOutReport(Data(wide), false, Measure);
  const ReportText* plain = Find(small.Pages[0], QStringLiteral("1,00"));
  const ReportText* huge =
      Find(big.Pages[0], QStringLiteral("99\u00A0999\u00A0999\u00A0999\u00A0999,99"));
  ASSERT_TRUE(plain && huge);
  EXPECT_EQ(plain->PointSize, kReportBodySize);
  EXPECT_LT(huge->PointSize, kReportBodySize);
  EXPECT_LE(Measure(huge->Text, huge->PointSize, false), huge->Box.width() + 0.01);
}

// Sixty-four payments in as many years overflow the page; the list goes on over the next one,
// and the history gets a page of its own only when asked for.
TEST(ReportLayoutTest, LongListsGoOnOverTheNextPage) {
  Portfolio p = NewPortfolio();
  for (int row = 0; row < Dividents::kRows; ++row) {
    p.DividentsGrid.SetCell(Dividents::Amount, row, QStringLiteral("1"));
    p.DividentsGrid.SetCell(Dividents::Date, row, QStringLiteral("01.01.%1").arg(1960 + row));
  }
  const ReportData data = Data(p);
  const ReportLayout layout = LayOutReport(data, false, Measure);
  ASSERT_EQ(layout.Pages.size(), 3u);
  EXPECT_NE(Find(layout.Pages[0], QStringLiteral("1960")), nullptr);
  EXPECT_EQ(Find(layout.Pages[0], QStringLiteral("2023")), nullptr);
  EXPECT_NE(Find(layout.Pages[1], QStringLiteral("2023")), nullptr);
  EXPECT_NE(Find(layout.Pages[1], QStringLiteral("64,00")), nullptr);  // the total, last
  EXPECT_EQ(layout.Pages[2].Charts.at(0).What, ReportChart::Kind::Pie);

  const ReportLayout withHistory = LayOutReport(data, true, Measure);
  ASSERT_EQ(withHistory.Pages.size(), 4u);
  EXPECT_EQ(withHistory.Pages[3].Charts.at(0).What, ReportChart::Kind::History);
}

}  // namespace
}  // namespace pelm
