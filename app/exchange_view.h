#pragma once

#include <QObject>
#include <memory>

#include "app/environment.h"
#include "app/form_parts.h"
#include "portfolio/portfolio.h"

class QLabel;
class QShortcut;
class QWidget;

namespace pelm {

class ExchangeClient;
class PriceUpdate;
class TableView;

// Today's prices from the exchange: F5 and the tables' menu entry fetch them beside the event
// loop (a note shows it is under way, Escape cancels), the review dialog shows them, and
// Применить takes them into the table as one undo step, then recalculates and saves.
class ExchangeView : public QObject {
  Q_OBJECT
 public:
  ExchangeView(QWidget& window, TableView& table, Portfolio& portfolio, const Environment& env,
               Guard guard);
  ~ExchangeView() override;

  void Connect();
  // F5.
  void UpdatePricesClick();
  // Escape while an update is under way.
  void CancelUpdate();
  bool Updating() const { return update_ != nullptr; }
  // The client, for tests that set its limits.
  ExchangeClient& Client() { return *client_; }

 private:
  void Finished();
  void Apply(PriceUpdate& update);
  void ShowUnderWay(bool on);

  QWidget& window_;
  TableView& table_;
  Portfolio& portfolio_;
  const Environment& env_;
  Guard guard_;
  std::unique_ptr<ExchangeClient> client_;
  std::unique_ptr<PriceUpdate> update_;
  QLabel* underWay_ = nullptr;
  QShortcut* escape_ = nullptr;
};

// The name cell's hint: the row's ticker, when it has one.
QString TickerHint(const Portfolio& portfolio, int row);

}  // namespace pelm
