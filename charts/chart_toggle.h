#pragma once

#include "charts/chart.h"
#include "charts/chart_colors.h"
#include "portfolio/portfolio.h"

namespace pelm {

// What the switch between the table view and the chart view does to the window, one call per
// visible effect. The window implements it over its controls; tests record the calls.
class ChartToggleView {
 public:
  virtual ~ChartToggleView() = default;

  // Flips every control of the table view between shown and hidden.
  virtual void ToggleTableView() = 0;
  // Moves every control of the chart block down by `dy` pixels (up when negative).
  virtual void MoveChartBlock(int dy) = 0;
  // The Statistic button's look. Pressed: its normal picture is kept aside and it wears stat1's;
  // released: it gets the kept picture back.
  virtual void SetStatisticPressed(bool pressed) = 0;
  // The table column of the checked measure button; -1 when none is checked.
  virtual int CheckedMeasure() const = 0;
  // Series 0 (the pie) or 1 (the bars).
  virtual ChartSeries& Series(int index) = 0;
};

// The chart block is designed below the window and comes up by this much into the area the
// hidden table view leaves free.
constexpr int kChartShift = 386;

// The chart view's state (shown or not, the active series, the rows' colours) and its rules.
class ChartToggle {
 public:
  ChartToggle(const Portfolio& portfolio, ChartToggleView& view)
      : portfolio_(portfolio), view_(view) {}

  // The Statistic button: swaps the views and draws fresh colours; showing fills the active
  // series by the checked measure. The switch completes even when the fill stops at a cell that
  // does not read as a number: its PelmError is thrown after.
  void StatisticClick();
  // A measure button became checked: fills the active series by `column`.
  void MeasureClick(int column);
  // A kind button became checked: clears the active series, makes `series` active and fills it
  // by the checked measure.
  void KindClick(int series);

 private:
  void FillByCheckedMeasure();

  const Portfolio& portfolio_;
  ChartToggleView& view_;
  bool chartShown_ = false;
  int activeSeries_ = 0;
  ChartColorArray chartColors_{};
  ChartColorGenerator colorGenerator_;
};

}  // namespace pelm
