/*
 * Draws chart colours from a 64-bit linear congruential generator, whose state runs on from one
 * call to the next, and converts packed colours, red in the lowest byte, to QColor.
 */
#include "charts/chart_colors.h"

namespace pelm {

namespace {
// High half 0x15A, low half 0x4E35: a 64-bit multiplier, not 0x015A4E35.
constexpr quint64 kMultiplier = 0x0000015A00004E35ULL;
constexpr int kDiscardedDraws = 8;
// The remainder ends at 0xFFFFFE, so pure white never comes up.
constexpr quint32 kColorModulus = 0xFFFFFF;
}  // namespace

QColor ToQColor(ColorRef color) {
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

quint32 ChartColorGenerator::NextRandom() {
  randomState_ = randomState_ * kMultiplier + 1;  // wraps modulo 2^64
  return static_cast<quint32>(randomState_ >> 32) & 0x7FFFFFFFU;
}

void ChartColorGenerator::RandomizeChartColors(ChartColorArray& colors, int rows) {
  if (rows > int(colors.size())) colors.resize(size_t(rows));
  // Recolours the whole array, even entries beyond rows.
  for (ColorRef& color : colors) {
    for (int i = 0; i < kDiscardedDraws; ++i) NextRandom();
    color = NextRandom() % kColorModulus;
  }
}

}  // namespace pelm
