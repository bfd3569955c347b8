/*
 * Turns table rows into chart points, then for a pie swaps them for a gathered set if that is
 * smaller or larger.
 */
#include "charts/series_fill.h"

namespace pelm {

void FillSeries(ChartSeries& series, const TextTable& pelmGrid, const NumberTexts& texts,
                const ChartColorArray& colors, int column) {
  series.Clear();
  for (int row = 0; row < pelmGrid.RowCount(); ++row) {
    if (pelmGrid.Cell(Pelm::Number, row) == QLatin1String("0")) continue;
    const double value = static_cast<double>(ParseCell(texts, pelmGrid, column, row));
    // Colours follow the table row, not the point: with row 0 left out, row 1 still takes
    // colors[1].
    const ColorRef color = size_t(row) < colors.size() ? colors[size_t(row)] : clBlack;
    series.Add(value, pelmGrid.Cell(Pelm::Name, row), ToQColor(color));
  }
  if (series.SeriesKind() != ChartSeries::Kind::Pie) return;
  const std::vector<ChartPoint> gathered = GatherSmallSlices(series.Points());
  // An equal count is taken as nothing gathered.
  if (gathered.size() == series.Points().size()) return;
  series.Clear();
  for (const ChartPoint& p : gathered) series.Add(p.Value, p.Label, p.Color);
}

}  // namespace pelm
