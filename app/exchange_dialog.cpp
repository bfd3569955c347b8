/*
 * Builds a table of fetched prices for the user to check, and afterwards reads back what was
 * ticked, typed or chosen in it. Table row i stands for rows_[i] throughout, while the results are
 * keyed by that entry's own row number, which need not equal i. The dialog changes nothing but its
 * own widgets: the caller runs it, and on acceptance asks for DividendRows and Tickers while it
 * still exists.
 */
#include "app/exchange_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pelm {

namespace {

using exchange::RowUpdate;

// Makes a read-only cell. The table takes ownership of the item once it is set.
QTableWidgetItem* Item(const QString& text, bool bold = false) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  if (bold) {
    QFont font = item->font();
    font.setBold(true);
    item->setFont(font);
  }
  return item;
}

// "1,00 → 289,83"; the old text alone when nothing changes.
QTableWidgetItem* PriceItem(const QString& before, const QString& after) {
  // Compared as text, so "1,0" and "1,00" count as a change. An empty new price means there is
  // none to offer.
  if (after.isEmpty() || after == before) return Item(before);
  return Item(before + QStringLiteral(" → ") + after, true);
}

QString KindText(const RowUpdate& row) {
  if (row.status != RowUpdate::Status::Updated) return {};
  // One name serves when both prices are of the same kind; otherwise the buying kind comes first,
  // then the selling one.
  if (row.buyKind == row.sellKind) return exchange::PriceKindText(row.buyKind);
  return exchange::PriceKindText(row.buyKind) + QStringLiteral(" / ") +
         exchange::PriceKindText(row.sellKind);
}

QString TimeText(const RowUpdate& row, const QDate& today) {
  QString text = row.time;
  // The date is added only when the quote is from another day than today, after the time if there
  // is one. An invalid date is left out.
  if (row.date.isValid() && row.date != today) {
    if (!text.isEmpty()) text += u' ';
    text += row.date.toString(QStringLiteral("dd.MM.yyyy"));
  }
  return text;
}

}  // namespace

// Keeps its own copy of the rows, so the result methods do not depend on the caller's list.
PriceReviewDialog::PriceReviewDialog(const QList<RowUpdate>& rows, const QDate& today,
                                     QWidget* parent)
    : QDialog(parent), rows_(rows) {
  setWindowTitle(QStringLiteral("Цены с биржи"));
  auto* layout = new QVBoxLayout(this);
  auto* note = new QLabel(
      QStringLiteral("Цены Московской биржи с задержкой 15 минут. Проверьте их перед тем, как "
                     "применить."),
      this);
  note->setWordWrap(true);
  layout->addWidget(note);

  table_ = new QTableWidget(int(rows_.size()), kColumns, this);
  table_->setHorizontalHeaderLabels(
      {QStringLiteral("Инструмент"), QStringLiteral("Тикер"), QStringLiteral("Режим"),
       QStringLiteral("Покупка"), QStringLiteral("Продажа"), QStringLiteral("Цена"),
       QStringLiteral("Время"), QStringLiteral("НКД"), QStringLiteral("Дивиденды за год"),
       QStringLiteral("Не обновлено")});
  table_->verticalHeader()->hide();
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  for (int i = 0; i < rows_.size(); ++i) {
    const RowUpdate& row = rows_[i];
    table_->setItem(i, Name, Item(row.name));
    if (row.status == RowUpdate::Status::Several) {
      auto* choice = new QComboBox(table_);
      // The empty first entry has no data, so a row where the user picks nothing yields an empty
      // ticker.
      choice->addItem(QString());
      for (const exchange::Security& s : row.choices) {
        // The entry shows code and name, but its data is the code alone, which is what Tickers
        // reads.
        choice->addItem(s.secid + QStringLiteral(" — ") + s.shortName, s.secid);
      }
      table_->setCellWidget(i, Ticker, choice);
    } else {
      // The ticker may be changed or cleared: it is stored for the next update.
      table_->setItem(i, Ticker, new QTableWidgetItem(row.ticker));
    }
    table_->setItem(i, Board, Item(row.board));
    table_->setItem(i, Buy, PriceItem(row.oldBuy, row.newBuy));
    table_->setItem(i, Sell, PriceItem(row.oldSell, row.newSell));
    table_->setItem(i, Kind, Item(KindText(row)));
    table_->setItem(i, Time, Item(TimeText(row, today)));
    table_->setItem(i, Accrued, Item(row.accrued));
    QTableWidgetItem* dividends = Item(row.dividends);
    if (!row.dividends.isEmpty()) {
      // Off by default: the expected dividend stays the user's own figure.
      dividends->setFlags(dividends->flags() | Qt::ItemIsUserCheckable);
      // Setting a check state is what makes the box appear, so rows without dividends show none.
      dividends->setCheckState(Qt::Unchecked);
    }
    table_->setItem(i, Dividends, dividends);
    table_->setItem(i, Why, Item(exchange::StatusText(row)));
  }
  // Done after the rows are filled, since the widths follow the contents; the dialog's own width
  // is then summed from them.
  table_->resizeColumnsToContents();
  table_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(table_);

  auto* buttons = new QDialogButtonBox(this);
  apply_ = buttons->addButton(QStringLiteral("Применить"), QDialogButtonBox::AcceptRole);
  cancel_ = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
  apply_->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  int width = 0;
  for (int c = 0; c < kColumns; ++c) width += table_->columnWidth(c);
  // Height grows by 26 pixels a row up to 600: 10 rows give 160 + 260 = 420, while 17 would give
  // 602 and are cut to 600. The table scrolls beyond that.
  resize(qMin(width + 40, 1100), qMin(160 + 26 * int(rows_.size()), 600));
}

QSet<int> PriceReviewDialog::DividendRows() const {
  QSet<int> chosen;
  for (int i = 0; i < rows_.size(); ++i) {
    const QTableWidgetItem* item = table_->item(i, Dividends);
    // An item without a check state reads as unchecked, so rows without dividends never get in.
    if (item && (item->flags() & Qt::ItemIsUserCheckable) && item->checkState() == Qt::Checked) {
      chosen.insert(rows_[i].row);
    }
  }
  return chosen;
}

// Gives an entry for each row shown, an empty one too, so the caller can tell a cleared ticker
// from an unchanged one by comparing it with the row's old ticker.
QHash<int, QString> PriceReviewDialog::Tickers() const {
  QHash<int, QString> tickers;
  for (int i = 0; i < rows_.size(); ++i) {
    QString ticker;
    // Only rows with several candidates hold a combo box; for the others the cell widget is null
    // and the item's text is read.
    if (const auto* choice = qobject_cast<QComboBox*>(table_->cellWidget(i, Ticker))) {
      ticker = choice->currentData().toString();
    } else if (const QTableWidgetItem* item = table_->item(i, Ticker)) {
      // Typed text is tidied, so " sber " becomes "SBER"; a chosen code is taken as it stands.
      ticker = item->text().trimmed().toUpper();
    }
    tickers.insert(rows_[i].row, ticker);
  }
  return tickers;
}

}  // namespace pelm
