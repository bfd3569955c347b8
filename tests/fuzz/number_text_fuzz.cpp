// Number texts: the first byte picks the Delimiter, the rest is a cell's text in code page 1251.
// Every text either reads as a finite value or fails with the conversion error (quoting a
// bounded part of it); a value read writes back to a text that reads as the same value. Digit
// groups are dropped only from texts that do not read, and what they leave reads.

#include <cmath>
#include <cstdint>

#include "fuzz_support.h"
#include "portfolio/errors.h"
#include "portfolio/ini_file.h"
#include "portfolio/number_text.h"

using namespace pelm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const NumberTexts texts((data[0] & 1) ? QStringLiteral(".") : QStringLiteral(","));
  const QString text =
      DecodeCp1251(QByteArray(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1));
  // A grouped text reads as the number it groups, and grouping never touches a text that
  // reads already.
  const QString ungrouped = DropDigitGroups(text);
  long double value = 0;
  try {
    value = texts.ParseNumber(text);
  } catch (const PelmError& e) {
    FUZZ_CHECK(e.Message().size() <= kQuotedTextLimit + 64);
    if (ungrouped != text) {
      try {
        texts.ParseNumber(ungrouped);
      } catch (const PelmError&) {
        // Grouped with the other decimal mark: NormalizeDecimal brings that one.
        QString normalized = text;
        texts.NormalizeDecimal(normalized);
        FUZZ_CHECK(std::isfinite(texts.ParseNumber(normalized)));
      }
    }
    return 0;
  }
  FUZZ_CHECK(std::isfinite(value));
  FUZZ_CHECK(ungrouped == text);

  // With the most digits, the text reads as a value that writes the same text again.
  const QString general = texts.GeneralText(value, 18);
  FUZZ_CHECK(texts.GeneralText(texts.ParseNumber(general), 18) == general);

  // Values kept between operations are doubles and floats: enough digits give them back exactly.
  const double d = double(value);
  if (std::isfinite(d)) FUZZ_CHECK(double(texts.ParseNumber(texts.GeneralText(d, 17))) == d);
  const float f = float(value);
  if (std::isfinite(f)) {
    FUZZ_CHECK(float(texts.ParseNumber(texts.GeneralText(f, 9))) == f);
    FUZZ_CHECK(float(texts.ParseNumber(texts.FormatAmount(f, 15))) == f);
  }
  return 0;
}
