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
// The file becomes the portfolio's own (portfolio.File, portfolio.Seen).
void LoadPortfolio(Portfolio& portfolio, const QString& iniPath);

class IniFile;

// Fills the portfolio from a profile already read, as LoadPortfolio does; the file does not
// become the portfolio's own.
void ReadPortfolio(Portfolio& portfolio, const IniFile& ini);

// Whether a profile holds any key a save writes: a file without one holds no portfolio.
bool HoldsPortfolio(const IniFile& ini);

// The save phase: writes the typed columns, the two stored totals and the wallet text.
// Refuses with NotWrittenError a file that could not be read, at load or now, and with
// ChangedFileError the portfolio's own file when its bytes or its identity are no longer what
// this run last read or wrote; otherwise fails as WriteFileDurably does (before the rename the
// file is left as it was). A save of the own file records what it wrote, also when only a step
// after the rename failed (NotDurableError).
void SavePortfolio(Portfolio& portfolio, const QString& path);

// "Write mine": takes the own file as a refused save found it (ChangedFileError::Found) as seen,
// so the next save replaces it unless it changed again since.
void AcceptFileOnDisk(Portfolio& portfolio, const FileIdentity& found);

}  // namespace pelm
