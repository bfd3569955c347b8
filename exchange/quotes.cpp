/*
 * Reads a market's answer into one quote per security. ReadQuotes joins the two blocks by security
 * and board, picks a board by BoardRank, lets SetPrices choose the prices there, and for bonds
 * turns percent into roubles. Numbers go from the exchange's text to Decimal through
 * ExchangeDecimal, so the arithmetic on them is done in decimals. The outcome field tells whether
 * buy and sell may be used: they hold roubles only when it is Priced.
 */
#include "exchange/quotes.h"

#include <QCoreApplication>
#include <QStringList>

namespace pelm::exchange {

namespace {

const QString kSecid = QStringLiteral("SECID");
const QString kBoard = QStringLiteral("BOARDID");

// Boards whose prices an investor does not buy at: odd lots, large blocks, negotiated deals,
// repo.
bool IsExcludedBoard(const QString& board) {
  // Full names are compared whole, so a longer name that merely starts with one of them is not
  // excluded; the prefixes below drop whole families of boards.
  static const QStringList exact = {QStringLiteral("SMAL"), QStringLiteral("SPEQ"),
                                    QStringLiteral("EQDP"), QStringLiteral("EQDB")};
  static const QStringList prefixes = {QStringLiteral("PS"), QStringLiteral("RP"),
                                       QStringLiteral("PT"), QStringLiteral("LIQ")};
  if (exact.contains(board)) return true;
  for (const QString& prefix : prefixes) {
    if (board.startsWith(prefix)) return true;
  }
  return false;
}

// A missing unit counts as roubles, so a bond whose answer has no FACEUNIT is still priced.
bool IsRouble(const QString& unit) {
  return unit.isEmpty() || unit == QLatin1String("SUR") || unit == QLatin1String("RUB") ||
         unit == QLatin1String("RUR");
}

// The row of one security on one board in each block; -1 where that block has no such row.
struct Place {
  int securities = -1;
  int marketdata = -1;
  int rank = 0;
};

// A positive price of a column, exactly.
std::optional<Decimal> Price(const IssBlock& block, int row, const QString& column) {
  if (row < 0) return std::nullopt;
  const std::optional<QString> text = block.NumberText(row, column);
  if (!text) return std::nullopt;
  const std::optional<Decimal> value = ExchangeDecimal(*text);
  // A zero or negative number counts as no price, so SetPrices moves on to its next source instead
  // of reporting 0.
  if (!value || value->Sign() <= 0) return std::nullopt;
  return value;
}

// Tries the live bid and offer first, then single prices from the freshest to the previous day's.
// Either block may lack the row (-1); its columns then read as absent.
void SetPrices(Quote& quote, const IssBlock& securities, int s, const IssBlock& marketdata, int m) {
  const auto bid = Price(marketdata, m, QStringLiteral("BID"));
  const auto offer = Price(marketdata, m, QStringLiteral("OFFER"));
  const QString status = marketdata.Text(m, QStringLiteral("TRADINGSTATUS"));
  const QString systime = marketdata.Text(m, QStringLiteral("SYSTIME"));
  // The first ten characters of SYSTIME are its date part. An absent SYSTIME leaves the date
  // invalid.
  quote.date = QDate::fromString(systime.left(10), Qt::ISODate);
  quote.time = marketdata.Text(m, QStringLiteral("UPDATETIME"));
  // Both sides are needed, in trading status "T", and not crossed. Bid 100 and offer 101 give buy
  // 101 and sell 100; bid 101 and offer 100 differ by -1 and fall through to the list below. Equal
  // sides are accepted.
  if (m >= 0 && status == QLatin1String("T") && bid && offer && (*offer - *bid).Sign() >= 0) {
    quote.outcome = Quote::Outcome::Priced;
    quote.buy = *offer;
    quote.buyKind = PriceKind::Offer;
    quote.sell = *bid;
    quote.sellKind = PriceKind::Bid;
    return;
  }
  struct Source {
    const IssBlock& block;
    int row;
    const char16_t* column;
    PriceKind kind;
  };
  // The order is the preference: the first source with a positive price ends the search, and it
  // serves as both buy and sell.
  const Source sources[] = {
      {marketdata, m, u"LAST", PriceKind::Last},
      {marketdata, m, u"LCURRENTPRICE", PriceKind::CurrentPrice},
      {marketdata, m, u"MARKETPRICE", PriceKind::MarketPrice},
      {securities, s, u"PREVPRICE", PriceKind::PrevPrice},
      {securities, s, u"PREVLEGALCLOSEPRICE", PriceKind::PrevLegalClose},
  };
  for (const Source& source : sources) {
    const auto price = Price(source.block, source.row, QString::fromUtf16(source.column));
    if (!price) continue;
    quote.outcome = Quote::Outcome::Priced;
    quote.buy = quote.sell = *price;
    quote.buyKind = quote.sellKind = source.kind;
    // The date and time read above belong to the current market data, so a previous day's price
    // takes its date from PREVDATE and carries no time.
    if (source.kind == PriceKind::PrevPrice || source.kind == PriceKind::PrevLegalClose) {
      quote.time.clear();
      quote.date = QDate::fromString(securities.Text(s, QStringLiteral("PREVDATE")), Qt::ISODate);
    }
    return;
  }
  quote.outcome = Quote::Outcome::NoPrice;
}

}  // namespace

QString PriceKindText(PriceKind kind) {
  switch (kind) {
    case PriceKind::Offer:
      return QStringLiteral("предложение");
    case PriceKind::Bid:
      return QStringLiteral("спрос");
    case PriceKind::Last:
      return QStringLiteral("последняя сделка");
    case PriceKind::CurrentPrice:
      return QStringLiteral("текущая цена");
    case PriceKind::MarketPrice:
      return QStringLiteral("рыночная цена");
    case PriceKind::PrevPrice:
      return QStringLiteral("последняя сделка прошлого дня");
    case PriceKind::PrevLegalClose:
      return QStringLiteral("цена закрытия прошлого дня");
  }
  return {};
}

// A lower rank is better: "TQBR" gives 0, "SMAL" gives nothing, and a board in neither group gives
// 1. A row without a board name is not used.
std::optional<int> BoardRank(const QString& board) {
  if (board.startsWith(QLatin1String("TQ"))) return 0;
  if (board.isEmpty() || IsExcludedBoard(board)) return std::nullopt;
  return 1;
}

// The separator is a dot whatever the file uses; PriceText puts in the file's own.
std::optional<Decimal> ExchangeDecimal(const QString& text) {
  std::optional<Decimal> value = Decimal::Parse(text, u'.');
  if (!value || !value->Fits()) return std::nullopt;
  return value;
}

QString PriceText(const Decimal& price, QChar separator) {
  return price.PlainText(price.SignificantPlaces(), separator);
}

QHash<QString, Quote> ReadQuotes(const IssAnswer& answer, Market market) {
  const IssBlock& securities = answer.Block(QStringLiteral("securities"));
  const IssBlock& marketdata = answer.Block(QStringLiteral("marketdata"));
  // Each security's rows by board, from either block.
  QHash<QString, QHash<QString, Place>> boards;
  for (int row = 0; row < securities.RowCount(); ++row) {
    // Two rows with the same security and board leave the later one. The board's entry is made by
    // whichever block names it first, so a board present in only one block is still considered.
    boards[securities.Text(row, kSecid)][securities.Text(row, kBoard)].securities = row;
  }
  for (int row = 0; row < marketdata.RowCount(); ++row) {
    boards[marketdata.Text(row, kSecid)][marketdata.Text(row, kBoard)].marketdata = row;
  }
  QHash<QString, Quote> quotes;
  for (auto security = boards.cbegin(); security != boards.cend(); ++security) {
    if (security.key().isEmpty()) continue;
    // Among "TQTF" and "TQBR", both of rank 0, "TQBR" wins as the smaller name.
    std::optional<int> bestRank;
    QString bestBoard;
    for (auto board = security->cbegin(); board != security->cend(); ++board) {
      const std::optional<int> rank = BoardRank(board.key());
      if (!rank) continue;
      // Equal ranks: the first board by name, so the answer's order changes nothing.
      if (!bestRank || *rank < *bestRank || (*rank == *bestRank && board.key() < bestBoard)) {
        bestRank = rank;
        bestBoard = board.key();
      }
    }
    // A security listed only on excluded boards gets no quote at all, and PricePlan::Finish then
    // reports its row as not found.
    if (!bestRank) continue;
    const Place place = security->value(bestBoard);
    const int s = place.securities;
    Quote quote;
    quote.secid = security.key();
    quote.board = bestBoard;
    quote.market = market;
    quote.shortName = securities.Text(s, QStringLiteral("SHORTNAME"));
    quote.isin = securities.Text(s, QStringLiteral("ISIN"));
    SetPrices(quote, securities, s, marketdata, place.marketdata);
    // SetPrices has left a bond's prices in percent of the face value, so they need the face
    // value, and a face value in roubles, before they can be used.
    if (market == Market::Bonds) {
      quote.accrued = securities.Text(s, QStringLiteral("ACCRUEDINT"));
      quote.faceUnit = securities.Text(s, QStringLiteral("FACEUNIT"));
      const auto face = Price(securities, s, QStringLiteral("FACEVALUE"));
      if (!IsRouble(quote.faceUnit)) {
        // Set even when a price was found: buy and sell then still hold percent, and the outcome
        // keeps them from being read as roubles.
        quote.outcome = Quote::Outcome::ForeignFace;
      } else if (quote.outcome == Quote::Outcome::Priced && !face) {
        quote.outcome = Quote::Outcome::NoPrice;
      } else if (quote.outcome == Quote::Outcome::Priced) {
        // Percent of the face value: percent x face / 100, exactly.
        const Decimal hundredth = *ExchangeDecimal(QStringLiteral("0.01"));
        // A price of 98.5 on a face value of 1000 gives 98.5 x 1000 x 0.01 = 985 roubles.
        quote.buy = quote.buy * *face * hundredth;
        quote.sell = quote.sell * *face * hundredth;
        // The factors passed Fits when they were parsed, but their product may not.
        if (!quote.buy.Fits() || !quote.sell.Fits()) quote.outcome = Quote::Outcome::NoPrice;
      }
    }
    quotes.insert(quote.secid, quote);
  }
  return quotes;
}

}  // namespace pelm::exchange
