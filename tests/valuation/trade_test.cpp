/*
 * Runs ApplyTrade over tables of typed texts and checks the holding it returns or the message it
 * refuses with. The first test compares units and price as text, so trailing zeros and the
 * separator count as well as the value. The second starts each case from 10 units at a price of 5
 * and expects a PelmError with exactly the listed wording.
 */
#include "valuation/trade.h"

#include <gtest/gtest.h>

#include "portfolio/errors.h"

namespace pelm {
namespace {

TEST(Trade, PurchaseAveragesThePriceAndSaleKeepsIt) {
  struct Case {
    const char* units;
    const char* price;
    bool sale;
    const char* tradeUnits;
    const char* tradePrice;
    const char* wantUnits;
    const char* wantPrice;
  };
  // First case: 1200 x 245,30 + 300 x 289,83 = 381309, and 381309 / 1500 = 254,206. A sale leaves
  // the price alone, even when it empties the holding.
  const Case cases[] = {
      {"1200", "245,30", false, "300", "289,83", "1500", "254,206"},
      // Rounded half away from zero at the fourth place: 10,00005 and 10,00015.
      {"1", "10", false, "1", "10,0001", "2", "10,0001"},
      {"3", "10", false, "1", "10,0003", "4", "10,0001"},
      {"1", "10", false, "1", "10,0003", "2", "10,0002"},
      // Nothing held: the price is the purchase's; fractional units add exactly.
      {"0", "0,00", false, "2,5", "100,10", "2,5", "100,1"},
      {"0,1", "1", false, "0,2", "1", "0,3", "1"},
      {"1500", "254,206", true, "300", "", "1200", "254,206"},
      {"10", "5,5", true, "10", "", "0", "5,5"},
  };
  for (const Case& c : cases) {
    const Holding got = ApplyTrade({c.units, c.price}, {c.sale, c.tradeUnits, c.tradePrice}, u',');
    EXPECT_EQ(got.Units, QString::fromUtf8(c.wantUnits)) << c.units << " " << c.tradeUnits;
    EXPECT_EQ(got.Price, QString::fromUtf8(c.wantPrice)) << c.units << " " << c.tradeUnits;
  }
  // The portfolio's own separator.
  const Holding dot = ApplyTrade({"1200", "245.30"}, {false, "300", "289.83"}, u'.');
  EXPECT_EQ(dot.Price, "254.206");
}

TEST(Trade, RefusesWhatCannotBeDone) {
  struct Case {
    bool sale;
    const char* units;
    const char* price;
    const char* message;
  };
  // An empty price is no obstacle to a sale, while a purchase with one is refused.
  const Case cases[] = {
      {true, "11", "", "Продажа не записана: продаётся 11 ед., а в портфеле 10 ед."},
      {false, "0", "5", "Количество должно быть больше нуля."},
      {true, "-1", "", "Количество должно быть больше нуля."},
      {false, "два", "5", "Количество: «два» — не число."},
      {false, "1", "", "Цена: «» — не число."},
      {false, "1", "-5", "Цена не может быть меньше нуля."},
  };
  for (const Case& c : cases) {
    try {
      ApplyTrade({"10", "5"}, {c.sale, c.units, c.price}, u',');
      // Reached only when nothing was thrown; without it a wrongly accepted trade would pass
      // unnoticed.
      ADD_FAILURE() << "accepted " << c.units;
    } catch (const PelmError& error) {
      EXPECT_EQ(error.Message(), QString::fromUtf8(c.message));
    }
  }
}

}  // namespace
}  // namespace pelm
