#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <memory>

#include "app/environment.h"
#include "app/form_parts.h"
#include "charts/chart_toggle.h"

class QRadioButton;
class QWidget;

namespace Ui {
class ChartBlock;
class TMainForm;
}  // namespace Ui

namespace pelm {

class PelmPicture;

// The chart view: the Statistic button that swaps it with the table view, the pie or bars, the
// snapshot history in their place, and the buttons choosing the measure and the kind. The block
// is built the first time it is needed, so that the start does not pay for it.
class ChartView : public QObject, private ChartToggleView {
  Q_OBJECT
 public:
  ChartView(QWidget& form, Ui::TMainForm& ui, ControlGroups& groups, const Portfolio& portfolio,
            const Environment& env, Guard guard);
  ~ChartView() override;

  void Connect();
  // The block's controls, built on first use.
  Ui::ChartBlock& Block() const;
  // Escape: leaves the chart view; false when the chart view is not shown.
  bool EscapePressed();

  void StatisticClick();
  void RadioButton1Click();
  void RadioButton2Click();
  void RadioButton3Click();
  void RadioButton4Click();
  void RadioButton5Click();
  void RadioButton6Click();

  PelmPicture* StatisticButton() const;  // Statistic
  Chart* PieOrBars() const;              // Chart1
  HistoryChart* History() const;         // HistoryChart1
  QWidget* KindChoice() const;           // Panel1

 private:
  // ChartToggleView.
  void ToggleTableView() override;
  void MoveChartBlock(int dy) override;
  void SetStatisticPressed(bool pressed) override;
  int CheckedMeasure() const override;
  ChartSeries& Series(int index) override;
  QString SnapshotFolder() const override;
  QDateTime Now() const override;
  void ShowHistory(const HistoryChartData& data) override;
  void HideHistory() override;

  void SetUp(Ui::ChartBlock& block);

  QWidget& form_;
  Ui::TMainForm& ui_;
  ControlGroups& groups_;
  PartOnDemand<Ui::ChartBlock> block_;
  const Portfolio& portfolio_;
  const Environment& env_;
  Guard guard_;
  // The statistics button's words in the table view, back when the chart view closes.
  QString tableViewTip_;
  QString tableViewName_;
  ChartToggle chartToggle_;
};

}  // namespace pelm
