// Load, recalculate and save a portfolio file. Properties: the saved file loads to the same
// typed cells and wallet text, and saving the same portfolio again changes no byte.

#include <cstdint>

#include "fuzz_support.h"
#include "portfolio/errors.h"
#include "portfolio/portfolio_file.h"
#include "valuation/recalculation.h"

using namespace pelm;

namespace {

// A NUL cannot stand in a stored value: it is saved as a blank.
QString Stored(QString text) {
  return text.replace(QChar(0), u' ');
}

constexpr int kTyped[] = {Pelm::Name,        Pelm::Number,       Pelm::BuyFirst, Pelm::BuyCurrent,
                          Pelm::SellCurrent, Pelm::DividendWait, Pelm::Note};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteScratch(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  Portfolio portfolio;
  try {
    LoadPortfolio(portfolio, fuzz::ScratchFile());
    Recalculate(portfolio);
  } catch (const PelmError&) {
    return 0;  // an unreadable file or cell: nothing is saved
  }
  SavePortfolio(portfolio, fuzz::ScratchFile());
  const QByteArray saved = fuzz::ReadScratch();

  Portfolio loaded;
  LoadPortfolio(loaded, fuzz::ScratchFile());
  FUZZ_CHECK(loaded.Texts.Delimiter() == portfolio.Texts.Delimiter());
  FUZZ_CHECK(loaded.KeeperRemain == Stored(portfolio.KeeperRemain));
  for (int row = 0; row < Pelm::kRows; ++row) {
    for (const int column : kTyped) {
      FUZZ_CHECK(loaded.PelmGrid.Cell(column, row) == Stored(portfolio.PelmGrid.Cell(column, row)));
    }
  }
  for (int row = 0; row < Dividents::kRows; ++row) {
    for (int column = 0; column < Dividents::kColumns; ++column) {
      FUZZ_CHECK(loaded.DividentsGrid.Cell(column, row) ==
                 Stored(portfolio.DividentsGrid.Cell(column, row)));
    }
  }

  SavePortfolio(portfolio, fuzz::ScratchFile());
  FUZZ_CHECK(fuzz::ReadScratch() == saved);
  return 0;
}
