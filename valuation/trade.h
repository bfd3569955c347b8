#pragma once

#include <QChar>
#include <QString>

namespace pelm {

// A purchase or a sale of units of one holding, as the user types it.
struct Trade {
  bool Sale = false;
  QString Units;  // how many units change hands: a number above zero
  QString Price;  // per unit; a purchase only
};

// A holding's units and price at the first purchase, as the instrument table holds them.
struct Holding {
  QString Units;
  QString Price;
};

// The holding after the trade, worked out in decimal. A purchase adds the units and makes the
// price the weighted average of the held units' price and the new one, rounded half away from
// zero to kAveragePlaces places with trailing zeros dropped; a sale takes the units off and
// leaves the price. Throws PelmError, saying why, for a text that is not a number, units of zero
// or below, a negative price, and a sale of more units than are held.
constexpr int kAveragePlaces = 4;
Holding ApplyTrade(const Holding& held, const Trade& trade, QChar separator);

}  // namespace pelm
