#pragma once

#include <QColor>
#include <QtGlobal>
#include <vector>

#include "portfolio/portfolio.h"

namespace pelm {

// The portfolio's colour numbers (red in the low byte) as the chart and the window draw them.
QColor ToQColor(ColorRef color);

// One colour per instrument row, 0x00BBGGRR; at least the base rows' twelve.
struct ChartColorArray : std::vector<ColorRef> {
  using std::vector<ColorRef>::vector;
  ChartColorArray() : std::vector<ColorRef>(Pelm::kRows) {}
};

// The chart's colour source: a 64-bit linear congruential generator that starts from 1 on every
// run, so the same clicks give the same colours each time. One per window.
class ChartColorGenerator {
 public:
  // The next number, 0..2147483647: bits 32..62 of the advanced state.
  quint32 NextRandom();

  // Gives every row a new colour: for each row eight draws are thrown away and the ninth, taken
  // modulo 0xFFFFFF, is the colour, so pure white never comes out. With `rows` the colours
  // first grow to that many; rows past the twelfth go on with the same sequence.
  void RandomizeChartColors(ChartColorArray& colors, int rows = 0);

 private:
  quint64 randomState_ = 1;
};

}  // namespace pelm
