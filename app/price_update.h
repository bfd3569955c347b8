#pragma once

#include <QDate>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <optional>

#include "app/table_undo.h"
#include "exchange/price_plan.h"
#include "portfolio/portfolio.h"

namespace pelm {

class ExchangeClient;

// One update of the holdings' prices from the exchange, shared by the window and the command
// line: the name searches, then one request per market, then (when asked) each share's
// dividends, all through the client and beside the event loop. The first failure ends it.
class PriceUpdate : public QObject {
  Q_OBJECT
 public:
  PriceUpdate(ExchangeClient& client, const Portfolio& portfolio, bool withDividends, QDate today,
              QObject* parent = nullptr);

  // Sends the first requests; finished() follows, also for an address that may not be used.
  void Start();
  // Drops the requests; finished() does not follow.
  void Cancel();

  // Empty when every answer came: then Plan() holds the result.
  const QString& Error() const { return error_; }
  exchange::PricePlan& Plan() { return plan_; }

 signals:
  void finished();

 private:
  void Fail(const QString& error);
  void Fetch(const QUrl& url, std::function<void(const exchange::IssAnswer&)> take);
  void Searches();
  void Markets();
  void Dividends();
  void Done();
  // Runs `next` once every request of this step has come back.
  void StepDone();

  ExchangeClient& client_;
  QUrl base_;
  exchange::PricePlan plan_;
  bool withDividends_;
  QDate today_;
  QString error_;
  int waiting_ = 0;
  std::function<void()> next_;
  bool over_ = false;
  // Dividends are extra: an answer that fails leaves the column empty.
  bool optional_ = false;
};

// The address of the portfolio's exchange: its "Url" setting, else the default.
QUrl ExchangeBaseUrl(const Portfolio& portfolio);

// The cell changes that take the plan's new prices into the holdings table, and for the rows in
// `dividendRows` the dividend sum as the expected dividend.
QList<CellChange> PriceChanges(const exchange::PricePlan& plan, const TextTable& holdings,
                               const QSet<int>& dividendRows);

// The tickers the exchange resolved from names, into the portfolio.
void StoreResolvedTickers(const exchange::PricePlan& plan, Portfolio& portfolio);

// A row as the command line prints it: "Сбербанк SBER: 1,00 → 289,83, 2,00 → 289,8 (предложение,
// спрос)", or why it was left.
QString RowLine(const exchange::RowUpdate& row);

}  // namespace pelm
