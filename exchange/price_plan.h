#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "exchange/quotes.h"
#include "exchange/tickers.h"
#include "portfolio/text_table.h"

namespace pelm::exchange {

// What an update found for one named row of the holdings table.
struct RowUpdate {
  enum class Status { Updated, NotFound, Several, NoPrice, ForeignFace };
  int row = 0;
  QString name;
  QString ticker;         // as the row had it, or as the exchange resolved the name
  bool resolved = false;  // the ticker came from the name: it is to be written to the file
  Status status = Status::NotFound;
  QList<Security> choices;  // for Several
  QString board;
  QString oldBuy, oldSell;  // the cells' texts
  QString newBuy, newSell;  // in the file's separator; empty unless Updated
  PriceKind buyKind = PriceKind::Last;
  PriceKind sellKind = PriceKind::Last;
  QString time;
  QDate date;
  QString accrued;   // a bond's accrued coupon, in the file's separator
  QString currency;  // a foreign face value's
  bool bond = false;
  QString dividends;  // paid per share in the last twelve months, in the file's separator
};

// The why of a row left alone, as the dialog and the command line say it: "не найден", ...
QString StatusText(const RowUpdate& row);

// One price update from the holdings table to the new prices, fed with the exchange's
// answers in this order: a search for each row whose name is not yet a ticker, then one answer
// per market for every ticker, then (for the window) the dividends of each priced share.
class PricePlan {
 public:
  // `tickers` holds a ticker per row (empty where none); named rows take part.
  PricePlan(const TextTable& holdings, const QStringList& tickers, QChar separator);

  // The rows whose name is still to be searched for, and the name to search.
  QList<std::pair<int, QString>> Searches() const;
  void TakeSearch(int row, const IssAnswer& answer);

  // Every ticker to price, in row order, once.
  QStringList Tickers() const;
  void TakeMarket(Market market, const IssAnswer& answer);
  // Settles every row from the markets' answers.
  void Finish();

  // The shares that were priced, for their dividends.
  QStringList DividendTickers() const;
  void TakeDividends(const QString& ticker, const IssAnswer& answer, const QDate& today);

  const QList<RowUpdate>& Rows() const { return rows_; }
  QList<RowUpdate>& Rows() { return rows_; }
  bool AllUpdated() const;

 private:
  QList<RowUpdate> rows_;
  QChar separator_;
  QHash<QString, Quote> quotes_;
};

// Whether a row of the holdings table names an instrument: a name other than the empty slot's.
bool IsNamedRow(const TextTable& holdings, const QStringList& tickers, int row);

}  // namespace pelm::exchange
