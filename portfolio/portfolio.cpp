#include "portfolio/portfolio.h"

#include "portfolio/ini_file.h"

namespace pelm {

bool CanStore(QChar c) {
  return !c.isNull() && IsCp1251Representable(c);
}

TableColumns PelmColumns() {
  TableColumns columns;
  for (int c = 0; c < Pelm::kColumns; ++c) {
    const bool derived = (c >= Pelm::PriceFirst && c <= Pelm::ProfitSell) ||
                         c == Pelm::DividendSum || c == Pelm::DividendYield;
    const bool number = !derived && c != Pelm::Name && c != Pelm::Note;
    columns.typed.append(!derived);
    columns.number.append(number);
  }
  return columns;
}

TableColumns DividentsColumns() {
  return {{true, true, true}, {false, true, false}};
}

}  // namespace pelm
