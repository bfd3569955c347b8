/*
 * Adds a buy or sell entry to the holdings grid and carries it out. The constructor hangs the
 * action on the grid and its menu; triggering it calls Run through guard_. Run reads the row's
 * units and price, asks for a trade, and pushes the result on the table's undo stack.
 */
#include "app/trade_action.h"

#include <QAction>
#include <QTableView>

#include "app/table_actions.h"
#include "app/table_undo.h"
#include "app/table_view.h"
#include "valuation/trade.h"

namespace pelm {

TradeAction::TradeAction(TableView& table, Portfolio& portfolio, const Environment& env,
                         Guard guard)
    : QObject(&table), table_(table), portfolio_(portfolio), env_(env), guard_(std::move(guard)) {
  QTableView* grid = table_.HoldingsGrid();
  auto* action = new QAction(QStringLiteral("Докупить / продать…"), grid);
  action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
  // The key works only while the grid itself has the focus.
  action->setShortcutContext(Qt::WidgetShortcut);
  connect(action, &QAction::triggered, this, [this] { guard_([this] { Run(); }); });
  grid->addAction(action);
  table_.HoldingsActions().AddMenuAction(nullptr);
  table_.HoldingsActions().AddMenuAction(action);
}

void TradeAction::Run() {
  // First, so that a value still being typed is in the cells read below.
  table_.CommitEdits();
  const int row = table_.HoldingsGrid()->currentIndex().row();
  TextTable& grid = portfolio_.PelmGrid;
  // Without a current cell the row is -1.
  if (row < 0 || row >= grid.RowCount() || !env_.askTrade) return;
  const Holding held{grid.Cell(Pelm::Number, row), grid.Cell(Pelm::BuyFirst, row)};
  const std::optional<Trade> trade =
      env_.askTrade(table_.HoldingsGrid()->window(), grid.Cell(Pelm::Name, row), held.Units);
  if (!trade) return;
  const Holding after = ApplyTrade(held, *trade, portfolio_.Texts.Separator());
  if (auto step = MakeSetCells(
          grid, {{Pelm::Number, row, {}, after.Units}, {Pelm::BuyFirst, row, {}, after.Price}},
          trade->Sale ? QStringLiteral("Продажа") : QStringLiteral("Покупка"))) {
    // The stack takes ownership of the step, hence release().
    table_.UndoStack().push(step.release());
  }
}

}  // namespace pelm
