/*
 * Places a whole report on landscape pages as texts, rules, swatches and chart boxes with
 * coordinates in points; it paints nothing itself. LayOutReport works from top to bottom through
 * one Pager, which holds the current height and opens pages as they fill. The order of calls is
 * therefore the order on paper: room is asked for with Need, things are placed at Top, then
 * Advance moves on. Text widths come from the caller's measure function, which the instrument
 * table uses to choose its font size.
 */
#include "reports/report_layout.h"

#include <algorithm>

namespace pelm {

namespace {

// Landscape A4 in points.
constexpr double kPageWidth = 841.89;
constexpr double kPageHeight = 595.28;
constexpr double kTitleSize = 16;
constexpr double kHeadingSize = 11;
constexpr double kLineFactor = 1.7;  // a table row is this many times its font size high
constexpr double kCellPad = 3;
constexpr double kBlockGap = 14;

struct Column {
  QString Heading;
  // Only the proportion counts: the shares here add up to 760, so the name column with 78 takes
  // about a tenth of the table.
  double Width;       // a share of the table's width
  bool Text = false;  // left-aligned text, not a figure
};

// The instrument table: the name, then every figure of the row.
const Column kColumns[] = {
    {QStringLiteral("инструмент"), 78, true}, {QStringLiteral("к-во"), 40},
    {QStringLiteral("цена нач."), 46},        {QStringLiteral("цена пок."), 46},
    {QStringLiteral("цена прод."), 46},       {QStringLiteral("пакет нач."), 60},
    {QStringLiteral("пакет пок."), 60},       {QStringLiteral("пакет прод."), 60},
    {QStringLiteral("доход пок."), 60},       {QStringLiteral("%"), 34},
    {QStringLiteral("доход прод."), 60},      {QStringLiteral("%"), 34},
    {QStringLiteral("див. план."), 44},       {QStringLiteral("див. сумм."), 56},
    {QStringLiteral("див. %"), 36},
};
// InstrumentCells and TotalCells must each return this many cells in the order of kColumns, since
// the table indexes their rows by column number.
constexpr int kColumnCount = int(std::size(kColumns));

// The writing position in a layout under construction. It keeps a reference, so the layout must
// outlive it.
class Pager {
 public:
  // Opening a page at once means Page() has one to return from the start.
  explicit Pager(ReportLayout& layout) : layout_(layout) { NewPage(); }

  ReportPage& Page() { return layout_.Pages.back(); }
  double Top() const { return y_; }
  // A negative height moves back up the same page, which is how two blocks come to stand side by
  // side.
  void Advance(double height) { y_ += height; }
  static double Bottom() { return kPageHeight - kReportMargin; }

  // Starts a new page unless `height` still fits below the current position.
  void Need(double height) {
    // Call this before reading Top() or drawing: a new page resets the height, and a position read
    // earlier would belong to the page before.
    if (y_ + height > Bottom()) NewPage();
  }
  void NewPage() {
    layout_.Pages.emplace_back();
    y_ = kReportMargin;
  }

  void Text(const QRectF& box, const QString& text, double size, bool bold,
            int flags = Qt::AlignLeft | Qt::AlignVCenter) {
    Page().Texts.push_back({box, text, size, bold, flags});
  }
  void Heading(const QString& text, double left, double width) {
    // Asks for slightly more than it uses: at size 11 it needs 24.2 points free, draws in a box of
    // 17.6 and moves down 22.
    Need(kHeadingSize * 2.2);
    Text({left, y_, width, kHeadingSize * 1.6}, text, kHeadingSize, true);
    y_ += kHeadingSize * 2;
  }
  void Rule(double left, double right) { Page().Rules.emplace_back(left, y_, right, y_); }

 private:
  ReportLayout& layout_;
  double y_ = 0;
};

// A percentage that has no value leaves its cell empty rather than showing a zero.
QString Percent(const std::optional<Decimal>& value, QChar separator) {
  return value ? ExactPercentText(value, separator) : QString();
}

std::vector<QString> InstrumentCells(const ReportInstrument& i, QChar s) {
  const ExactRow& r = i.Figures;
  return {i.Name,
          ExactCountText(r.Number, s),
          ExactAmountText(r.UnitFirst, s),
          ExactAmountText(r.UnitBuy, s),
          ExactAmountText(r.UnitSell, s),
          ExactAmountText(r.PriceFirst, s),
          ExactAmountText(r.PriceCurrentBuy, s),
          ExactAmountText(r.PriceCurrentSell, s),
          ExactAmountText(r.ProfitBuy, s),
          Percent(r.ProfitBuyPercent, s),
          ExactAmountText(r.ProfitSell, s),
          Percent(r.ProfitSellPercent, s),
          ExactAmountText(r.DividendWait, s),
          ExactAmountText(r.DividendSum, s),
          Percent(r.DividendYield, s)};
}

// The empty cells stand under the unit prices and the planned dividend, which have no total; they
// hold the places of the columns after them.
std::vector<QString> TotalCells(const ExactAmounts& t, QChar s) {
  return {QStringLiteral("всего"),
          ExactCountText(t.TotalPies, s),
          {},
          {},
          {},
          ExactAmountText(t.TotalPriceFirst, s),
          ExactAmountText(t.TotalPriceCurrentBuy, s),
          ExactAmountText(t.TotalPriceCurrentSell, s),
          ExactAmountText(t.TotalProfitilityBuy, s),
          Percent(t.TotalProfitilityBuyPercent, s),
          ExactAmountText(t.TotalProfitilitySell, s),
          Percent(t.TotalProfitilitySellPercent, s),
          {},
          ExactAmountText(t.DividendsTotal, s),
          Percent(t.MiddleDividendPercent, s)};
}

// The instrument table at the widths of kColumns stretched over the page; its font shrinks
// until the widest figure fits its column, so no digit is ever cut.
void InstrumentTable(Pager& pager, const ReportData& data, const TextMeasure& measure) {
  const double width = kPageWidth - 2 * kReportMargin;
  double shares = 0;
  for (const Column& c : kColumns) shares += c.Width;
  std::vector<double> widths;
  // Scales the shares so that the columns together fill exactly the space between the margins.
  for (const Column& c : kColumns) widths.push_back(c.Width / shares * width);

  std::vector<std::vector<QString>> rows;
  std::vector<QString> heading;
  for (const Column& c : kColumns) heading.push_back(c.Heading);
  rows.push_back(heading);
  for (const ReportInstrument& i : data.Instruments)
    rows.push_back(InstrumentCells(i, data.Separator));
  // With no instruments held, the table still has its heading and this row.
  rows.push_back(TotalCells(data.Exact, data.Separator));

  double size = kReportBodySize;
  for (size_t r = 0; r < rows.size(); ++r) {
    // Must match the weight used when drawing below, as bold text is usually wider.
    const bool bold = r == 0 || r + 1 == rows.size();
    for (int c = 0; c < kColumnCount; ++c) {
      const double room = widths[c] - 2 * kCellPad;
      const double needed = measure(rows[r][c], kReportBodySize, bold);
      // Takes text width as proportional to font size: a cell needing 50 points where 40 are free
      // brings the size to 0.8 of the body size. Every cell is measured at the body size, so the
      // results compare directly and the smallest wins. Names and headings count too, so one long
      // name shrinks the whole table.
      if (needed > room) size = std::min(size, kReportBodySize * room / needed);
    }
  }

  const double rowHeight = size * kLineFactor;
  for (size_t r = 0; r < rows.size(); ++r) {
    const bool heading = r == 0;
    const bool total = r + 1 == rows.size();
    // Comes before the rule above the totals, so that the rule and its row land on the same page.
    pager.Need(rowHeight);
    if (total) pager.Rule(kReportMargin, kReportMargin + width);
    double x = kReportMargin;
    for (int c = 0; c < kColumnCount; ++c) {
      const int align = (kColumns[c].Text ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
      pager.Text({x + kCellPad, pager.Top(), widths[c] - 2 * kCellPad, rowHeight}, rows[r][c], size,
                 heading || total, align);
      x += widths[c];
    }
    pager.Advance(rowHeight);
    // Drawn after the advance, so it lies under the heading row, while the rule for the totals
    // lies above theirs.
    if (heading) pager.Rule(kReportMargin, kReportMargin + width);
  }
}

// Two columns of label and figure, the figure right-aligned.
void Pairs(Pager& pager, double left, double width,
           const std::vector<std::pair<QString, QString>>& pairs, bool lastBold = false) {
  const double rowHeight = kReportBodySize * kLineFactor;
  for (size_t i = 0; i < pairs.size(); ++i) {
    // Room is asked for row by row, so a long list may break between two rows but not inside one.
    pager.Need(rowHeight);
    const bool bold = lastBold && i + 1 == pairs.size();
    // The closing row is taken as a sum and set off by a line above it.
    if (bold) pager.Rule(left, left + width);
    constexpr double kLabelShare = 0.72;
    pager.Text({left, pager.Top(), width * kLabelShare, rowHeight}, pairs[i].first, kReportBodySize,
               bold);
    // The figure's box begins where the label's ends, and the two shares add up to the full width.
    pager.Text({left + width * kLabelShare, pager.Top(), width * (1 - kLabelShare), rowHeight},
               pairs[i].second, kReportBodySize, bold, Qt::AlignRight | Qt::AlignVCenter);
    pager.Advance(rowHeight);
  }
}

}  // namespace

QString ReportTitle(const QDateTime& when) {
  return QStringLiteral("Портфель на ") + when.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
}

ReportLayout LayOutReport(const ReportData& data, bool withHistory, const TextMeasure& measure) {
  ReportLayout layout;
  layout.Page = {kPageWidth, kPageHeight};
  Pager pager(layout);
  const double width = kPageWidth - 2 * kReportMargin;
  const QChar s = data.Separator;

  pager.Text({kReportMargin, pager.Top(), width, kTitleSize * 1.5}, ReportTitle(data.When),
             kTitleSize, true);
  pager.Advance(kTitleSize * 1.8);
  // A long path wraps anywhere rather than run off the page.
  pager.Text({kReportMargin, pager.Top(), width, kReportBodySize * 3},
             QStringLiteral("Файл портфеля: ") + data.PortfolioPath, kReportBodySize, false,
             Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere);
  pager.Advance(kReportBodySize * 3 + kBlockGap / 2);

  InstrumentTable(pager, data, measure);
  pager.Advance(kBlockGap);

  // The summary on the left, the dividends per year on the right, from the same height.
  const double top = pager.Top();
  const double blockWidth = width * 0.42;
  const ExactAmounts& t = data.Exact;
  // Tells afterwards whether the summary started a new page, in its heading or any row. If it did,
  // the height saved in `top` belongs to an earlier page and must not be returned to.
  const size_t pagesBefore = layout.Pages.size();
  pager.Heading(QStringLiteral("Итоги"), kReportMargin, blockWidth);
  Pairs(pager, kReportMargin, blockWidth,
        {{QStringLiteral("на кошельке"), ExactAmountText(t.KeeperRemain, s)},
         {QStringLiteral("всего на бирже"), ExactAmountText(t.FullTotalCurrency, s)},
         {QStringLiteral("дивидендов получено"), ExactAmountText(t.TotalDividents, s)},
         {QStringLiteral("ожидаемые дивиденды"), ExactAmountText(t.DividendsTotal, s)},
         {QStringLiteral("доходность (ожидаемые дивиденды к средней стоимости)"),
          ExactPercentText(t.TotalProfitilityPercents, s)},
         {QStringLiteral("дивидендность (средняя доходность инструментов)"),
          ExactPercentText(t.MiddleDividendPercent, s)}});
  // Back up beside the summary when it stayed on one page, else go on below it.
  if (layout.Pages.size() == pagesBefore) pager.Advance(top - pager.Top());
  // Sets the right block against the right margin. It takes 0.8 of 0.42, about 0.34 of the width,
  // so with the summary's 0.42 about 0.24 stays free between them.
  const double yearsLeft = kPageWidth - kReportMargin - blockWidth * 0.8;
  pager.Heading(QStringLiteral("Получено дивидендов по годам"), yearsLeft, blockWidth * 0.8);
  std::vector<std::pair<QString, QString>> years;
  for (const ReportYear& y : data.Years) years.push_back({y.Year, ExactAmountText(y.Amount, s)});
  // The total comes from the exact amounts and is not added up from the rows above. It also means
  // the list has a row when no year does.
  years.push_back({QStringLiteral("всего"), ExactAmountText(t.TotalDividents, s)});
  // The position now follows the right block, which may end higher than the summary. Anything
  // placed next without a new page could overlap the summary.
  Pairs(pager, yearsLeft, blockWidth * 0.8, years, true);

  // The pie with its legend: name, value, share of the whole.
  pager.NewPage();
  pager.Heading(QStringLiteral("Доли по текущей стоимости пакетов"), kReportMargin, width);
  const double chartTop = pager.Top();
  // Added before the legend loop, because a long legend may open further pages and the pie belongs
  // on this first one.
  pager.Page().Charts.push_back({ReportChart::Kind::Pie, {kReportMargin, chartTop, 400, 300}});
  const double legendLeft = kReportMargin + 420;
  const double legendWidth = kPageWidth - kReportMargin - legendLeft;
  Decimal whole;
  for (const ReportInstrument& i : data.Instruments) {
    // Only values above zero count, the same test as in the legend below, so the shares refer to
    // what is listed. It also keeps `whole` above zero whenever the division is reached.
    if (i.Figures.PriceCurrentBuy.Sign() > 0) whole += i.Figures.PriceCurrentBuy;
  }
  const double rowHeight = kReportBodySize * kLineFactor;
  for (const ReportInstrument& i : data.Instruments) {
    const Decimal& value = i.Figures.PriceCurrentBuy;
    if (value.Sign() <= 0) continue;
    pager.Need(rowHeight);
    // Read after Need, so the swatch and the three texts share one height on the page they are put
    // on.
    const double y = pager.Top();
    // Half the row height less 4 centres the 8-point square on the row. The table row goes with
    // it, not the place in the legend, so skipped instruments do not shift the colours.
    pager.Page().Swatches.push_back({{legendLeft, y + rowHeight / 2 - 4, 8, 8}, i.Row});
    pager.Text({legendLeft + 14, y, legendWidth * 0.45, rowHeight}, i.Name, kReportBodySize, false);
    pager.Text({legendLeft + legendWidth * 0.45, y, legendWidth * 0.35, rowHeight},
               ExactAmountText(value, s), kReportBodySize, false,
               Qt::AlignRight | Qt::AlignVCenter);
    // With values 30, 10 and -5 the whole is 40, and the shares are 3000 / 40 = 75 and 1000 / 40 =
    // 25; the negative one has no line.
    pager.Text({legendLeft + legendWidth * 0.8, y, legendWidth * 0.2, rowHeight},
               ExactPercentText(Decimal::Ratio(value * Decimal::Integer(100), whole, 2), s),
               kReportBodySize, false, Qt::AlignRight | Qt::AlignVCenter);
    pager.Advance(rowHeight);
  }

  if (withHistory) {
    pager.NewPage();
    pager.Heading(QStringLiteral("История по снимкам"), kReportMargin, width);
    // The chart takes all the height from under the heading down to the bottom margin.
    pager.Page().Charts.push_back(
        {ReportChart::Kind::History,
         {kReportMargin, pager.Top(), width, Pager::Bottom() - pager.Top()}});
  }
  return layout;
}

}  // namespace pelm
