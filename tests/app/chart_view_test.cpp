#include "charts/chart.h"
#include "form_fixture.h"
#include "picture.h"

namespace pelm::testing {
namespace {

class ChartViewTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    WriteIni(FiveHoldingsIni());
  }
  ChartSeries& Pie() { return chartUi().Chart1->Series(0); }
  ChartSeries& Bars() { return chartUi().Chart1->Series(1); }
  std::vector<QString> Labels(const ChartSeries& s) {
    std::vector<QString> out;
    for (const ChartPoint& p : s.Points()) out.push_back(p.Label);
    return out;
  }
};

TEST_F(ChartViewTest, StatisticsButtonSwapsTheTableViewForTheChart) {
  Open();
  QTest::mouseClick(ui().Label20, Qt::LeftButton, {}, QPoint(5, 5));  // the panel stays open
  chartUi();  // built ahead of the switch, the block waits out of sight
  const QList<QWidget*> controls =
      form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  std::vector<bool> before;
  for (QWidget* w : controls) before.push_back(w->isVisibleTo(form.get()));
  const QImage normal = ui().Statistic->pixmap().toImage();

  QTest::mouseClick(ui().Statistic, Qt::LeftButton, {}, QPoint(10, 10));
  // Exactly the table view hides and the chart block shows; everything else stays as it was.
  for (qsizetype i = 0; i < controls.size(); ++i) {
    QWidget* w = controls[i];
    const QString group = w->property("group").toString();
    if (group == QStringLiteral("chartBlock")) {
      EXPECT_FALSE(before[size_t(i)]) << w->objectName().toStdString();
      // The history chart stands in the chart's place only when its measure is chosen.
      EXPECT_EQ(w->isVisibleTo(form.get()), w != chartUi().HistoryChart1)
          << w->objectName().toStdString();
      continue;
    }
    EXPECT_EQ(w->isVisibleTo(form.get()), before[size_t(i)] && group != QStringLiteral("tableView"))
        << w->objectName().toStdString();
  }
  EXPECT_FALSE(ui().PelmGrid->isVisibleTo(form.get()));
  EXPECT_TRUE(panelUi().DividentsGrid->isVisibleTo(form.get()));
  struct Top {
    QWidget* w;
    int shown;
  };
  const Top tops[] = {
      {chartUi().Chart1, 26},        {chartUi().RadioButton1, 30}, {chartUi().RadioButton2, 68},
      {chartUi().RadioButton3, 108}, {chartUi().Label11, 43},      {chartUi().Label18, 55},
      {chartUi().Label12, 82},       {chartUi().Label43, 95},      {chartUi().Label16, 122},
      {chartUi().Shape4, 27},        {chartUi().Bevel1, 317},      {chartUi().Panel1, 318}};
  for (const Top& t : tops) EXPECT_EQ(t.w->y(), t.shown) << t.w->objectName().toStdString();
  EXPECT_EQ(ui().Statistic->pixmap().toImage(), ui().stat1->pixmap().toImage());
  EXPECT_EQ(Labels(Pie()), (std::vector<QString>{"I0", "I2", "I3", "I5", "I9"}));
  EXPECT_EQ(Pie().Points()[1].Value, 20.0);
  EXPECT_EQ(Pie().Points()[0].Color, QColor(0x45, 0x99, 0x77));  // 0x779945, red low
  EXPECT_TRUE(Bars().Points().empty());

  QTest::mouseClick(ui().Statistic, Qt::LeftButton, {}, QPoint(10, 10));
  for (qsizetype i = 0; i < controls.size(); ++i) {
    EXPECT_EQ(controls[i]->isVisibleTo(form.get()), before[size_t(i)])
        << controls[i]->objectName().toStdString();
  }
  for (const Top& t : tops) EXPECT_EQ(t.w->y(), t.shown + 386);
  EXPECT_EQ(ui().Statistic->pixmap().toImage(), normal);
  EXPECT_EQ(Pie().Points().size(), 5u);  // kept while hidden

  QTest::mouseClick(ui().Statistic, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(Pie().Points()[0].Color, QColor(0x46, 0x55, 0x57));
}

TEST_F(ChartViewTest, MeasureAndKindButtonsRefillTheActiveSeries) {
  Open();
  Charts().StatisticClick();
  const QColor rowThree = Pie().Points()[2].Color;
  chartUi().RadioButton2->click();
  EXPECT_EQ(Pie().Points()[4].Value, 2.5);  // five units of 0,5
  chartUi().RadioButton5->click();
  EXPECT_TRUE(Pie().Points().empty());
  ASSERT_EQ(Bars().Points().size(), 5u);
  EXPECT_EQ(Labels(Bars()), (std::vector<QString>{"I0", "I2", "I3", "I5", "I9"}));
  EXPECT_EQ(Bars().Points()[4].Value, 2.5);  // still by the checked measure
  EXPECT_EQ(Bars().Points()[2].Color, rowThree);
  chartUi().RadioButton3->click();
  EXPECT_EQ(Bars().Points()[0].Value, 5.0);  // yield 0,5 / 10 in percent
  // A click on the checked button runs nothing: the series keeps a point added by hand.
  Bars().Add(1, QStringLiteral("probe"), Qt::black);
  chartUi().RadioButton3->click();
  chartUi().RadioButton5->click();
  EXPECT_EQ(Bars().Points().size(), 6u);
}

TEST_F(ChartViewTest, ShowingFillsByTheCheckedMeasure) {
  Open();
  Charts().StatisticClick();
  chartUi().RadioButton2->click();
  Charts().StatisticClick();
  Charts().StatisticClick();
  EXPECT_TRUE(chartUi().RadioButton2->isChecked());
  EXPECT_EQ(Pie().Points()[0].Value, 0.5);
}

TEST_F(ChartViewTest, AFailedFillStillCompletesTheSwitch) {
  Open();
  Data().PelmGrid.SetCell(6, 3, QStringLiteral("bad"));
  QTest::mouseClick(ui().Statistic, Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_EQ(boxes->errors.size(), 1u);
  EXPECT_EQ(boxes->errors[0], QStringLiteral("'bad' is not a valid floating point value."));
  EXPECT_EQ(chartUi().Chart1->y(), 26);
  EXPECT_EQ(Labels(Pie()), (std::vector<QString>{"I0", "I2"}));
  EXPECT_EQ(ui().Statistic->pixmap().toImage(), ui().stat1->pixmap().toImage());
  QTest::mouseClick(ui().Statistic, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(chartUi().Chart1->y(), 412);
}

TEST_F(ChartViewTest, ToolPressedWhileTheChartShowsLeavesTheKeptPictureAlone) {
  Open();
  const QImage normal = ui().Statistic->pixmap().toImage();
  Charts().StatisticClick();
  for (PelmPicture* tool : {ui().Notopad, ui().Calculator, ui().Kamera}) {
    QTest::mousePress(tool, Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseRelease(tool, Qt::RightButton, {}, QPoint(5, 5));
  }
  Charts().StatisticClick();
  EXPECT_EQ(ui().Statistic->pixmap().toImage(), normal);
  EXPECT_EQ(ui().Notopad->pixmap().toImage(), LoadPicture(":/images/notopad.png", 1).toImage());
}

// Twelve held instruments with long names: whichever measure or kind is drawn, no mark lies under
// a control of the selector column.
TEST_F(ChartViewTest, MarksStayClearOfTheSelectors) {
  QByteArray ini = "[Instruments]\r\n";
  for (int row = 0; row < 12; ++row) {
    const QByteArray r = QByteArray::number(row);
    ini += r + "name=Instrument number " + r + "\r\n" + r +
           "number=" + QByteArray::number(100 + row * 37) + "\r\n" + r +
           "buycurrent=" + QByteArray::number(1000 + row * 211) + ",5\r\n" + r +
           "dividents wait=" + QByteArray::number(10 + row * 3) + "\r\n";
  }
  WriteIni(ini);
  Open();
  QTest::mouseClick(ui().Statistic, Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_EQ(chartUi().Chart1->y(), 26);  // the chart view shows
  const QWidget* selectors[] = {
      chartUi().Shape4,  chartUi().RadioButton1, chartUi().RadioButton2, chartUi().RadioButton3,
      chartUi().Label11, chartUi().Label18,      chartUi().Label12,      chartUi().Label43,
      chartUi().Label16, chartUi().Bevel1,       chartUi().Panel1};
  for (QRadioButton* kind : {chartUi().RadioButton5, chartUi().RadioButton4}) {
    for (QRadioButton* measure :
         {chartUi().RadioButton2, chartUi().RadioButton3, chartUi().RadioButton1}) {
      kind->setChecked(true);
      measure->setChecked(true);
      SCOPED_TRACE((kind->text() + u' ' + measure->text()).toStdString());
      const ChartLayout layout = chartUi().Chart1->Layout();
      // One mark a point; the pie may have gathered its two smallest slices into «прочие».
      const ChartSeries& drawn = chartUi().Chart1->Series(kind == chartUi().RadioButton4 ? 0 : 1);
      ASSERT_GE(drawn.Points().size(), 11u);
      ASSERT_EQ(layout.Marks.size(), drawn.Points().size());
      for (const ChartMark& mark : layout.Marks) {
        const QRectF inForm = mark.Rect.translated(chartUi().Chart1->pos());
        for (const QWidget* selector : selectors) {
          EXPECT_FALSE(inForm.intersects(QRectF(selector->geometry())))
              << mark.Text.toStdString() << " under " << selector->objectName().toStdString();
        }
      }
    }
  }
}

}  // namespace
}  // namespace pelm::testing
