#include "portfolio/text_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "portfolio/portfolio.h"

namespace pelm {
namespace {

TEST(TextTable, ACopyKeepsTheCellsButNotTheListener) {
  Portfolio original;
  std::vector<std::pair<int, int>> heard;
  original.PelmGrid.SetListener([&](int column, int row) { heard.emplace_back(column, row); });
  original.PelmGrid.SetCell(0, 1, QStringLiteral("Gold"));
  ASSERT_EQ(heard.size(), 1u);

  Portfolio copy = original;
  EXPECT_EQ(copy.PelmGrid.Cell(0, 1), QStringLiteral("Gold"));
  copy.PelmGrid.SetCell(0, 1, QStringLiteral("Silver"));
  copy.PelmGrid.SetCell(2, 3, QStringLiteral("1,5"));
  EXPECT_EQ(heard.size(), 1u) << "a change in the copy reached the original's listener";
  EXPECT_EQ(original.PelmGrid.Cell(0, 1), QStringLiteral("Gold"));

  original.PelmGrid.SetCell(0, 1, QStringLiteral("Oil"));
  EXPECT_EQ(heard.back(), std::make_pair(0, 1));
  static_assert(!std::is_copy_assignable_v<TextTable>);
}

// Written texts share their storage: each still reads as itself, ends where it should, survives
// its table and its neighbours, and changes only as a copy.
TEST(TextTable, WrittenTextsStayTheirOwn) {
  auto table = std::make_unique<TextTable>(3, 40);
  std::vector<QString> written;
  for (int i = 0; i < 120; ++i) {
    // Lengths from 0 to 80, so that blocks fill up and long texts go their own way.
    const QString text = QString(i % 81, QLatin1Char('a' + i % 26)) + QString::number(i);
    table->SetCellText(i % 3, i / 3, text);
    written.push_back(text);
  }
  std::vector<QString> kept;
  for (int i = 0; i < 120; ++i) kept.push_back(table->Cell(i % 3, i / 3));

  kept[5].append(QStringLiteral("+"));
  kept[6].prepend(QStringLiteral("-"));
  table->SetCellText(1, 1, QStringLiteral("1,5"));
  table->SetCellText(0, 2, QStringView(u"2,25"));
  table.reset();

  EXPECT_EQ(kept[5], written[5] + QStringLiteral("+"));
  EXPECT_EQ(kept[6], QStringLiteral("-") + written[6]);
  for (int i = 0; i < 120; ++i) {
    if (i == 5 || i == 6) continue;
    EXPECT_EQ(kept[i], written[i]) << i;
    EXPECT_EQ(kept[i].utf16()[kept[i].size()], 0) << i;
  }
}

}  // namespace
}  // namespace pelm
