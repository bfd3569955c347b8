#pragma once

#include <QHash>
#include <QPixmap>
#include <QPoint>
#include <QWidget>
#include <memory>

#include "app/environment.h"
#include "charts/chart_toggle.h"
#include "panels/detail_panel.h"
#include "panels/dividend_panel.h"
#include "portfolio/portfolio.h"

class QLabel;

namespace Ui {
class TMainForm;
}

namespace pelm {

class CellDelegate;
class FittedLabel;
class PelmPicture;

// The one window of the program. It owns every control and the portfolio; each handler is
// short and calls into the code of its subsystem, and the panels' presenters reach the controls
// through the view interfaces it implements.
class TMainForm : public QWidget,
                  private DetailPanelView,
                  private DividendPanelView,
                  private ChartToggleView {
  Q_OBJECT
  // Tests look at the controls and the portfolio through this.
  friend struct FormTestAccess;

 public:
  explicit TMainForm(Environment environment, QWidget* parent = nullptr);
  ~TMainForm() override;

  // Closing because the system asked (a signal, the end of the desktop session): the save at
  // the end runs, but no question is asked.
  void CloseWithoutAsking();

  // Handlers, named after their control and event.
  void FormCreate();
  void FormShow();
  bool FormDestroy(bool mayAsk);
  void CloseButtonClick();
  void InterfaceBitmapUpperMouseDown(QPoint pos);
  void InterfaceBitmapUpperMouseMove(QPoint pos);
  void InterfaceBitmapUpperMouseUp();
  void InterfaceBitmapUpperDblClick();
  void LeftPanelDblClick();
  void PelmGridDblClick();
  void PelmGridSelectCell(int row);
  void Edit1Change(const QString& text);
  void KeeperRemainExit();
  void Label20Click();
  void NotopadClick();
  void CalculatorClick();
  void KameraClick();
  void StatisticClick();
  void RadioButton1Click();
  void RadioButton2Click();
  void RadioButton3Click();
  void RadioButton4Click();
  void RadioButton5Click();
  void RadioButton6Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // DetailPanelView: how the panel's figures reach the controls.
  void SetKeeperRemain(const QString& text) override;
  void SetSelectedRow(int row) override;
  void SetHeading(const QString& text) override;
  void SetFigureColor(int figure, ColorRef color) override;
  void SetFigureText(int figure, const QString& text) override;
  void SetBandColor(ColorRef color) override;
  void SetYieldColor(ColorRef color) override;
  void SetYieldText(const QString& text) override;
  void SetNote(int row, const QString& text) override;
  void SetBarWidth(int bar, int width) override;

  // DividendPanelView.
  int FormWidth() const override;
  int ClosedWidth() const override;
  void SetFormWidth(int width) override;
  void RefreshSnapshotList() override;
  void SetPanelVisible(bool visible) override;
  void SetToolsLeft(int left) override;
  void SetCloseButtonLeft(int left) override;
  void SetToggleCaption(const QString& text) override;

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

  // Runs a handler; an error it raises is shown in the error box and goes no further.
  template <typename Handler>
  bool Guard(Handler&& handler);
  void RecalculateAndSave(const QString& path);
  void CommitEdits();
  void ShowTotals(bool complete);
  void ShowExactTotals(bool complete);
  void ConnectHandlers();
  void PressTool(PelmPicture* tool, PelmPicture* pressedLook);
  void ReleaseTool(PelmPicture* tool);
  FittedLabel* Figure(int figure) const;  // Label48..Label55
  // The controls the design puts in a group (its "group" property).
  const QList<QWidget*>& Group(const char* name) const;

  std::unique_ptr<Ui::TMainForm> ui_;
  Environment env_;
  Portfolio portfolio_;
  QString iniPath_;
  CellDelegate* pelmDelegate_ = nullptr;
  CellDelegate* dividentsDelegate_ = nullptr;

  bool dragActive_ = false;
  QPoint dragOrigin_;
  int savedFormWidth_ = 0;
  int selectedRow_ = 0;
  int noteRow_ = -1;  // the row the note box belongs to
  bool shown_ = false;
  bool askOnClose_ = true;
  bool closing_ = false;
  QHash<PelmPicture*, QPixmap> savedToolPictures_;  // each tool's look from before its press
  QHash<QString, QList<QWidget*>> groups_;
  bool historyShown_ = false;  // the history chart stands in the chart's place
  ChartToggle chartToggle_{portfolio_, *this};
};

}  // namespace pelm
