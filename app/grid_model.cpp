/*
 * Connects text tables to Qt table views. The model keeps no copy of the cells: it reads the table
 * whenever the view asks and turns the table's change callbacks into Qt model signals. An edit
 * travels from the delegate's line edit, through its validator, to the model's setData, which
 * writes the table itself or pushes an undo step; the callbacks then refresh the view. BindGrid
 * makes the model and delegate children of the grid, and the model holds the table by reference,
 * so the table has to outlive the grid.
 */
#include "app/grid_model.h"

#include <algorithm>
#include <limits>

#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTableView>
#include <QToolTip>
#include <QUndoStack>

#include "app/table_undo.h"
#include "portfolio/portfolio.h"

namespace pelm {

TextTableModel::TextTableModel(TextTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {
  table_.SetListener([this](int column, int row) {
    const QModelIndex i = index(row, column);
    emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
  });
  // Called on both sides of a row count change, because Qt wants the begin call while rowCount
  // still gives the old number and the end call once it gives the new one. Growing from 5 to 7
  // rows, below the limit, shows 8 rows instead of 6, so rows 5 and 6 are announced as inserted.
  // Going back from 7 to 5 announces the same two as removed.
  table_.SetRowsListener([this](int from, int to, bool done) {
    const int shownFrom = ShownRows(from);
    const int shownTo = ShownRows(to);
    // Rows come and go above the empty row, which moves with them.
    if (!done) {
      if (shownTo > shownFrom) beginInsertRows({}, from, from + shownTo - shownFrom - 1);
      if (shownTo < shownFrom) beginRemoveRows({}, to, to + shownFrom - shownTo - 1);
      return;
    }
    if (shownTo > shownFrom) endInsertRows();
    if (shownTo < shownFrom) endRemoveRows();
    // At the limit there is no empty row: the last row came from it, or became it.
    const int first = std::min(from, to);
    // After a shrink the larger count points past the rows still shown, so it is capped. With a
    // limit of 100, going from 99 to 100 rows inserts nothing, and only row 99 is reported as
    // changed.
    const int last = std::min(std::max(from, to), shownTo - 1);
    if (first <= last) {
      emit dataChanged(index(first, 0), index(last, table_.ColumnCount() - 1),
                       {Qt::DisplayRole, Qt::EditRole});
    }
  });
}

// Both callbacks capture this model, so they are taken out before it goes; the table must still
// exist here.
TextTableModel::~TextTableModel() {
  table_.SetListener({});
  table_.SetRowsListener({});
}

// One row more than the table has, up to its limit: with a limit of 100, 5 rows show as 6, and
// both 99 and 100 show as 100.
int TextTableModel::ShownRows(int tableRows) const {
  return std::min(tableRows + 1, table_.MaxRows());
}

int TextTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ShownRows(table_.RowCount());
}

int TextTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : table_.ColumnCount();
}

QVariant TextTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  // The empty row has no cells in the table, so it is answered here without asking for one.
  if (index.row() >= table_.RowCount()) return QString();
  return table_.Cell(index.column(), index.row());
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // The headings are labels over the grid; a screen reader hears the columns by them.
  if (orientation == Qt::Horizontal &&
      (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)) {
    const QString name = table_.ColumnName(section);
    if (!name.isEmpty()) return name;
  }
  // Row headings and columns without a name get Qt's default heading.
  return QAbstractTableModel::headerData(section, orientation, role);
}

bool TextTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  // Cleaned here as well, since a value can reach the model without passing the editor's
  // validator.
  const QString text = StorableTextValidator::Clean(value.toString());
  if (!undoStack_) {
    // Typing into the empty row below the table adds it.
    if (index.row() >= table_.RowCount()) table_.SetRowCount(index.row() + 1);
    table_.SetCell(index.column(), index.row(), text);
  } else if (auto step = MakeSetCells(table_, {{index.column(), index.row(), {}, text}},
                                      QStringLiteral("Правка"))) {
    // The stack takes ownership and runs the step's redo at once, so the push itself makes the
    // edit. When no step is made, nothing is pushed and the edit still counts as accepted.
    undoStack_->push(step.release());
  }
  return true;
}

Qt::ItemFlags TextTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QString StorableTextValidator::Clean(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\r' || c == u'\n') {
      // A CR LF pair is one line break.
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      out += u' ';
    } else if (CanStore(c)) {
      out += c;
    }
  }
  return out;
}

QValidator::State StorableTextValidator::validate(QString& input, int& pos) const {
  const QString clean = Clean(input);
  // The limit applies to the cleaned text: 1,000,001 characters with one CR LF among them come to
  // at most 1,000,000 and pass. On Invalid the line edit keeps its former text.
  if (clean.size() > kMaxTextLength) {
    emit refused();
    return Invalid;
  }
  if (clean != input) {
    // Keep the cursor after the same typed characters.
    pos = Clean(input.left(pos)).size();
    input = clean;
  }
  return Acceptable;
}

StorableTextValidator* HoldWholeTexts(QLineEdit* box) {
  box->setMaxLength(std::numeric_limits<int>::max());
  auto* validator = new StorableTextValidator(box);
  box->setValidator(validator);
  return validator;
}

QString TooLongText() {
  return QStringLiteral("Текст не вставлен: в поле помещается не больше %1 знаков.")
      .arg(QLocale(QLocale::Russian).toString(kMaxTextLength));
}

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
  QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
  if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    line->setFrame(false);
    connect(HoldWholeTexts(line), &StorableTextValidator::refused, this, &CellDelegate::refused);
  }
  // Remembered for CommitOpenEditor; the QPointer turns null by itself when the view deletes the
  // editor.
  editor_ = editor;
  return editor;
}

namespace {

// The text stands 2 pixels off the cell's left edge and 1 off its right.
QRect CellTextRect(const QStyleOptionViewItem& option) {
  return option.rect.adjusted(2, 0, -1, 0);
}

}  // namespace

// Painting and the tooltip both use this, so the tooltip's test matches what was drawn. A cell 50
// pixels wide leaves 47 for the text.
FittedText CellDelegate::Fit(const QStyleOptionViewItem& option, const QModelIndex& index) {
  return FitText(index.data(Qt::DisplayRole).toString(), QFontMetricsF(option.font),
                 CellTextRect(option).width());
}

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
  const bool selected = option.state & QStyle::State_Selected;
  if (selected) painter->fillRect(option.rect, option.palette.highlight());
  painter->setPen(selected ? option.palette.color(QPalette::HighlightedText)
                           : option.palette.color(QPalette::Text));
  painter->setFont(option.font);
  DrawFittedText(*painter, CellTextRect(option),
                 Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Fit(option, index));
}

bool CellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                             const QStyleOptionViewItem& option, const QModelIndex& index) {
  if (event->type() != QEvent::ToolTip) {
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  }
  const QString hover = hoverText_ ? hoverText_(index.column(), index.row()) : QString();
  if (!hover.isEmpty()) {
    QToolTip::showText(event->globalPos(), hover, view);
  } else if (Fit(option, index).Altered()) {
    QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view);
  } else {
    // Takes down a tooltip still showing from another cell.
    QToolTip::hideText();
    event->ignore();
  }
  return true;
}

void CellDelegate::CommitOpenEditor() {
  if (!editor_) return;
  QWidget* editor = editor_;
  // Cleared before the signals, so a call arriving while they are handled finds no editor and does
  // not commit twice. The commit goes first because closing disposes of the editor that holds the
  // text.
  editor_ = nullptr;
  emit commitData(editor);
  emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

CellDelegate* BindGrid(QTableView* grid, TextTable& table, const QList<int>& columnWidths,
                       QUndoStack* undo) {
  auto* model = new TextTableModel(table, grid);
  model->SetUndoStack(undo);
  // Set before the widths below, as the header has no sections to resize until it has a model.
  grid->setModel(model);
  auto* delegate = new CellDelegate(grid);
  grid->setItemDelegate(delegate);
  // Tab leaves the table instead of walking its cells; the arrow keys walk them.
  grid->setTabKeyNavigation(false);
  // The grid owns its scroll bar's style: created after the scroll bar, it is deleted after it.
  QStyle* plain = QStyleFactory::create(QStringLiteral("Windows"));
  plain->setParent(grid);
  grid->verticalScrollBar()->setStyle(plain);
  QHeaderView* rows = grid->verticalHeader();
  rows->setMinimumSectionSize(15);
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setDefaultSectionSize(16);  // 15 pixels of cell and one of line
  QHeaderView* columns = grid->horizontalHeader();
  // Lowered so that Qt's own minimum, taken from the font and style, does not widen narrow
  // columns.
  columns->setMinimumSectionSize(1);
  columns->setSectionResizeMode(QHeaderView::Fixed);
  for (int c = 0; c < columnWidths.size(); ++c) columns->resizeSection(c, columnWidths[c] + 1);
  return delegate;
}

}  // namespace pelm
