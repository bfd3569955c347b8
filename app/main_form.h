#pragma once

#include <QWidget>
#include <memory>

#include "app/environment.h"
#include "app/form_parts.h"
#include "portfolio/portfolio.h"

namespace Ui {
class TMainForm;
}

namespace pelm {

class ChartView;
class DividendView;
class ExchangeView;
class ReportActions;
class TableView;
class ToolColumn;
class WindowChrome;

// The one window of the program. It builds the design, owns the portfolio, creates one view
// per part of the window (each owning its controls and handlers) and wires them together.
class TMainForm : public QWidget {
  Q_OBJECT
  // Tests look at the controls, the views and the portfolio through this.
  friend struct FormTestAccess;

 public:
  explicit TMainForm(Environment environment, QWidget* parent = nullptr);
  ~TMainForm() override;

  // Closing because the system asked (a signal, the end of the desktop session): the save at
  // the end runs, but no question is asked.
  void CloseWithoutAsking();
  // Before the window shows: it shows the portfolio file but saves nothing to it, for `reason`,
  // which a box says at once and every refused save repeats.
  void OpenReadOnly(const QString& reason);

  void FormCreate();
  void FormShow();
  bool FormDestroy(bool mayAsk);

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ConnectHandlers();
  void ConnectKeys();
  void SaveAtStart();

  std::unique_ptr<Ui::TMainForm> ui_;
  Environment env_;
  const Guard guard_;  // every handler of every view runs through it
  Portfolio portfolio_;
  QString iniPath_;
  std::unique_ptr<ControlGroups> groups_;
  std::unique_ptr<WindowChrome> chrome_;
  std::unique_ptr<TableView> table_;
  std::unique_ptr<DividendView> dividends_;
  std::unique_ptr<ChartView> charts_;
  std::unique_ptr<ToolColumn> tools_;
  std::unique_ptr<ReportActions> reports_;
  std::unique_ptr<ExchangeView> exchange_;

  bool shown_ = false;
  // The start writes the file right after the window's first frame, so the disk does not hold
  // the window back.
  bool startSavePending_ = false;
  bool askOnClose_ = true;
  bool closing_ = false;
};

}  // namespace pelm
