/*
 * Checks how a chart series is filled from one measure column of the portfolio table. The fixture
 * keeps a grid, number texts, row colours and a series; a test writes cells into the grid, calls
 * FillSeries and reads the points back from the series. The units text decides whether a row takes
 * part, so rows a test does not touch stay at "0". Labels, values and colours are derived from the
 * row number, which shows whether a point came from the right row.
 */
#include "charts/series_fill.h"

#include <gtest/gtest.h>

#include "portfolio/errors.h"

namespace pelm {
namespace {

ChartColorArray RowColors() {
  ChartColorArray colors{};
  // Neighbouring rows get different colours, 0x102030 for row 0 and 0x204060 for row 1, so a
  // colour picked by point index instead of row index is noticed.
  for (size_t row = 0; row < colors.size(); ++row) colors[row] = 0x102030u * (row + 1);
  return colors;
}

// A table of a new portfolio file: no row is held.
void Empty(TextTable& grid) {
  for (int row = 0; row < Pelm::kRows; ++row) {
    for (int column = 0; column < Pelm::kColumns; ++column) grid.SetCell(column, row, {});
    // Written after the inner loop, which blanks the Number cell too; an empty units text would
    // count as held.
    grid.SetCell(Pelm::Number, row, QStringLiteral("0"));
  }
}

TextTable EmptyGrid() {
  TextTable grid(Pelm::kColumns, Pelm::kRows);
  Empty(grid);
  return grid;
}

class SeriesFill : public ::testing::Test {
 protected:
  TextTable grid = EmptyGrid();
  // The decimal separator is a comma: "1,5" is a number here, while "1.5" is one of the unreadable
  // texts further down.
  NumberTexts texts{QStringLiteral(",")};
  ChartColorArray colors = RowColors();
  ChartSeries series{ChartSeries::Kind::Pie, QStringLiteral("Series1")};
};

TEST_F(SeriesFill, OnlyAUnitsTextOfExactlyZeroLeavesARowOut) {
  struct Case {
    const char* units;
    bool held;
  };
  // The units are compared as text, not as a number: "0,00", "00" and " 0" hold their rows
  // although they amount to zero. Row 0 is left out, so point and row indexes differ from the
  // first point on.
  const Case cases[] = {{"0", false}, {"0,00", true}, {"", true},  {" 0", true},
                        {"00", true}, {"0 ", true},   {"5", true}, {"0", false}};
  for (int row = 0; row < int(std::size(cases)); ++row) {
    grid.SetCell(Pelm::Name, row, QStringLiteral("i%1").arg(row));
    grid.SetCell(Pelm::Number, row, QString::fromUtf8(cases[row].units));
    grid.SetCell(kMeasureCurrentValue, row, QStringLiteral("%1,5").arg(row));
  }
  // A leftover point: the size check below fails if the fill appends without clearing the series
  // first.
  series.Add(99, QStringLiteral("stale"), Qt::black);

  FillSeries(series, grid, texts, colors, kMeasureCurrentValue);

  std::vector<int> expectedRows;
  for (int row = 0; row < int(std::size(cases)); ++row) {
    if (cases[row].held) expectedRows.push_back(row);
  }
  ASSERT_EQ(series.Points().size(), expectedRows.size());
  for (size_t k = 0; k < expectedRows.size(); ++k) {
    const int row = expectedRows[k];
    SCOPED_TRACE(row);
    EXPECT_EQ(series.Points()[k].Label, QStringLiteral("i%1").arg(row));
    EXPECT_DOUBLE_EQ(series.Points()[k].Value, row + 0.5);
    EXPECT_EQ(series.Points()[k].Color, ToQColor(colors[size_t(row)]));
  }
}

TEST_F(SeriesFill, EveryMeasureKeepsRowOrderAndRowColours) {
  // Rows 1, 4 and 9 are held; each measure column holds its own numbers.
  const int heldRows[] = {1, 4, 9};
  // Row 4 gets "4000,25", "4,5" and "-4,125", so a value read from the wrong column cannot pass
  // for the right one.
  for (int row : heldRows) {
    grid.SetCell(Pelm::Name, row, QStringLiteral("Инструмент %1").arg(row));
    grid.SetCell(Pelm::Number, row, QStringLiteral("10"));
    grid.SetCell(6, row, QString::number(row) + QStringLiteral("000,25"));
    grid.SetCell(11, row, QStringLiteral("%1,5").arg(row));
    grid.SetCell(12, row, QStringLiteral("-%1,125").arg(row));
  }
  struct Case {
    int measure;
    int column;
    double (*value)(int row);
  };
  const Case cases[] = {
      {kMeasureCurrentValue, 6, [](int row) { return row * 1000 + 0.25; }},
      {kMeasureDividendSum, 11, [](int row) { return row + 0.5; }},
      {kMeasureDividendYield, 12, [](int row) { return -(row + 0.125); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    EXPECT_EQ(c.measure, c.column);
    // The series is not cleared between measures, so the points of the previous measure must be
    // gone after each fill.
    FillSeries(series, grid, texts, colors, c.measure);
    ASSERT_EQ(series.Points().size(), std::size(heldRows));
    for (size_t k = 0; k < std::size(heldRows); ++k) {
      const int row = heldRows[k];
      EXPECT_EQ(series.Points()[k].Label, QStringLiteral("Инструмент %1").arg(row));
      EXPECT_DOUBLE_EQ(series.Points()[k].Value, c.value(row));
      EXPECT_EQ(series.Points()[k].Color, ToQColor(colors[size_t(row)]));
    }
  }
}

TEST_F(SeriesFill, AnUnreadableMeasureStopsTheFillAndKeepsEarlierPoints) {
  const char* badTexts[] = {"abc", "1.5", "", "1 000", "12%"};
  for (const char* bad : badTexts) {
    SCOPED_TRACE(bad);
    Empty(grid);
    // Row 1 is not held, so its unreadable text is never read.
    const char* measures[] = {"1", "x", "2", bad, "3"};
    const char* units[] = {"1", "0", "1", "1", "1"};
    for (int row = 0; row < 5; ++row) {
      grid.SetCell(Pelm::Name, row, QStringLiteral("r%1").arg(row));
      grid.SetCell(Pelm::Number, row, QString::fromUtf8(units[row]));
      grid.SetCell(kMeasureDividendSum, row, QString::fromUtf8(measures[row]));
    }
    try {
      FillSeries(series, grid, texts, colors, kMeasureDividendSum);
      // Reports a fill that returned normally, which would otherwise go past the message check in
      // the handler.
      ADD_FAILURE() << "no error";
    } catch (const PelmError& error) {
      EXPECT_EQ(
          error.Message(),
          QStringLiteral("'%1' is not a valid floating point value").arg(QString::fromUtf8(bad)));
    }
    // Rows 0 and 2 come before the bad text in row 3 and stay. Row 4 is readable but comes after
    // it, so it must not appear.
    ASSERT_EQ(series.Points().size(), 2u);
    EXPECT_EQ(series.Points()[0].Label, QStringLiteral("r0"));
    EXPECT_EQ(series.Points()[1].Label, QStringLiteral("r2"));
  }
}

}  // namespace
}  // namespace pelm
