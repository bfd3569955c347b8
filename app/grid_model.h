#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QValidator>
#include <functional>

#include "app/widgets/fitted_text.h"
#include "portfolio/text_table.h"

class QLineEdit;
class QTableView;
class QUndoStack;

namespace pelm {

// The window's grids are views over the portfolio's text tables: this adapter is the only link.
// Below the table's rows it shows one empty row (while the table may grow), as a spreadsheet
// does; typing into it adds the row.
class TextTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  TextTableModel(TextTable& table, QObject* parent = nullptr);
  ~TextTableModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // With a stack, each typed cell becomes one undo step.
  void SetUndoStack(QUndoStack* stack) { undoStack_ = stack; }

 private:
  int ShownRows(int tableRows) const;

  TextTable& table_;
  QUndoStack* undoStack_ = nullptr;
};

// The longest text one box or cell takes. Far beyond any note, and small enough that all of
// them together stay within what the program reads back.
constexpr int kMaxTextLength = 1'000'000;

// Keeps typed text storable: single line, and only characters the portfolio file can hold.
// A line break becomes a space; other characters are dropped as they are typed or pasted.
// A change that would make the text longer than kMaxTextLength is refused whole (refused()
// says so), never cut.
class StorableTextValidator : public QValidator {
  Q_OBJECT
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override;
  static QString Clean(const QString& text);

 signals:
  void refused() const;
};

// Lets `box` hold every text the portfolio can: no length limit of the box's own (its default
// cuts at 32767 characters), the storable-text validator instead. Returns the validator.
StorableTextValidator* HoldWholeTexts(QLineEdit* box);

// What the user is told when a paste or a typed character is refused for length.
QString TooLongText();

// Cell editor of the grids: a plain line edit with the validator. It can commit an open edit
// on request, so no typed text is lost when something else saves.
class CellDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  // A cell is a line of plain text, squeezed into the cell when it is wider; drawn directly,
  // which is several times cheaper than the style's general item painting.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  // Hovering a cell shows what `SetHoverText` gives for it (the exact amount of a derived cell),
  // else, when its text had to be squeezed or cut, the whole text.
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;
  // How a cell's text is drawn in the cell `option` describes.
  static FittedText Fit(const QStyleOptionViewItem& option, const QModelIndex& index);
  void CommitOpenEditor();
  using HoverTextSource = std::function<QString(int column, int row)>;
  void SetHoverText(HoverTextSource source) { hoverText_ = std::move(source); }

 signals:
  // An editor refused a change that would make its text too long.
  void refused() const;

 private:
  HoverTextSource hoverText_;
  mutable QPointer<QWidget> editor_;
};

// Sets a grid up over a table: model, delegate, row height and column widths (each width is
// the cell's own, the one-pixel line comes on top). Typed cells go through `undo` when given.
CellDelegate* BindGrid(QTableView* grid, TextTable& table, const QList<int>& columnWidths,
                       QUndoStack* undo = nullptr);

}  // namespace pelm
