#pragma once

#include <QObject>

#include "app/environment.h"
#include "app/form_parts.h"
#include "portfolio/portfolio.h"

namespace pelm {

class TableView;

// «Докупить / продать…» on the instrument table's context menu and its key: asks for the
// units and the price (through the environment, so tests answer without a dialog) and writes the
// holding's new units and price at the first purchase as one undo step. Nothing is recalculated.
class TradeAction : public QObject {
  Q_OBJECT
 public:
  TradeAction(TableView& table, Portfolio& portfolio, const Environment& env, Guard guard);

  // On the current row of the instrument table; the empty row below it holds nothing to trade.
  void Run();

 private:
  TableView& table_;
  Portfolio& portfolio_;
  const Environment& env_;
  Guard guard_;
};

}  // namespace pelm
