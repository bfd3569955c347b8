#include "charts/chart_colors.h"

#include <gtest/gtest.h>

namespace pelm {
namespace {

TEST(ChartColorGenerator, FirstDrawAfterStartIs346) {
  ChartColorGenerator generator;
  EXPECT_EQ(generator.NextRandom(), 346u);
}

TEST(ChartColorGenerator, ShowingsGiveTheKnownColours) {
  ChartColorGenerator generator;
  ChartColorArray colors{};
  generator.RandomizeChartColors(colors);  // first showing
  EXPECT_EQ(colors[0], 0x779945u);
  EXPECT_EQ(colors[11], 0x09C58Fu);
  generator.RandomizeChartColors(colors);  // hiding again
  generator.RandomizeChartColors(colors);  // the next showing
  EXPECT_EQ(colors[0], 0x575546u);
}

TEST(ChartColorGenerator, DrawsStayInRangeAndColoursAreNeverWhite) {
  ChartColorGenerator generator;
  for (int i = 0; i < 10000; ++i) ASSERT_LE(generator.NextRandom(), 0x7FFFFFFFu);
  ChartColorArray colors{};
  for (int i = 0; i < 10000; ++i) {
    generator.RandomizeChartColors(colors);
    for (ColorRef color : colors) ASSERT_LT(color, 0xFFFFFFu);
  }
}

TEST(ChartColor, RedSitsInTheLowByte) {
  EXPECT_EQ(ToQColor(clRed), QColor(255, 0, 0));
  EXPECT_EQ(ToQColor(clGreen), QColor(0, 128, 0));
  EXPECT_EQ(ToQColor(0x00FF0000), QColor(0, 0, 255));
  EXPECT_EQ(ToQColor(0x00123456), QColor(0x56, 0x34, 0x12));
}

}  // namespace
}  // namespace pelm
