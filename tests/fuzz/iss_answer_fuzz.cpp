// The exchange's answers: any bytes either read as blocks of named columns or fail with the
// answer error; whatever reads gives quotes whose prices are positive exact decimals that write
// back to the same value, and a search and a dividend sum without a fault.

#include <cstdint>

#include "exchange/iss_answer.h"
#include "exchange/quotes.h"
#include "exchange/tickers.h"
#include "fuzz_support.h"

using namespace pelm;
using namespace pelm::exchange;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  IssAnswer answer;
  try {
    answer = IssAnswer::Read(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  } catch (const AnswerError& e) {
    FUZZ_CHECK(!e.Message().isEmpty());
    return 0;
  }
  for (Market market : {Market::Shares, Market::Bonds}) {
    const QHash<QString, Quote> quotes = ReadQuotes(answer, market);
    for (const Quote& quote : quotes) {
      FUZZ_CHECK(BoardRank(quote.board).has_value());
      if (quote.outcome != Quote::Outcome::Priced) continue;
      for (const Decimal& price : {quote.buy, quote.sell}) {
        FUZZ_CHECK(price.Fits() && price.Sign() > 0);
        const QString text = PriceText(price, u',');
        const std::optional<Decimal> back = Decimal::Parse(text, u',');
        FUZZ_CHECK(back && *back == price);
      }
    }
  }
  const QList<Security> found = ReadSearch(answer);
  const NameMatch match = MatchName(QStringLiteral("Сбербанк"), found);
  FUZZ_CHECK(!match.one || match.choices.isEmpty());
  if (const auto sum = DividendSum(answer, QDate(2026, 12, 18))) FUZZ_CHECK(sum->Fits());
  return 0;
}
