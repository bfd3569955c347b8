#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "portfolio/file_access.h"
#include "portfolio/number_text.h"
#include "portfolio/text_table.h"

namespace pelm {

// Columns of the instrument table.
namespace Pelm {
enum Column : int {
  Name = 0,              // typed: name of the instrument
  Number = 1,            // typed: units held
  BuyFirst = 2,          // typed: unit price at the first purchase
  BuyCurrent = 3,        // typed: unit price to buy now
  SellCurrent = 4,       // typed: unit price to sell now
  PriceFirst = 5,        // derived: holding at the first-purchase price
  PriceCurrentBuy = 6,   // derived: holding at the buying price
  PriceCurrentSell = 7,  // derived: holding at the selling price
  ProfitBuy = 8,         // derived: gain at the buying price
  ProfitSell = 9,        // derived: gain at the selling price
  DividendWait = 10,     // typed: dividend expected per unit
  DividendSum = 11,      // derived: dividend expected for the holding
  DividendYield = 12,    // derived: expected yield in percent
  Note = 13,             // typed: note
};
constexpr int kColumns = 14;
// The rows every portfolio has, which the older program reads too; the table grows to kMaxRows.
constexpr int kRows = 12;
constexpr int kMaxRows = 1000;
// The column as its heading names it, with its group's heading: "цена пакета, пок.".
QString ColumnName(int column);
}  // namespace Pelm

// Columns of the dividend history table.
namespace Dividents {
enum Column : int { Name = 0, Amount = 1, Date = 2 };
constexpr int kColumns = 3;
constexpr int kRows = 64;
constexpr int kMaxRows = 10000;
QString ColumnName(int column);
}  // namespace Dividents

// What the columns of a table are to the code that edits ranges of cells: which the user types
// (the others only the recalculation writes) and which of those hold number texts.
struct TableColumns {
  QList<bool> typed;
  QList<bool> number;
};
TableColumns PelmColumns();
TableColumns DividentsColumns();

// Colour numbers with red in the lowest byte (0x00BBGGRR).
using ColorRef = quint32;
constexpr ColorRef clBlack = 0x000000;
constexpr ColorRef clGreen = 0x008000;
constexpr ColorRef clRed = 0x0000FF;

// The captions the recalculation writes, and the colours of the two gain totals. Until the first
// recalculation each caption is the label's own name.
struct TotalLabels {
  QString TotalPies = QStringLiteral("TotalPies");
  QString TotalPriceFirst = QStringLiteral("TotalPriceFirst");
  QString TotalPriceCurrentBuy = QStringLiteral("TotalPriceCurrentBuy");
  QString TotalPriceCurrentSell = QStringLiteral("TotalPriceCurrentSell");
  QString TotalProfitilityBuy = QStringLiteral("TotalProfitilityBuy");
  QString TotalProfitilitySell = QStringLiteral("TotalProfitilitySell");
  QString DividendsTotal = QStringLiteral("DividendsTotal");
  QString TotalProfitilityPercents = QStringLiteral("TotalProfitilityPercents");
  QString MiddleDividendPercent = QStringLiteral("MiddleDividendPercent");
  QString TotalDividents = QStringLiteral("TotalDividents");
  QString FullTotalCurrency = QStringLiteral("FullTotalCurrency");
  ColorRef TotalProfitilityBuyColor = clBlack;
  ColorRef TotalProfitilitySellColor = clBlack;
};

// Everything the portfolio is: the two tables, the wallet text, the totals and the number rules.
struct Portfolio {
  TextTable PelmGrid{Pelm::kColumns, Pelm::kRows, &Pelm::ColumnName, Pelm::kMaxRows};
  TextTable DividentsGrid{Dividents::kColumns, Dividents::kRows, &Dividents::ColumnName,
                          Dividents::kMaxRows};
  QString KeeperRemain = QStringLiteral("KeeperRemain");
  // The exchange's code of each instrument row ("Nticker"), empty where it has none.
  QStringList Tickers = QStringList(Pelm::kRows);
  // Rows added in the window have no ticker yet: the list grows to the row set.
  void SetTicker(int row, const QString& ticker) {
    if (row >= Tickers.size()) Tickers.resize(row + 1);
    Tickers[row] = ticker;
  }
  // The exchange's address ("Url" of "[Exchange]"), empty for the default; never written.
  QString ExchangeUrl;
  TotalLabels Totals;
  NumberTexts Texts;
  // A file that existed but could not be read at load: no save may replace it.
  QString UnreadFile;
  // The portfolio's own file as this run last read or wrote it. A save over it refuses when
  // someone else changed it meanwhile (ChangedFileError).
  QString File;
  FileIdentity Seen;
};

// The number in a cell of either table (whose column 0 is the row's instrument); a text that is
// not one is reported with its cell: the instrument and the column.
long double ParseCell(const NumberTexts& texts, const TextTable& table, int column, int row);

// Whether the portfolio file can hold the character: one of its code page's, and not NUL.
bool CanStore(QChar c);

}  // namespace pelm
