#pragma once

#include <QObject>
#include <QString>
#include <QUndoStack>

#include "app/form_parts.h"
#include "panels/detail_panel.h"
#include "portfolio/portfolio.h"
#include "valuation/exact_amounts.h"

#include <optional>

class QAction;
class QLineEdit;
class QTableView;
class QWidget;

namespace Ui {
class TMainForm;
}

namespace pelm {

class CellDelegate;
class FittedLabel;
class LineEditSteps;
class PelmShape;
class TableActions;

// The table view: the two grids over the portfolio's tables, the totals under them, the detail
// panel of the selected row, the wallet and the note. It saves the portfolio, since a save
// first takes whatever is being typed in its grids.
class TableView : public QObject, private DetailPanelView {
  Q_OBJECT
 public:
  TableView(Ui::TMainForm& ui, Portfolio& portfolio, QString iniPath, Guard guard);
  ~TableView() override;

  // Puts the holdings grid over its table (before the portfolio is read into it).
  void BindGrids();
  // Puts the dividend grid over its table, with its editing, keys and menu, when the panel holding
  // it is built (after Connect).
  void BindDividendGrid(QTableView* grid);
  // Shows what the portfolio file held beyond the grids.
  void ShowLoaded();
  void Connect();
  // Adds an entry to both grids' context menus, after theirs.
  void AddMenuAction(QAction* action);

  // What a save does with a portfolio file someone else changed since this window read or
  // wrote it: ask whether to write over it (or load it instead), or refuse with the error.
  enum class ChangedFile { Ask, Refuse };
  // Recalculates, saves to `path` and shows the totals (as far as the recalculation came).
  void RecalculateAndSave(const QString& path, ChangedFile changed = ChangedFile::Ask);
  // Recalculates and shows the totals and the detail panel; writes nothing.
  void Recalculate();
  // From now on every save to the portfolio file is refused for `reason`.
  void SetReadOnly(const QString& reason) { readOnlyReason_ = reason; }
  bool ReadOnly() const { return !readOnlyReason_.isEmpty(); }

  void PelmGridDblClick();
  void PelmGridSelectCell(int row);
  void Edit1Change(const QString& text);
  void KeeperRemainExit();

  // The row the detail panel shows.
  int SelectedRow() const { return selectedRow_; }

  QTableView* HoldingsGrid() const;       // PelmGrid
  QTableView* DividendGrid() const;       // DividentsGrid; null until its panel is built
  QLineEdit* WalletBox() const;           // KeeperRemain
  QLineEdit* NoteBox() const;             // Edit1
  FittedLabel* Figure(int figure) const;  // the detail panel's Label48..Label55

  // Copy, paste and clear on each grid, and their context menus, where other features add
  // their entries.
  TableActions& HoldingsActions() const { return *holdingsActions_; }
  // Drops the pastes still being read, at once: the window is closing.
  void CancelPastes();
  // Every change to a typed cell, the wallet and the note, one step per edit; a recalculation
  // is no step.
  QUndoStack& UndoStack() { return undo_; }
  void Undo();
  void Redo();
  // Takes in an open cell edit and a pending edit of the wallet or the note.
  void CommitEdits();

 protected:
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

  // Whatever a box or cell is given whole or refuses whole, and says so.
  void SayTooLong();
  void ConnectEditing();
  // Takes the file as it is now into the window, in place of what the window held.
  void ReloadFromFile();
  void ShowTotals(bool complete);
  void ShowExactTotals(bool complete);
  void ShowExactFigures();
  // The row the detail panel fills: the selected one while it exists.
  int PanelRow() const;

  struct TotalCaption;
  static const TotalCaption kTotalCaptions[];

  Ui::TMainForm& ui_;
  Portfolio& portfolio_;
  const QString iniPath_;
  QString readOnlyReason_;
  Guard guard_;
  CellDelegate* pelmDelegate_ = nullptr;
  CellDelegate* dividentsDelegate_ = nullptr;
  QTableView* dividendGrid_ = nullptr;
  int selectedRow_ = 0;
  int noteRow_ = -1;  // the row the note box belongs to
  // Unlimited: a step is a few texts, and the history lives as long as the window.
  QUndoStack undo_;
  TableActions* holdingsActions_ = nullptr;
  TableActions* dividendActions_ = nullptr;
  QAction* undoAction_ = nullptr;
  QAction* redoAction_ = nullptr;
  QList<QAction*> menuEntries_;  // added to both grids' menus, the dividend one's when it comes
  LineEditSteps* walletSteps_ = nullptr;
  LineEditSteps* noteSteps_ = nullptr;
  // The exact amounts behind the figures the last complete recalculation showed.
  std::optional<ExactAmounts> exact_;
};

}  // namespace pelm
