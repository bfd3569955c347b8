/*
 * Tests the history chart from its helper functions up to the painted widget. Time ticks, amount
 * scales, money text and the data builder are run over tables of cases with the expected results
 * beside them. The widget tests give a HistoryChart made-up points and check the HistoryLayout it
 * returns. The hover and paint tests then take their positions from that same layout, so they pass
 * only while layout, hit testing and painting agree. Font, widget size and label widths are fixed
 * to keep the results repeatable.
 */
#include "charts/history_chart.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QHelpEvent>
#include <QImage>
#include <QTest>
#include <QToolTip>
#include <cmath>
#include <memory>

#include "charts/history_series.h"
#include "charts/time_axis.h"
#include "portfolio/errors.h"

// GoogleTest finds PrintTo through the namespace of the argument's type. QString lives in the
// global one, so this can't move into pelm.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace pelm {
namespace {

const QColor kSilver(192, 192, 192);

// Six pixels a character: the choice of step does not depend on the fonts installed.
double SixPerCharacter(const QString& text) {
  // This makes "09:00" 30 pixels wide and "01.2026" 42.
  return 6.0 * double(text.size());
}

qint64 Ms(int year, int month, int day, int hour = 0, int minute = 0) {
  // Local time, since the labels under test are local clock times and dates: with UTC the expected
  // texts would depend on the machine's time zone.
  return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::LocalTime).toMSecsSinceEpoch();
}

QStringList Texts(const std::vector<AxisTick>& ticks) {
  QStringList texts;
  for (const AxisTick& tick : ticks) texts << tick.Text;
  return texts;
}

QString U8(const char* text) {
  return QString::fromUtf8(text);
}

TEST(TimeTicks, TheFinestRoundStepWhoseLabelsFit) {
  struct Case {
    const char* what;
    qint64 first;
    qint64 last;
    double pixels;
    QStringList texts;
  };
  // The first case in numbers: 20 minutes over 400 pixels is 20 pixels a minute. A label takes 30
  // plus the gap, so one-minute steps are too tight and two-minute steps, 40 pixels apart, are
  // used. Centuries work alike: at one pixel a year, labels of 24 pixels would collide every 20
  // years, and the step is 50.
  const Case cases[] = {
      {"minutes", Ms(2026, 3, 4, 9, 0), Ms(2026, 3, 4, 9, 20), 400,
       QString::fromLatin1("09:00 09:02 09:04 09:06 09:08 09:10 09:12 09:14 09:16 09:18 09:20")
           .split(u' ')},
      // Midnight shows the date.
      {"a day", Ms(2026, 3, 4), Ms(2026, 3, 5), 400,
       QString::fromLatin1("04.03 03:00 06:00 09:00 12:00 15:00 18:00 21:00 05.03").split(u' ')},
      {"two days", Ms(2026, 3, 4, 7, 10), Ms(2026, 3, 6, 1, 0), 400,
       QString::fromLatin1("12:00 18:00 05.03 06:00 12:00 18:00 06.03").split(u' ')},
      // 1 March 2026 is a Sunday: weeks start on the Mondays.
      {"a month", Ms(2026, 3, 1), Ms(2026, 3, 31, 23, 59), 400,
       QString::fromLatin1("02.03 09.03 16.03 23.03 30.03").split(u' ')},
      {"a year", Ms(2025, 12, 17, 10, 0), Ms(2026, 12, 17, 6, 0), 400,
       QString::fromLatin1("01.2026 03.2026 05.2026 07.2026 09.2026 11.2026").split(u' ')},
      {"several years", Ms(2021, 6, 15), Ms(2026, 12, 17), 400,
       QString::fromLatin1("2022 2023 2024 2025 2026").split(u' ')},
      {"centuries", Ms(1900, 1, 1), Ms(2100, 1, 1), 200,
       QString::fromLatin1("1900 1950 2000 2050 2100").split(u' ')},
  };
  for (const Case& c : cases) {
    const std::vector<AxisTick> ticks = TimeTicks(c.first, c.last, c.pixels, SixPerCharacter);
    EXPECT_EQ(Texts(ticks), c.texts) << c.what;
    for (size_t i = 0; i < ticks.size(); ++i) {
      // Ticks begin at the first round time inside the range, not at its edge: from 07:10 with a
      // six-hour step that is 12:00.
      EXPECT_GE(ticks[i].Value, double(c.first)) << c.what;
      EXPECT_LE(ticks[i].Value, double(c.last)) << c.what;
      if (i > 0) {
        // Neighbouring labels keep their gap.
        const double distance =
            (ticks[i].Value - ticks[i - 1].Value) * c.pixels / double(c.last - c.first);
        // Tick values are milliseconds, so the distance had to be scaled to pixels before it could
        // be compared with a label's width.
        EXPECT_GE(distance, SixPerCharacter(ticks[i].Text) + kTickLabelGap) << c.what;
      }
    }
  }
  // The ticks stand on their round times.
  const std::vector<AxisTick> month =
      TimeTicks(Ms(2026, 3, 1), Ms(2026, 3, 31, 23, 59), 400, SixPerCharacter);
  // front() on an empty vector is undefined, so the test stops here if there are no ticks.
  ASSERT_FALSE(month.empty());
  EXPECT_EQ(month.front().Value, double(Ms(2026, 3, 2)));
  // A range of no length gives no ticks at all, not a single one.
  EXPECT_TRUE(TimeTicks(Ms(2026, 3, 1), Ms(2026, 3, 1), 400, SixPerCharacter).empty());
}

QStringList Texts(const AmountScale& scale) {
  return Texts(scale.Ticks);
}

TEST(AmountScale, RoundStepsCoverTheValues) {
  struct Case {
    double low;
    double high;
    // The most intervals allowed, not the number wanted. 19064.25 to 123560.5 with a limit of 4
    // gets a step of 50000 and three intervals, 0 to 150000; a step of 20000 would need seven.
    int intervals;
    QChar separator;
    double min;
    double max;
    const char* texts;  // space-separated, "_" for the group separator
  };
  const Case cases[] = {
      {250000, 300000, 5, u',', 250000, 300000, "250_000 260_000 270_000 280_000 290_000 300_000"},
      {19064.25, 123560.5, 4, u',', 0, 150000, "0 50_000 100_000 150_000"},
      {1234.5, 1299.5, 4, u'.', 1220, 1300, "1_220 1_240 1_260 1_280 1_300"},
      {0.1, 0.35, 5, u',', 0.1, 0.35, "0,10 0,15 0,20 0,25 0,30 0,35"},
      {-3, 7.5, 5, u',', -5, 10, "-5 0 5 10"},
      // A flat line runs through the middle; a flat zero along the bottom.
      {100, 100, 5, u',', 95, 105, "95 100 105"},
      {0, 0, 5, u',', 0, 1, "0,0 0,2 0,4 0,6 0,8 1,0"},
  };
  for (const Case& c : cases) {
    const AmountScale scale = RoundAmountScale(c.low, c.high, c.intervals, c.separator);
    // The separator is the decimal one and decides the grouping: a comma beside a decimal point,
    // otherwise a no-break space. The table writes "_" for it because the texts themselves are
    // split at spaces.
    const QChar group = c.separator == u'.' ? u',' : QChar(0x00A0);
    QStringList texts = QString::fromLatin1(c.texts).split(u' ');
    for (QString& text : texts) text.replace(u'_', group);
    EXPECT_DOUBLE_EQ(scale.Min, c.min) << c.low << ".." << c.high;
    EXPECT_DOUBLE_EQ(scale.Max, c.max) << c.low << ".." << c.high;
    EXPECT_EQ(Texts(scale), texts) << c.low << ".." << c.high;
    EXPECT_EQ(scale.Intervals, texts.size() - 1);
    EXPECT_LE(scale.Intervals, c.intervals);
  }
}

TEST(AmountScale, ASecondAxisSharesTheStepCount) {
  struct Case {
    double low;
    double high;
    // An exact count, unlike the limit in the test above, because the second axis has to use the
    // first one's grid lines. For 0 to 7 with 3 intervals, a step of 5 needs only two, up to 10;
    // the third is added on top, giving 15 rather than a lower end of -5.
    int intervals;
    double min;
    double max;
  };
  const Case cases[] = {
      {0, 7, 3, 0, 15},         // spare steps above: never below zero for positive data
      {100, 120, 4, 100, 120},  // no spare step
      {45, 55, 4, 40, 60},      // one spare step each side
      {0, 0, 4, 0, 2},          // flat zero on the bottom
      {-10, 10, 5, -10, 15},    // the odd spare step above
  };
  for (const Case& c : cases) {
    const AmountScale scale = AlignedAmountScale(c.low, c.high, c.intervals, u',');
    EXPECT_EQ(scale.Intervals, c.intervals) << c.low << ".." << c.high;
    // There is a tick at both ends, so 4 intervals have 5 ticks.
    EXPECT_EQ(scale.Ticks.size(), size_t(c.intervals + 1)) << c.low << ".." << c.high;
    EXPECT_DOUBLE_EQ(scale.Min, c.min) << c.low << ".." << c.high;
    EXPECT_DOUBLE_EQ(scale.Max, c.max) << c.low << ".." << c.high;
  }
}

TEST(MoneyText, TwoDecimalsAndGroupedThousands) {
  struct Case {
    double value;
    QChar separator;
    QString text;
  };
  // The edge cases are about rounding: 999.999 rounds up to 1000 and so gains a group separator,
  // and -0.004 rounds to zero and must not keep its minus sign.
  const Case cases[] = {
      {274753.4, u',', U8("274\u00A0753,40")},      {1e6, u',', U8("1\u00A0000\u00A0000,00")},
      {-1234.5, u'.', QStringLiteral("-1,234.50")}, {999.999, u',', U8("1\u00A0000,00")},
      {-0.004, u',', QStringLiteral("0,00")},       {12, u'.', QStringLiteral("12.00")},
  };
  for (const Case& c : cases) EXPECT_EQ(MoneyText(c.value, c.separator), c.text) << c.value;
  EXPECT_EQ(DateTimeText(QDateTime(QDate(2026, 3, 4), QTime(9, 5), Qt::LocalTime)),
            QStringLiteral("04.03.2026 09:05"));
}

QFont ChartFont() {
  QFont font(QStringLiteral("Liberation Sans"));
  // A size in pixels doesn't change with the screen's resolution, as one in points would.
  font.setPixelSize(11);
  return font;
}

// A year of weekly snapshots, rising, then "now".
HistoryChartData WeeklyYear() {
  HistoryChartData data;
  const QDateTime start(QDate(2025, 12, 15), QTime(18, 30), Qt::LocalTime);
  for (int week = 0; week < 52; ++week) {
    // The total is a steady climb with a wave of up to 5000 on it. The dividends use integer
    // division and so rise in steps of 13 weeks: 0, 120.5, 241 and 361.5.
    data.Points.push_back({start.addDays(7 * week).toMSecsSinceEpoch(),
                           250000 + 1000.0 * week + 5000 * std::sin(week / 4.0),
                           120.5 * (week / 13)});
  }
  // This is point 52, 365 days after the first: 15.12.2026 18:30, the time the tool tip test
  // expects.
  data.Points.push_back({start.addDays(7 * 52 + 1).toMSecsSinceEpoch(), 301234.56, 484});
  data.LastIsNow = true;
  // Long on purpose: the layout test needs a note that doesn't fit on one line.
  data.Note = QStringLiteral(
      "пропущено снимков: 1 (Shortcut 2026-03-02 [18-45].ini: 'abc' is not a valid floating point "
      "value)");
  return data;
}

class HistoryChartTest : public testing::Test {
 protected:
  void SetUp() override {
    chart.setFont(ChartFont());
    // The bounds checks below repeat this size as a literal rectangle, so both must change
    // together.
    chart.resize(447, 335);
  }
  HistoryChart chart;
};

TEST_F(HistoryChartTest, PointsStandAtTheirTimesAndValues) {
  chart.SetData(WeeklyYear());
  const HistoryChartData& data = chart.Data();
  const HistoryLayout layout = chart.Layout();
  const QRectF& plot = layout.Plot;
  // The loops below index both lines up to 52, so a wrong size has to end the test here.
  ASSERT_EQ(layout.Lines[0].size(), 53);
  ASSERT_EQ(layout.Lines[1].size(), 53);
  EXPECT_TRUE(layout.LastIsNow);
  EXPECT_TRUE(layout.DrawDots);
  EXPECT_TRUE(QRectF(0, 0, 447, 335).contains(plot));
  // Real time across: x in proportion to the time since the first point.
  const double span = double(data.Points.back().Time - data.Points.front().Time);
  // Measured between the line's own ends, not the plot's edges, so the check allows a margin
  // between them.
  const double width = layout.Lines[0].back().x() - layout.Lines[0].front().x();
  for (int i = 0; i < 53; ++i) {
    const double share = double(data.Points[i].Time - data.Points.front().Time) / span;
    EXPECT_NEAR(layout.Lines[0][i].x() - layout.Lines[0].front().x(), share * width, 1e-6) << i;
    EXPECT_EQ(layout.Lines[0][i].x(), layout.Lines[1][i].x());
    for (const QPolygonF& line : layout.Lines) EXPECT_TRUE(plot.contains(line[i])) << i;
  }
  // Each value against its own axis: the ticks' labels give the scale.
  for (int line = 0; line < kHistoryLines; ++line) {
    const std::vector<PlacedTick>& ticks = layout.AmountTicks[line];
    ASSERT_GE(ticks.size(), 2u);
    EXPECT_EQ(ticks.size(), layout.AmountTicks[0].size());  // one grid for both
    const auto amount = [&](const PlacedTick& t) {
      return QString(t.Text).remove(QChar(0x00A0)).replace(u',', u'.').toDouble();
    };
    // y grows downwards, so the lowest amount has the largest position. The subtraction is
    // therefore turned round to keep the amount per pixel positive.
    const double perPixel = (amount(ticks.back()) - amount(ticks.front())) /
                            (ticks.front().Position - ticks.back().Position);
    for (int i = 0; i < 53; ++i) {
      const double value = line == 0 ? data.Points[i].Total : data.Points[i].Dividends;
      const double shown =
          amount(ticks.front()) + (ticks.front().Position - layout.Lines[line][i].y()) * perPixel;
      // The tolerance is a millionth of a pixel expressed in the axis's own amounts, so it suits
      // both the large totals and the small dividends.
      EXPECT_NEAR(shown, value, std::fabs(perPixel) * 1e-6) << line << " " << i;
    }
    for (const PlacedTick& tick : ticks) {
      EXPECT_EQ(tick.TextRect.center().y(), tick.Position);
      EXPECT_TRUE(line == 0 ? tick.TextRect.right() < plot.left()
                            : tick.TextRect.left() > plot.right());
    }
  }
  EXPECT_EQ(layout.AmountTicks[0].front().Text, U8("250\u00A0000"));
  // Dates along the bottom, inside the widget, apart from each other.
  ASSERT_GE(layout.TimeTicks.size(), 4u);
  for (size_t i = 0; i < layout.TimeTicks.size(); ++i) {
    const PlacedTick& tick = layout.TimeTicks[i];
    EXPECT_TRUE(QRectF(0, 0, 447, 335).contains(tick.TextRect)) << tick.Text.toStdString();
    EXPECT_GE(tick.TextRect.top(), plot.bottom());
    if (i > 0) {
      EXPECT_FALSE(tick.TextRect.intersects(layout.TimeTicks[i - 1].TextRect));
    }
  }
  // The note below them, the legend above the plot.
  EXPECT_GE(layout.NoteRect.top(), layout.TimeTicks.front().TextRect.bottom());
  // Too long for one line: wrapped, never cut.
  EXPECT_EQ(layout.Note, data.Note);
  // More than one and a half line heights can only mean that the note took at least two lines.
  EXPECT_GT(layout.NoteRect.height(), QFontMetricsF(ChartFont()).height() * 1.5);
  EXPECT_LE(layout.NoteRect.bottom(), 335);
  // The text of the first legend entry must not run into the colour sample of the second.
  EXPECT_FALSE(layout.Legend[0].TextRect.intersects(layout.Legend[1].Sample));
  EXPECT_LE(layout.Legend[0].TextRect.bottom(), plot.top());
}

TEST_F(HistoryChartTest, MarksShowTheFirstAndLastValues) {
  chart.SetData(WeeklyYear());
  const HistoryLayout layout = chart.Layout();
  // Two lines with a mark at each end.
  ASSERT_EQ(layout.Marks.size(), 4u);
  const HistoryChartData& data = chart.Data();
  for (const HistoryMark& mark : layout.Marks) {
    const HistoryPoint& p = data.Points[size_t(mark.Point)];
    EXPECT_TRUE(mark.Point == 0 || mark.Point == 52);
    EXPECT_EQ(mark.Text, MoneyText(mark.Line == 0 ? p.Total : p.Dividends, u','));
    EXPECT_TRUE(layout.Plot.contains(mark.Rect)) << mark.Text.toStdString();
    // Beside its own point.
    const QPointF point = layout.Lines[mark.Line][mark.Point];
    // The mark's box must span its point horizontally or miss it by no more than two pixels. It
    // needn't be centred, since a mark at the edge has to shift to stay inside the plot.
    EXPECT_LE(std::fabs(mark.Rect.center().x() - point.x()), mark.Rect.width() / 2 + 2);
    for (const HistoryMark& other : layout.Marks) {
      // Compared by address, so a mark is skipped only against itself and two marks with equal
      // text are still checked.
      if (&other != &mark) {
        EXPECT_FALSE(mark.Rect.intersects(other.Rect)) << mark.Text.toStdString();
      }
    }
  }
  // The last point's marks come after the first point's, the total before the dividends.
  EXPECT_EQ(layout.Marks[2].Text, U8("301\u00A0234,56"));
  EXPECT_EQ(layout.Marks[3].Text, QStringLiteral("484,00"));
}

TEST_F(HistoryChartTest, NowAloneStandsInTheMiddle) {
  HistoryChartData data;
  data.Points.push_back({Ms(2026, 12, 17, 6, 0), 19064.25, 0});
  data.LastIsNow = true;
  data.Note = QStringLiteral("снимков пока нет");
  chart.SetData(data);
  const HistoryLayout layout = chart.Layout();
  ASSERT_EQ(layout.Lines[0].size(), 1);
  // With one point the time span is zero and there is no proportion to place it by, so the middle
  // is the rule.
  EXPECT_NEAR(layout.Lines[0][0].x(), layout.Plot.center().x(), 0.5);
  EXPECT_TRUE(layout.Plot.contains(layout.Lines[0][0]));
  EXPECT_TRUE(layout.Plot.contains(layout.Lines[1][0]));
  // The only point is both first and last, yet each line marks it once.
  ASSERT_EQ(layout.Marks.size(), 2u);
  EXPECT_EQ(layout.Marks[0].Text, U8("19\u00A0064,25"));
  // TimeTicks gives nothing for a range of no length, so the layout can't simply pass this one
  // moment as both ends.
  EXPECT_FALSE(layout.TimeTicks.empty());
  EXPECT_EQ(layout.Note, QStringLiteral("снимков пока нет"));
}

TEST_F(HistoryChartTest, ToolTipNearAPoint) {
  chart.SetData(WeeklyYear());
  const HistoryLayout layout = chart.Layout();
  const QPointF last = layout.Lines[0].back();
  EXPECT_EQ(HistoryPointAt(layout, last), 52);
  // Both lines can be hovered, and the pointer may be a little off: three pixels each way is about
  // 4.2 from the point.
  EXPECT_EQ(HistoryPointAt(layout, layout.Lines[1][10] + QPointF(3, -3)), 10);
  EXPECT_EQ(HistoryPointAt(layout, layout.Lines[0][10] + QPointF(0, kHistoryHoverDistance + 2)),
            -1);
  // The leading "сейчас" belongs to the last point, as LastIsNow is set; point 0 below has only
  // its date.
  EXPECT_EQ(HistoryToolTip(chart.Data(), 52, u','),
            QStringLiteral("сейчас, 15.12.2026 18:30\nвсего на бирже: ") + U8("301\u00A0234,56") +
                QStringLiteral("\nполучено дивидендов: 484,00"));
  EXPECT_EQ(
      HistoryToolTip(chart.Data(), 0, u'.'),
      QStringLiteral("15.12.2025 18:30\nвсего на бирже: 250,000.00\nполучено дивидендов: 0.00"));

  chart.show();
  // The window must be on screen before the events are sent, since a tool tip is placed relative
  // to a visible widget.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
  // The event carries the position twice, within the widget and on the screen; the two must
  // describe the same spot.
  QHelpEvent near(QEvent::ToolTip, last.toPoint(), chart.mapToGlobal(last.toPoint()));
  QApplication::sendEvent(&chart, &near);
  EXPECT_EQ(QToolTip::text(), HistoryToolTip(chart.Data(), 52, u','));
  // The top left corner of the plot is empty: both lines start near the bottom there, with the
  // totals at 250000 and the dividends at 0.
  const QPoint away(int(layout.Plot.left()) + 2, int(layout.Plot.top()) + 2);
  QHelpEvent far(QEvent::ToolTip, away, chart.mapToGlobal(away));
  QApplication::sendEvent(&chart, &far);
  // Qt may take a tool tip down with a delay, so its disappearance is polled for instead of
  // checked at once.
  EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::text().isEmpty(); }, 2000));
}

TEST_F(HistoryChartTest, PaintsBothLinesInTheirColours) {
  chart.SetData(WeeklyYear());
  const HistoryLayout layout = chart.Layout();
  // Layout coordinates are used directly as pixel indices below, which holds at a device pixel
  // ratio of 1.
  const QImage image = chart.grab().toImage();
  const auto pixel = [&](const QPointF& at) { return image.pixelColor(at.toPoint()); };
  // Antialiased lines: some pixel right at the spot is the line's colour, give or take.
  const auto near = [&](const QPointF& at, const QColor& color) {
    // Looks at the nine pixels around the spot and accepts a summed difference of up to 24 over
    // red, green and blue, because smoothing blends the line with its background.
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        const QColor c = pixel(at + QPointF(dx, dy));
        if (std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) +
                std::abs(c.blue() - color.blue()) <=
            24) {
          return true;
        }
      }
    }
    return false;
  };
  EXPECT_EQ(pixel(QPointF(1, 1)), kSilver);
  // Half way between two snapshots, each line in its own colour.
  for (int line = 0; line < kHistoryLines; ++line) {
    // Taken between two points so that the line itself is read, not the dots drawn on the points.
    const QPointF middle = (layout.Lines[line][20] + layout.Lines[line][21]) / 2;
    EXPECT_TRUE(near(middle, kHistoryColors[line])) << line;
    // Catches swapped colours, which the check above would miss if both lines ran close together.
    // The index 1 - line works only for two lines.
    EXPECT_FALSE(near(middle, kHistoryColors[1 - line])) << line;
    EXPECT_TRUE(near(layout.Legend[line].Sample.center(), kHistoryColors[line])) << line;
  }
  // "Now" is a ring: silver inside.
  EXPECT_EQ(pixel(layout.Lines[0].back()), kSilver);
}

TEST(HistoryChartData, SnapshotsThenNowWithANote) {
  const auto at = [](int day) {
    return QDateTime(QDate(2026, 3, day), QTime(10, 0), Qt::LocalTime);
  };
  // These amounts are exact in binary, so converting them from long double and float to double
  // loses nothing and they can be compared with EXPECT_EQ.
  const HistorySample now{at(20), 1500.25L, 12.5f};
  SnapshotHistory history;
  history.Samples = {{at(1), 1000, 0}, {at(8), 1200.5L, 12.5f}};

  HistoryChartData data = HistoryChartDataFor(history, now.When, &now, {});
  ASSERT_EQ(data.Points.size(), 3u);
  EXPECT_TRUE(data.LastIsNow);
  EXPECT_EQ(data.Points[1].Time, at(8).toMSecsSinceEpoch());
  EXPECT_EQ(data.Points[1].Total, 1200.5);
  EXPECT_EQ(data.Points[2].Dividends, 12.5);
  EXPECT_EQ(data.Note, QString());
  EXPECT_EQ(data.NoteTip, QString());

  struct Case {
    int samples;
    int skipped;
    bool nowFails;
    const char16_t* note;
  };
  // The hint that there are no snapshots yet needs both lists empty: with none read but one
  // skipped, only the skipped count is given. When two parts apply, they are joined by "; ".
  const Case cases[] = {
      {0, 0, false, u"снимков пока нет: их делает кнопка снимка справа (Ctrl+Shift+S)"},
      {2, 2, false, u"пропущено снимков: 2 (какие и почему — в подсказке)"},
      {0, 1, false, u"пропущено снимков: 1 (какие и почему — в подсказке)"},
      {2, 0, true, u"сейчас: 'abc' is not a valid floating point value"},
      {0, 0, true,
       u"снимков пока нет: их делает кнопка снимка справа (Ctrl+Shift+S); сейчас: 'abc' is not a "
       u"valid floating point value"},
  };
  for (const Case& c : cases) {
    SnapshotHistory h;
    // Takes the first 0 or 2 of the samples above, so the cases leave the shared history untouched
    // for the steps after the loop.
    h.Samples.assign(history.Samples.begin(), history.Samples.begin() + c.samples);
    for (int i = 0; i < c.skipped; ++i) {
      h.Skipped.push_back({QStringLiteral("снимок %1").arg(i), QStringLiteral("сбой %1").arg(i)});
    }
    // When the present portfolio can't be calculated, the builder gets null for now and the error
    // text instead, which ends up in the note after "сейчас: ".
    data =
        HistoryChartDataFor(h, now.When, c.nowFails ? nullptr : &now,
                            c.nowFails ? ConvertError(QStringLiteral("abc")).Message() : QString());
    EXPECT_EQ(data.Note, QString::fromUtf16(c.note));
    // Now adds a point only when it could be calculated, so the last case has no points at all.
    EXPECT_EQ(data.Points.size(), size_t(c.samples + (c.nowFails ? 0 : 1)));
    EXPECT_EQ(data.LastIsNow, !c.nowFails);
    if (c.skipped == 2) {
      EXPECT_EQ(data.NoteTip,
                QStringLiteral("Пропущенные снимки:\nснимок 0: сбой 0\nснимок 1: сбой 1"));
    }
  }

  // A sum beyond what can be drawn, and a snapshot dated after now (a clock set wrong), are
  // skipped like an unreadable snapshot; now stays the last point.
  history.Samples.push_back({at(9), 1e4000L, 0});
  // Now is the 20th, so a sample of the 25th lies in its future. The sum of 1e4000 before it is
  // far above the largest double, about 1.8e308, and can't be turned into a drawable value.
  history.Samples.push_back({at(25), 900, 1});
  history.Skipped.push_back({QStringLiteral("Shortcut 2026-03-05 [10-00].ini"),
                             QStringLiteral("в файле нет данных портфеля")});
  data = HistoryChartDataFor(history, now.When, &now, {});
  // The two good samples and now; neither of the added ones gets in.
  ASSERT_EQ(data.Points.size(), 3u);
  EXPECT_EQ(data.Points.back().Time, now.When.toMSecsSinceEpoch());
  // One was skipped by the reader and two by the builder, and they are counted together.
  EXPECT_EQ(data.Note, QStringLiteral("пропущено снимков: 3 (какие и почему — в подсказке)"));
  // A sample holds a time but no file name, so the builder makes the names of its two from their
  // times: 9 March at 10:00 becomes "2026-03-09 [10-00]".
  EXPECT_EQ(data.NoteTip, QStringLiteral("Пропущенные снимки:\n"
                                         "Shortcut 2026-03-05 [10-00].ini: в файле нет данных "
                                         "портфеля\n"
                                         "Shortcut 2026-03-09 [10-00].ini: сумма слишком велика "
                                         "для графика\n"
                                         "Shortcut 2026-03-25 [10-00].ini: снимок датирован "
                                         "позже, чем сейчас"));
}

}  // namespace
}  // namespace pelm
