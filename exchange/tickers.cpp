/*
 * Resolves table names to securities, sums dividends and builds the request addresses. A name goes
 * out through SearchUrl, ReadSearch lists what came back, and MatchName decides whether exactly
 * one security is meant. MarketUrl and DividendsUrl ask for the answers that ReadQuotes and
 * DividendSum read. The functions keep no state between calls; the base address is passed in each
 * time.
 */
#include "exchange/tickers.h"

#include <QCoreApplication>
#include <QStringList>
#include <QUrlQuery>

namespace pelm::exchange {

namespace {

// Case and spaces do not tell names apart: "ОФЗ 26238" is "офз26238".
QString NameKey(const QString& name) {
  // Both sides of a comparison must go through this key. It drops every space, inner ones too, so
  // names that differ only in spacing are equal.
  QString key;
  for (QChar c : name) {
    if (!c.isSpace()) key += c.toCaseFolded();
  }
  return key;
}

// Trailing slashes of the base are cut because each tail starts with one: "/iss/" and
// "/securities.json" make "/iss/securities.json". A query in the base is replaced by the given
// items.
QUrl WithPath(const QUrl& base, const QString& tail, const QList<std::pair<QString, QString>>& q) {
  QUrl url = base;
  QString path = url.path();
  while (path.endsWith(u'/')) path.chop(1);
  url.setPath(path + tail);
  QUrlQuery query;
  for (const auto& [key, value] : q) query.addQueryItem(key, value);
  url.setQuery(query);
  return url;
}

}  // namespace

QList<Security> ReadSearch(const IssAnswer& answer) {
  const IssBlock& block = answer.Block(QStringLiteral("securities"));
  QList<Security> found;
  for (int row = 0; row < block.RowCount(); ++row) {
    const QJsonValue traded = block.Value(row, QStringLiteral("is_traded"));
    // Only an explicit number 0 drops a security; a missing or null is_traded keeps it.
    if (traded.isDouble() && traded.toDouble() == 0) continue;
    Security s;
    s.secid = block.Text(row, QStringLiteral("secid"));
    if (s.secid.isEmpty()) continue;
    s.shortName = block.Text(row, QStringLiteral("shortname"));
    s.name = block.Text(row, QStringLiteral("name"));
    s.isin = block.Text(row, QStringLiteral("isin"));
    s.bond = block.Text(row, QStringLiteral("group")).endsWith(QLatin1String("bonds"));
    found << s;
  }
  return found;
}

// Goes through the fields in the order ticker, ISIN, short name, and the first field with a match
// decides. If a name equals one security's ticker and another's short name, the ticker wins and
// the short names are not looked at.
NameMatch MatchName(const QString& name, const QList<Security>& found) {
  const QString key = NameKey(name);
  using Field = QString Security::*;
  // A code names its security outright; a short name only when no other has it.
  for (Field field : {&Security::secid, &Security::isin, &Security::shortName}) {
    QList<Security> same;
    for (const Security& s : found) {
      // An empty field is skipped, so a security without an ISIN cannot match an empty name.
      if (!(s.*field).isEmpty() && NameKey(s.*field) == key) same << s;
    }
    if (same.size() == 1) return {same.front(), {}};
    // Two securities with the same short name are both offered, without the rest of the search
    // result.
    if (same.size() > 1) return {std::nullopt, same};
  }
  // No field matched: everything found becomes the choice, and an empty list tells TakeSearch that
  // the name was not found.
  return {std::nullopt, found};
}

std::optional<Decimal> DividendSum(const IssAnswer& answer, const QDate& today) {
  const IssBlock& block = answer.Block(QStringLiteral("dividends"));
  const QDate from = today.addYears(-1);
  std::optional<Decimal> sum;
  for (int row = 0; row < block.RowCount(); ++row) {
    const QDate date =
        QDate::fromString(block.Text(row, QStringLiteral("registryclosedate")), Qt::ISODate);
    const QString currency = block.Text(row, QStringLiteral("currencyid"));
    // The window leaves out its first day and includes today, so a yearly payment recorded on the
    // same day of both years is counted once.
    if (!date.isValid() || date <= from || date > today) continue;
    // A payment without a currency is counted as roubles; one in another currency is left out, not
    // converted.
    if (!currency.isEmpty() && currency != QLatin1String("RUB") &&
        currency != QLatin1String("SUR") && currency != QLatin1String("RUR")) {
      continue;
    }
    const std::optional<QString> text = block.NumberText(row, QStringLiteral("value"));
    const std::optional<Decimal> value = text ? ExchangeDecimal(*text) : std::nullopt;
    if (!value) continue;
    // The sum stays empty until a payment counts, which keeps "none listed" apart from a sum of
    // zero.
    sum = sum ? *sum + *value : *value;
  }
  return sum;
}

QUrl DefaultBaseUrl() {
  return QUrl(QStringLiteral("https://iss.moex.com/iss"));
}

// The host is compared as text, without a lookup, so another name for this machine is refused over
// http.
QString CheckBaseUrl(const QUrl& base) {
  const QString host = base.host().toLower();
  const bool loopback = host == QLatin1String("127.0.0.1") || host == QLatin1String("::1") ||
                        host == QLatin1String("localhost");
  if (base.isValid() && !host.isEmpty() &&
      (base.scheme() == QLatin1String("https") ||
       (base.scheme() == QLatin1String("http") && loopback))) {
    return {};
  }
  return QCoreApplication::translate(
             "pelm", "The exchange's address %1 is not used: only https:// addresses are.")
      .arg(base.toDisplayString());
}

// One request covers all the tickers, joined by commas, and asks for just the two blocks
// ReadQuotes looks up.
QUrl MarketUrl(const QUrl& base, Market market, const QStringList& tickers) {
  const QString name = market == Market::Bonds ? QStringLiteral("bonds") : QStringLiteral("shares");
  return WithPath(base, QStringLiteral("/engines/stock/markets/%1/securities.json").arg(name),
                  {{QStringLiteral("iss.meta"), QStringLiteral("off")},
                   {QStringLiteral("iss.only"), QStringLiteral("securities,marketdata")},
                   {QStringLiteral("marketprice_board"), QStringLiteral("1")},
                   {QStringLiteral("securities"), tickers.join(u',')}});
}

QUrl SearchUrl(const QUrl& base, const QString& name) {
  return WithPath(base, QStringLiteral("/securities.json"),
                  {{QStringLiteral("q"), name},
                   {QStringLiteral("iss.meta"), QStringLiteral("off")},
                   {QStringLiteral("iss.only"), QStringLiteral("securities")}});
}

// Unlike the other requests this one does not limit the blocks, so DividendSum picks out
// "dividends" by name.
QUrl DividendsUrl(const QUrl& base, const QString& ticker) {
  return WithPath(base,
                  QStringLiteral("/securities/%1/dividends.json")
                      .arg(QString::fromLatin1(QUrl::toPercentEncoding(ticker))),
                  {{QStringLiteral("iss.meta"), QStringLiteral("off")}});
}

}  // namespace pelm::exchange
