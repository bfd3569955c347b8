#include "charts/chart.h"

#include <gtest/gtest.h>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <stdexcept>

namespace pelm {
namespace {

const QSize kDesignSize(447, 335);
const QColor kSilver(192, 192, 192);

QFont MarkFont() {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(11);
  return font;
}

// The chart as the window has it, with `points` in series `index`.
std::unique_ptr<Chart> MakeChart(int index, const std::vector<ChartPoint>& points) {
  auto chart = std::make_unique<Chart>();
  chart->setFont(MarkFont());
  chart->resize(kDesignSize);
  for (const ChartPoint& p : points) chart->Series(index).Add(p.Value, p.Label, p.Color);
  return chart;
}

QPointF PolarPoint(const QPointF& center, double degrees, double radius) {
  const double rad = degrees * std::numbers::pi / 180;
  return center + QPointF(radius * std::cos(rad), -radius * std::sin(rad));
}

QColor PixelAt(const QImage& image, const QPointF& at) {
  return image.pixelColor(static_cast<int>(std::floor(at.x())),
                          static_cast<int>(std::floor(at.y())));
}

double DistanceToRect(const QPointF& p, const QRectF& r) {
  const double dx = std::max({r.left() - p.x(), 0.0, p.x() - r.right()});
  const double dy = std::max({r.top() - p.y(), 0.0, p.y() - r.bottom()});
  return std::hypot(dx, dy);
}

double DistanceToSegment(const QPointF& p, const QLineF& line) {
  const QPointF d = line.p2() - line.p1();
  const double length2 = QPointF::dotProduct(d, d);
  const double t =
      length2 > 0 ? std::clamp(QPointF::dotProduct(p - line.p1(), d) / length2, 0.0, 1.0) : 0;
  return QLineF(p, line.p1() + t * d).length();
}

TEST(ChartMarkText, Numbers) {
  const QChar nbsp(0x00A0);
  struct Case {
    double value;
    char separator;
    QString percent;
    QString value3;
  };
  const Case cases[] = {
      {100.0 / 3, ',', "33,33 %", "33,333"},
      {50, ',', "50 %", "50"},
      {12.5, ',', "12,5 %", "12,5"},
      {100.0 / 3, '.', "33.33 %", "33.333"},
      {99.999, ',', "100 %", "99,999"},
      {0.004, ',', "0 %", "0,004"},
      {1234567.126, ',', "1234567,13 %", QString("1") + nbsp + "234" + nbsp + "567,126"},
      {1234567.126, '.', "1234567.13 %", "1,234,567.126"},
      {999.9996, ',', "1000 %", QString("1") + nbsp + "000"},
      {-1234.5, '.', "-1234.5 %", "-1,234.5"},
      {-0.0001, ',', "0 %", "0"},
      {0, '.', "0 %", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const QChar separator = QLatin1Char(c.separator);
    EXPECT_EQ(PercentMarkText(c.value, separator), c.percent);
    EXPECT_EQ(ValueMarkText(c.value, separator), c.value3);
  }
}

TEST(ChartSeries, TwoSeriesKeepTheirPointsInOrder) {
  Chart chart;
  EXPECT_EQ(chart.Series(0).Name(), QStringLiteral("Series1"));
  EXPECT_EQ(chart.Series(0).SeriesKind(), ChartSeries::Kind::Pie);
  EXPECT_EQ(chart.Series(1).Name(), QStringLiteral("Series2"));
  EXPECT_EQ(chart.Series(1).SeriesKind(), ChartSeries::Kind::Bar);
  EXPECT_THROW(chart.Series(2), std::out_of_range);
  EXPECT_THROW(chart.Series(-1), std::out_of_range);

  ChartSeries& bars = chart.Series(1);
  EXPECT_EQ(bars.Add(3, QStringLiteral("b"), Qt::red), 0);
  EXPECT_EQ(bars.Add(-1, QStringLiteral("a"), Qt::green), 1);
  EXPECT_EQ(bars.Add(2, QString(), Qt::blue), 2);
  ASSERT_EQ(bars.Points().size(), 3u);
  EXPECT_EQ(bars.Points()[0].Label, QStringLiteral("b"));
  EXPECT_EQ(bars.Points()[1].Value, -1);
  EXPECT_EQ(bars.Points()[2].Color, QColor(Qt::blue));
  EXPECT_TRUE(chart.Series(0).Points().empty());
  bars.Clear();
  EXPECT_TRUE(bars.Points().empty());
}

class PaintCountingChart : public Chart {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent* event) override {
    ++paints;
    Chart::paintEvent(event);
  }
};

TEST(ChartSeries, EveryChangeSchedulesARepaint) {
  PaintCountingChart chart;
  chart.resize(kDesignSize);
  chart.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
  const std::function<void()> changes[] = {
      [&] { chart.Series(0).Add(1, QStringLiteral("a"), Qt::black); },
      [&] { chart.Series(0).Clear(); },
      [&] { chart.Series(1).Add(1, QStringLiteral("a"), Qt::black); },
      [&] { chart.SetDecimalSeparator(QLatin1Char('.')); },
  };
  for (const auto& change : changes) {
    QCoreApplication::processEvents();
    const int before = chart.paints;
    change();
    EXPECT_EQ(chart.paints, before);  // queued, not painted on the spot
    for (int wait = 0; wait < 100 && chart.paints == before; ++wait) QTest::qWait(10);
    EXPECT_GT(chart.paints, before);
  }
}

TEST(ChartPie, SlicesFollowTheTurnedStartCounterClockwiseAndSkipNonPositiveValues) {
  const auto chart = MakeChart(0, {{1, "a", QColor(QRgb(0x0000FF))},
                                   {2, "b", QColor(QRgb(0x00FF00))},
                                   {0, "zero", QColor(QRgb(0x000000))},
                                   {-3, "minus", QColor(QRgb(0x000000))},
                                   {1, "", QColor(QRgb(0xFF0000))}});
  const ChartLayout layout = chart->Layout();
  EXPECT_EQ(layout.PieRect, QRectF(123.5, 67.5, 200, 200));
  EXPECT_TRUE(layout.Bars.empty());
  struct Slice {
    int point;
    double start;
    double span;
    QString mark;
  };
  const Slice expected[] = {{0, 30, 90, "a 25 %"}, {1, 120, 180, "b 50 %"}, {4, 300, 90, "25 %"}};
  ASSERT_EQ(layout.Slices.size(), std::size(expected));
  ASSERT_EQ(layout.Marks.size(), std::size(expected));
  for (size_t k = 0; k < std::size(expected); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(layout.Slices[k].Point, expected[k].point);
    EXPECT_DOUBLE_EQ(layout.Slices[k].StartAngle, expected[k].start);
    EXPECT_DOUBLE_EQ(layout.Slices[k].SpanAngle, expected[k].span);
    EXPECT_EQ(layout.Marks[k].Point, expected[k].point);
    EXPECT_EQ(layout.Marks[k].Text, expected[k].mark);
  }
}

TEST(ChartPie, NothingIsDrawnWithoutAPositiveValue) {
  const std::vector<ChartPoint> cases[] = {{}, {{0, "a", 1}, {-2, "b", 2}}};
  for (const auto& points : cases) {
    const auto chart = MakeChart(0, points);
    const ChartLayout layout = chart->Layout();
    EXPECT_TRUE(layout.PieRect.isNull());
    EXPECT_TRUE(layout.Slices.empty());
    EXPECT_TRUE(layout.Marks.empty());
    const QImage image = chart->grab().toImage();
    EXPECT_EQ(image.pixelColor(223, 167), kSilver);
  }
}

TEST(ChartPie, PixelsShowARadiusOf100AndTheTurnedStart) {
  const QColor colors[] = {QColor(QRgb(0xF08040)), QColor(QRgb(0x80F040)), QColor(QRgb(0x4080F0)),
                           QColor(QRgb(0xF0A0A0))};
  std::vector<ChartPoint> points;
  for (const QColor& color : colors) points.push_back({1, "x", color});
  const auto chart = MakeChart(0, points);
  const QImage image = chart->grab().toImage();
  ASSERT_EQ(image.size(), kDesignSize);
  const QPointF center(223.5, 167.5);
  EXPECT_EQ(PixelAt(image, QPointF(10, 10)), kSilver);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const QColor& color = colors[k];
    // Off the slice's mid-angle, where its leader runs.
    for (double angle : {30 + 90 * k + 20.0, 30 + 90 * k + 70.0}) {
      EXPECT_EQ(PixelAt(image, PolarPoint(center, angle, 97)), color);
      EXPECT_EQ(PixelAt(image, PolarPoint(center, angle, 103)), kSilver);
    }
  }
  // Just counter-clockwise of 30 degrees the first point begins; just clockwise the last ends.
  EXPECT_EQ(PixelAt(image, PolarPoint(center, 31, 60)), colors[0]);
  EXPECT_EQ(PixelAt(image, PolarPoint(center, 29, 60)), colors[3]);
}

TEST(ChartBars, BarsStandInOrderFromTheZeroLine) {
  const auto chart = MakeChart(1, {{3, "a", QColor(QRgb(0x0000FF))},
                                   {-1.5, "b", QColor(QRgb(0x00FF00))},
                                   {0, "c", QColor(QRgb(0xFF0000))},
                                   {2, "d", QColor(QRgb(0x808080))}});
  const ChartLayout layout = chart->Layout();
  EXPECT_TRUE(layout.Slices.empty());
  ASSERT_EQ(layout.Bars.size(), 4u);
  const double slot = 447.0 / 4;
  const double zeroY = layout.Bars[0].Rect.bottom();
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const QRectF& bar = layout.Bars[size_t(i)].Rect;
    EXPECT_EQ(layout.Bars[size_t(i)].Point, i);
    EXPECT_DOUBLE_EQ(bar.width(), slot * 0.9);
    EXPECT_DOUBLE_EQ(bar.center().x(), slot * (i + 0.5));
    EXPECT_GE(bar.top(), 0);
    EXPECT_LE(bar.bottom(), 335);
  }
  EXPECT_DOUBLE_EQ(layout.Bars[1].Rect.top(), zeroY);
  EXPECT_DOUBLE_EQ(layout.Bars[2].Rect.top(), zeroY);
  EXPECT_DOUBLE_EQ(layout.Bars[2].Rect.height(), 0);
  EXPECT_DOUBLE_EQ(layout.Bars[3].Rect.bottom(), zeroY);
  const double unit = layout.Bars[0].Rect.height() / 3;
  EXPECT_GT(unit, 0);
  EXPECT_NEAR(layout.Bars[1].Rect.height(), 1.5 * unit, 1e-9);
  EXPECT_NEAR(layout.Bars[3].Rect.height(), 2 * unit, 1e-9);

  const QString texts[] = {"a 3", "b -1,5", "c 0", "d 2"};
  ASSERT_EQ(layout.Marks.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const ChartMark& mark = layout.Marks[size_t(i)];
    const QRectF& bar = layout.Bars[size_t(i)].Rect;
    EXPECT_EQ(mark.Text, texts[i]);
    // Marks of negative values hang below their bars, the others stand above.
    if (i == 1) {
      EXPECT_GE(mark.Rect.top(), bar.bottom() + 8);
    } else {
      EXPECT_LE(mark.Rect.bottom(), bar.top() - 8);
    }
  }
}

TEST(ChartBars, PositiveBarsUseTheWholeHeight) {
  const auto chart = MakeChart(1, {{1, "a", 1}, {4, "b", 2}});
  const ChartLayout layout = chart->Layout();
  ASSERT_EQ(layout.Bars.size(), 2u);
  EXPECT_DOUBLE_EQ(layout.Bars[0].Rect.bottom(), 335);
  EXPECT_DOUBLE_EQ(layout.Bars[1].Rect.bottom(), 335);
  // Only the tallest bar's mark row is left above it.
  EXPECT_LT(layout.Bars[1].Rect.top(), 40);
}

TEST(ChartBars, PixelsShowEachPointsColourWithALighterFreeEnd) {
  const QColor colors[] = {QColor(QRgb(0xDD5533)), QColor(QRgb(0x8FC509)), QColor(QRgb(0x459977))};
  const auto chart = MakeChart(1, {{5, "a", colors[0]}, {-3, "b", colors[1]}, {4, "c", colors[2]}});
  const ChartLayout layout = chart->Layout();
  const QImage image = chart->grab().toImage();
  ASSERT_EQ(layout.Bars.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const QRectF& bar = layout.Bars[i].Rect;
    const bool negative = i == 1;
    const double nearZero = negative ? bar.top() + 3 : bar.bottom() - 3;
    const double nearEnd = negative ? bar.bottom() - 2 : bar.top() + 2;
    const QColor& color = colors[i];
    EXPECT_EQ(PixelAt(image, QPointF(bar.center().x(), nearZero)), color);
    const QColor end = PixelAt(image, QPointF(bar.center().x(), nearEnd));
    EXPECT_GT(end.red() + end.green() + end.blue(), color.red() + color.green() + color.blue());
    // Nothing of the bar beyond its slot's 90 %.
    EXPECT_EQ(PixelAt(image, QPointF(bar.left() - 2, nearZero)), kSilver);
  }
}

TEST(ChartMarks, SeparatorFollowsTheProgram) {
  const auto chart = MakeChart(1, {{1234.5, "a", Qt::black}});
  EXPECT_EQ(chart->Layout().Marks.at(0).Text, QString("a 1") + QChar(0x00A0) + "234,5");
  chart->SetDecimalSeparator(QLatin1Char('.'));
  EXPECT_EQ(chart->DecimalSeparator(), QLatin1Char('.'));
  EXPECT_EQ(chart->Layout().Marks.at(0).Text, QStringLiteral("a 1,234.5"));
}

std::vector<ChartPoint> Instruments(std::vector<double> values) {
  const char* names[] = {"Газпром",  "Сбербанк ап", "ЛУКОЙЛ", "Норникель", "МТС",    "Роснефть",
                         "Татнефть", "Новатэк",     "Магнит", "Полюс",     "Яндекс", "Аэрофлот"};
  std::vector<ChartPoint> points;
  for (size_t i = 0; i < values.size(); ++i) {
    // Light colours, so that only text and leaders are dark.
    points.push_back({values[i], names[i % 12], QColor(0xE0C080u + 0x020202u * QRgb(i))});
  }
  return points;
}

std::vector<ChartPoint> Named(std::vector<ChartPoint> points, const QString& name,
                              std::vector<size_t> rows) {
  for (size_t row : rows) points[row].Label = name;
  return points;
}

// Marks must stay readable: inside the widget and left of the selector laid over its right part,
// apart from one another, off the slices and bars, and joined to their own slice or bar; no bar
// under the selector either; and the pixels must agree with the layout.
TEST(ChartMarks, StayInsideAndApartWhenCrowded) {
  struct Case {
    const char* name;
    int series;
    std::vector<ChartPoint> points;
    int marksRight = -1;
  };
  const QString longName = QStringLiteral("Сургутнефтегаз ап");
  const Case cases[] = {
      {"pie, one big and eleven thin slices", 0,
       Instruments({1000, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})},
      {"pie, thin slices on both sides", 0,
       Instruments({40, 1, 41, 1, 42, 1, 43, 1, 44, 1, 45, 1})},
      {"pie, thin slices around the top", 0, Instruments({1, 1, 1, 1, 1, 1, 300, 1, 1, 1, 1, 1})},
      {"bars, twelve long marks", 1,
       Instruments({1234567.891, 2469135.78, 3703703.67, 1237567.9, 2473137.78, 3708706.17,
                    1240570.89, 2476139.28, 3711707.67, 1243572.39, 2479140.78, 3714709.17})},
      {"bars, one tall bar and small ones", 1,
       Instruments({1000, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14})},
      {"bars, negative and zero values", 1,
       Instruments({-5000.5, 120000.25, 0, -70000.125, 3, 0, 45000, -1, 88000, 0.001, -3, 9})},
      {"pie, a long name on the left, the selector over the right", 0,
       Named(Instruments({1000, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), longName, {0}), 426},
      {"pie, long names on both sides, the selector over the right", 0,
       Named(Instruments({40, 1, 41, 1, 42, 1, 43, 1, 44, 1, 45, 1}), longName,
             {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}),
       426},
      {"bars, twelve long marks, the selector over the right", 1,
       Instruments({1234567.891, 2469135.78, 3703703.67, 1237567.9, 2473137.78, 3708706.17,
                    1240570.89, 2476139.28, 3711707.67, 1243572.39, 2479140.78, 3714709.17}),
       426},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto chart = MakeChart(c.series, c.points);
    chart->SetMarksRight(c.marksRight);
    const ChartLayout layout = chart->Layout();
    const QRectF widget(0, 0, c.marksRight < 0 ? kDesignSize.width() : c.marksRight,
                        kDesignSize.height());
    for (const ChartBar& bar : layout.Bars) EXPECT_LE(bar.Rect.right(), widget.right());
    const QPointF center = layout.PieRect.center();
    ASSERT_EQ(layout.Marks.size(), c.series == 0 ? layout.Slices.size() : c.points.size());
    for (size_t k = 0; k < layout.Marks.size(); ++k) {
      const ChartMark& mark = layout.Marks[k];
      SCOPED_TRACE(mark.Text.toStdString());
      EXPECT_TRUE(widget.contains(mark.Rect)) << mark.Rect.left() << "," << mark.Rect.top();
      for (size_t other = k + 1; other < layout.Marks.size(); ++other) {
        EXPECT_FALSE(mark.Rect.intersects(layout.Marks[other].Rect))
            << layout.Marks[other].Text.toStdString();
      }
      ASSERT_GE(mark.Leader.size(), 2);
      EXPECT_NEAR(QLineF(mark.Leader[0], mark.Leader[1]).length(), 8, 1e-9);
      EXPECT_LE(DistanceToRect(mark.Leader.back(), mark.Rect), 2.5);
      if (c.series == 0) {
        EXPECT_GE(DistanceToRect(center, mark.Rect), 100);
        EXPECT_NEAR(QLineF(center, mark.Leader[0]).length(), 100, 1e-9);
      } else {
        const QRectF& bar = layout.Bars[size_t(mark.Point)].Rect;
        EXPECT_DOUBLE_EQ(mark.Leader[0].x(), bar.center().x());
        EXPECT_TRUE(mark.Leader[0].y() == bar.top() || mark.Leader[0].y() == bar.bottom());
        for (const ChartBar& any : layout.Bars) EXPECT_FALSE(mark.Rect.intersects(any.Rect));
      }
    }

    // Every dark pixel is text inside a mark or a leader's dot; every mark shows some text.
    const QImage image = chart->grab().toImage();
    std::vector<int> darkInMark(layout.Marks.size(), 0);
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor pixel = image.pixelColor(x, y);
        if (std::max({pixel.red(), pixel.green(), pixel.blue()}) >= 60) continue;
        const QPointF p(x + 0.5, y + 0.5);
        bool explained = false;
        for (size_t k = 0; k < layout.Marks.size(); ++k) {
          if (layout.Marks[k].Rect.adjusted(-1, -1, 1, 1).contains(p)) {
            ++darkInMark[k];
            explained = true;
          }
          const QPolygonF& leader = layout.Marks[k].Leader;
          for (qsizetype s = 0; s + 1 < leader.size() && !explained; ++s) {
            explained = DistanceToSegment(p, QLineF(leader[s], leader[s + 1])) < 1.5;
          }
        }
        ASSERT_TRUE(explained) << "stray dark pixel at " << x << "," << y;
      }
    }
    for (size_t k = 0; k < layout.Marks.size(); ++k) EXPECT_GT(darkInMark[k], 10) << k;
  }
}

TEST(ChartMarks, AMarkWiderThanTheRoomBesideThePieKeepsItsNumberAndLosesTheEndOfItsName) {
  const QString longName(25, QLatin1Char('W'));
  const auto chart =
      MakeChart(0, {{1, longName, QColor(QRgb(0x0000FF))}, {1, longName, QColor(QRgb(0x00FF00))}});
  const ChartLayout layout = chart->Layout();
  ASSERT_EQ(layout.Marks.size(), 2u);
  for (const ChartMark& mark : layout.Marks) {
    EXPECT_TRUE(mark.Text.startsWith(QStringLiteral("WWW"))) << mark.Text.toStdString();
    EXPECT_TRUE(mark.Text.endsWith(QStringLiteral("… 50 %"))) << mark.Text.toStdString();
    EXPECT_GE(mark.Rect.left(), 0);
    EXPECT_LE(mark.Rect.right(), 447.0 + 1e-9);
    EXPECT_GE(DistanceToRect(layout.PieRect.center(), mark.Rect), 100);
  }
}

}  // namespace
}  // namespace pelm
