/*
 * Applies one purchase or sale to a holding: the texts are parsed into decimals, checked, combined
 * and written back as text with the caller's separator. The holding passed in stays unchanged, so
 * a thrown error leaves nothing half done.
 */
#include "valuation/trade.h"

#include <optional>

#include "portfolio/errors.h"
#include "valuation/decimal.h"

namespace pelm {

namespace {

Decimal Read(const QString& text, QChar separator, const QString& what) {
  const std::optional<Decimal> value = Decimal::Parse(text, separator);
  if (!value || !value->Fits()) {
    throw PelmError(QStringLiteral("%1: «%2» — не число.").arg(what, text));
  }
  return *value;
}

QString Text(const Decimal& value, QChar separator) {
  return value.PlainText(value.SignificantPlaces(), separator);
}

}  // namespace

Holding ApplyTrade(const Holding& held, const Trade& trade, QChar separator) {
  const Decimal units = Read(trade.Units, separator, QStringLiteral("Количество"));
  if (units.Sign() <= 0) throw PelmError(QStringLiteral("Количество должно быть больше нуля."));
  const Decimal heldUnits = Read(held.Units, separator, QStringLiteral("В портфеле"));
  if (trade.Sale) {
    const Decimal left = heldUnits - units;
    // Selling everything passes: 10 held less 10 sold leaves 0.
    if (left.Sign() < 0) {
      throw PelmError(QStringLiteral("Продажа не записана: продаётся %1 ед., а в портфеле %2 ед.")
                          .arg(Text(units, separator), Text(heldUnits, separator)));
    }
    // The price goes back as the same text, unparsed, so an unreadable one does not stop a sale.
    return {Text(left, separator), held.Price};
  }
  const Decimal price = Read(trade.Price, separator, QStringLiteral("Цена"));
  if (price.Sign() < 0) throw PelmError(QStringLiteral("Цена не может быть меньше нуля."));
  const Decimal heldPrice = Read(held.Price, separator, QStringLiteral("Цена первой покупки"));
  const Decimal total = heldUnits + units;
  // For example, 1 unit at 10 plus 2 at 11 gives 32 / 3, stored as 10.6667.
  const std::optional<Decimal> average =
      Decimal::Ratio(heldUnits * heldPrice + units * price, total, kAveragePlaces);
  // Held units may be negative here: -5 held plus 5 bought makes the divisor zero.
  if (!average) throw PelmError(QStringLiteral("Покупка не записана: после неё в портфеле 0 ед."));
  // Read checked only the operands; their sum can still outgrow the limit.
  if (!average->Fits() || !total.Fits()) {
    throw PelmError(QStringLiteral("Покупка не записана: число не помещается в 38 цифр."));
  }
  return {Text(total, separator), Text(*average, separator)};
}

}  // namespace pelm
