/*
 * Moves a Portfolio between memory and its INI profile. Loading takes the Delimiter first, because
 * it decides the zero text that missing amounts load as, then fills both tables and the single
 * values. Saving reads the target file afresh, changes its known keys in memory and writes it
 * whole, so lines it does not know survive. Both directions share the key lists and fallback
 * texts, which also decide what counts as a blank row. File, Seen and UnreadFile link a load to
 * later saves, which refuse to replace a file that could not be read or has changed since.
 */
#include "portfolio/portfolio_file.h"

#include <algorithm>
#include <array>
#include <vector>

#include "portfolio/errors.h"
#include "portfolio/file_access.h"
#include "portfolio/ini_file.h"

namespace pelm {

namespace {

const QString kInstruments = QStringLiteral("Instruments");
const QString kDividents = QStringLiteral("Dividents");
const QString kCurrency = QStringLiteral("Currency");
const QString kExchange = QStringLiteral("Exchange");

// What a missing key loads as; the zero amount depends on the Delimiter setting.
enum class Fallback { EmDash, Zero, ZeroAmount, Note, Date };

struct StoredColumn {
  int column;
  const char16_t* stem;
  Fallback fallback;
};

// The typed columns, in the order their keys stand in a row.
constexpr std::array<StoredColumn, 7> kInstrumentKeys = {{
    {Pelm::Name, u"name", Fallback::EmDash},
    {Pelm::Number, u"number", Fallback::Zero},
    {Pelm::BuyFirst, u"buyfirst", Fallback::ZeroAmount},
    {Pelm::BuyCurrent, u"buycurrent", Fallback::ZeroAmount},
    {Pelm::SellCurrent, u"sellcurrent", Fallback::ZeroAmount},
    {Pelm::DividendWait, u"dividents wait", Fallback::ZeroAmount},
    {Pelm::Note, u"note", Fallback::Note},
}};

constexpr std::array<StoredColumn, 3> kDividentKeys = {{
    {Dividents::Name, u"name", Fallback::EmDash},
    {Dividents::Amount, u"divident", Fallback::ZeroAmount},
    {Dividents::Date, u"date", Fallback::Date},
}};

// A row's exchange code: written only where there is one, so a file without tickers stays as
// it was.
constexpr StoredColumn kTickerKey = {-1, u"ticker", Fallback::EmDash};

QString FallbackText(Fallback fallback, const NumberTexts& texts) {
  switch (fallback) {
    case Fallback::EmDash:
      return QStringLiteral("—");
    case Fallback::Zero:
      return QStringLiteral("0");
    case Fallback::ZeroAmount:
      return texts.ZeroText();
    case Fallback::Note:
      return QStringLiteral("примечание");
    case Fallback::Date:
      return QStringLiteral("01-01-02");
  }
  return {};
}

// The row number, counted from 0, stands directly before the stem: row 3 with "buyfirst" gives
// "3buyfirst".
QString KeyName(int row, const StoredColumn& stored) {
  QString key = QString::number(row);
  key += QStringView(stored.stem);
  return key;
}

// The key names of a table's base rows, spelled once; rows beyond them are spelled when used.
template <size_t N>
const std::vector<std::array<QString, N>>& BaseKeyNames(const std::array<StoredColumn, N>& stored,
                                                        int rows) {
  // There is one such list for each N, filled by the first call from that call's arguments. This
  // works because the two tables have 7 and 3 keys; another table with 7 or 3 would be handed the
  // names of the first.
  static const std::vector<std::array<QString, N>> names = [&] {
    std::vector<std::array<QString, N>> all(rows);
    for (int row = 0; row < rows; ++row) {
      for (size_t i = 0; i < N; ++i) all[row][i] = KeyName(row, stored[i]);
    }
    return all;
  }();
  return names;
}

template <size_t N>
std::array<QString, N> KeyNames(const std::array<StoredColumn, N>& stored, int row,
                                const std::vector<std::array<QString, N>>& base) {
  if (row < int(base.size())) return base[row];
  std::array<QString, N> names;
  for (size_t i = 0; i < N; ++i) names[i] = KeyName(row, stored[i]);
  return names;
}

template <size_t N>
std::array<QString, N> Fallbacks(const std::array<StoredColumn, N>& stored,
                                 const NumberTexts& texts) {
  std::array<QString, N> fallbacks;
  for (size_t i = 0; i < N; ++i) fallbacks[i] = FallbackText(stored[i].fallback, texts);
  return fallbacks;
}

// A row whose typed cells are all empty or what a missing key loads as holds nothing: beyond
// the base rows it is neither shown after a load nor written.
template <size_t N>
bool BlankRow(const TextTable& table, int row, const std::array<StoredColumn, N>& stored,
              const std::array<QString, N>& fallbacks) {
  // Compares texts, not values: with "," as the Delimiter an amount of "0,00" counts as blank, but
  // "0" keeps the row.
  for (size_t i = 0; i < N; ++i) {
    const QString& text = table.Cell(stored[i].column, row);
    if (!text.isEmpty() && text != fallbacks[i]) return false;
  }
  return true;
}

template <size_t N>
int FilledRows(const TextTable& table, const std::array<StoredColumn, N>& stored,
               const std::array<QString, N>& fallbacks) {
  // Trims from the end only, so a blank row between filled ones keeps its place. With 12 base rows
  // and 15 in the table, of which only row 13 is filled beyond the base, the result is 14.
  int rows = table.RowCount();
  while (rows > table.BaseRows() && BlankRow(table, rows - 1, stored, fallbacks)) --rows;
  return rows;
}

template <size_t N>
bool HasRow(const IniFile& ini, const QString& section, const std::array<QString, N>& names) {
  // One key is enough; the others of that row then load as their fallbacks.
  return std::any_of(names.begin(), names.end(),
                     [&](const QString& name) { return ini.HasKey(section, name); });
}

template <size_t N>
void LoadTable(const IniFile& ini, const QString& section,
               const std::array<StoredColumn, N>& stored, const NumberTexts& texts,
               TextTable& table) {
  const std::array<QString, N> fallbacks = Fallbacks(stored, texts);
  // Columns without a key, the derived ones, keep an empty text here.
  std::vector<QString> newRow(size_t(table.ColumnCount()));
  for (size_t i = 0; i < N; ++i) newRow[size_t(stored[i].column)] = fallbacks[i];
  table.SetNewRowTexts(std::move(newRow));
  const auto& base = BaseKeyNames(stored, table.BaseRows());
  // The rows go on as long as their keys do.
  int rows = table.BaseRows();
  while (rows < table.MaxRows() && HasRow(ini, section, KeyNames(stored, rows, base))) ++rows;
  table.SetRowCount(rows);
  for (int row = 0; row < rows; ++row) {
    const std::array<QString, N> names = KeyNames(stored, row, base);
    for (size_t i = 0; i < N; ++i) {
      table.SetCell(stored[i].column, row, ini.ReadString(section, names[i], fallbacks[i]));
    }
  }
  // The count above includes rows the file holds only as blanks, as SaveTable leaves them; here
  // those at the end are dropped again.
  table.SetRowCount(FilledRows(table, stored, fallbacks));
}

// Rows beyond the last filled one are not written; one the file already holds is written
// blank, so that what it held does not come back, whether the table still has it or not.
template <size_t N>
void SaveTable(IniFile& ini, const QString& section, const std::array<StoredColumn, N>& stored,
               const NumberTexts& texts, const TextTable& table) {
  const auto& base = BaseKeyNames(stored, table.BaseRows());
  const std::array<QString, N> fallbacks = Fallbacks(stored, texts);
  const int filled = FilledRows(table, stored, fallbacks);
  // Runs past the table's own rows, since the file may hold more. With 12 filled rows, 14 in the
  // table and keys for rows 0 to 15 in the file, rows 12 and 13 are written from their blank
  // cells, 14 and 15 from the fallbacks, and row 16 ends the loop.
  for (int row = 0; row < table.MaxRows(); ++row) {
    const std::array<QString, N> names = KeyNames(stored, row, base);
    if (row >= filled && !HasRow(ini, section, names)) {
      // Past the table the first row without keys ends the search, as it does in LoadTable. Inside
      // the table such a row is only skipped, because a later one may still have keys to blank.
      if (row >= table.RowCount()) break;
      continue;
    }
    for (size_t i = 0; i < N; ++i) {
      // A row taken out of the table since (an undone paste) is written as a new row reads.
      ini.WriteString(section, names[i],
                      row < table.RowCount() ? table.Cell(stored[i].column, row) : fallbacks[i]);
    }
  }
}

}  // namespace

QString IniPathFor(const QString& executablePath) {
  // Without a slash lastIndexOf gives -1, so the name starts at 0.
  qsizetype nameStart = executablePath.lastIndexOf(u'/') + 1;
#ifdef Q_OS_WIN
  nameStart = std::max(nameStart, executablePath.lastIndexOf(u'\\') + 1);
#endif
  // A dot before the name belongs to a folder and must not be cut: "/opt/app.d/pelm" becomes
  // "/opt/app.d/pelm.ini", while "/opt/pelm.exe" becomes "/opt/pelm.ini".
  const qsizetype dot = executablePath.lastIndexOf(u'.');
  const QString base = dot >= nameStart ? executablePath.left(dot) : executablePath;
  return base + QStringLiteral(".ini");
}

void ReadPortfolio(Portfolio& portfolio, const IniFile& ini) {
  portfolio.Texts =
      NumberTexts(ini.ReadString(kCurrency, QStringLiteral("Delimiter"), QStringLiteral(",")));
  LoadTable(ini, kInstruments, kInstrumentKeys, portfolio.Texts, portfolio.PelmGrid);
  LoadTable(ini, kDividents, kDividentKeys, portfolio.Texts, portfolio.DividentsGrid);
  portfolio.KeeperRemain =
      ini.ReadString(kCurrency, QStringLiteral("KeeperRemain"), portfolio.Texts.ZeroText());
  // Sized only after LoadTable has settled the row count. A ticker key does not make a row by
  // itself, as it is not among kInstrumentKeys.
  portfolio.Tickers = QStringList(portfolio.PelmGrid.RowCount());
  for (int row = 0; row < portfolio.PelmGrid.RowCount(); ++row) {
    portfolio.Tickers[row] = ini.ReadString(kInstruments, KeyName(row, kTickerKey), QString());
  }
  portfolio.ExchangeUrl = ini.ReadString(kExchange, QStringLiteral("Url"), QString());
}

// A single known key decides, whatever its value. Only the base rows are searched, and neither a
// ticker nor the exchange's Url counts.
bool HoldsPortfolio(const IniFile& ini) {
  for (const char16_t* key :
       {u"FullTotalCurrency", u"TotalDividents", u"KeeperRemain", u"Delimiter"}) {
    if (ini.HasKey(kCurrency, QString::fromUtf16(key))) return true;
  }
  for (int row = 0; row < Pelm::kRows; ++row) {
    for (const StoredColumn& column : kInstrumentKeys) {
      if (ini.HasKey(kInstruments, KeyName(row, column))) return true;
    }
  }
  for (int row = 0; row < Dividents::kRows; ++row) {
    for (const StoredColumn& column : kDividentKeys) {
      if (ini.HasKey(kDividents, KeyName(row, column))) return true;
    }
  }
  return false;
}

void LoadPortfolio(Portfolio& portfolio, const QString& iniPath) {
  const IniFile ini(iniPath);
  ReadPortfolio(portfolio, ini);
  portfolio.File = iniPath;
  portfolio.Seen = ini.Identity();
  // An unreadable file has by now loaded as an empty profile, so the portfolio is filled with
  // fallbacks before the throw. UnreadFile must be set first: it is what stops a later save from
  // replacing the real file with those fallbacks.
  if (!ini.ReadFailure().isEmpty()) {
    portfolio.UnreadFile = iniPath;
    throw ReadError(iniPath, ini.ReadFailure());
  }
}

void SavePortfolio(Portfolio& portfolio, const QString& path) {
  // Only the unread file itself is refused; saving to another path still works.
  if (!portfolio.UnreadFile.isEmpty() && SameFile(portfolio.UnreadFile, path)) {
    throw NotWrittenError(
        path, QCoreApplication::translate("pelm", "the file could not be read at start"));
  }
  IniFile ini(path);
  // A save to some other file is a copy: it is not checked against Seen and does not alter it.
  const bool own = !portfolio.File.isEmpty() && SameFile(portfolio.File, path);
  // When this fresh read failed there is no identity worth comparing, and Save() refuses by
  // itself. The check comes before the first WriteString, and nothing reaches the disk before
  // Save().
  if (own && ini.ReadFailure().isEmpty() && !(ini.Identity() == portfolio.Seen)) {
    throw ChangedFileError(path, ini.Identity());
  }
  SaveTable(ini, kInstruments, kInstrumentKeys, portfolio.Texts, portfolio.PelmGrid);
  for (int row = 0; row < portfolio.Tickers.size(); ++row) {
    const QString key = KeyName(row, kTickerKey);
    // An emptied ticker must overwrite a key the file already has, or the old code would return at
    // the next load.
    if (!portfolio.Tickers[row].isEmpty() || ini.HasKey(kInstruments, key)) {
      ini.WriteString(kInstruments, key, portfolio.Tickers[row]);
    }
  }
  SaveTable(ini, kDividents, kDividentKeys, portfolio.Texts, portfolio.DividentsGrid);
  // The two totals are written but not read back by ReadPortfolio; HoldsPortfolio looks for their
  // keys.
  ini.WriteString(kCurrency, QStringLiteral("FullTotalCurrency"),
                  portfolio.Totals.FullTotalCurrency);
  ini.WriteString(kCurrency, QStringLiteral("TotalDividents"), portfolio.Totals.TotalDividents);
  ini.WriteString(kCurrency, QStringLiteral("KeeperRemain"), portfolio.KeeperRemain);
  try {
    const FileIdentity written = ini.Save();
    if (own) portfolio.Seen = written;
  } catch (const NotDurableError& error) {
    // The file is in place, whatever failed after: it is ours, and the next save replaces it.
    if (own) portfolio.Seen = error.Written();
    // Passed on so that the caller still learns of the failure, though Seen already matches the
    // new file.
    throw;
  }
}

// Lets the next save over the portfolio's own file pass the check in SavePortfolio, as long as the
// file still has the identity `found`; a further change is refused again. The tables are not
// reread, so that save puts the values in memory over those on disk.
void AcceptFileOnDisk(Portfolio& portfolio, const FileIdentity& found) {
  portfolio.Seen = found;
}

}  // namespace pelm
