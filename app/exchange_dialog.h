#pragma once

#include <QDate>
#include <QDialog>
#include <QHash>
#include <QSet>
#include <QString>

#include "exchange/price_plan.h"

class QComboBox;
class QPushButton;
class QTableWidget;

namespace pelm {

// What the exchange gave for each named row, before anything changes: old and new prices,
// which price each is, the time of the quote, a bond's accrued coupon, the dividends of the
// last twelve months with a box to take them, and every row left alone with why. Its choice of
// tickers and dividend rows is read after it closes.
class PriceReviewDialog : public QDialog {
  Q_OBJECT
 public:
  PriceReviewDialog(const QList<exchange::RowUpdate>& rows, const QDate& today,
                    QWidget* parent = nullptr);

  // The rows whose dividend sum is to become the expected dividend.
  QSet<int> DividendRows() const;
  // The tickers as the dialog leaves them, by row: changed, chosen from a list or cleared.
  QHash<int, QString> Tickers() const;

  QTableWidget* Table() const { return table_; }
  QPushButton* ApplyButton() const { return apply_; }
  QPushButton* CancelButton() const { return cancel_; }

  enum Column { Name, Ticker, Board, Buy, Sell, Kind, Time, Accrued, Dividends, Why, kColumns };

 private:
  QList<exchange::RowUpdate> rows_;
  QTableWidget* table_ = nullptr;
  QPushButton* apply_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace pelm
