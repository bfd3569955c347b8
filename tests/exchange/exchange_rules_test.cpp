/*
 * Checks the rules that turn the exchange's JSON into prices for portfolio rows, without any
 * network. The first tests take the steps singly: reading an answer into blocks, choosing a board
 * and a price, matching names to securities, summing dividends and building addresses. The plan
 * tests then chain them: searches, market answers, Finish, and dividends last. Answers come from
 * fixture files, and recorded ones are read too where they exist. The final test passes a
 * portfolio file through load and save to see how tickers and the exchange's address are kept.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "exchange/iss_answer.h"
#include "exchange/price_plan.h"
#include "exchange/quotes.h"
#include "exchange/tickers.h"
#include "portfolio/portfolio.h"
#include "portfolio/portfolio_file.h"
#include "print_to.h"

namespace pelm::exchange {
namespace {

// A file that cannot be opened is reported by name, but the helper goes on and returns empty
// bytes, which IssAnswer::Read then refuses with an AnswerError.
QByteArray Fixture(const char* name) {
  QFile file(QStringLiteral(PELM_TEST_DATA_DIR "/fixtures/") + QString::fromLatin1(name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return file.readAll();
}

IssAnswer Answer(const char* name) {
  return IssAnswer::Read(Fixture(name));
}

// Prices are compared as text with a decimal comma, so a stray digit from inexact arithmetic would
// show.
QString Text(const Decimal& d) {
  return PriceText(d, u',');
}

TEST(IssAnswer, RefusesWhatIsNotTheExchangesJson) {
  // After the texts that are not JSON come wrong shapes: an array at the top, no block at all, two
  // cells under one column, a number as a column name, an object as a cell, and a row that is not
  // an array.
  const char* const bad[] = {
      "",
      "garbage",
      "[1, 2]",
      "{}",
      R"({"securities": {"columns": ["A"], "data": [[1, 2]]}})",
      R"({"securities": {"columns": [1], "data": []}})",
      R"({"securities": {"columns": ["A"], "data": [[{"x": 1}]]}})",
      R"({"securities": {"columns": ["A"], "data": [5]}})",
  };
  for (const char* text : bad) {
    EXPECT_THROW(IssAnswer::Read(text), AnswerError) << text;
  }
}

TEST(IssAnswer, ColumnsByNameWithOrWithoutMetadata) {
  // Kept in a named variable so that a block taken from it by reference has a living owner for the
  // rest of the test.
  const IssAnswer meta = Answer("shares_meta.json");
  const IssBlock& md = meta.Block(QStringLiteral("marketdata"));
  ASSERT_EQ(md.RowCount(), 3);
  EXPECT_EQ(md.Text(1, QStringLiteral("BOARDID")), QStringLiteral("TQBR"));
  EXPECT_EQ(md.NumberText(1, QStringLiteral("OFFER")), QStringLiteral("289.83"));
  EXPECT_EQ(md.NumberText(2, QStringLiteral("BID")), QStringLiteral("7040"));
  // A column that does not exist and one that holds words both give no number, and neither is an
  // error.
  EXPECT_FALSE(md.NumberText(1, QStringLiteral("NOSUCH")));
  EXPECT_FALSE(md.NumberText(1, QStringLiteral("BOARDID")));
  // BOARDID last, nulls for the prices.
  const IssAnswer closedAnswer = Answer("shares_closed.json");
  const IssBlock& closed = closedAnswer.Block(QStringLiteral("marketdata"));
  EXPECT_EQ(closed.Text(2, QStringLiteral("BOARDID")), QStringLiteral("TQBR"));
  EXPECT_FALSE(closed.NumberText(2, QStringLiteral("LAST")));
  EXPECT_EQ(closed.NumberText(2, QStringLiteral("LCURRENTPRICE")), QStringLiteral("162"));
}

TEST(IssAnswer, NumbersKeepTheExchangesText) {
  // The text may have neither an exponent nor digits left over from binary rounding: 1e7 becomes
  // "10000000" and 65.401 stays "65.401".
  const std::pair<double, const char*> cases[] = {{289.83, "289.83"}, {162, "162"},
                                                  {0.024, "0.024"},   {65.401, "65.401"},
                                                  {1e7, "10000000"},  {0.0001, "0.0001"}};
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(NumberTextOf(value), QString::fromLatin1(text)) << text;
  }
}

// One security to look up in a fixture and the quote expected for it. The fields from buy onwards
// are compared only when the outcome is Priced; the board is checked for the other outcomes too.
struct QuoteCase {
  const char* fixture;
  Market market;
  const char* secid;
  Quote::Outcome outcome;
  const char* board;
  const char* buy;
  const char* sell;
  PriceKind buyKind;
  PriceKind sellKind;
  const char* time;
  const char* date;
};

TEST(Quotes, BoardAndPriceByTheRules) {
  using O = Quote::Outcome;
  using K = PriceKind;
  // The cases walk down the order of prices: offer and bid, then the last trade, the current price
  // and yesterday's legal close. Below the first step both sides take the same price, as LKOH does
  // with 7041,5. The date follows the price: VTBR has 2026-12-17 while the other priced cases have
  // 2026-12-18.
  const QuoteCase cases[] = {
      // Trading with a bid below the offer: buy at the offer, sell at the bid; TQBR, not SMAL.
      {"shares_meta.json", Market::Shares, "SBER", O::Priced, "TQBR", "289,83", "289,8", K::Offer,
       K::Bid, "11:40:05", "2026-12-18"},
      // Crossed quotes at the opening: the last trade.
      {"shares_meta.json", Market::Shares, "LKOH", O::Priced, "TQBR", "7041,5", "7041,5", K::Last,
       K::Last, "10:00:01", "2026-12-18"},
      // After the close on three boards: nulls, then the current price of TQBR.
      {"shares_closed.json", Market::Shares, "GAZP", O::Priced, "TQBR", "162", "162",
       K::CurrentPrice, K::CurrentPrice, "18:49:47", "2026-12-18"},
      // Nothing of today's: yesterday's official close, with its date.
      {"shares_closed.json", Market::Shares, "VTBR", O::Priced, "TQBR", "0,024", "0,024",
       K::PrevLegalClose, K::PrevLegalClose, "", "2026-12-17"},
      {"shares_closed.json", Market::Shares, "NONE", O::NoPrice, "TQBR", "", "", K::Last, K::Last,
       "", ""},
      // A bond: percent of its face value, exactly.
      {"bonds.json", Market::Bonds, "SU26238RMFS4", O::Priced, "TQOB", "654,01", "654,01", K::Last,
       K::Last, "12:00:00", "2026-12-18"},
      {"bonds.json", Market::Bonds, "RU000A0ZZ111", O::Priced, "TQCB", "434,4375", "433,5625",
       K::Offer, K::Bid, "12:00:01", "2026-12-18"},
      {"bonds.json", Market::Bonds, "RU000A0ZZ222", O::ForeignFace, "TQCB", "", "", K::Offer,
       K::Bid, "12:00:02", "2026-12-18"},
  };
  for (const QuoteCase& c : cases) {
    SCOPED_TRACE(c.secid);
    const QHash<QString, Quote> quotes = ReadQuotes(Answer(c.fixture), c.market);
    ASSERT_TRUE(quotes.contains(QString::fromLatin1(c.secid)));
    // operator[] on a const QHash returns a copy, and the reference keeps it alive. For a missing
    // key it would be a default Quote, hence the ASSERT before it.
    const Quote& q = quotes[QString::fromLatin1(c.secid)];
    EXPECT_EQ(q.outcome, c.outcome);
    EXPECT_EQ(q.board, QString::fromLatin1(c.board));
    if (c.outcome == O::Priced) {
      EXPECT_EQ(Text(q.buy), QString::fromUtf8(c.buy));
      EXPECT_EQ(Text(q.sell), QString::fromUtf8(c.sell));
      EXPECT_EQ(q.buyKind, c.buyKind);
      EXPECT_EQ(q.sellKind, c.sellKind);
      // Empty for VTBR: yesterday's close comes with a date but no time of day.
      EXPECT_EQ(q.time, QString::fromLatin1(c.time));
      EXPECT_EQ(q.date, QDate::fromString(QString::fromLatin1(c.date), Qt::ISODate));
    }
  }
  // Only on an odd-lot board: no price an investor buys at.
  EXPECT_FALSE(ReadQuotes(Answer("shares_closed.json"), Market::Shares).contains(u"ODDL"_qs));
}

TEST(Quotes, BoardRanks) {
  // A board without a rank is passed over: SBER above is taken from TQBR and not from SMAL. No
  // rank is different from rank 1, which is still a usable board.
  const std::pair<const char*, std::optional<int>> cases[] = {{"TQBR", 0},
                                                              {"TQOB", 0},
                                                              {"TQTF", 0},
                                                              {"EQOB", 1},
                                                              {"SMAL", std::nullopt},
                                                              {"SPEQ", std::nullopt},
                                                              {"PSEQ", std::nullopt},
                                                              {"RPEQ", std::nullopt},
                                                              {"", std::nullopt}};
  for (const auto& [board, rank] : cases) {
    EXPECT_EQ(BoardRank(QString::fromLatin1(board)), rank) << board;
  }
}

TEST(Tickers, NamesMatchOneSecurityOrOfferAChoice) {
  const QList<Security> sber = ReadSearch(Answer("search_two.json"));
  ASSERT_EQ(sber.size(), 3);  // the one no longer traded is left out
  const QList<Security> ofz = ReadSearch(Answer("search_ofz.json"));
  struct Case {
    const char* name;
    // Points to one of the two lists above, which live longer than the table.
    const QList<Security>* found;
    // The secid of the single match, or null when the name must stay undecided; choices then says
    // how many securities are offered.
    const char* one;
    int choices;
  };
  // Letter case and extra spaces do not count, as "сбербанк-П" and " офз  26239 " show. The last
  // two cases reach the same bond, once by its name and once by another code. When one security
  // matches, the list of choices stays empty.
  const Case cases[] = {
      {"SBERP", &sber, "SBERP", 0},
      {"сбербанк-П", &sber, "SBERP", 0},
      {"Сбербанк", &sber, nullptr, 2},  // two securities of that short name
      {"Газпром", &sber, nullptr, 3},   // no match: everything the search found
      {"ОФЗ 26238", &ofz, "SU26238RMFS4", 0},
      {" офз  26239 ", &ofz, "SU26239RMFS2", 0},
      {"RU000A103BR0", &ofz, "SU26239RMFS2", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const NameMatch match = MatchName(QString::fromUtf8(c.name), *c.found);
    // Ends the test on a mismatch, because match.one is read below on the strength of c.one alone.
    ASSERT_EQ(match.one.has_value(), c.one != nullptr);
    if (c.one) {
      EXPECT_EQ(match.one->secid, QString::fromLatin1(c.one));
    }
    EXPECT_EQ(match.choices.size(), c.choices);
  }
  EXPECT_TRUE(ofz[0].bond);
  EXPECT_FALSE(sber[0].bond);
}

TEST(Tickers, DividendsOfTheLastTwelveMonthsInRoubles) {
  const IssAnswer answer = Answer("dividends.json");
  // The same answer gives different sums as the day moves: 40,76 at the end of 2026 and 35,94 a
  // year earlier. For the first day of 2020 there is no value at all, which is not the same as a
  // sum of zero.
  EXPECT_EQ(Text(*DividendSum(answer, QDate(2026, 12, 18))), QStringLiteral("40,76"));
  EXPECT_EQ(Text(*DividendSum(answer, QDate(2025, 12, 31))), QStringLiteral("35,94"));
  EXPECT_FALSE(DividendSum(answer, QDate(2020, 1, 1)));
}

TEST(Tickers, OnlyHttpsOrThisMachine) {
  // Plain http passes for this machine, whether by number, by name or in IPv6 form with any of the
  // ports tried. Another scheme is refused even there, and so is text with no scheme.
  const std::pair<const char*, bool> cases[] = {{"https://iss.moex.com/iss", true},
                                                {"http://127.0.0.1:8080/iss", true},
                                                {"http://localhost/iss", true},
                                                {"http://[::1]:1/iss", true},
                                                {"http://iss.moex.com/iss", false},
                                                {"ftp://127.0.0.1/iss", false},
                                                {"iss.moex.com", false},
                                                {"", false}};
  for (const auto& [url, allowed] : cases) {
    // CheckBaseUrl returns the reason for a refusal, so an empty text means that the address may
    // be used.
    EXPECT_EQ(CheckBaseUrl(QUrl(QString::fromLatin1(url))).isEmpty(), allowed) << url;
  }
  // The slash at the end of the base must not be doubled in the path, and the tickers go out
  // joined by commas in one parameter.
  EXPECT_EQ(MarketUrl(QUrl(u"https://x.org/iss/"_qs), Market::Bonds, {u"A"_qs, u"B"_qs}).toString(),
            u"https://x.org/iss/engines/stock/markets/bonds/securities.json?iss.meta=off&"
            u"iss.only=securities,marketdata&marketprice_board=1&securities=A,B"_qs);
}

// Twelve rows: named, by ticker, empty slots.
struct PlanTest : ::testing::Test {
  Portfolio p;
  // Sets a row's name, its ticker if it has one, and old prices of 1,00 and 2,00. The old buy
  // price is looked for again in the finished plan.
  void Row(int row, const char* name, const char* ticker = "") {
    p.PelmGrid.SetCell(Pelm::Name, row, QString::fromUtf8(name));
    p.PelmGrid.SetCell(Pelm::BuyCurrent, row, u"1,00"_qs);
    p.PelmGrid.SetCell(Pelm::SellCurrent, row, u"2,00"_qs);
    p.Tickers[row] = QString::fromLatin1(ticker);
  }
  void SetUp() override {
    // The dash marks an empty slot. Only rows overwritten by Row enter the plan, so seven are
    // expected in the first test and one in the second.
    for (int row = 0; row < Pelm::kRows; ++row) p.PelmGrid.SetCell(Pelm::Name, row, u"—"_qs);
  }
};

TEST_F(PlanTest, FromNamesToPricesWithWhyForTheRest) {
  Row(0, "Сбербанк", "SBER");
  Row(1, "LKOH");
  Row(2, "ОФЗ 26238");
  Row(3, "Сбербанк");
  Row(4, "Неизвестно");
  Row(5, "Еврооблиг", "RU000A0ZZ222");
  Row(6, "Пусто", "NONE");
  PricePlan plan(p.PelmGrid, p.Tickers, u',');
  const auto searches = plan.Searches();
  // Rows 0, 5 and 6 bring a ticker and the name LKOH is taken as one, which leaves rows 2, 3 and 4
  // to search for.
  ASSERT_EQ(searches.size(), 3);
  EXPECT_EQ(searches[0].second, u"ОФЗ 26238"_qs);
  // The first argument is the portfolio row and not the place in the list of searches: row 2 is
  // searches[0].
  plan.TakeSearch(2, Answer("search_ofz.json"));
  plan.TakeSearch(3, Answer("search_two.json"));
  // A search that found nothing is a proper block with a column and no rows. It is not an error
  // and ends as NotFound.
  plan.TakeSearch(4, IssAnswer::Read(R"({"securities": {"columns": ["secid"], "data": []}})"));
  // Rows 3 and 4 were not narrowed down to one security, so they add no ticker; the others keep
  // the order of their rows.
  EXPECT_EQ(plan.Tickers(), QStringList({u"SBER"_qs, u"LKOH"_qs, u"SU26238RMFS4"_qs,
                                         u"RU000A0ZZ222"_qs, u"NONE"_qs}));
  plan.TakeMarket(Market::Shares, Answer("shares_meta.json"));
  // A second answer for the same market adds to the first and does not replace it: the prices of
  // SBER and LKOH are from the first, the quote of NONE is in this one.
  plan.TakeMarket(Market::Shares, Answer("shares_closed.json"));
  plan.TakeMarket(Market::Bonds, Answer("bonds.json"));
  // Comes after the last market answer, since a ticker missing from one answer may still turn up
  // in a later one.
  plan.Finish();
  using S = RowUpdate::Status;
  struct Expect {
    int row;
    S status;
    const char* ticker;
    // True when the ticker was worked out from the name, as in rows 1 and 2; false when the
    // portfolio gave it, as in row 0, or when there is none.
    bool resolved;
    const char* buy;
    const char* sell;
    const char* why;
  };
  const Expect expected[] = {
      {0, S::Updated, "SBER", false, "289,83", "289,8", ""},
      {1, S::Updated, "LKOH", true, "7041,5", "7041,5", ""},
      {2, S::Updated, "SU26238RMFS4", true, "654,01", "654,01", ""},
      {3, S::Several, "", false, "", "", "несколько бумаг"},
      {4, S::NotFound, "", false, "", "", "не найден"},
      {5, S::ForeignFace, "RU000A0ZZ222", false, "", "", "номинал в USD"},
      {6, S::NoPrice, "NONE", false, "", "", "нет цены"},
  };
  ASSERT_EQ(plan.Rows().size(), 7);
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.row);
    // Rows() is indexed by place in the plan. That equals the row number here only because rows 0
    // to 6 are filled without a gap.
    const RowUpdate& r = plan.Rows()[e.row];
    EXPECT_EQ(r.row, e.row);
    EXPECT_EQ(r.status, e.status);
    EXPECT_EQ(r.ticker, QString::fromLatin1(e.ticker));
    EXPECT_EQ(r.resolved, e.resolved);
    EXPECT_EQ(r.newBuy, QString::fromUtf8(e.buy));
    EXPECT_EQ(r.newSell, QString::fromUtf8(e.sell));
    EXPECT_EQ(StatusText(r), QString::fromUtf8(e.why));
    EXPECT_EQ(r.oldBuy, u"1,00"_qs);
  }
  EXPECT_EQ(plan.Rows()[3].choices.size(), 2);
  // The accrued amount is kept beside the price and not added to it: the price of this row stays
  // 654,01.
  EXPECT_EQ(plan.Rows()[2].accrued, u"12,34"_qs);
  EXPECT_FALSE(plan.AllUpdated());
  // The bonds in rows 2 and 5 are left out, and so is NONE, a share without a price.
  EXPECT_EQ(plan.DividendTickers(), QStringList({u"SBER"_qs, u"LKOH"_qs}));
  plan.TakeDividends(u"SBER"_qs, Answer("dividends.json"), QDate(2026, 12, 18));
  EXPECT_EQ(plan.Rows()[0].dividends, u"40,76"_qs);
}

TEST_F(PlanTest, PricesInTheFilesSeparator) {
  Row(0, "SBER");
  // The separator handed to the plan shapes the new prices: the quote that reads 289,83 in the
  // test above reads 289.83 here.
  PricePlan plan(p.PelmGrid, p.Tickers, u'.');
  plan.TakeMarket(Market::Shares, Answer("shares_meta.json"));
  plan.Finish();
  ASSERT_EQ(plan.Rows().size(), 1);
  EXPECT_EQ(plan.Rows()[0].newBuy, u"289.83"_qs);
  // The empty slots do not count against the plan: its one row has a price, and that is enough.
  EXPECT_TRUE(plan.AllUpdated());
}

// The exchange's own recorded answers, where they are beside the repository.
QString RecordedAnswers() {
  QDir dir(QStringLiteral(PELM_TEST_DATA_DIR));
  // Looks in the test data directory and then in up to four directories above it. An empty result
  // makes the test below skip itself.
  for (int up = 0; up < 5; ++up) {
    if (dir.exists(QStringLiteral("shared/iss"))) return dir.filePath(QStringLiteral("shared/iss"));
    if (!dir.cdUp()) break;
  }
  return {};
}

TEST(RecordedAnswers, ReadByTheSameReader) {
  const QString folder = RecordedAnswers();
  if (folder.isEmpty()) GTEST_SKIP() << "no recorded answers beside the repository";
  const QDir dir(folder);
  int read = 0;
  for (const QString& name : dir.entryList(QDir::Files)) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    if (name.endsWith(u".json")) {
      EXPECT_NO_THROW(IssAnswer::Read(bytes)) << name.toStdString();
      ++read;
    } else if (name.endsWith(u".xml")) {
      // The program asks for JSON: another form is refused, never misread.
      EXPECT_THROW(IssAnswer::Read(bytes), AnswerError) << name.toStdString();
    }
  }
  // Only JSON files are counted, so a folder without them fails here instead of passing with
  // nothing read.
  EXPECT_GE(read, 1);
  // A recording that is not there gives an empty hash, and the contains checks below then pass
  // over its numbers.
  const auto quotes = [&](const char* name, Market market) {
    QFile file(dir.filePath(QString::fromLatin1(name)));
    return file.open(QIODevice::ReadOnly) ? ReadQuotes(IssAnswer::Read(file.readAll()), market)
                                          : QHash<QString, Quote>();
  };
  const auto sber = quotes("iss_shares_SBER_marketdata_marketprice_board.json", Market::Shares);
  if (sber.contains(u"SBER"_qs)) {
    EXPECT_EQ(Text(sber[u"SBER"_qs].buy), u"282,77"_qs);
    EXPECT_EQ(Text(sber[u"SBER"_qs].sell), u"282,74"_qs);
  }
  const auto moex = quotes("iss_shares_MOEX_three_boards.json", Market::Shares);
  if (moex.contains(u"MOEX"_qs)) {
    EXPECT_EQ(moex[u"MOEX"_qs].board, u"TQBR"_qs);
    EXPECT_EQ(Text(moex[u"MOEX"_qs].buy), u"106,8"_qs);
  }
  const auto bond = quotes("iss_bonds_RU000A0JVBS1_EQOB.json", Market::Bonds);
  if (bond.contains(u"RU000A0JVBS1"_qs)) {
    EXPECT_EQ(Text(bond[u"RU000A0JVBS1"_qs].buy), u"986"_qs);
    // Still written with the exchange's point, unlike the plan's accrued text, which has the
    // file's separator, as in 12,34.
    EXPECT_EQ(bond[u"RU000A0JVBS1"_qs].accrued, u"36.7"_qs);
  }
}

}  // namespace
}  // namespace pelm::exchange

namespace pelm {
namespace {

// Writes the bytes to a temporary file, loads it, applies the change, saves to the same path and
// returns the new bytes, so that tests can compare the exact text.
QByteArray SavedAfter(const QByteArray& before, const std::function<void(Portfolio&)>& change) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("p.ini"));
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(before);
  // Closing flushes the bytes before LoadPortfolio opens the path itself, and lets the same QFile
  // be opened again for reading.
  file.close();
  Portfolio p;
  LoadPortfolio(p, path);
  change(p);
  SavePortfolio(p, path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return file.readAll();
}

TEST(TickerKey, WrittenOnlyWhereARowHasOne) {
  const QByteArray plain =
      "[Instruments]\r\n0name=A\r\n[Currency]\r\nFullTotalCurrency=1\r\nTotalDividents=2\r\n";
  // Carries the loaded values out, because the portfolio they come from lives only inside
  // SavedAfter.
  Portfolio seen;
  const QByteArray untouched = SavedAfter(plain, [&](Portfolio& p) {
    seen.Tickers = p.Tickers;
    seen.ExchangeUrl = p.ExchangeUrl;
  });
  EXPECT_FALSE(untouched.contains("ticker"));
  // A list of kRows empty strings: there is a slot for each row even when the file names no
  // ticker.
  EXPECT_EQ(seen.Tickers, QStringList(Pelm::kRows));
  EXPECT_TRUE(seen.ExchangeUrl.isEmpty());

  const QByteArray withTicker =
      "[Instruments]\r\n0name=A\r\n0ticker=SBER\r\n[Exchange]\r\nUrl=http://127.0.0.1:1/iss\r\n";
  const QByteArray saved = SavedAfter(withTicker, [&](Portfolio& p) {
    EXPECT_EQ(p.Tickers[0], u"SBER"_qs);
    EXPECT_EQ(p.ExchangeUrl, u"http://127.0.0.1:1/iss"_qs);
    p.Tickers[0].clear();       // a cleared ticker stays as an empty key
    p.Tickers[3] = u"GAZP"_qs;  // a new one goes to the end of the section
  });
  EXPECT_TRUE(saved.contains("\r\n0ticker=\r\n"));
  // Matched together with the next section's header and key, which pins the place of the new line
  // and shows that the address is saved unchanged.
  EXPECT_TRUE(saved.contains("3ticker=GAZP\r\n[Exchange]\r\nUrl=http://127.0.0.1:1/iss\r\n"));
  EXPECT_FALSE(saved.contains("1ticker"));
}

}  // namespace
}  // namespace pelm
