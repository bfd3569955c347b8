/*
 * Runs a price update as a chain of steps on the event loop. Each step stores its successor in
 * next_ and sends its requests; the last answer back starts the successor, and a step with nothing
 * to ask moves on at once. Answers gather in plan_, while over_ makes the end final, be it
 * success, failure or Cancel(). The free functions turn a plan into cell changes, stored tickers
 * and printed lines.
 */
#include "app/price_update.h"

#include <QTimer>
#include <utility>

#include "app/exchange_client.h"

namespace pelm {

using exchange::IssAnswer;
using exchange::Market;
using exchange::RowUpdate;

PriceUpdate::PriceUpdate(ExchangeClient& client, const Portfolio& portfolio, bool withDividends,
                         QDate today, QObject* parent)
    : QObject(parent),
      client_(client),
      base_(ExchangeBaseUrl(portfolio)),
      plan_(portfolio.PelmGrid, portfolio.Tickers, portfolio.Texts.Separator()),
      withDividends_(withDividends),
      today_(today) {}

QUrl ExchangeBaseUrl(const Portfolio& portfolio) {
  const QString url = portfolio.ExchangeUrl.trimmed();
  return url.isEmpty() ? exchange::DefaultBaseUrl() : QUrl(url);
}

void PriceUpdate::Start() {
  const QString refusal = exchange::CheckBaseUrl(base_);
  if (!refusal.isEmpty()) {
    // Said from the event loop, as every other outcome.
    QTimer::singleShot(0, this, [this, refusal] { Fail(refusal); });
    return;
  }
  Searches();
}

void PriceUpdate::Cancel() {
  over_ = true;
  client_.Cancel();
}

// over_ is set before the requests are dropped, so a callback that still comes returns at once and
// finished() is not emitted twice.
void PriceUpdate::Fail(const QString& error) {
  if (over_) return;
  over_ = true;
  error_ = error;
  client_.Cancel();
  emit finished();
}

// Counts a request out here and back in through StepDone(). In the dividend step a failed request
// or unreadable answer counts as back too, or the chain would never end.
void PriceUpdate::Fetch(const QUrl& url, std::function<void(const IssAnswer&)> take) {
  ++waiting_;
  client_.Get(url, [this, url, take = std::move(take)](const FetchResult& result) {
    if (over_) return;
    if (result.error.isEmpty()) {
      try {
        take(IssAnswer::Read(result.body));
      } catch (const exchange::AnswerError& error) {
        if (!optional_) {
          Fail(error.Message() + u'\n' + url.toDisplayString());
          return;
        }
      }
    } else if (!optional_) {
      Fail(result.error);
      return;
    }
    StepDone();
  });
}

void PriceUpdate::StepDone() {
  // With two market requests waiting_ goes 2, 1, 0, and the 0 goes on.
  if (--waiting_ > 0) return;
  // Moved out before the call: the step it starts assigns next_ again, which would destroy the
  // function while it runs.
  const auto next = std::exchange(next_, nullptr);
  if (next) next();
}

void PriceUpdate::Searches() {
  const auto searches = plan_.Searches();
  next_ = [this] { Markets(); };
  if (searches.isEmpty()) return Markets();
  for (const auto& [row, name] : searches) {
    Fetch(exchange::SearchUrl(base_, name),
          [this, row = row](const IssAnswer& answer) { plan_.TakeSearch(row, answer); });
  }
}

void PriceUpdate::Markets() {
  const QStringList tickers = plan_.Tickers();
  next_ = [this] {
    plan_.Finish();
    Dividends();
  };
  // Without requests StepDone() is not called, so the successor runs from here and Finish() is not
  // skipped.
  if (tickers.isEmpty()) {
    const auto next = std::exchange(next_, nullptr);
    return next();
  }
  for (Market market : {Market::Shares, Market::Bonds}) {
    Fetch(exchange::MarketUrl(base_, market, tickers),
          [this, market](const IssAnswer& answer) { plan_.TakeMarket(market, answer); });
  }
}

void PriceUpdate::Dividends() {
  const QStringList tickers = withDividends_ ? plan_.DividendTickers() : QStringList();
  next_ = [this] { Done(); };
  if (tickers.isEmpty()) return Done();
  optional_ = true;
  for (const QString& ticker : tickers) {
    Fetch(exchange::DividendsUrl(base_, ticker),
          [this, ticker](const IssAnswer& answer) { plan_.TakeDividends(ticker, answer, today_); });
  }
}

void PriceUpdate::Done() {
  if (over_) return;
  over_ = true;
  emit finished();
}

// Texts are compared exactly, so a cell that already shows the price yields no change. Prices need
// an Updated row; a dividend sum is taken whatever the status, and an empty one leaves the cell
// alone.
QList<CellChange> PriceChanges(const exchange::PricePlan& plan, const TextTable& holdings,
                               const QSet<int>& dividendRows) {
  QList<CellChange> changes;
  const auto change = [&](int column, int row, const QString& text) {
    if (holdings.Cell(column, row) != text) {
      changes.append({column, row, holdings.Cell(column, row), text});
    }
  };
  for (const RowUpdate& row : plan.Rows()) {
    if (row.status == RowUpdate::Status::Updated) {
      change(Pelm::BuyCurrent, row.row, row.newBuy);
      change(Pelm::SellCurrent, row.row, row.newSell);
    }
    if (dividendRows.contains(row.row) && !row.dividends.isEmpty()) {
      change(Pelm::DividendWait, row.row, row.dividends);
    }
  }
  return changes;
}

void StoreResolvedTickers(const exchange::PricePlan& plan, Portfolio& portfolio) {
  for (const RowUpdate& row : plan.Rows()) {
    if (row.resolved && row.status != RowUpdate::Status::NotFound) {
      portfolio.SetTicker(row.row, row.ticker);
    }
  }
}

QString RowLine(const RowUpdate& row) {
  QString line = row.name;
  if (!row.ticker.isEmpty()) line += u' ' + row.ticker;
  line += QStringLiteral(": ");
  if (row.status != RowUpdate::Status::Updated) return line + exchange::StatusText(row);
  // One arg() call with all the texts fills the places in a single pass, so a "%1" inside a value
  // stays text.
  return line + QStringLiteral("%1 → %2, %3 → %4 (%5, %6)")
                    .arg(row.oldBuy, row.newBuy, row.oldSell, row.newSell,
                         exchange::PriceKindText(row.buyKind),
                         exchange::PriceKindText(row.sellKind));
}

}  // namespace pelm
