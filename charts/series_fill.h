#pragma once

#include "charts/chart.h"
#include "charts/chart_colors.h"
#include "portfolio/number_text.h"
#include "portfolio/portfolio.h"
#include "portfolio/text_table.h"

namespace pelm {

// The instrument table columns a chart can show.
constexpr int kMeasureCurrentValue = Pelm::PriceCurrentBuy;  // 6: holding at the buying price
constexpr int kMeasureDividendSum = Pelm::DividendSum;       // 11: expected dividend sum
constexpr int kMeasureDividendYield = Pelm::DividendYield;   // 12: expected yield in percent

// Clears the series and adds one point per held instrument, in row order: the value read from
// `column`, the name as label and the row's colour. A row whose units text is exactly "0" is not
// held and is left out; any other text, even "0,00" or an empty one, counts as held. A measure
// text that does not read as a number throws PelmError; the points of the earlier rows stay.
// A pie gathers its slices too small to read (GatherSmallSlices).
void FillSeries(ChartSeries& series, const TextTable& pelmGrid, const NumberTexts& texts,
                const ChartColorArray& colors, int column);

}  // namespace pelm
