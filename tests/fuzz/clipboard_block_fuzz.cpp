// The clipboard's readers: the first byte picks text or HTML, the rest is the clipboard's data in
// UTF-8. Every input is read, or refused for its size, and quickly (libFuzzer's slow-input report
// catches a reader that is not linear); a block read stays within the limits, reads back the same
// through the text form, and its number cells clean to themselves or to a number.

#include <cstdint>

#include "fuzz_support.h"
#include "portfolio/clipboard_block.h"

using namespace pelm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool html = data[0] & 1;
  const QString input =
      QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1);
  CellBlock block;
  try {
    block = html ? BlockFromHtml(input) : BlockFromText(input);
  } catch (const BlockTooLargeError& e) {
    FUZZ_CHECK(!e.Message().isEmpty());
    return 0;
  }
  FUZZ_CHECK(block.size() <= kMaxBlockRows);
  const NumberTexts texts;
  for (const QStringList& row : block) {
    FUZZ_CHECK(!row.isEmpty() && row.size() <= kMaxBlockColumns);
    for (const QString& cell : row) {
      const QString cleaned = CleanPastedNumber(cell, texts);
      if (cleaned != cell) texts.ParseNumber(cleaned);  // throws, and so is found, if not
    }
  }
  FUZZ_CHECK(BlockFromText(BlockToText(block)) == block);
  return 0;
}
