/*
 * Turns collected report data into the bytes of a CSV file and saves them. CsvReport feeds rows
 * into a CsvLines, which quotes the fields and gathers the text, and then converts that text to
 * UTF-8 in one go. Free text passes through AsText before it reaches Add, so the apostrophe ends
 * up inside any quotes. The column order is repeated by hand in the header, instrument and totals
 * rows, so a column added to one has to be added to all three.
 */
#include "reports/csv_report.h"

#include <QStringList>

#include "portfolio/file_access.h"

namespace pelm {

namespace {

class CsvLines {
 public:
  // Keeps the field separator different from the decimal one: with "," decimals the fields are
  // split by ";", so 1,5 needs no quotes.
  explicit CsvLines(QChar separator)
      : field_(separator == QLatin1Char(',') ? QLatin1Char(';') : QLatin1Char(',')) {}

  // An empty list joins to nothing and so gives a blank line.
  void Add(const QStringList& fields) {
    QStringList quoted;
    for (const QString& field : fields) quoted << Quoted(field);
    text_ += quoted.join(field_) + QStringLiteral("\r\n");
  }
  const QString& Text() const { return text_; }

 private:
  // Quoted when the field holds the field separator, a quote or a line break; quotes doubled.
  QString Quoted(const QString& field) const {
    if (!field.contains(field_) && !field.contains(QLatin1Char('"')) &&
        !field.contains(QLatin1Char('\n')) && !field.contains(QLatin1Char('\r'))) {
      return field;
    }
    QString inner = field;
    // Doubling comes before the outer quotes are added, which must stay single: a "b" c becomes "a
    // ""b"" c".
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
  }

  QChar field_;
  QString text_;
};

// A text a spreadsheet would take for a formula (or whose leading tab or carriage return it
// would eat) gets the leading apostrophe that keeps it text. Numbers never pass through here.
QString AsText(const QString& text) {
  static const QString kFormulaStarts = QStringLiteral("=+-@\t\r");
  // The emptiness test has to come first, since text[0] needs a character. A note "-5 left"
  // becomes "'-5 left"; a negative amount sent through here would turn into text as well.
  return !text.isEmpty() && kFormulaStarts.contains(text[0]) ? u'\'' + text : text;
}

}  // namespace

QByteArray CsvReport(const ReportData& data) {
  const QChar s = data.Separator;
  const auto amount = [s](const Decimal& value) { return PlainAmountText(value, s); };
  const auto percent = [s](const std::optional<Decimal>& value) {
    return PlainPercentText(value, s);
  };
  CsvLines csv(s);
  csv.Add({QStringLiteral("инструмент"), QStringLiteral("количество"),
           QStringLiteral("цена начальная"), QStringLiteral("цена покупки"),
           QStringLiteral("цена продажи"), QStringLiteral("пакет по начальной"),
           QStringLiteral("пакет по покупке"), QStringLiteral("пакет по продаже"),
           QStringLiteral("доходность по покупке"), QStringLiteral("доходность по покупке, %"),
           QStringLiteral("доходность по продаже"), QStringLiteral("доходность по продаже, %"),
           QStringLiteral("дивиденд на единицу"), QStringLiteral("сумма дивидендов"),
           QStringLiteral("дивидендная доходность, %"), QStringLiteral("примечание")});
  for (const ReportInstrument& i : data.Instruments) {
    const ExactRow& r = i.Figures;
    csv.Add({AsText(i.Name), PlainCountText(r.Number, s), amount(r.UnitFirst), amount(r.UnitBuy),
             amount(r.UnitSell), amount(r.PriceFirst), amount(r.PriceCurrentBuy),
             amount(r.PriceCurrentSell), amount(r.ProfitBuy), percent(r.ProfitBuyPercent),
             amount(r.ProfitSell), percent(r.ProfitSellPercent), amount(r.DividendWait),
             amount(r.DividendSum), percent(r.DividendYield), AsText(i.Note)});
  }
  const ExactAmounts& t = data.Exact;
  // Empty fields stand under the unit prices, the dividend per unit and the note, keeping each
  // total in its own column.
  csv.Add({QStringLiteral("всего"),
           PlainCountText(t.TotalPies, s),
           {},
           {},
           {},
           amount(t.TotalPriceFirst),
           amount(t.TotalPriceCurrentBuy),
           amount(t.TotalPriceCurrentSell),
           amount(t.TotalProfitilityBuy),
           percent(t.TotalProfitilityBuyPercent),
           amount(t.TotalProfitilitySell),
           percent(t.TotalProfitilitySellPercent),
           {},
           amount(t.DividendsTotal),
           percent(t.MiddleDividendPercent),
           {}});
  csv.Add({});
  csv.Add({QStringLiteral("выплата дивидендов"), QStringLiteral("сумма"), QStringLiteral("дата")});
  for (const ReportPayment& p : data.Payments) {
    // The date is text from the table, not a parsed date, so it needs the same guard as the name.
    csv.Add({AsText(p.Name), amount(p.Amount), AsText(p.Date)});
  }
  // The mark is joined on as bytes, after the conversion, so it stands once at the very start.
  return QByteArrayLiteral("\xEF\xBB\xBF") + csv.Text().toUtf8();
}

void WriteCsvReport(const QString& path, const ReportData& data) {
  // The whole report is built before the write begins, so an error while building it leaves the
  // file at `path` untouched.
  WriteFileDurably(path, CsvReport(data));
}

}  // namespace pelm
