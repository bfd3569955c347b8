/*
 * Runs a price update from the key press to the saved table. UpdatePricesClick creates update_ and
 * starts it; its finished signal leads to Finished, which shows an error or passes the result to
 * Apply for review and storing. A non-null update_ means an update is under way, and the note, the
 * busy cursor and the Escape key are switched along with it. Connect must run before the first
 * update, as it makes the note and the Escape shortcut.
 */
#include "app/exchange_view.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QShortcut>
#include <QTableView>

#include "app/exchange_client.h"
#include "app/exchange_dialog.h"
#include "app/price_update.h"
#include "app/table_actions.h"
#include "app/table_view.h"

namespace pelm {

ExchangeView::ExchangeView(QWidget& window, TableView& table, Portfolio& portfolio,
                           const Environment& env, Guard guard)
    : window_(window),
      table_(table),
      portfolio_(portfolio),
      env_(env),
      guard_(std::move(guard)),
      client_(std::make_unique<ExchangeClient>()) {}

ExchangeView::~ExchangeView() {
  // Stops the update while the client and the other members still exist.
  if (update_) update_->Cancel();
}

void ExchangeView::Connect() {
  auto* update = new QShortcut(QKeySequence(Qt::Key_F5), &window_);
  update->setContext(Qt::WindowShortcut);
  connect(update, &QShortcut::activated, this, &ExchangeView::UpdatePricesClick);
  escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), &window_);
  escape_->setContext(Qt::WindowShortcut);
  // Enabled only during an update, so that at other times Escape is left to the rest of the
  // window.
  escape_->setEnabled(false);
  connect(escape_, &QShortcut::activated, this, &ExchangeView::CancelUpdate);

  auto* action = new QAction(QStringLiteral("Цены с биржи…"), &window_);
  // Two active shortcuts on one key would be ambiguous to Qt and neither would fire, hence the
  // narrower context set next.
  action->setShortcut(QKeySequence(Qt::Key_F5));
  action->setShortcutContext(Qt::WidgetShortcut);  // the window's key does the work
  connect(action, &QAction::triggered, this, &ExchangeView::UpdatePricesClick);
  table_.AddMenuAction(action);

  // Over the band under the holdings grid, where the totals are.
  underWay_ = new QLabel(QStringLiteral("Загрузка цен с биржи… (Esc — отмена)"), &window_);
  underWay_->setAutoFillBackground(true);
  underWay_->setAlignment(Qt::AlignCenter);
  // Read once, here, so the grid must already have its place.
  const QRect grid = table_.HoldingsGrid()->geometry();
  underWay_->setGeometry(grid.left(), grid.bottom() - 20, grid.width(), 20);
  underWay_->hide();
}

void ExchangeView::UpdatePricesClick() {
  // A second press during an update is ignored rather than starting the fetch over.
  if (update_) return;
  // What is being typed counts: its row's name and prices.
  table_.CommitEdits();
  update_ = std::make_unique<PriceUpdate>(*client_, portfolio_, true,
                                          env_.clock ? env_.clock().date() : QDate());
  // Connected before Start, so the signal cannot be missed however early it comes.
  connect(update_.get(), &PriceUpdate::finished, this, &ExchangeView::Finished);
  ShowUnderWay(true);
  update_->Start();
}

void ExchangeView::CancelUpdate() {
  if (!update_) return;
  update_->Cancel();
  update_.reset();
  ShowUnderWay(false);
}

void ExchangeView::ShowUnderWay(bool on) {
  underWay_->setVisible(on);
  if (on) underWay_->raise();
  escape_->setEnabled(on);
  if (on) {
    window_.setCursor(Qt::BusyCursor);
  } else {
    window_.unsetCursor();
  }
}

void ExchangeView::Finished() {
  // The update goes when this handler is over, whatever it does.
  std::unique_ptr<PriceUpdate> update = std::move(update_);
  // Put back before the guarded part, so that neither the error box nor the review dialog opens
  // with the busy cursor and the note still on.
  ShowUnderWay(false);
  guard_([&] {
    if (!update->Error().isEmpty()) throw PelmError(update->Error());
    Apply(*update);
  });
}

void ExchangeView::Apply(PriceUpdate& update) {
  exchange::PricePlan& plan = update.Plan();
  const QDate today = env_.clock ? env_.clock().date() : QDate::currentDate();
  PriceReviewDialog dialog(plan.Rows(), today, &window_);
  // Without a dialog runner the result counts as refused. Nothing in the portfolio has been
  // changed up to here.
  if (!env_.runDialog || !env_.runDialog(dialog)) return;

  const QHash<int, QString> tickers = dialog.Tickers();
  for (const exchange::RowUpdate& row : plan.Rows()) {
    const QString ticker = tickers.value(row.row);
    if (ticker != row.ticker) {
      // Tickers go straight into the portfolio and are not part of the undo step made below.
      portfolio_.SetTicker(row.row, ticker);  // changed, chosen or cleared in the dialog
    } else if (row.resolved && row.status != exchange::RowUpdate::Status::NotFound) {
      // An unchanged ticker is stored too when the row is marked resolved, unless its status is
      // NotFound.
      portfolio_.SetTicker(row.row, ticker);
    }
  }
  auto step = MakeSetCells(portfolio_.PelmGrid,
                           PriceChanges(plan, portfolio_.PelmGrid, dialog.DividendRows()),
                           QStringLiteral("Цены с биржи"));
  // There may be no step to push. The stack takes ownership and applies the step as it is pushed,
  // so the cells are new before the recalculation.
  if (step) table_.UndoStack().push(step.release());
  // Runs without a step as well, because the tickers alone may have changed.
  table_.RecalculateAndSave(portfolio_.File);
}

QString TickerHint(const Portfolio& portfolio, int row) {
  const QString ticker = portfolio.Tickers.value(row);
  return ticker.isEmpty() ? QString() : QStringLiteral("Тикер: ") + ticker;
}

}  // namespace pelm
