/*
 * Describes the columns of the two tables and checks what goes into their cells. The column names
 * serve messages to the user, and ParseCell uses them to turn a failed number into an error that
 * names its cell. The column flags separate typed cells from derived ones, and CanStore tests
 * single characters against the file's code page.
 */
#include "portfolio/portfolio.h"

#include <array>

#include "portfolio/errors.h"
#include "portfolio/ini_file.h"

namespace pelm {

QString Pelm::ColumnName(int column) {
  // Indexed by the Column value, so the order must stay that of the enum.
  static const std::array<QString, kColumns> names = {
      QStringLiteral("инструмент"),
      QStringLiteral("к-во"),
      QStringLiteral("цена инструмента, нач."),
      QStringLiteral("цена инструмента, пок."),
      QStringLiteral("цена инструмента, прод."),
      QStringLiteral("цена пакета, нач."),
      QStringLiteral("цена пакета, пок."),
      QStringLiteral("цена пакета, прод."),
      QStringLiteral("доходность, пок."),
      QStringLiteral("доходность, прод."),
      QStringLiteral("дивиденды, план."),
      QStringLiteral("дивиденды, сумм."),
      QStringLiteral("дивиденды, проц."),
      QStringLiteral("примечание"),
  };
  return column >= 0 && column < kColumns ? names[column] : QString();
}

// The history table has no headings on the window: these name its columns for the user.
QString Dividents::ColumnName(int column) {
  static const std::array<QString, kColumns> names = {
      QStringLiteral("инструмент"), QStringLiteral("сумма"), QStringLiteral("дата")};
  return column >= 0 && column < kColumns ? names[column] : QString();
}

long double ParseCell(const NumberTexts& texts, const TextTable& table, int column, int row) {
  try {
    return texts.ParseNumber(table.Cell(column, row));
  } catch (const NotANumberError& error) {
    // ParseNumber sees only the text; the instrument and heading are added here.
    throw NotANumberError(error.Text(), table.Cell(0, row), table.ColumnName(column));
  }
}

bool CanStore(QChar c) {
  return !c.isNull() && IsCp1251Representable(c);
}

TableColumns PelmColumns() {
  TableColumns columns;
  for (int c = 0; c < Pelm::kColumns; ++c) {
    // Relies on the enum order: 5 to 9 are one derived run, while typed DividendWait at 10
    // separates 11 and 12 from it.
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
