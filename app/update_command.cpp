/*
 * Runs a price update from start to end without a window, as a chain of steps that each return
 * early with exit code 1 on failure. It locks the file, loads it into a local Portfolio, waits for
 * the fetch, applies the changes in memory and saves last.
 */
#include "app/update_command.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>

#include "app/environment.h"
#include "app/exchange_client.h"
#include "app/instance_lock.h"
#include "app/price_update.h"
#include "portfolio/errors.h"
#include "portfolio/portfolio_file.h"
#include "valuation/recalculation.h"

namespace pelm {

namespace {

QString Tr(const char* text) {
  return QCoreApplication::translate("pelm", text);
}

}  // namespace

UpdateResult UpdatePrices(const QString& iniPath, const QDate& today) {
  if (!QFileInfo(iniPath).isFile()) {
    return {1, {}, Tr("There is no portfolio file at %1.").arg(iniPath)};
  }
  // A window open on the same file would write its own prices over these when it closes.
  InstanceLock lock(iniPath);
  // The lock object lives until the function returns, so it covers the load, the fetch and the
  // save.
  switch (lock.TryLock()) {
    case InstanceLock::Outcome::Taken:
      break;
    case InstanceLock::Outcome::Held:
      return {1, {}, lock.RefusalText(iniPath)};
    case InstanceLock::Outcome::Unavailable:
      // Without the lock a window could be writing the same file: nothing is saved.
      return {1, {}, ReadOnlyStartText(iniPath, lock.ReadOnlyReason())};
  }
  Portfolio portfolio;
  try {
    LoadPortfolio(portfolio, iniPath);
  } catch (const PelmError& error) {
    return {1, {}, Tr("The portfolio %1 cannot be read: %2").arg(iniPath, error.Message())};
  }

  ExchangeClient client;
  PriceUpdate update(client, portfolio, false, today);
  QEventLoop loop;
  QObject::connect(&update, &PriceUpdate::finished, &loop, &QEventLoop::quit);
  update.Start();
  // Blocks while events are still handled, until finished quits the loop; the error and the plan
  // are read only after that.
  loop.exec();
  if (!update.Error().isEmpty()) return {1, {}, update.Error()};

  UpdateResult result;
  const exchange::PricePlan& plan = update.Plan();
  for (const CellChange& change : PriceChanges(plan, portfolio.PelmGrid, {})) {
    portfolio.PelmGrid.SetCell(change.column, change.row, change.after);
  }
  StoreResolvedTickers(plan, portfolio);
  // Gathered before the save, so a failed save still returns the lines along with its message.
  for (const exchange::RowUpdate& row : plan.Rows()) result.lines += RowLine(row) + u'\n';
  try {
    RecalculateAndSave(portfolio, iniPath);
  } catch (const PelmError& error) {
    return {1, result.lines, error.Message()};
  }
  // Reached only after a successful save, so 3 also means the file was written.
  result.exitCode = plan.AllUpdated() ? 0 : 3;
  return result;
}

}  // namespace pelm
