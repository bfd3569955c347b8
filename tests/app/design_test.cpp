// What the code relies on in the window's design.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRadioButton>
#include <QSet>
#include <string>

#include "app/form_parts.h"
#include "charts/chart_toggle.h"
#include "panels/dividend_panel.h"
#include "picture.h"
#include "print_to.h"
#include "ui_chart_block.h"
#include "ui_dividend_panel.h"
#include "ui_main_form.h"

namespace pelm {
namespace {

// Every picture file is in the program and shows what the file holds, the 2x variants included.
TEST(DesignPictures, AreTheirImageFilesPixelForPixel) {
  const QDir images(QStringLiteral(PELM_TEST_DATA_DIR "/../../resources/images"));
  const QStringList files = images.entryList({"*.png"}, QDir::Files);
  ASSERT_FALSE(files.isEmpty());
  for (const QString& file : files) {
    SCOPED_TRACE(file.toStdString());
    const QImage shown = LoadPicture(":/images/" + file, 1).toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown, QPixmap::fromImage(QImage(images.filePath(file))).toImage());
  }
}

// The client area, closed and with the dividend panel open.
const QRect kClosedArea(0, 0, 617, 388);
const QRect kOpenArea(0, 0, 846, 388);

// The window's design with its two parts that are built on first use.
class MainFormDesignTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui.setupUi(&form);
    block.setupUi(&form);
    panel.setupUi(&form);
  }

  QList<QWidget*> Group(const QString& name) const {
    QList<QWidget*> members;
    for (QWidget* w : form.findChildren<QWidget*>()) {
      if (w->property("group").toString() == name) members << w;
    }
    return members;
  }

  QWidget form;
  Ui::TMainForm ui;
  Ui::ChartBlock block;
  Ui::DividendPanel panel;
};

// A misspelt group would silently leave its controls out of their view.
TEST_F(MainFormDesignTest, EveryGroupedControlNamesAKnownGroupAndSitsOnTheForm) {
  const QSet<QString> known = {"tableView", "chartBlock", "dividendPanel", "toolColumn"};
  QSet<QString> used;
  for (QWidget* w : form.findChildren<QWidget*>()) {
    const QString group = w->property("group").toString();
    if (group.isEmpty()) continue;
    SCOPED_TRACE(w->objectName().toStdString());
    EXPECT_TRUE(known.contains(group)) << group.toStdString();
    EXPECT_EQ(w->parentWidget(), &form) << "only the form's own controls move and hide";
    used << group;
  }
  EXPECT_EQ(used, known);
}

TEST_F(MainFormDesignTest, TheTableViewShowsAtStartAndTakesItsToggleWithIt) {
  const QList<QWidget*> table = Group("tableView");
  for (QWidget* w : table) {
    EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
    // Labels size themselves to their texts at run time: their corner is what is designed.
    EXPECT_TRUE(kClosedArea.contains(w->geometry().topLeft())) << w->objectName().toStdString();
  }
  // The grid leads the toggle; the panel's link hides with the table, so the panel cannot be
  // opened or closed in the chart view.
  EXPECT_TRUE(table.contains(ui.PelmGrid));
  EXPECT_TRUE(table.contains(ui.Label20));
}

TEST_F(MainFormDesignTest, TheChartBlockWaitsBelowTheWindowAndRisesIntoTheFreedArea) {
  QList<QWidget*> stay;  // what the chart view shows beside the chart
  for (QWidget* w : form.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    const QString group = w->property("group").toString();
    if (group == "toolColumn" || w == ui.CloseButton || w == ui.Label14) stay << w;
  }
  const QList<QWidget*> block = Group("chartBlock");
  ASSERT_FALSE(block.isEmpty());
  for (QWidget* w : block) {
    SCOPED_TRACE(w->objectName().toStdString());
    EXPECT_GE(w->y(), kOpenArea.height()) << "visible before the switch";
    const QRect shown = w->geometry().translated(0, -kChartShift);
    EXPECT_TRUE(kClosedArea.contains(shown));
    for (QWidget* other : stay) {
      EXPECT_FALSE(shown.intersects(other->geometry())) << other->objectName().toStdString();
    }
  }
}

TEST_F(MainFormDesignTest, TheDividendPanelStartsHiddenAndTheToolsStandAtTheEdge) {
  for (QWidget* w : Group("dividendPanel")) {
    EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
  }
  const QList<QWidget*> tools = Group("toolColumn");
  EXPECT_EQ(tools.size(), 4);
  for (QWidget* w : tools) {
    SCOPED_TRACE(w->objectName().toStdString());
    EXPECT_TRUE(qobject_cast<PelmPicture*>(w));
    // The tops never change; at either left the buttons stay inside the window.
    for (int left : {kToolsLeftClosed, kToolsLeftOpen}) {
      const int width = left == kToolsLeftClosed ? kClosedArea.width() : kOpenArea.width();
      EXPECT_LE(left + w->width(), width);
    }
  }
  EXPECT_FALSE(tools.contains(ui.CloseButton));
  EXPECT_LE(kCloseButtonLeftOpen + ui.CloseButton->width(), kOpenArea.width());
}

TEST_F(MainFormDesignTest, PictureStoresAreNeverSeen) {
  for (PelmPicture* store : {ui.buff, ui.note1, ui.calc1, ui.disk1, ui.stat1}) {
    EXPECT_FALSE(kOpenArea.intersects(store->geometry())) << store->objectName().toStdString();
  }
}

// Measures and kinds are two groups of their own, each with one choice checked at start.
TEST_F(MainFormDesignTest, MeasureAndKindButtonsAreSeparateGroups) {
  for (QRadioButton* measure :
       {block.RadioButton1, block.RadioButton2, block.RadioButton3, block.RadioButton6}) {
    EXPECT_EQ(measure->parentWidget(), &form);
  }
  for (QRadioButton* kind : {block.RadioButton4, block.RadioButton5}) {
    EXPECT_EQ(kind->parentWidget(), block.Panel1);
    EXPECT_FALSE(kind->isHidden());
  }
  EXPECT_TRUE(block.RadioButton1->isChecked());
  EXPECT_TRUE(block.RadioButton4->isChecked());
  block.RadioButton5->setChecked(true);
  EXPECT_TRUE(block.RadioButton1->isChecked());
}

// The history chart waits hidden in the chart's place, left of the selector column that lies
// over the chart's right edge, so that its right-hand scale stays readable.
TEST_F(MainFormDesignTest, TheHistoryChartTakesTheChartsPlace) {
  EXPECT_TRUE(block.HistoryChart1->isHidden());
  EXPECT_FALSE(block.Chart1->isHidden());
  EXPECT_EQ(block.HistoryChart1->geometry().topLeft(), block.Chart1->geometry().topLeft());
  EXPECT_EQ(block.HistoryChart1->height(), block.Chart1->height());
  EXPECT_EQ(block.HistoryChart1->geometry().right() + 1, block.Shape4->x());
  // Its button continues the measure column in the same style.
  EXPECT_EQ(block.RadioButton6->x(), block.RadioButton3->x());
  EXPECT_GT(block.RadioButton6->y(), block.Label16->geometry().bottom());
  EXPECT_EQ(block.RadioButton6->font(), block.RadioButton3->font());
  EXPECT_LT(block.Label56->geometry().bottom(), block.Bevel1->y());
}

// Run in this process at its own screen ratio, and again in a child process at ratio 2.
TEST_F(MainFormDesignTest, PicturesFollowTheScreenRatioAtTheirDesignedSize) {
  const bool child = qgetenv("QT_SCALE_FACTOR") == "2";
  const qreal screenRatio = qApp->devicePixelRatio();
  if (child) {
    ASSERT_EQ(screenRatio, 2) << "the forced scale did not reach the screen";
  }

  int loaded = 0;
  for (PelmPicture* picture :
       form.findChildren<PelmPicture*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (picture->source().isEmpty()) continue;
    SCOPED_TRACE(picture->objectName().toStdString());
    ++loaded;
    const QPixmap& pixmap = picture->pixmap();
    ASSERT_FALSE(pixmap.isNull());
    EXPECT_EQ(pixmap.devicePixelRatio(), screenRatio > 1 ? 2 : 1);
    if (!picture->tile()) {
      EXPECT_EQ(pixmap.deviceIndependentSize().toSize(), picture->size());
    }
  }
  EXPECT_EQ(loaded, 14) << "every designed picture comes through its source";
  if (child) return;

  QProcess run;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_SCALE_FACTOR", "2");
  run.setProcessEnvironment(env);
  run.setProcessChannelMode(QProcess::MergedChannels);
  run.start(QCoreApplication::applicationFilePath(),
            {"--gtest_filter=MainFormDesignTest.PicturesFollowTheScreenRatioAtTheirDesignedSize"});
  ASSERT_TRUE(run.waitForFinished(60000));
  const QByteArray output = run.readAll();
  EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

// Built later and in either order, the parts take the places one design gave them: in the
// stacking (what covers what, and the order a screen reader lists the controls in) and in the
// Tab order.
TEST(DesignParts, TakeTheirDesignedPlacesInWhateverOrderTheyAreBuilt) {
  const QStringList stacking =
      QStringLiteral(
          "InterfaceBitmapUpper InterfaceBitmapMiddle InterfaceBitmapLower RPanel Label14 Shape1 "
          "Label4 Label5 Label15 Label7 Label8 Label25 Label26 Label9 Label28 Label29 Label10 "
          "Label30 "
          "Label31 Label20 Label21 Label27 Label22 Bevel2 Bevel6 Bevel7 Bevel3 Shape2 Label6 "
          "TotalPies "
          "TotalPriceFirst TotalPriceCurrentBuy TotalPriceCurrentSell TotalProfitilityBuy "
          "TotalProfitilitySell DividendsTotal Shape7 Shape6 Label2 Label42 Label47 Label24 "
          "Label32 "
          "Label39 Label33 Label34 Label35 Label38 Label36 Label37 Label40 Label41 Label48 Label49 "
          "Label50 Label51 Label52 Label53 Label54 Label55 Bevel5 Bevel8 Bevel9 Bevel4 Label46 "
          "Shape8 "
          "Shape9 Shape10 Shape5 Label19 FullTotalCurrency Label3 Label13 TotalDividents Label1 "
          "MiddleDividendPercent Label17 TotalProfitilityPercents Notopad Calculator Kamera "
          "Statistic "
          "CloseButton buff note1 calc1 disk1 stat1 Shape3 Label23 Shape4 Label11 Label18 Label12 "
          "Label43 Label16 Label56 Bevel1 LeftPanel PelmGrid Edit1 KeeperRemain DividentsGrid "
          "FileListBox1 Chart1 HistoryChart1 RadioButton1 RadioButton2 RadioButton3 RadioButton6 "
          "Panel1")
          .split(u' ');
  const QStringList tabs =
      QStringLiteral(
          "KeeperRemain FileListBox1 Edit1 RadioButton2 RadioButton1 RadioButton3 RadioButton4 "
          "RadioButton5 RadioButton6")
          .split(u' ');
  for (const bool chartFirst : {true, false}) {
    SCOPED_TRACE(chartFirst ? "chart block first" : "dividend panel first");
    QWidget form;
    Ui::TMainForm ui;
    ui.setupUi(&form);
    ControlGroups groups(form);
    Ui::ChartBlock block;
    Ui::DividendPanel panel;
    const auto addBlock = [&] { AddPart(form, groups, [&](QWidget* f) { block.setupUi(f); }); };
    const auto addPanel = [&] { AddPart(form, groups, [&](QWidget* f) { panel.setupUi(f); }); };
    if (chartFirst) {
      addBlock();
      addPanel();
    } else {
      addPanel();
      addBlock();
    }
    QStringList stacked;
    for (QWidget* w : form.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      stacked << w->objectName();
    }
    EXPECT_EQ(stacked, stacking);
    QStringList tabbed;
    for (QWidget* w = form.nextInFocusChain(); w != &form; w = w->nextInFocusChain()) {
      if (w->focusPolicy() & Qt::TabFocus) tabbed << w->objectName();
    }
    EXPECT_EQ(tabbed, tabs);
    EXPECT_EQ(groups[kChartBlockGroup].size(), 15);
    EXPECT_EQ(groups[kDividendPanelGroup].size(), 5);
  }
}

}  // namespace
}  // namespace pelm
