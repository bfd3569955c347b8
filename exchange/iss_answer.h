#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <optional>

#include "portfolio/errors.h"

namespace pelm::exchange {

// An answer that is not the exchange's JSON: the message says what is wrong with it.
class AnswerError : public PelmError {
 public:
  using PelmError::PelmError;
};

// One block of an answer ("securities", "marketdata", ...): named columns and rows of values.
// Columns are looked up by name: their set and order differ between markets and years.
class IssBlock {
 public:
  IssBlock() = default;
  IssBlock(const QJsonArray& columns, QJsonArray rows);

  int RowCount() const { return int(rows_.size()); }
  bool HasColumn(const QString& name) const { return columns_.contains(name); }
  // Null when the column is missing.
  QJsonValue Value(int row, const QString& column) const;
  // A string as it is; a number as the exchange wrote it; empty for null or a missing column.
  QString Text(int row, const QString& column) const;
  // A number as the exchange wrote it ("289.83", "162"); empty for null, text or a missing column.
  std::optional<QString> NumberText(int row, const QString& column) const;

 private:
  QHash<QString, int> columns_;
  QJsonArray rows_;
};

// An answer of the exchange in its JSON form, with or without metadata.
class IssAnswer {
 public:
  // Throws AnswerError for anything else: not JSON, no block, a row that does not fit its
  // columns, a value that is neither text, number nor null.
  static IssAnswer Read(const QByteArray& json);

  bool Has(const QString& block) const { return blocks_.contains(block); }
  // An empty block when the answer has none of that name.
  const IssBlock& Block(const QString& block) const;

 private:
  QHash<QString, IssBlock> blocks_;
};

// The shortest text that reads back as the same double, without an exponent: the exchange's
// own text of a number that JSON gave as a double.
QString NumberTextOf(double value);

}  // namespace pelm::exchange
