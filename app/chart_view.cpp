#include "app/chart_view.h"

#include "charts/series_fill.h"
#include "ui_chart_block.h"
#include "ui_main_form.h"

namespace pelm {

ChartView::ChartView(QWidget& form, Ui::TMainForm& ui, ControlGroups& groups,
                     const Portfolio& portfolio, const Environment& env, Guard guard)
    : form_(form),
      ui_(ui),
      groups_(groups),
      block_(form, groups, [this](Ui::ChartBlock& block) { SetUp(block); }),
      portfolio_(portfolio),
      env_(env),
      guard_(std::move(guard)),
      chartToggle_(portfolio, *this) {}

ChartView::~ChartView() = default;

Ui::ChartBlock& ChartView::Block() const {
  return block_.Get();
}

PelmPicture* ChartView::StatisticButton() const {
  return ui_.Statistic;
}
Chart* ChartView::PieOrBars() const {
  return Block().Chart1;
}
HistoryChart* ChartView::History() const {
  return Block().HistoryChart1;
}
QWidget* ChartView::KindChoice() const {
  return Block().Panel1;
}

void ChartView::Connect() {
  tableViewTip_ = StatisticButton()->toolTip();
  tableViewName_ = StatisticButton()->accessibleName();
  connect(StatisticButton(), &PelmPicture::clicked, this,
          [this] { guard_([this] { StatisticClick(); }); });
}

void ChartView::SetUp(Ui::ChartBlock& block) {
  // It waits below the window, out of sight, until the chart view shows.
  for (QWidget* w : groups_[kChartBlockGroup]) w->hide();
  PieOrBars()->SetDecimalSeparator(portfolio_.Texts.Separator());
  History()->SetDecimalSeparator(portfolio_.Texts.Separator());
  // The selector column lies over the chart's right edge; it moves with the chart.
  PieOrBars()->SetMarksRight(block.Shape4->x() - PieOrBars()->x());

  // A radio button's handler runs only when it becomes checked.
  struct Choice {
    QRadioButton* button;
    void (ChartView::*click)();
  };
  for (const Choice& choice : {Choice{block.RadioButton1, &ChartView::RadioButton1Click},
                               Choice{block.RadioButton2, &ChartView::RadioButton2Click},
                               Choice{block.RadioButton3, &ChartView::RadioButton3Click},
                               Choice{block.RadioButton4, &ChartView::RadioButton4Click},
                               Choice{block.RadioButton5, &ChartView::RadioButton5Click},
                               Choice{block.RadioButton6, &ChartView::RadioButton6Click}}) {
    connect(choice.button, &QRadioButton::toggled, this, [this, choice](bool checked) {
      if (checked) guard_([this, choice] { (this->*choice.click)(); });
    });
  }
}

bool ChartView::EscapePressed() {
  // The chart block's frame, not a chart: the history measure hides the pie and bars.
  if (!block_.Built() || !Block().Shape4->isVisibleTo(&form_)) return false;
  guard_([this] { StatisticClick(); });
  return true;
}

void ChartView::StatisticClick() {
  chartToggle_.StatisticClick();
}

void ChartView::RadioButton1Click() {
  chartToggle_.MeasureClick(kMeasureCurrentValue);
}
void ChartView::RadioButton2Click() {
  chartToggle_.MeasureClick(kMeasureDividendSum);
}
void ChartView::RadioButton3Click() {
  chartToggle_.MeasureClick(kMeasureDividendYield);
}
void ChartView::RadioButton4Click() {
  chartToggle_.KindClick(0);
}
void ChartView::RadioButton5Click() {
  chartToggle_.KindClick(1);
}
void ChartView::RadioButton6Click() {
  chartToggle_.HistoryClick();
}

void ChartView::ToggleTableView() {
  // The chart block's frame leads; the table view shows exactly when the block does not.
  const bool visible = Block().Shape4->isVisibleTo(&form_);
  for (QWidget* w : groups_[kTableViewGroup]) w->setVisible(visible);
  // Out of sight is not enough: hidden, the other view's controls take no Tab and no arrow key.
  for (QWidget* w : groups_[kChartBlockGroup]) w->setVisible(!visible);
  // The two charts share one place: only the one the measure asks for shows.
  if (!visible) {
    History()->setVisible(chartToggle_.HistoryShown());
    PieOrBars()->setVisible(!chartToggle_.HistoryShown());
  }
}

void ChartView::MoveChartBlock(int dy) {
  for (QWidget* w : groups_[kChartBlockGroup]) w->move(w->x(), w->y() + dy);
}

// Pressed, the button leads back to the table, and says so.
void ChartView::SetStatisticPressed(bool pressed) {
  PelmPicture* button = StatisticButton();
  if (pressed) {
    ui_.buff->setPixmap(button->pixmap());
    button->setPixmap(ui_.stat1->pixmap());
    button->setToolTip(QStringLiteral("вернуться к таблице (Ctrl+G, Escape)"));
    button->setAccessibleName(QStringLiteral("вернуться к таблице"));
  } else {
    button->setPixmap(ui_.buff->pixmap());
    button->setToolTip(tableViewTip_);
    button->setAccessibleName(tableViewName_);
  }
}

int ChartView::CheckedMeasure() const {
  const Ui::ChartBlock& block = Block();
  if (block.RadioButton1->isChecked()) return kMeasureCurrentValue;
  if (block.RadioButton2->isChecked()) return kMeasureDividendSum;
  if (block.RadioButton3->isChecked()) return kMeasureDividendYield;
  if (block.RadioButton6->isChecked()) return kMeasureHistory;
  return -1;
}

ChartSeries& ChartView::Series(int index) {
  return PieOrBars()->Series(index);
}

QString ChartView::SnapshotFolder() const {
  return env_.shortcutsFolder;
}

QDateTime ChartView::Now() const {
  return env_.clock();
}

void ChartView::ShowHistory(const HistoryChartData& data) {
  History()->SetData(data);
  History()->show();
  PieOrBars()->hide();
  KindChoice()->setEnabled(false);
}

void ChartView::HideHistory() {
  History()->hide();
  PieOrBars()->show();
  KindChoice()->setEnabled(true);
}

}  // namespace pelm
