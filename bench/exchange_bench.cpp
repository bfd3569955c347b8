// Times what an update from the exchange does on this machine: reading a whole market's answer
// (700 securities on their boards) and taking twelve rows' prices from it into the table.
#include <benchmark/benchmark.h>

#include <QByteArray>

#include "exchange/iss_answer.h"
#include "exchange/price_plan.h"
#include "exchange/quotes.h"
#include "portfolio/portfolio.h"

namespace pelm::exchange {
namespace {

constexpr int kSecurities = 700;

QByteArray Ticker(int i) {
  return "T" + QByteArray::number(i);
}

// A shares market's answer in the exchange's shape: each security on its T+ board and on the
// odd-lot board, both blocks with their usual width of columns.
QByteArray WholeMarket() {
  QByteArray s = R"({"securities": {"columns": ["SECID", "BOARDID", "SHORTNAME", "PREVPRICE",)"
                 R"( "LOTSIZE", "FACEVALUE", "STATUS", "BOARDNAME", "DECIMALS", "SECNAME",)"
                 R"( "ISIN", "PREVLEGALCLOSEPRICE", "PREVDATE", "CURRENCYID"], "data": [)";
  QByteArray m = R"(]}, "marketdata": {"columns": ["SECID", "BOARDID", "BID", "BIDDEPTH",)"
                 R"( "OFFER", "OFFERDEPTH", "SPREAD", "OPEN", "LOW", "HIGH", "LAST", "VALUE",)"
                 R"( "WAPRICE", "MARKETPRICE", "LCURRENTPRICE", "TRADINGSTATUS", "UPDATETIME",)"
                 R"( "SYSTIME"], "data": [)";
  for (int i = 0; i < kSecurities; ++i) {
    for (const char* board : {"TQBR", "SMAL"}) {
      const QByteArray price = QByteArray::number(100 + i) + ".37";
      const char* sep = (i == 0 && board[0] == 'T') ? "" : ",";
      s += sep + QByteArray("[\"") + Ticker(i) + "\", \"" + board + "\", \"Бумага " +
           QByteArray::number(i) + "\", " + price +
           R"(, 10, 1, "A", "Т+ Акции", 2, "ПАО Бумага", "RU000A0JX0J2", )" + price +
           R"(, "2026-12-17", "SUR"])";
      m += sep + QByteArray("[\"") + Ticker(i) + "\", \"" + board + "\", " + price + ", 10, " +
           price + ", 12, 0.01, " + price + ", " + price + ", " + price + ", " + price +
           ", 1000.5, " + price + ", " + price + ", " + price +
           R"(, "T", "11:52:51", "2026-12-18 12:07:51"])";
    }
  }
  return s + m + "]}}";
}

void BM_ReadWholeMarket(benchmark::State& state) {
  const QByteArray answer = WholeMarket();
  for (auto _ : state) {
    const QHash<QString, Quote> quotes = ReadQuotes(IssAnswer::Read(answer), Market::Shares);
    benchmark::DoNotOptimize(quotes.size());
  }
  state.SetBytesProcessed(state.iterations() * answer.size());
}
BENCHMARK(BM_ReadWholeMarket)->Unit(benchmark::kMillisecond);

void BM_ApplyTwelvePrices(benchmark::State& state) {
  const IssAnswer answer = IssAnswer::Read(WholeMarket());
  Portfolio portfolio;
  for (int row = 0; row < Pelm::kRows; ++row) {
    portfolio.PelmGrid.SetCell(Pelm::Name, row, QString::fromLatin1(Ticker(row * 50)));
  }
  for (auto _ : state) {
    PricePlan plan(portfolio.PelmGrid, portfolio.Tickers, u',');
    plan.TakeMarket(Market::Shares, answer);
    plan.Finish();
    for (const RowUpdate& row : plan.Rows()) {
      portfolio.PelmGrid.SetCell(Pelm::BuyCurrent, row.row, row.newBuy);
      portfolio.PelmGrid.SetCell(Pelm::SellCurrent, row.row, row.newSell);
    }
    benchmark::DoNotOptimize(portfolio.PelmGrid.Cell(Pelm::BuyCurrent, 11));
  }
}
BENCHMARK(BM_ApplyTwelvePrices)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pelm::exchange

BENCHMARK_MAIN();
