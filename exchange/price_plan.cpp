/*
 * Carries the rows of a holdings table from names to new price texts. The constructor picks the
 * named rows, TakeSearch gives tickers to those without one, TakeMarket gathers quotes by ticker,
 * and Finish joins the two. The steps meet in rows_ and quotes_, so their order matters: Finish
 * sees only the tickers and quotes taken before it, and DividendTickers relies on the statuses
 * Finish sets. The caller makes the requests and brings the answers.
 */
#include "exchange/price_plan.h"

#include "portfolio/portfolio.h"

namespace pelm::exchange {

namespace {

// A name the exchange may know as a ticker: Latin capitals and digits.
bool LooksLikeCode(const QString& name) {
  // Lower case, Cyrillic and inner spaces all fail the test below, and such a name goes to the
  // search instead.
  if (name.isEmpty() || name.size() > 20) return false;
  for (QChar c : name) {
    if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.')) {
      return false;
    }
  }
  // An ISIN is searched for: a share's ticker is not its ISIN.
  const bool isin =
      name.size() == 12 && name[0].isLetter() && name[1].isLetter() && name[11].isDigit();
  // The ISIN test goes by shape alone: "SU26238RMFS4" has 12 characters, two leading letters and a
  // final digit, so it is searched for, while "SBER" counts as a code.
  return !isin;
}

}  // namespace

// A ticker is enough to make a row count, even when its name is empty or a dash.
// QStringList::value gives an empty string past the end, so the list may be shorter than the
// table.
bool IsNamedRow(const TextTable& holdings, const QStringList& tickers, int row) {
  if (!tickers.value(row).trimmed().isEmpty()) return true;
  const QString name = holdings.Cell(Pelm::Name, row).trimmed();
  return !name.isEmpty() && name != QStringLiteral("—");
}

QString StatusText(const RowUpdate& row) {
  switch (row.status) {
    case RowUpdate::Status::Updated:
      return {};
    case RowUpdate::Status::NotFound:
      return QStringLiteral("не найден");
    case RowUpdate::Status::Several:
      return QStringLiteral("несколько бумаг");
    case RowUpdate::Status::NoPrice:
      return QStringLiteral("нет цены");
    case RowUpdate::Status::ForeignFace:
      return QStringLiteral("номинал в %1").arg(row.currency);
  }
  return {};
}

PricePlan::PricePlan(const TextTable& holdings, const QStringList& tickers, QChar separator)
    : separator_(separator) {
  for (int row = 0; row < holdings.RowCount(); ++row) {
    if (!IsNamedRow(holdings, tickers, row)) continue;
    RowUpdate update;
    // The row number in the table, not the index in rows_: the two differ once an unnamed row has
    // been skipped.
    update.row = row;
    update.name = holdings.Cell(Pelm::Name, row);
    update.ticker = tickers.value(row).trimmed().toUpper();
    update.oldBuy = holdings.Cell(Pelm::BuyCurrent, row);
    update.oldSell = holdings.Cell(Pelm::SellCurrent, row);
    // A name that is a ticker is asked for as one; a search follows only if no market knows it.
    if (update.ticker.isEmpty() && LooksLikeCode(update.name.trimmed())) {
      update.ticker = update.name.trimmed();
      update.resolved = true;
    }
    rows_ << update;
  }
}

// A row leaves this list when TakeSearch finds its ticker; one left without a match would be
// listed again.
QList<std::pair<int, QString>> PricePlan::Searches() const {
  QList<std::pair<int, QString>> searches;
  for (const RowUpdate& row : rows_) {
    if (row.ticker.isEmpty()) searches.append({row.row, row.name.trimmed()});
  }
  return searches;
}

void PricePlan::TakeSearch(int row, const IssAnswer& answer) {
  for (RowUpdate& update : rows_) {
    if (update.row != row) continue;
    const NameMatch match = MatchName(update.name, ReadSearch(answer));
    if (match.one) {
      update.ticker = match.one->secid;
      update.resolved = true;
    } else {
      // MatchName hands back the whole search result when nothing matches exactly, so even a
      // single security found under another name ends as Several, for the user to choose.
      update.choices = match.choices;
      update.status =
          match.choices.isEmpty() ? RowUpdate::Status::NotFound : RowUpdate::Status::Several;
    }
  }
}

QStringList PricePlan::Tickers() const {
  QStringList tickers;
  for (const RowUpdate& row : rows_) {
    if (!row.ticker.isEmpty() && !tickers.contains(row.ticker)) tickers << row.ticker;
  }
  return tickers;
}

// May be called for the markets in either order. A share replaces a bond's quote whether or not
// the share has a price, and a bond never replaces a quote already held.
void PricePlan::TakeMarket(Market market, const IssAnswer& answer) {
  const QHash<QString, Quote> quotes = ReadQuotes(answer, market);
  for (auto it = quotes.cbegin(); it != quotes.cend(); ++it) {
    // A share's price wins over a bond of the same code, whichever came first.
    if (!quotes_.contains(it.key()) || market == Market::Shares) quotes_.insert(it.key(), *it);
  }
}

void PricePlan::Finish() {
  for (RowUpdate& row : rows_) {
    // No ticker means the search settled this row, and its NotFound or Several must stay.
    if (row.ticker.isEmpty()) continue;
    const auto it = quotes_.constFind(row.ticker);
    if (it == quotes_.cend()) {
      row.status = RowUpdate::Status::NotFound;
      continue;
    }
    const Quote& quote = *it;
    row.board = quote.board;
    row.bond = quote.market == Market::Bonds;
    row.time = quote.time;
    row.date = quote.date;
    if (!quote.accrued.isEmpty()) {
      // Parsed and written again to change the separator: with a comma in the file, "12.5" becomes
      // "12,5". Text that does not parse leaves the field empty.
      const auto accrued = ExchangeDecimal(quote.accrued);
      row.accrued = accrued ? PriceText(*accrued, separator_) : QString();
    }
    switch (quote.outcome) {
      case Quote::Outcome::ForeignFace:
        row.status = RowUpdate::Status::ForeignFace;
        row.currency = quote.faceUnit;
        break;
      case Quote::Outcome::NoPrice:
        row.status = RowUpdate::Status::NoPrice;
        break;
      case Quote::Outcome::Priced:
        row.status = RowUpdate::Status::Updated;
        row.newBuy = PriceText(quote.buy, separator_);
        row.newSell = PriceText(quote.sell, separator_);
        row.buyKind = quote.buyKind;
        row.sellKind = quote.sellKind;
        break;
    }
  }
}

// Gives nothing before Finish, since rows start as NotFound. Two rows of the same share yield one
// ticker, and so one request.
QStringList PricePlan::DividendTickers() const {
  QStringList tickers;
  for (const RowUpdate& row : rows_) {
    if (row.status == RowUpdate::Status::Updated && !row.bond && !tickers.contains(row.ticker)) {
      tickers << row.ticker;
    }
  }
  return tickers;
}

void PricePlan::TakeDividends(const QString& ticker, const IssAnswer& answer, const QDate& today) {
  const std::optional<Decimal> sum = DividendSum(answer, today);
  for (RowUpdate& row : rows_) {
    // Fills every row of this ticker, as DividendTickers named it only once. Without a sum the
    // text is cleared, not set to zero.
    if (row.ticker == ticker) row.dividends = sum ? PriceText(*sum, separator_) : QString();
  }
}

// A plan with no named rows counts as fully updated.
bool PricePlan::AllUpdated() const {
  for (const RowUpdate& row : rows_) {
    if (row.status != RowUpdate::Status::Updated) return false;
  }
  return true;
}

}  // namespace pelm::exchange
