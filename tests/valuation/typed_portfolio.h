#pragma once

// Portfolios typed row by row, shared by the valuation and report tests.

#include <QString>

#include "portfolio/portfolio.h"

namespace pelm {

// The typed cells of one instrument row.
struct Row {
  const char* number;
  const char* first;
  const char* buy;
  const char* sell;
  const char* dividend;
};

// A portfolio as a missing file loads it: every slot empty, every amount ZeroText, unless
// another zero text is given.
inline Portfolio NewPortfolio(const QString& delimiter = QStringLiteral(","), QString zero = {}) {
  Portfolio portfolio;
  portfolio.Texts = NumberTexts(delimiter);
  if (zero.isEmpty()) zero = portfolio.Texts.ZeroText();
  for (int row = 0; row < Pelm::kRows; ++row) {
    portfolio.PelmGrid.SetCell(Pelm::Name, row, QStringLiteral("—"));
    portfolio.PelmGrid.SetCell(Pelm::Number, row, QStringLiteral("0"));
    for (int column : {Pelm::BuyFirst, Pelm::BuyCurrent, Pelm::SellCurrent, Pelm::DividendWait})
      portfolio.PelmGrid.SetCell(column, row, zero);
    portfolio.PelmGrid.SetCell(Pelm::Note, row, QStringLiteral("примечание"));
  }
  for (int row = 0; row < Dividents::kRows; ++row) {
    portfolio.DividentsGrid.SetCell(Dividents::Name, row, QStringLiteral("—"));
    portfolio.DividentsGrid.SetCell(Dividents::Amount, row, zero);
    portfolio.DividentsGrid.SetCell(Dividents::Date, row, QStringLiteral("01-01-02"));
  }
  portfolio.KeeperRemain = zero;
  return portfolio;
}

inline void SetRow(Portfolio& portfolio, int row, const Row& typed) {
  TextTable& grid = portfolio.PelmGrid;
  grid.SetCell(Pelm::Number, row, QString::fromUtf8(typed.number));
  grid.SetCell(Pelm::BuyFirst, row, QString::fromUtf8(typed.first));
  grid.SetCell(Pelm::BuyCurrent, row, QString::fromUtf8(typed.buy));
  grid.SetCell(Pelm::SellCurrent, row, QString::fromUtf8(typed.sell));
  grid.SetCell(Pelm::DividendWait, row, QString::fromUtf8(typed.dividend));
}

}  // namespace pelm
