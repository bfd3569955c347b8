/*
 * Checks that copying a portfolio gives its grid separate cells while the change listener stays
 * with the original alone, and that a table cannot be copy-assigned.
 */
#include "portfolio/text_table.h"

#include <gtest/gtest.h>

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
  // One write overwrites a copied cell and the other fills a new one; a copied listener would
  // raise heard above the single entry from the original.
  copy.PelmGrid.SetCell(0, 1, QStringLiteral("Silver"));
  copy.PelmGrid.SetCell(2, 3, QStringLiteral("1,5"));
  EXPECT_EQ(heard.size(), 1u) << "a change in the copy reached the original's listener";
  EXPECT_EQ(original.PelmGrid.Cell(0, 1), QStringLiteral("Gold"));

  original.PelmGrid.SetCell(0, 1, QStringLiteral("Oil"));
  EXPECT_EQ(heard.back(), std::make_pair(0, 1));
  static_assert(!std::is_copy_assignable_v<TextTable>);
}

}  // namespace
}  // namespace pelm
