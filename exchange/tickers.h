#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

#include "exchange/iss_answer.h"
#include "exchange/quotes.h"
#include "valuation/decimal.h"

namespace pelm::exchange {

// A security as the exchange's search lists it.
struct Security {
  QString secid;
  QString shortName;
  QString name;
  QString isin;
  bool bond = false;
};

// The securities of a search answer (block "securities"), traded ones only when it says.
QList<Security> ReadSearch(const IssAnswer& answer);

// What a name in the table names among the securities the search found: one security (its
// ticker, its ISIN or its short name as the exchange spells it, case and spaces ignored), or a
// list to choose from (empty when the search found nothing).
struct NameMatch {
  std::optional<Security> one;
  QList<Security> choices;
};
NameMatch MatchName(const QString& name, const QList<Security>& found);

// The sum paid per share whose record date lies in the twelve months up to `today`, by the
// answer of /securities/TICKER/dividends (roubles only); nothing when the answer lists none.
std::optional<Decimal> DividendSum(const IssAnswer& answer, const QDate& today);

// The exchange's address: https, or http on this machine only (for tests). Empty when it may
// be used, else the message that says why not.
QString CheckBaseUrl(const QUrl& base);
// The default address of the exchange's data.
QUrl DefaultBaseUrl();

// The requests: a market's prices for several tickers, a search for a name, a ticker's
// dividends.
QUrl MarketUrl(const QUrl& base, Market market, const QStringList& tickers);
QUrl SearchUrl(const QUrl& base, const QString& name);
QUrl DividendsUrl(const QUrl& base, const QString& ticker);

}  // namespace pelm::exchange
