#include "charts/series_fill.h"

namespace pelm {

void FillSeries(ChartSeries& series, const TextTable& pelmGrid, const NumberTexts& texts,
                const ChartColorArray& colors, int column) {
  series.Clear();
  for (int row = 0; row < Pelm::kRows; ++row) {
    if (pelmGrid.Cell(Pelm::Number, row) == QLatin1String("0")) continue;
    const double value = static_cast<double>(ParseCell(texts, pelmGrid, column, row));
    series.Add(value, pelmGrid.Cell(Pelm::Name, row), ToQColor(colors[static_cast<size_t>(row)]));
  }
}

}  // namespace pelm
