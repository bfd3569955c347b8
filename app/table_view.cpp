/*
 * Ties the two grids, the wallet and note boxes, the total captions and the detail panel to one
 * portfolio and one undo history. Edits reach the portfolio through the grids, the boxes' signals
 * and undo steps; a double click recalculates, saves, and refreshes captions, tooltips and panel
 * from the result. Saving, undo and redo first call CommitEdits, so that typed text takes part.
 * BindGrids has to run before Connect, which uses the holdings model and delegate, and Connect
 * before BindDividendGrid, whose menu takes the undo and redo actions made there.
 */
#include "app/table_view.h"

#include <QAction>
#include <QEvent>
#include <QShortcut>
#include <QTableView>
#include <algorithm>

#include "app/exchange_view.h"
#include "app/grid_model.h"
#include "app/table_actions.h"
#include "app/table_undo.h"
#include "portfolio/errors.h"
#include "portfolio/portfolio_file.h"
#include "ui_main_form.h"
#include "valuation/recalculation.h"

namespace pelm {

namespace {

// Cell widths of the two grids, column by column.
const QList<int> kPelmColumnWidths = {75, 27, 37, 37, 37, 37, 37, 37, 37, 37, 37, 37, 37, 120};
const QList<int> kDividentsColumnWidths = {95, 35, 46};

}  // namespace

TableView::TableView(Ui::TMainForm& ui, Portfolio& portfolio, QString iniPath, Guard guard)
    : ui_(ui), portfolio_(portfolio), iniPath_(std::move(iniPath)), guard_(std::move(guard)) {}

// The controls outlive this view: nothing they do as they go (a box losing the focus, an editor
// closing) may reach its history.
TableView::~TableView() {
  // These two are children of the edit boxes, so they would outlive this view and could still push
  // steps onto its history; hence the deletion by hand.
  delete walletSteps_;
  delete noteSteps_;
  for (QTableView* grid : {HoldingsGrid(), DividendGrid()}) {
    // Null when no dividend grid has been bound.
    if (grid == nullptr) continue;
    if (auto* model = qobject_cast<TextTableModel*>(grid->model())) model->SetUndoStack(nullptr);
  }
}

QTableView* TableView::HoldingsGrid() const {
  return ui_.PelmGrid;
}
QTableView* TableView::DividendGrid() const {
  return dividendGrid_;
}
QLineEdit* TableView::WalletBox() const {
  return ui_.KeeperRemain;
}
QLineEdit* TableView::NoteBox() const {
  return ui_.Edit1;
}
// The index order is shared with ShowExactFigures: 0 to 2 are the unit prices, 3 to 5 the values,
// 6 and 7 the gains. There is no range check, so the caller must pass 0 to 7.
FittedLabel* TableView::Figure(int figure) const {
  FittedLabel* const figures[] = {ui_.Label48, ui_.Label49, ui_.Label50, ui_.Label51,
                                  ui_.Label52, ui_.Label53, ui_.Label54, ui_.Label55};
  return figures[figure];
}

void TableView::BindGrids() {
  pelmDelegate_ = BindGrid(HoldingsGrid(), portfolio_.PelmGrid, kPelmColumnWidths, &undo_);
  // The function runs at each hover and reads exact_ as it is then, so it needs no new setup after
  // a recalculation. Without exact amounts only the name column has a hint.
  pelmDelegate_->SetHoverText([this](int column, int row) {
    if (column == Pelm::Name) return TickerHint(portfolio_, row);
    return exact_ ? ExactCellText(*exact_, column, row, portfolio_.Texts.Separator()) : QString();
  });
  // Done before Connect listens for the current cell, so this does not fill the detail panel.
  HoldingsGrid()->setCurrentIndex(HoldingsGrid()->model()->index(0, 0));
}

void TableView::ShowLoaded() {
  WalletBox()->setText(portfolio_.KeeperRemain);
}

void TableView::BindDividendGrid(QTableView* grid) {
  dividendGrid_ = grid;
  dividentsDelegate_ = BindGrid(grid, portfolio_.DividentsGrid, kDividentsColumnWidths, &undo_);
  connect(grid, &QTableView::doubleClicked, this, [this] { PelmGridDblClick(); });
  connect(dividentsDelegate_, &CellDelegate::refused, this, &TableView::SayTooLong);
  dividendActions_ = new TableActions(
      {grid, &portfolio_.DividentsGrid, DividentsColumns(), DividentsColumnNames(),
       &portfolio_.Texts, &undo_, guard_.Boxes(),
       [this](int column) {
         // A cleared amount becomes the portfolio's zero text; the other columns become empty.
         return column == Dividents::Amount ? portfolio_.Texts.ZeroText() : QString();
       },
       [this] { CommitEdits(); }},
      undoAction_, redoAction_, this);
  // Entries added before this grid was bound are caught up here; later ones come through
  // AddMenuAction.
  for (QAction* action : menuEntries_) dividendActions_->AddMenuAction(action);
}

void TableView::Connect() {
  connect(HoldingsGrid(), &QTableView::doubleClicked, this, [this] { PelmGridDblClick(); });
  connect(HoldingsGrid()->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid()) PelmGridSelectCell(current.row());
          });

  for (QLineEdit* box : {NoteBox(), WalletBox()}) {
    connect(HoldWholeTexts(box), &StorableTextValidator::refused, this, &TableView::SayTooLong);
  }
  connect(pelmDelegate_, &CellDelegate::refused, this, &TableView::SayTooLong);
  // Each change of the note goes straight into the table, while its undo step is made only when
  // the edit is committed. The wallet box below works the same way.
  connect(NoteBox(), &QLineEdit::textChanged, this, [this](const QString& t) { Edit1Change(t); });
  connect(WalletBox(), &QLineEdit::textChanged, this,
          [this](const QString& text) { portfolio_.KeeperRemain = text; });
  WalletBox()->installEventFilter(this);
  ConnectEditing();
}

void TableView::ConnectEditing() {
  QWidget* window = HoldingsGrid()->window();
  auto* undo = new QAction(QStringLiteral("Отменить"), window);
  undo->setShortcut(QKeySequence::Undo);
  auto* redo = new QAction(QStringLiteral("Повторить"), window);
  redo->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  for (QAction* action : {undo, redo}) {
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
  }
  // The stack signals only changes of state, so the state of an empty history is set by hand.
  undo->setEnabled(false);
  redo->setEnabled(false);
  connect(&undo_, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
  connect(&undo_, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
  // Goes through this view's Undo, not the stack's own slot, so that typed text is committed
  // first.
  connect(undo, &QAction::triggered, this, &TableView::Undo);
  connect(redo, &QAction::triggered, this, &TableView::Redo);
  undoAction_ = undo;
  redoAction_ = redo;

  const auto commit = [this] { CommitEdits(); };
  holdingsActions_ = new TableActions(
      {HoldingsGrid(), &portfolio_.PelmGrid, PelmColumns(), PelmColumnNames(), &portfolio_.Texts,
       &undo_, guard_.Boxes(),
       [this](int column) {
         // Number clears to a plain "0", the other number columns to the portfolio's zero text,
         // and the rest to nothing.
         if (column == Pelm::Number) return QStringLiteral("0");
         return PelmColumns().number[column] ? portfolio_.Texts.ZeroText() : QString();
       },
       commit},
      undo, redo, this);

  // Installed after the wallet's own filter, so they see the focus leave first: the step holds
  // the text as typed.
  walletSteps_ =
      new LineEditSteps(WalletBox(), &undo_, [this](const QString& before, const QString& after) {
        // The step sets the box, and the box's textChanged then stores the text in KeeperRemain.
        // When the step is first pushed the box already holds the new text, so that redo changes
        // nothing.
        return std::make_unique<SetTextCommand>(
            [this](const QString& text) {
              // Setting the same text again would move the caret and drop the box's own undo.
              if (WalletBox()->text() != text) WalletBox()->setText(text);
            },
            before, after, QStringLiteral("Кошелёк"));
      });
  noteSteps_ = new LineEditSteps(
      NoteBox(), &undo_,
      [this](const QString& before, const QString& after) -> std::unique_ptr<QUndoCommand> {
        // No row may be shown yet, or an undo may have removed it; then there is no cell for a
        // step to restore.
        if (noteRow_ < 0 || noteRow_ >= portfolio_.PelmGrid.RowCount()) return nullptr;
        // Built directly and not through MakeSetCells: Edit1Change has already put the new note
        // into the table, so a comparison with the table would find no change and drop the step.
        return std::make_unique<SetCellsCommand>(
            portfolio_.PelmGrid, QList<CellChange>{{Pelm::Note, noteRow_, before, after}},
            QStringLiteral("Примечание"));
      });
  // The note box shows its row's note however the cell changes (undo, paste, clear).
  connect(HoldingsGrid()->model(), &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& from, const QModelIndex& to) {
            // Only a change whose rows and columns both cover the shown note matters here.
            if (noteRow_ < from.row() || noteRow_ > to.row()) return;
            if (Pelm::Note < from.column() || Pelm::Note > to.column()) return;
            const QString& note = portfolio_.PelmGrid.Cell(Pelm::Note, noteRow_);
            // Typing in the box changes the cell and can lead back here; setting the same text
            // again would move the caret.
            if (NoteBox()->text() != note) NoteBox()->setText(note);
          });

  // A key into each table; the dividend table only while its panel shows it.
  struct Key {
    int key;
    QTableView* (TableView::*grid)() const;
  };
  for (const Key& k :
       {Key{Qt::Key_1, &TableView::HoldingsGrid}, Key{Qt::Key_2, &TableView::DividendGrid}}) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | k.key), window);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, grid = k.grid, window] {
      // Looked up at each press, since the dividend grid may be bound after the shortcuts are
      // made.
      QTableView* target = (this->*grid)();
      if (target && target->isVisibleTo(window)) target->setFocus(Qt::ShortcutFocusReason);
    });
  }
}

void TableView::SayTooLong() {
  // Thrown inside the guard so that this message takes the same route as errors from other guarded
  // work.
  guard_([] { throw PelmError(TooLongText()); });
}

void TableView::CancelPastes() {
  for (TableActions* actions : {holdingsActions_, dividendActions_}) {
    if (actions) actions->CancelPaste();
  }
}

void TableView::Undo() {
  // Typing still under way becomes a step first, so undo takes back that typing and not the step
  // before it.
  CommitEdits();
  undo_.undo();
}

void TableView::Redo() {
  // If this makes a new step, the stack drops the undone ones, and there is nothing left to redo.
  CommitEdits();
  undo_.redo();
}

void TableView::AddMenuAction(QAction* action) {
  // Kept for a dividend grid bound later. The holdings actions must already exist, so Connect has
  // to come before this call.
  menuEntries_ << action;
  holdingsActions_->AddMenuAction(action);
  if (dividendActions_) dividendActions_->AddMenuAction(action);
}

bool TableView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == WalletBox() && event->type() == QEvent::FocusOut) {
    // The wallet's step maker has seen this event first and recorded the text as typed; the text
    // is put into its normal form only now.
    guard_([this] { KeeperRemainExit(); });
  }
  return QObject::eventFilter(watched, event);
}

// --- recalculation -----------------------------------------------------------------------------

void TableView::CommitEdits() {
  // The holdings delegate has to exist here, while the dividend delegate and the two step makers
  // may still be absent.
  pelmDelegate_->CommitOpenEditor();
  if (dividentsDelegate_) dividentsDelegate_->CommitOpenEditor();
  if (walletSteps_) walletSteps_->Commit();
  if (noteSteps_) noteSteps_->Commit();
}

void TableView::RecalculateAndSave(const QString& path, ChangedFile changed) {
  CommitEdits();
  // The main file cannot be written, but the screen still gets fresh figures before the error goes
  // out. A save to another path goes on as usual.
  if (!readOnlyReason_.isEmpty() && path == iniPath_) {
    Recalculate();
    throw NotWrittenError(path, readOnlyReason_);
  }
  // The inner block deals with a file changed on disk; the outer one also catches a failure of the
  // second attempt, shows what was computed and passes the error on.
  try {
    try {
      pelm::RecalculateAndSave(portfolio_, path);
    } catch (const ChangedFileError& error) {
      // With Refuse the caller gets the conflict as an error, and no question is asked.
      if (changed == ChangedFile::Refuse) throw;
      if (!guard_.Boxes()->AskWriteOverChanged(error.Path())) {
        // Declining to overwrite means taking the file's contents in place of those in memory. The
        // reload refreshes the screen itself, so nothing more is shown after it.
        ReloadFromFile();
        return;
      }
      // The state of the file that the user agreed to replace is accepted before the second
      // attempt. If that attempt fails too, the error goes out without another question.
      AcceptFileOnDisk(portfolio_, error.Found());
      pelm::RecalculateAndSave(portfolio_, path);
    }
  } catch (...) {
    // Whatever the recalculation wrote before the failure is shown too.
    ShowTotals(false);
    throw;
  }
  ShowTotals(true);
  // The panel shows the selected row as this recalculation left it, not as it was selected.
  FillDetailPanel(portfolio_, PanelRow(), *this);
}

void TableView::ReloadFromFile() {
  // No step of before the file was taken may write its old value over the file's.
  undo_.clear();
  LoadPortfolio(portfolio_, portfolio_.File);
  // The loaded wallet text must be in the box before the recalculation below.
  ShowLoaded();
  // Figures as the file's own cells give them; nothing is written.
  Recalculate();
}

// Works in memory and writes no file. It does not commit open edits; RecalculateAndSave does that
// before calling it.
void TableView::Recalculate() {
  try {
    pelm::Recalculate(portfolio_);
    ShowTotals(true);
  } catch (const PelmError&) {
    // The captions show what was computed before the failure, but without exact amounts in their
    // tooltips.
    ShowTotals(false);
    throw;
  }
  FillDetailPanel(portfolio_, PanelRow(), *this);
}

// The total captions under the holdings grid: where each caption's text and colour come from;
// only the gains are coloured.
struct TableView::TotalCaption {
  // Pointers to members let one loop in ShowTotals serve all the captions. A null color leaves the
  // label's colour alone.
  FittedLabel* Ui::TMainForm::*label;
  QString TotalLabels::*caption;
  const ColorRef TotalLabels::*color;
};

const TableView::TotalCaption TableView::kTotalCaptions[] = {
    {&Ui::TMainForm::TotalPies, &TotalLabels::TotalPies, nullptr},
    {&Ui::TMainForm::TotalPriceFirst, &TotalLabels::TotalPriceFirst, nullptr},
    {&Ui::TMainForm::TotalPriceCurrentBuy, &TotalLabels::TotalPriceCurrentBuy, nullptr},
    {&Ui::TMainForm::TotalPriceCurrentSell, &TotalLabels::TotalPriceCurrentSell, nullptr},
    {&Ui::TMainForm::TotalProfitilityBuy, &TotalLabels::TotalProfitilityBuy,
     &TotalLabels::TotalProfitilityBuyColor},
    {&Ui::TMainForm::TotalProfitilitySell, &TotalLabels::TotalProfitilitySell,
     &TotalLabels::TotalProfitilitySellColor},
    {&Ui::TMainForm::DividendsTotal, &TotalLabels::DividendsTotal, nullptr},
    {&Ui::TMainForm::TotalProfitilityPercents, &TotalLabels::TotalProfitilityPercents, nullptr},
    {&Ui::TMainForm::MiddleDividendPercent, &TotalLabels::MiddleDividendPercent, nullptr},
    {&Ui::TMainForm::TotalDividents, &TotalLabels::TotalDividents, nullptr},
    {&Ui::TMainForm::FullTotalCurrency, &TotalLabels::FullTotalCurrency, nullptr},
};

void TableView::ShowTotals(bool complete) {
  const TotalLabels& totals = portfolio_.Totals;
  for (const TotalCaption& total : kTotalCaptions) {
    FittedLabel* label = ui_.*total.label;
    if (total.color != nullptr) SetTextColor(label, totals.*total.color);
    SetCaption(label, totals.*total.caption);
  }
  ShowExactTotals(complete);
  // The box follows KeeperRemain, which may differ from it after a recalculation. Comparing first
  // keeps the caret in place when the text is the same.
  if (WalletBox()->text() != portfolio_.KeeperRemain) WalletBox()->setText(portfolio_.KeeperRemain);
}

// Hovering a total or a figure shows the exact amount its caption rounds; nothing after a
// recalculation that did not finish, since the cells may then be newer than the captions.
void TableView::ShowExactTotals(bool complete) {
  // Cleared first, so that old amounts do not stay behind if the recalculation was incomplete or
  // computing the new ones throws.
  exact_.reset();
  if (complete) exact_ = ComputeExactAmounts(portfolio_);
  const QChar s = portfolio_.Texts.Separator();
  // Without exact amounts the text is empty, and an empty tooltip is not shown.
  const auto amount = [&](Decimal ExactAmounts::*figure) {
    return exact_ ? ExactAmountText((*exact_).*figure, s) : QString();
  };
  const std::pair<FittedLabel*, QString> totals[] = {
      {ui_.TotalPies, exact_ ? ExactCountText(exact_->TotalPies, s) : QString()},
      {ui_.TotalPriceFirst, amount(&ExactAmounts::TotalPriceFirst)},
      {ui_.TotalPriceCurrentBuy, amount(&ExactAmounts::TotalPriceCurrentBuy)},
      {ui_.TotalPriceCurrentSell, amount(&ExactAmounts::TotalPriceCurrentSell)},
      {ui_.TotalProfitilityBuy, amount(&ExactAmounts::TotalProfitilityBuy)},
      {ui_.TotalProfitilitySell, amount(&ExactAmounts::TotalProfitilitySell)},
      {ui_.DividendsTotal, amount(&ExactAmounts::DividendsTotal)},
      {ui_.TotalDividents, amount(&ExactAmounts::TotalDividents)},
      {ui_.FullTotalCurrency, amount(&ExactAmounts::FullTotalCurrency)}};
  for (const auto& [label, text] : totals) label->setToolTip(text);

  // The two percentages say what they are, and their exact value when there is one.
  const QString percents = QStringLiteral(
      "Доходность: ожидаемые дивиденды × 100 / ((стоимость пакетов по покупке + "
      "по продаже) × 0,5), по итогам, как они показаны.");
  const QString middle = QStringLiteral(
      "Дивидендность: среднее дивидендных доходностей инструментов, у которых она больше нуля.");
  const auto exactly = [&](const std::optional<Decimal> ExactAmounts::*figure) {
    return exact_ ? QStringLiteral("\nТочно: ") + ExactPercentText((*exact_).*figure, s)
                  : QString();
  };
  // The casts give the list one element type, as the loop needs.
  for (QWidget* w :
       {static_cast<QWidget*>(ui_.Label17), static_cast<QWidget*>(ui_.TotalProfitilityPercents)}) {
    w->setToolTip(percents + exactly(&ExactAmounts::TotalProfitilityPercents));
  }
  for (QWidget* w :
       {static_cast<QWidget*>(ui_.Label1), static_cast<QWidget*>(ui_.MiddleDividendPercent)}) {
    w->setToolTip(middle + exactly(&ExactAmounts::MiddleDividendPercent));
  }
  // The panel's tooltips come from the same exact_, so they have to be renewed together with it.
  ShowExactFigures();
}

// The detail panel's figures: the row's typed prices and its values and gains, exactly.
void TableView::ShowExactFigures() {
  const QChar s = portfolio_.Texts.Separator();
  // The row may be negative or lie past the computed rows, for example after an undo took rows
  // away. Old tooltips are then cleared, as they would describe another row.
  if (!exact_ || selectedRow_ < 0 || selectedRow_ >= int(exact_->Rows.size())) {
    for (int figure = 0; figure < 8; ++figure) Figure(figure)->setToolTip({});
    ui_.Label47->setToolTip({});
    return;
  }
  const ExactRow& r = exact_->Rows[selectedRow_];
  // The order must match Figure: entry 3 here becomes the tooltip of the label that Figure(3)
  // returns.
  const QString figures[] = {ExactAmountText(r.UnitFirst, s),
                             ExactAmountText(r.UnitBuy, s),
                             ExactAmountText(r.UnitSell, s),
                             ExactCellText(*exact_, Pelm::PriceFirst, selectedRow_, s),
                             ExactCellText(*exact_, Pelm::PriceCurrentBuy, selectedRow_, s),
                             ExactCellText(*exact_, Pelm::PriceCurrentSell, selectedRow_, s),
                             ExactCellText(*exact_, Pelm::ProfitBuy, selectedRow_, s),
                             ExactCellText(*exact_, Pelm::ProfitSell, selectedRow_, s)};
  for (int figure = 0; figure < 8; ++figure) Figure(figure)->setToolTip(figures[figure]);
  ui_.Label47->setToolTip(ExactCellText(*exact_, Pelm::DividendYield, selectedRow_, s));
}

void TableView::PelmGridDblClick() {
  guard_([this] { RecalculateAndSave(iniPath_); });
}

// --- detail panel ------------------------------------------------------------------------------

void TableView::PelmGridSelectCell(int row) {
  // The note being typed belongs to the row shown so far.
  if (noteSteps_) noteSteps_->Commit();
  if (walletSteps_) walletSteps_->Commit();
  // The empty row below the table has nothing to show yet.
  if (row >= portfolio_.PelmGrid.RowCount()) return;
  // The panel code gets this view as its target, so a selection reaches the labels, the note box
  // and selectedRow_ through the setters below.
  guard_([this, row] { FillDetailPanel(portfolio_, row, *this); });
}

// With row 7 selected and 6 rows left this gives 5, the last row; an empty table gives -1.
int TableView::PanelRow() const {
  // An undo may have taken the selected row away.
  return std::min(selectedRow_, portfolio_.PelmGrid.RowCount() - 1);
}

void TableView::Edit1Change(const QString& text) {
  // With no row shown, or with its row gone, the text stays in the box and is not stored.
  if (noteRow_ >= 0 && noteRow_ < portfolio_.PelmGrid.RowCount()) {
    portfolio_.PelmGrid.SetCell(Pelm::Note, noteRow_, text);
  }
}

void TableView::KeeperRemainExit() {
  QString text = WalletBox()->text();
  portfolio_.Texts.NormalizeDecimal(text);
  // Setting the text from code raises textChanged but not textEdited: KeeperRemain gets the normal
  // form, and no undo step is made for it.
  WalletBox()->setText(text);
}

void TableView::SetKeeperRemain(const QString& text) {
  WalletBox()->setText(text);
}

void TableView::SetSelectedRow(int row) {
  // Stored before the call below, which reads it to choose the row for the tooltips.
  selectedRow_ = row;
  ShowExactFigures();
}

void TableView::SetHeading(const QString& text) {
  SetCaption(ui_.Label2, text);
}

void TableView::SetFigureColor(int figure, ColorRef color) {
  SetTextColor(Figure(figure), color);
}

void TableView::SetFigureText(int figure, const QString& text) {
  SetCaption(Figure(figure), text);
}

void TableView::SetBandColor(ColorRef color) {
  ui_.Shape7->setBrushColor(ToQColor(color));
  ui_.Shape6->setBrushColor(ui_.Shape7->brushColor());
}

void TableView::SetYieldColor(ColorRef color) {
  SetTextColor(ui_.Label47, color);
}

void TableView::SetYieldText(const QString& text) {
  SetCaption(ui_.Label47, text);
}

void TableView::SetNote(int row, const QString& text) {
  // The row must change before the text. setText runs Edit1Change, which writes into noteRow_; in
  // the other order the new row's note would overwrite the note of the row shown before.
  noteRow_ = row;
  NoteBox()->setText(text);
}

void TableView::SetBarWidth(int bar, int width) {
  PelmShape* bars[] = {ui_.Shape8, ui_.Shape9, ui_.Shape10};
  // A width of -5 becomes 0, and a huge one stops at the largest size a Qt widget can have. The
  // height stays as it is; bar must be 0, 1 or 2.
  bars[bar]->resize(std::clamp(width, 0, QWIDGETSIZE_MAX), bars[bar]->height());
}

}  // namespace pelm
