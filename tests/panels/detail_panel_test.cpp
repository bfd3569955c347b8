/*
 * Checks what FillDetailPanel() shows for one portfolio row, using a view that records the last
 * value given to each control. The fixture types a readable base row, a test changes some cells,
 * Fill() runs, and the recorded values are compared. The fill also writes to the portfolio: it
 * normalizes the decimal mark of the row's price cells and of the wallet, which the tests check in
 * the cells themselves. Figures 0 to 7 show columns 2 to 9, so figure f is column f + 2.
 */
#include "panels/detail_panel.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <array>
#include <climits>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "portfolio/errors.h"
#include "print_to.h"

namespace pelm {
namespace {

// The panel as a person sees it: each setter replaces what its control showed, so only the last
// value of each shows, however often it was set. Unset is std::nullopt.
class ShownPanel : public DetailPanelView {
 public:
  std::optional<QString> keeper;
  std::optional<int> row;
  std::optional<QString> heading;
  std::array<std::optional<QString>, 8> texts;
  std::array<std::optional<ColorRef>, 8> colors;
  std::optional<ColorRef> band;
  std::optional<ColorRef> yieldColor;
  std::optional<QString> yieldText;
  std::optional<std::pair<int, QString>> note;
  std::array<std::optional<int>, 3> bars;

  void SetKeeperRemain(const QString& text) override { keeper = text; }
  void SetSelectedRow(int r) override { row = r; }
  void SetHeading(const QString& text) override { heading = text; }
  // at() throws on an index outside the array, so a wrong figure number fails the test instead of
  // writing past the end.
  void SetFigureColor(int figure, ColorRef color) override { colors.at(figure) = color; }
  void SetFigureText(int figure, const QString& text) override { texts.at(figure) = text; }
  void SetBandColor(ColorRef color) override { band = color; }
  void SetYieldColor(ColorRef color) override { yieldColor = color; }
  void SetYieldText(const QString& text) override { yieldText = text; }
  void SetNote(int r, const QString& text) override { note = {r, text}; }
  void SetBarWidth(int bar, int width) override { bars.at(bar) = width; }
};

// Not the first row, so a fill that ignored its row argument would show; the row after it serves
// as the untouched neighbour.
constexpr int kRow = 3;

// A row that reads everywhere; two of its prices are typed with "." to show the normalizing.
const char* const kBaseRow[Pelm::kColumns] = {
    "abc",  "10",   "1,00",  "1.25", "0,75", "10,00", "12,00",
    "9,00", "2,00", "-1,00", "0.10", "1,00", "8,33",  "заметка",
};

// What the base row shows: figures 1, 2, 4..7 coloured against the first purchase; the band in
// the colour of a yield above 6 %.
const std::array<std::optional<QString>, 8> kShownTexts = {"1,00",  "1,25", "0,75", "10,00",
                                                           "12,00", "9,00", "2,00", "-1,00"};
// Figures 0 and 3 are the first-purchase values the others are compared with, and get no colour.
// Figures 1 and 2 compare with figure 0: 1,25 is above 1,00 and green, 0,75 is below and red.
// Figures 4 and 5 compare with figure 3 in the same way: 12,00 and 9,00 against 10,00.
const std::array<std::optional<ColorRef>, 8> kShownColors = {
    std::nullopt, clGreen, clRed, std::nullopt, clGreen, clRed, clGreen, clRed};

class DetailPanelTest : public ::testing::Test {
 protected:
  DetailPanelTest() { TypeBaseRow(); }

  void TypeBaseRow() {
    for (int column = 0; column < Pelm::kColumns; ++column) {
      Set(column, QString::fromUtf8(kBaseRow[column]));
    }
    portfolio.KeeperRemain = QStringLiteral("12.50");
    // A fresh view forgets what an earlier fill showed, so a control that is not set again reads
    // as unset.
    view = ShownPanel();
  }

  void Set(int column, const QString& text) { portfolio.PelmGrid.SetCell(column, kRow, text); }
  const QString& Cell(int column) const { return portfolio.PelmGrid.Cell(column, kRow); }
  void Fill() { FillDetailPanel(portfolio, kRow, view); }

  Portfolio portfolio;
  ShownPanel view;
};

TEST_F(DetailPanelTest, ShowsEveryFigureOfTheRow) {
  Fill();
  EXPECT_EQ(view.keeper, "12,50");
  EXPECT_EQ(view.row, kRow);
  EXPECT_EQ(view.heading, "ABC [ 10 ед.]");
  EXPECT_EQ(view.texts, kShownTexts);
  EXPECT_EQ(view.colors, kShownColors);
  EXPECT_EQ(view.band, 15587220u);
  EXPECT_EQ(view.yieldColor, clGreen);
  EXPECT_EQ(view.yieldText, "8,33 %");
  EXPECT_EQ(view.note, std::make_pair(kRow, QStringLiteral("заметка")));
  // The widths fit price × 500 less 125: 1,00 gives 375, 1,25 gives 500 and 0,75 gives 250.
  EXPECT_EQ(view.bars, (std::array<std::optional<int>, 3>{375, 500, 250}));
}

// Only columns 2, 3, 4 and 10 and the wallet are brought to the portfolio's decimal mark, in
// whichever direction that is; a text without a mark stays as it is, and so does the row below.
TEST_F(DetailPanelTest, NormalizesThePriceCellsOfTheRowAndTheWallet) {
  struct Case {
    const char* delimiter;
    const char* typed;
    const char* stored;
  };
  const Case cases[] = {
      {",", "12.50", "12,50"},
      {",", "7", "7"},
      {".", "12,50", "12.50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    portfolio.Texts = NumberTexts(QString::fromLatin1(c.delimiter));
    // Every number the fill reads must match the separator under test.
    for (int column : {5, 6, 7, 12}) Set(column, QStringLiteral("1"));
    // These cells get the mark under test, right or wrong, and the fill must correct them before
    // it reads any as a number.
    for (int column : {2, 3, 4, 10}) Set(column, QString::fromLatin1(c.typed));
    portfolio.PelmGrid.SetCell(Pelm::BuyFirst, kRow + 1, QStringLiteral("12.50"));
    portfolio.KeeperRemain = QString::fromLatin1(c.typed);

    Fill();

    for (int column : {2, 3, 4, 10}) EXPECT_EQ(Cell(column), c.stored) << "column " << column;
    EXPECT_EQ(portfolio.PelmGrid.Cell(Pelm::BuyFirst, kRow + 1), "12.50") << "other row";
    EXPECT_EQ(portfolio.KeeperRemain, c.stored);
    EXPECT_EQ(view.keeper, c.stored);
  }
}

TEST_F(DetailPanelTest, HeadingUpperCasesOnlyLatinLetters) {
  struct Case {
    const char* name;
    const char* number;
    const char* heading;
  };
  const Case cases[] = {
      {"abc", "150", "ABC [ 150 ед.]"},
      {"Сбербанк ао", "10", "Сбербанк ао [ 10 ед.]"},
      {"gazprom-ао 2", "1.5", "GAZPROM-ао 2 [ 1.5 ед.]"},
      {"café ß", "0", "CAFé ß [ 0 ед.]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set(Pelm::Name, QString::fromUtf8(c.name));
    Set(Pelm::Number, QString::fromUtf8(c.number));
    Fill();
    EXPECT_EQ(view.heading, QString::fromUtf8(c.heading));
  }
}

// A name or number of megabytes gives a heading of its beginning: the whole would be copied at
// every selection, and no room shows it.
TEST_F(DetailPanelTest, HeadingOfAHugeTextIsItsBeginning) {
  const QString huge = QString(10'000'000, u'g');
  // The limit is 4000 UTF-16 units for the name and for the number separately, and the ellipsis
  // comes on top of it.
  const QString upper = QString(4000, u'G') + u'…';
  // A text of exactly 4000 units is shown whole, without an ellipsis. In the last case the emoji
  // takes units 4000 and 4001, so a cut at 4000 would leave half a surrogate pair; the cut moves
  // back to 3999.
  const struct {
    const char* name;
    QString instrument;
    QString number;
    QString heading;  // expected
  } cases[] = {
      {"name", huge, "10", upper + " [ 10 ед.]"},
      {"number", "abc", QString(3999, u'7') + QString(5'000'000, u'8'),
       "ABC [ " + QString(3999, u'7') + "8… ед.]"},
      {"name at the limit", QString(4000, u'g'), "1", QString(4000, u'G') + " [ 1 ед.]"},
      {"a pair cut in two", QString(3999, u'g') + QStringLiteral("😀") + huge, "1",
       QString(3999, u'G') + "… [ 1 ед.]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Set(Pelm::Name, c.instrument);
    Set(Pelm::Number, c.number);
    try {
      Fill();
    } catch (const PelmError&) {
      // A number that is not one stops the fill after the heading.
    }
    ASSERT_TRUE(view.heading.has_value());
    // Sizes and a plain truth test are compared, so that a failure prints at most 60 characters of
    // the heading and not megabytes.
    EXPECT_EQ(view.heading->size(), c.heading.size());
    EXPECT_TRUE(*view.heading == c.heading) << view.heading->left(60).toStdString();
  }
}

TEST_F(DetailPanelTest, FigureColoursCompareNumbersAndEqualIsGreen) {
  constexpr ColorRef G = clGreen;
  constexpr ColorRef R = clRed;
  struct Case {
    const char* what;
    const char* cells[8];  // columns 2..9
    ColorRef colours[6];   // figures 1, 2, 4, 5, 6, 7
  };
  // In the second case 10 beats 9,5 as a number but would lose as a string. In the third, figure 6
  // is red with a gain of 5, because its package value 9 is below 10, and figure 7 is green with
  // -5, because 11 is above 10.
  const Case cases[] = {
      {"equal values spelled differently",
       {"1,5", "1,50", "1,5", "10", "10,00", "1E1", "0", "0"},
       {G, G, G, G, G, G}},
      {"numbers, not strings",
       {"9,5", "10", "9,49", "9,5", "10", "9", "0", "0"},
       {G, R, G, R, G, R}},
      {"gains follow the package values, not their sign",
       {"2", "1", "3", "10", "9", "11", "5", "-5"},
       {R, G, R, G, R, G}},
  };
  const int coloured[] = {1, 2, 4, 5, 6, 7};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Index i is the figure's number, and 2 + i its column.
    for (int i = 0; i < 8; ++i) Set(2 + i, QString::fromLatin1(c.cells[i]));

    Fill();

    for (int i = 0; i < 6; ++i) EXPECT_EQ(view.colors[coloured[i]], c.colours[i]) << coloured[i];
    EXPECT_EQ(view.colors[0], std::nullopt);
    EXPECT_EQ(view.colors[3], std::nullopt);
  }
}

// The figure turns green at 3 itself, while each band starts only above its bound: 3, 5 and 6
// still have the band below, and 3,01, 5,01 and 6,01 the next one.
TEST_F(DetailPanelTest, YieldFigureFromThreeBandFromStrictBounds) {
  struct Case {
    const char* yield;
    ColorRef colour;
    ColorRef band;
  };
  const Case cases[] = {
      {"-1", clRed, 14145495},     {"2,99", clRed, 14145495},   {"3", clGreen, 14145495},
      {"3,01", clGreen, 14674118}, {"5", clGreen, 14674118},    {"5,01", clGreen, 10084336},
      {"6", clGreen, 10084336},    {"6,01", clGreen, 15587220},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yield);
    Set(Pelm::DividendYield, QString::fromLatin1(c.yield));

    Fill();

    EXPECT_EQ(view.yieldColor, c.colour);
    EXPECT_EQ(view.yieldText, QString::fromLatin1(c.yield) + " %");
    EXPECT_EQ(view.band, c.band);
  }
}

// A first price whose text is exactly 0,00 sets all three widths to 0, whatever the other prices
// are. The test is on the text: 0 and a 0,00 with a leading blank are computed like other prices
// and give 0 × 500 - 125 = -125.
TEST_F(DetailPanelTest, BarWidthsFromPricesAndZeroTextHidesThem) {
  struct Case {
    const char* prices[3];  // columns 2, 3, 4
    std::array<std::optional<int>, 3> widths;
  };
  // The product is truncated before 125 is taken off: 0,1019 × 500 = 50,95 becomes 50 and then
  // -75, where truncating last would give -74. Results beyond int stop at its limits: 4294967
  // gives 2147483375 and still fits, 4294968 would give 2147483875 and becomes INT_MAX.
  const Case cases[] = {
      {{"0,25", "0,5", "0,75"}, {0, 125, 250}},
      {{"1", "0,788", "0,1"}, {375, 269, -75}},
      // Truncated toward zero, never rounded.
      {{"-0,0019", "2,0019", "0,1019"}, {-125, 875, -75}},
      {{"4294967", "4294968", "-1E30"}, {2147483375, INT_MAX, INT_MIN}},
      {{"0,00", "0,5", "1"}, {0, 0, 0}},
      // The cell is normalized first, so it is ZeroText by the time it is compared.
      {{"0.00", "0,5", "1"}, {0, 0, 0}},
      {{"0", "0,5", "1"}, {-125, 125, 375}},
      {{" 0,00", "0,5", "1"}, {-125, 125, 375}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prices[0] + std::string(" ") + c.prices[1]);
    for (int i = 0; i < 3; ++i) Set(2 + i, QString::fromLatin1(c.prices[i]));

    Fill();

    EXPECT_EQ(view.bars, c.widths);
  }
}

// These columns are only copied to the panel, or normalized, so a text that is no number passes
// through. Figures 6 and 7 take their colours from the package values in columns 5 to 7, not from
// their own text.
TEST_F(DetailPanelTest, ShownTextsAreNeverReadAsNumbers) {
  for (int column : {0, 1, 8, 9, 10, 11, 13}) Set(column, QStringLiteral("не число"));
  EXPECT_NO_THROW(Fill());
  EXPECT_EQ(view.texts[6], "не число");
}

// The fill goes step by step with no undoing, so the point where it stops shows the order of its
// steps: a figure's comparison comes before its text, and the yield is read after all eight
// figures.
TEST_F(DetailPanelTest, UnreadableNumberStopsTheFillAtItsStep) {
  struct Case {
    std::vector<std::pair<int, const char*>> cells;
    const char* unreadable;          // the text named in the message
    std::vector<const char*> texts;  // the figures shown before the failing step
    std::optional<ColorRef> band;
  };
  // A bad first price in column 2 is still shown, because figure 0 has no comparison; it fails
  // only when figure 1 is compared with it. With an unreadable yield the band already has its
  // lowest colour, set before the yield is read.
  const Case cases[] = {
      {{{3, "abc"}}, "abc", {"1,00"}, std::nullopt},
      {{{2, "x"}}, "x", {"x"}, std::nullopt},
      // The left operand of a comparison is read first.
      {{{2, "x"}, {3, "y"}}, "y", {"x"}, std::nullopt},
      {{{4, ""}}, "", {"1,00", "1,25"}, std::nullopt},
      {{{5, "?"}}, "?", {"1,00", "1,25", "0,75", "?"}, std::nullopt},
      {{{7, "1 000"}}, "1 000", {"1,00", "1,25", "0,75", "10,00", "12,00"}, std::nullopt},
      {{{12, "n/a"}},
       "n/a",
       {"1,00", "1,25", "0,75", "10,00", "12,00", "9,00", "2,00", "-1,00"},
       14145495},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unreadable);
    // Undoes the previous case's bad cells, restores the cells that its fill normalized, and
    // clears the view.
    TypeBaseRow();
    for (const auto& [column, text] : c.cells) Set(column, QString::fromUtf8(text));

    try {
      Fill();
      ADD_FAILURE() << "no error";
    } catch (const PelmError& error) {
      EXPECT_EQ(error.Message(),
                QStringLiteral("'%1' is not a valid floating point value").arg(c.unreadable));
    }

    // What was shown before the failing step stays; nothing after it is shown.
    EXPECT_EQ(view.keeper, "12,50");
    EXPECT_EQ(view.heading, "ABC [ 10 ед.]");
    // Entries past the listed ones stay unset, so the comparison also proves that no later figure
    // was shown.
    std::array<std::optional<QString>, 8> texts;
    for (std::size_t i = 0; i < c.texts.size(); ++i) texts[i] = QString::fromUtf8(c.texts[i]);
    EXPECT_EQ(view.texts, texts);
    EXPECT_EQ(view.band, c.band);
    EXPECT_EQ(view.yieldText, std::nullopt);
    EXPECT_EQ(view.note, std::nullopt);
    EXPECT_EQ(view.bars, (std::array<std::optional<int>, 3>{}));
    // Normalizing comes first and stays done.
    EXPECT_EQ(Cell(Pelm::DividendWait), "0,10");
    EXPECT_EQ(portfolio.KeeperRemain, "12,50");
  }
}

}  // namespace
}  // namespace pelm
