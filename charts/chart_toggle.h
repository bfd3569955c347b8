#pragma once

#include <QDateTime>
#include <QString>
#include <chrono>

#include "charts/chart.h"
#include "charts/chart_colors.h"
#include "charts/history_chart.h"
#include "charts/history_reader.h"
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
  // The table column of the checked measure button, kMeasureHistory for the snapshot history;
  // -1 when none is checked.
  virtual int CheckedMeasure() const = 0;
  // Series 0 (the pie) or 1 (the bars).
  virtual ChartSeries& Series(int index) = 0;
  // Where the snapshots are, and the time that counts as now.
  virtual QString SnapshotFolder() const = 0;
  virtual QDateTime Now() const = 0;
  // The history chart with `data` in place of the pie or bars, the choice of kind greyed.
  virtual void ShowHistory(const HistoryChartData& data) = 0;
  // The pie or bars and the choice of kind back.
  virtual void HideHistory() = 0;
};

// The fourth measure: not a table column but the portfolio's snapshots over time.
constexpr int kMeasureHistory = -2;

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
  // A measure button became checked: fills the active series by `column`, in place of the
  // history if that was shown.
  void MeasureClick(int column);
  // The history button became checked: the snapshots are read afresh, so that one just taken
  // is there, and drawn with the portfolio as it is now. The reading goes on behind the window,
  // the chart saying so meanwhile; leaving the history drops it. A read over within the
  // reading wait is drawn straight away (none with a wait of 0).
  void HistoryClick();
  void SetReadingWait(std::chrono::milliseconds wait) { readingWait_ = wait; }
  bool HistoryReading() const { return historyReader_.Reading(); }
  // A kind button became checked: clears the active series, makes `series` active and fills it
  // by the checked measure.
  void KindClick(int series);

  // The history chart stands in the place of the pie or bars.
  bool HistoryShown() const { return historyShown_; }

 private:
  void FillByCheckedMeasure();

  const Portfolio& portfolio_;
  ChartToggleView& view_;
  bool chartShown_ = false;
  bool historyShown_ = false;
  // Short enough to pass unnoticed in a click.
  std::chrono::milliseconds readingWait_{30};
  int activeSeries_ = 0;
  ChartColorArray chartColors_{};
  ChartColorGenerator colorGenerator_;
  HistoryReader historyReader_;
};

}  // namespace pelm
