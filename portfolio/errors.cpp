/*
 * Builds a text by copying a pattern and swapping in its numbered arguments.
 */
#include "portfolio/errors.h"

namespace pelm {

QString FillIn(const QString& pattern, std::initializer_list<QString> args) {
  QString out;
  out.reserve(pattern.size());
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern[i];
    if (c == u'%' && i + 1 < pattern.size() && pattern[i + 1] >= u'1' && pattern[i + 1] <= u'9') {
      const auto index = static_cast<size_t>(pattern[i + 1].unicode() - u'1');
      // With one argument, "%2" is copied as written, and "%10" gives that argument followed by
      // "0".
      if (index < args.size()) {
        out += *(args.begin() + index);
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace pelm
