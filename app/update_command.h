#pragma once

#include <QDate>
#include <QString>

namespace pelm {

// What `mypelm --update-prices` ended with: the exit code, the lines for stdout (a line per
// named row) and, unless all went well, the message for stderr.
struct UpdateResult {
  int exitCode = 0;
  QString lines;
  QString message;
};

// Resolves, fetches and applies the exchange's prices to the portfolio at `iniPath` without a
// window, recalculates and saves as the window's save does (the lock, the changed-file check,
// the durable write). Rows that need a choice are left. 0 when every named row was updated, 3
// when some were left (the others saved), 1 when nothing could be fetched or the file could not
// be read or written (then untouched). Runs the event loop of the application object there is.
UpdateResult UpdatePrices(const QString& iniPath, const QDate& today);

}  // namespace pelm
