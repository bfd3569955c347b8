#include "panels/detail_panel.h"

#include <QtGlobal>
#include <climits>
#include <cmath>
#include <iterator>

namespace pelm {

namespace {

constexpr ColorRef kBandGrey = 14145495;    // 0xD7D7D7
constexpr ColorRef kBandAbove3 = 14674118;  // 0xDFE8C6
constexpr ColorRef kBandAbove5 = 10084336;  // 0x99DFF0
constexpr ColorRef kBandAbove6 = 15587220;  // 0xEDD794

// The heading never shows more of a text than this; a longer one is cut with "…" (a name of
// megabytes would otherwise be copied whole at every selection).
constexpr qsizetype kHeadingTextLimit = 4000;

QString Beginning(const QString& text) {
  if (text.size() <= kHeadingTextLimit) return text;
  const qsizetype keep =
      kHeadingTextLimit - (text[kHeadingTextLimit - 1].isHighSurrogate() ? 1 : 0);
  return text.left(keep) + u'…';
}

// Only a-z: Cyrillic and every other letter keep the case they were typed in.
QString UpperLatin(QString text) {
  for (QChar& c : text) {
    const char16_t u = c.unicode();
    if (u >= u'a' && u <= u'z') c = QChar(char16_t(u - (u'a' - u'A')));
  }
  return text;
}

// 500 pixels per unit of price, 0.25 at width 0. The product is truncated, not rounded. One
// multiplication by 500 (not by 100, then 5): the second rounding would drop 0.788 to 393.99...
// and cost the design width 269 a pixel.
int BarWidth(long double price) {
  const long double width = std::trunc(price * 500.0L) - 125;
  if (width <= INT_MIN) return INT_MIN;
  if (width >= INT_MAX) return INT_MAX;
  return static_cast<int>(width);
}

}  // namespace

void FillDetailPanel(Portfolio& portfolio, int row, DetailPanelView& view) {
  Q_ASSERT(row >= 0 && row < portfolio.PelmGrid.RowCount());
  TextTable& grid = portfolio.PelmGrid;
  const NumberTexts& texts = portfolio.Texts;
  const auto cell = [&](int column) -> const QString& { return grid.Cell(column, row); };
  // Read each number only when its step comes, so a bad text stops the fill right there.
  const auto number = [&](int column) { return ParseCell(texts, grid, column, row); };
  const auto atLeast = [&](int left, int right) {
    const long double l = number(left);
    return l >= number(right) ? clGreen : clRed;
  };

  for (int column : {Pelm::BuyFirst, Pelm::BuyCurrent, Pelm::SellCurrent, Pelm::DividendWait}) {
    QString text = cell(column);
    texts.NormalizeDecimal(text);
    grid.SetCell(column, row, text);
  }
  texts.NormalizeDecimal(portfolio.KeeperRemain);
  view.SetKeeperRemain(portfolio.KeeperRemain);

  view.SetSelectedRow(row);

  view.SetHeading(UpperLatin(Beginning(cell(Pelm::Name))) + QStringLiteral(" [ ") +
                  Beginning(cell(Pelm::Number)) + QStringLiteral(" ед.]"));

  // Gains are coloured by the package values they come from, not by their own sign.
  struct Figure {
    int column;
    int left;  // -1: the figure keeps the plain font colour
    int right;
  };
  static constexpr Figure kFigures[] = {
      {Pelm::BuyFirst, -1, -1},
      {Pelm::BuyCurrent, Pelm::BuyCurrent, Pelm::BuyFirst},
      {Pelm::SellCurrent, Pelm::SellCurrent, Pelm::BuyFirst},
      {Pelm::PriceFirst, -1, -1},
      {Pelm::PriceCurrentBuy, Pelm::PriceCurrentBuy, Pelm::PriceFirst},
      {Pelm::PriceCurrentSell, Pelm::PriceCurrentSell, Pelm::PriceFirst},
      {Pelm::ProfitBuy, Pelm::PriceCurrentBuy, Pelm::PriceFirst},
      {Pelm::ProfitSell, Pelm::PriceCurrentSell, Pelm::PriceFirst},
  };
  for (int figure = 0; figure < int(std::size(kFigures)); ++figure) {
    const Figure& f = kFigures[figure];
    if (f.left >= 0) view.SetFigureColor(figure, atLeast(f.left, f.right));
    view.SetFigureText(figure, cell(f.column));
  }

  view.SetBandColor(kBandGrey);

  view.SetYieldColor(number(Pelm::DividendYield) < 3 ? clRed : clGreen);
  view.SetYieldText(cell(Pelm::DividendYield) + QStringLiteral(" %"));

  // Strict bounds, unlike the green yield figure that starts at exactly 3.
  struct Band {
    int above;
    ColorRef color;
  };
  static constexpr Band kBands[] = {{3, kBandAbove3}, {5, kBandAbove5}, {6, kBandAbove6}};
  for (const Band& band : kBands) {
    if (number(Pelm::DividendYield) > band.above) view.SetBandColor(band.color);
  }

  view.SetNote(row, cell(Pelm::Note));

  const int priceColumns[] = {Pelm::BuyFirst, Pelm::BuyCurrent, Pelm::SellCurrent};
  for (int bar = 0; bar < 3; ++bar) view.SetBarWidth(bar, BarWidth(number(priceColumns[bar])));

  // A slot never filled in holds exactly ZeroText; only that spelling hides the bars.
  if (cell(Pelm::BuyFirst) == texts.ZeroText()) {
    for (int bar = 0; bar < 3; ++bar) view.SetBarWidth(bar, 0);
  }
}

}  // namespace pelm
