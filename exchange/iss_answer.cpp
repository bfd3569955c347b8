/*
 * Turns the raw bytes of an exchange answer into named blocks of columns and rows. IssAnswer::Read
 * checks the shape of a block before keeping it, so the lookups in IssBlock can index a row
 * without checking its length. Something absent is no error in the lookups: a missing block reads
 * as one without rows, a missing column as null.
 */
#include "exchange/iss_answer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLocale>
#include <cmath>

namespace pelm::exchange {

namespace {

QString Tr(const char* text) {
  return QCoreApplication::translate("pelm", text);
}

AnswerError NotAnAnswer(const QString& why) {
  return AnswerError(Tr("The answer is not the exchange's data: %1").arg(why));
}

}  // namespace

QString NumberTextOf(double value) {
  return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

// A repeated column name keeps its last position, because QHash::insert replaces the earlier
// entry.
IssBlock::IssBlock(const QJsonArray& columns, QJsonArray rows) : rows_(std::move(rows)) {
  for (qsizetype i = 0; i < columns.size(); ++i) columns_.insert(columns[i].toString(), int(i));
}

// A row of -1, which ReadQuotes uses for "no row in this block", reads as null.
QJsonValue IssBlock::Value(int row, const QString& column) const {
  const auto it = columns_.constFind(column);
  if (it == columns_.cend() || row < 0 || row >= RowCount()) return QJsonValue::Null;
  return rows_[row].toArray()[*it];
}

// true and false pass the checks in Read but have no text here, so they come out empty like null.
QString IssBlock::Text(int row, const QString& column) const {
  const QJsonValue value = Value(row, column);
  if (value.isString()) return value.toString();
  if (value.isDouble()) return NumberTextOf(value.toDouble());
  return {};
}

std::optional<QString> IssBlock::NumberText(int row, const QString& column) const {
  const QJsonValue value = Value(row, column);
  if (!value.isDouble() || !std::isfinite(value.toDouble())) return std::nullopt;
  return NumberTextOf(value.toDouble());
}

IssAnswer IssAnswer::Read(const QByteArray& json) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError) {
    throw NotAnAnswer(Tr("not JSON (%1 at byte %2)").arg(error.errorString()).arg(error.offset));
  }
  if (!document.isObject()) throw NotAnAnswer(Tr("no blocks of data"));
  IssAnswer answer;
  const QJsonObject top = document.object();
  for (auto it = top.begin(); it != top.end(); ++it) {
    // A member without both arrays is no block and is passed over; the answer fails for it only
    // when no other member is a block.
    if (!it->isObject()) continue;
    const QJsonObject block = it->toObject();
    const QJsonValue columns = block.value(QStringLiteral("columns"));
    const QJsonValue data = block.value(QStringLiteral("data"));
    if (!columns.isArray() || !data.isArray()) continue;
    const QJsonArray names = columns.toArray();
    for (const QJsonValue& name : names) {
      if (!name.isString()) throw NotAnAnswer(Tr("a column of '%1' has no name").arg(it.key()));
    }
    const QJsonArray rows = data.toArray();
    for (const QJsonValue& row : rows) {
      // Value finds a cell by its column's position, so a row of 3 values under 4 columns would
      // leave the last column without a cell.
      if (!row.isArray() || row.toArray().size() != names.size()) {
        throw NotAnAnswer(Tr("a row of '%1' does not match its columns").arg(it.key()));
      }
      for (const QJsonValue& value : row.toArray()) {
        if (!value.isString() && !value.isDouble() && !value.isNull() && !value.isBool()) {
          throw NotAnAnswer(Tr("a value of '%1' is neither text nor a number").arg(it.key()));
        }
      }
    }
    answer.blocks_.insert(it.key(), IssBlock(names, rows));
  }
  if (answer.blocks_.isEmpty()) throw NotAnAnswer(Tr("no blocks of data"));
  return answer;
}

// The reference points into this answer, or to one shared empty block, so it must not outlive the
// answer it came from.
const IssBlock& IssAnswer::Block(const QString& block) const {
  static const IssBlock empty;
  const auto it = blocks_.constFind(block);
  return it == blocks_.cend() ? empty : *it;
}

}  // namespace pelm::exchange
