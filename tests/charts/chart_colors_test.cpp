#include "charts/chart_colors.h"

#include <gtest/gtest.h>

namespace pelm {
namespace {

// Expected values worked out apart from the code, in arbitrary-precision integers, from the
// rule: state = state * 0x0000015A00004E35 + 1 (mod 2^64), draw = bits 32..62 of the state. The
// first step: 1 * 0x15A00004E35 + 1 = 0x15A00004E36, whose bits 32..62 are 0x15A = 346.
TEST(ChartColorGenerator, FirstDrawsAreTheKnownOnes) {
  ChartColorGenerator generator;
  for (quint32 expected : {346u, 13854878u, 1621890440u})
    EXPECT_EQ(generator.NextRandom(), expected);
}

// Each colour is the ninth draw of its row modulo 0xFFFFFF. The second showing comes after a
// hiding, which draws a set of its own.
TEST(ChartColorGenerator, ShowingsGiveTheKnownColours) {
  const ChartColorArray firstShowing = {0x779945, 0x3A26F7, 0x538906, 0x73151C, 0xBD9268, 0x125D4E,
                                        0x5D94A1, 0xF29CDD, 0x985A9C, 0xA561E9, 0x213BB0, 0x09C58F};
  const ChartColorArray secondShowing = {0x575546, 0xCD6F64, 0xA5D8AB, 0xBB8385,
                                         0x0C9BDF, 0x3F5E54, 0x89C373, 0x8DA0CA,
                                         0xBBD950, 0xB91263, 0x4C38C2, 0xFB4C17};
  ChartColorGenerator generator;
  ChartColorArray colors{};
  generator.RandomizeChartColors(colors);
  EXPECT_EQ(colors, firstShowing);
  generator.RandomizeChartColors(colors);  // hiding again
  generator.RandomizeChartColors(colors);
  EXPECT_EQ(colors, secondShowing);
}

TEST(ChartColor, RedSitsInTheLowByte) {
  EXPECT_EQ(ToQColor(clRed), QColor(255, 0, 0));
  EXPECT_EQ(ToQColor(clGreen), QColor(0, 128, 0));
  EXPECT_EQ(ToQColor(0x00FF0000), QColor(0, 0, 255));
  EXPECT_EQ(ToQColor(0x00123456), QColor(0x56, 0x34, 0x12));
}

}  // namespace
}  // namespace pelm
