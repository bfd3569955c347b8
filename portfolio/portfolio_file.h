#pragma once

#include <QString>

#include "portfolio/portfolio.h"

namespace pelm {

// The executable's path with its extension replaced by ".ini" (appended when it has none).
QString IniPathFor(const QString& executablePath);

// Reads the portfolio file: Delimiter first (settling the number rules), then both tables and
// the wallet text, each missing key taking its default. A missing file gives every default.
// A file that exists but cannot be read (see ReadFileBounded) also gives every default, is
// remembered in portfolio.UnreadFile so that no save replaces it, and then ReadError is thrown.
void LoadPortfolio(Portfolio& portfolio, const QString& iniPath);

// The save phase: writes the typed columns, the two stored totals and the wallet text.
// Refuses with NotWrittenError a file that could not be read, at load or now; otherwise fails
// as WriteFileDurably does (before the rename the file is left as it was).
void SavePortfolio(const Portfolio& portfolio, const QString& path);

}  // namespace pelm
