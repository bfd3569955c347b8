#include "charts/chart_toggle.h"

#include <exception>

#include "charts/history_series.h"
#include "charts/series_fill.h"

namespace pelm {

void ChartToggle::StatisticClick() {
  view_.ToggleTableView();
  colorGenerator_.RandomizeChartColors(chartColors_, portfolio_.PelmGrid.RowCount());
  if (chartShown_) {
    historyReader_.Cancel();
    view_.MoveChartBlock(kChartShift);
    view_.SetStatisticPressed(false);
    chartShown_ = false;
    return;
  }
  view_.MoveChartBlock(-kChartShift);
  // A half-done switch would leave the table hidden with no way back: finish it, then report.
  std::exception_ptr failure;
  try {
    FillByCheckedMeasure();
  } catch (...) {
    failure = std::current_exception();
  }
  view_.SetStatisticPressed(true);
  chartShown_ = true;
  if (failure) std::rethrow_exception(failure);
}

void ChartToggle::MeasureClick(int column) {
  historyReader_.Cancel();
  if (historyShown_) {
    view_.HideHistory();
    historyShown_ = false;
  }
  // Rows added while the chart shows take the generator's next colours.
  const int rows = portfolio_.PelmGrid.RowCount();
  if (int(chartColors_.size()) < rows) {
    ChartColorArray more(size_t(rows) - chartColors_.size());
    colorGenerator_.RandomizeChartColors(more);
    chartColors_.insert(chartColors_.end(), more.begin(), more.end());
  }
  FillSeries(view_.Series(activeSeries_), portfolio_.PelmGrid, portfolio_.Texts, chartColors_,
             column);
}

void ChartToggle::KindClick(int series) {
  view_.Series(activeSeries_).Clear();
  activeSeries_ = series;
  FillByCheckedMeasure();
}

void ChartToggle::HistoryClick() {
  historyShown_ = true;
  historyReader_.Start(view_.SnapshotFolder(), portfolio_, view_.Now(),
                       [this](const HistoryChartData& data) { view_.ShowHistory(data); });
  // A folder read in a moment is drawn at once, without a note that would flash up for a frame.
  if (readingWait_.count() == 0 || !historyReader_.Await(readingWait_))
    view_.ShowHistory(ReadingHistoryChart());
}

void ChartToggle::FillByCheckedMeasure() {
  const int column = view_.CheckedMeasure();
  if (column == kMeasureHistory) {
    HistoryClick();
  } else if (column >= 0) {
    MeasureClick(column);
  }
}

}  // namespace pelm
