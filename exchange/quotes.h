#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <optional>

#include "exchange/iss_answer.h"
#include "valuation/decimal.h"

namespace pelm::exchange {

enum class Market { Shares, Bonds };

// Which of the exchange's prices a price is.
enum class PriceKind { Offer, Bid, Last, CurrentPrice, MarketPrice, PrevPrice, PrevLegalClose };

// As the dialog and the command line name it: "предложение", "спрос", ...
QString PriceKindText(PriceKind kind);

// Where a board stands: the T+ boards ("TQ...") on which the market price is set come first;
// odd lots, negotiated deals, large blocks and repo are never taken (empty). A board the answer
// offers that is none of these is taken only when no T+ board is there.
std::optional<int> BoardRank(const QString& board);

// One security on the board its price is taken from.
struct Quote {
  enum class Outcome { Priced, NoPrice, ForeignFace };
  QString secid;
  QString board;
  QString shortName;
  QString isin;
  Market market = Market::Shares;
  Outcome outcome = Outcome::NoPrice;
  // Per unit, in roubles: a bond's percent already times its face value.
  Decimal buy;
  Decimal sell;
  PriceKind buyKind = PriceKind::Last;
  PriceKind sellKind = PriceKind::Last;
  QString time;      // the exchange's time of the quote, "11:52:51"; empty for yesterday's prices
  QDate date;        // the day of the quote
  QString accrued;   // a bond's accrued coupon, as the exchange wrote it
  QString faceUnit;  // a bond's face value currency, "USD" for a foreign one
};

// The securities of a market's answer (blocks "securities" and "marketdata"), each on its
// chosen board, by SECID.
QHash<QString, Quote> ReadQuotes(const IssAnswer& answer, Market market);

// The exact decimal of a number text the exchange wrote ("289.83").
std::optional<Decimal> ExchangeDecimal(const QString& text);

// A price as the file holds it: exactly the decimal, its own places, the file's separator.
QString PriceText(const Decimal& price, QChar separator);

}  // namespace pelm::exchange
