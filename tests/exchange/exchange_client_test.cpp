/*
 * Exercises the HTTP client, and the price update built on it, against a fake exchange on this
 * machine. A test sets the fake's route, which turns a request path into an answer, starts a
 * request and waits in the Qt event loop until a callback or the finished signal sets a local
 * variable. The waiting is needed because answers are delivered only while that loop runs. The
 * outcome is read from the result, the error text or the plan's rows, and what was asked for from
 * the fake's list of requests.
 */
#include <gtest/gtest.h>
#include <QTcpServer>
#include <QTest>

#include "app/exchange_client.h"
#include "app/price_update.h"
#include "fake_exchange.h"
#include "print_to.h"

namespace pelm {
namespace {

using testing::FakeExchange;

// The result of one GET through the client, waiting in the event loop.
FetchResult Fetch(ExchangeClient& client, const QString& url) {
  // The callback writes to this local by reference, so the wait has to outlast the client's own
  // limit: 15 s here against 2 s in the test below.
  std::optional<FetchResult> result;
  client.Get(QUrl(url), [&](const FetchResult& r) { result = r; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 15000));
  // After a failed wait the caller gets an empty result, so its checks go on without reading an
  // empty optional.
  return result.value_or(FetchResult{});
}

TEST(ExchangeClient, EachFailureSaysWhatHappenedAndWhere) {
  FakeExchange exchange;
  ASSERT_TRUE(exchange.Listening());
  const QByteArray big(ExchangeClient::kMaxBytes + 1024, 'x');
  exchange.route = [&](const QString& path, const QUrlQuery&) -> FakeExchange::Answer {
    if (path.endsWith(u"/ok")) return {200, "{}", 0, {}};
    if (path.endsWith(u"/error")) return {500, "oops", 0, {}};
    if (path.endsWith(u"/big")) return {200, big, 0, {}};
    if (path.endsWith(u"/slow")) return {200, "{}", 10000, {}};
    // The expected message names this address, where the redirect leads, and not the one that was
    // asked for.
    if (path.endsWith(u"/to-http")) return {302, {}, 0, "http://127.0.0.1:1/x"};
    return {404, {}, 0, {}};
  };
  // A port where nothing listens: one taken and let go.
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
  const quint16 closedPort = closed.serverPort();
  closed.close();

  ExchangeClient client;
  // The wait is cut to 2000 ms so that /slow, delayed by 10000 ms, runs into it soon; the message
  // repeats the figure as 2 s.
  client.SetLimits(ExchangeClient::kMaxBytes, 2000);
  const QString base = exchange.BaseUrl();
  struct Case {
    QString url;
    QString error;  // the start of the message; empty for an answer
  };
  const Case cases[] = {
      {base + u"/ok"_qs, {}},
      {base + u"/error"_qs, u"The exchange answered 500 Error: "_qs + base + u"/error"_qs},
      {base + u"/big"_qs, u"The exchange's answer is larger than 8 MB: "_qs + base + u"/big"_qs},
      {base + u"/slow"_qs, u"The exchange did not answer within 2 s: "_qs + base + u"/slow"_qs},
      {base + u"/to-http"_qs,
       u"The exchange's answer led to an address that is not https: http://127.0.0.1:1/x"_qs},
      {QStringLiteral("http://127.0.0.1:%1/iss").arg(closedPort),
       u"The exchange cannot be reached (Connection refused): http://127.0.0.1:"_qs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url.toStdString());
    // One client takes all the cases in turn, so a failed request must leave it able to serve the
    // next one.
    const FetchResult result = Fetch(client, c.url);
    if (c.error.isEmpty()) {
      EXPECT_EQ(result.error, QString());
      EXPECT_EQ(result.body, "{}");
    } else {
      EXPECT_TRUE(result.error.startsWith(c.error)) << result.error.toStdString();
      EXPECT_TRUE(result.body.isEmpty());
    }
  }
  EXPECT_FALSE(client.Busy());
}

TEST(PriceUpdate, TwoMarketRequestsForAllRowsAndOneSearchPerName) {
  FakeExchange exchange;
  exchange.route = testing::ExchangeLike;
  Portfolio portfolio;
  portfolio.ExchangeUrl = exchange.BaseUrl();
  const char* const names[] = {"SBER", "LKOH", "ОФЗ 26238", "Сбербанк", "—"};
  for (int row = 0; row < Pelm::kRows; ++row) {
    // Rows from 4 on share the dash, which counts as no name: it causes no request and no row in
    // the plan.
    portfolio.PelmGrid.SetCell(Pelm::Name, row, QString::fromUtf8(names[std::min(row, 4)]));
  }
  ExchangeClient client;
  PriceUpdate update(client, portfolio, true, QDate(2026, 12, 18));
  bool finished = false;
  QObject::connect(&update, &PriceUpdate::finished, [&] { finished = true; });
  update.Start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 15000));
  EXPECT_EQ(update.Error(), QString());
  QStringList paths;
  for (const QString& r : exchange.requests) paths << QUrl(r).path();
  // Sorted because the order of requests is not part of the check. path() drops the query, so the
  // two name searches look the same.
  paths.sort();
  EXPECT_EQ(paths, QStringList({u"/iss/engines/stock/markets/bonds/securities.json"_qs,
                                u"/iss/engines/stock/markets/shares/securities.json"_qs,
                                u"/iss/securities.json"_qs, u"/iss/securities.json"_qs,
                                u"/iss/securities/LKOH/dividends.json"_qs,
                                u"/iss/securities/SBER/dividends.json"_qs}));
  const auto& rows = update.Plan().Rows();
  ASSERT_EQ(rows.size(), 4);
  EXPECT_EQ(rows[2].newBuy, u"654,01"_qs);
  EXPECT_EQ(rows[3].status, exchange::RowUpdate::Status::Several);
  EXPECT_EQ(rows[0].dividends, u"40,76"_qs);
}

TEST(PriceUpdate, AnAddressThatIsNotHttpsIsRefusedWithoutARequest) {
  Portfolio portfolio;
  portfolio.ExchangeUrl = u"http://0.0.0.0/iss"_qs;
  portfolio.PelmGrid.SetCell(Pelm::Name, 0, u"SBER"_qs);
  ExchangeClient client;
  PriceUpdate update(client, portfolio, false, QDate(2026, 12, 18));
  bool finished = false;
  QObject::connect(&update, &PriceUpdate::finished, [&] { finished = true; });
  // Started only after the connection is made, so that a refusal signalled at once is not missed.
  update.Start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 5000));
  EXPECT_EQ(update.Error(),
            u"The exchange's address http://0.0.0.0/iss is not used: "
            u"only https:// addresses are."_qs);
  EXPECT_FALSE(client.Busy());
}

}  // namespace
}  // namespace pelm
