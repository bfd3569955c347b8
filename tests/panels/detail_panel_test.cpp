#include "panels/detail_panel.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "portfolio/errors.h"
#include "print_to.h"

namespace pelm {
namespace {

// Writes every call as one line, so both the order and the values can be compared.
class RecordingView : public DetailPanelView {
 public:
  QStringList calls;

  void SetKeeperRemain(const QString& text) override { Add("keeper " + text); }
  void SetSelectedRow(int row) override { Add(QStringLiteral("row %1").arg(row)); }
  void SetHeading(const QString& text) override { Add("heading " + text); }
  void SetFigureColor(int figure, ColorRef color) override {
    Add(QStringLiteral("color %1 %2").arg(figure).arg(color));
  }
  void SetFigureText(int figure, const QString& text) override {
    Add(QStringLiteral("text %1 ").arg(figure) + text);
  }
  void SetBandColor(ColorRef color) override { Add(QStringLiteral("band %1").arg(color)); }
  void SetYieldColor(ColorRef color) override { Add(QStringLiteral("yieldColor %1").arg(color)); }
  void SetYieldText(const QString& text) override { Add("yieldText " + text); }
  void SetNote(int row, const QString& text) override {
    Add(QStringLiteral("note %1 ").arg(row) + text);
  }
  void SetBarWidth(int bar, int width) override {
    Add(QStringLiteral("bar %1 %2").arg(bar).arg(width));
  }

  // The values of every call starting with `prefix`, in order.
  QStringList All(const QString& prefix) const {
    QStringList values;
    for (const QString& call : calls) {
      if (call.startsWith(prefix)) values << call.mid(prefix.size());
    }
    return values;
  }

 private:
  void Add(const QString& call) { calls << call; }
};

constexpr int kRow = 3;

// A row that reads everywhere; two of its prices are typed with "." to show the normalizing.
const char* const kBaseRow[Pelm::kColumns] = {
    "abc",  "10",   "1,00",  "1.25", "0,75", "10,00", "12,00",
    "9,00", "2,00", "-1,00", "0.10", "1,00", "8,33",  "заметка",
};

const QStringList kFullFill = {
    "keeper 12,50",
    "row 3",
    "heading ABC [ 10 ед.]",
    "text 0 1,00",
    "color 1 32768",
    "text 1 1,25",
    "color 2 255",
    "text 2 0,75",
    "text 3 10,00",
    "color 4 32768",
    "text 4 12,00",
    "color 5 255",
    "text 5 9,00",
    "color 6 32768",
    "text 6 2,00",
    "color 7 255",
    "text 7 -1,00",
    "band 14145495",
    "yieldColor 32768",
    "yieldText 8,33 %",
    "band 14674118",
    "band 10084336",
    "band 15587220",
    "note 3 заметка",
    "bar 0 375",
    "bar 1 500",
    "bar 2 250",
};

class DetailPanelTest : public ::testing::Test {
 protected:
  DetailPanelTest() { TypeBaseRow(); }

  void TypeBaseRow() {
    for (int column = 0; column < Pelm::kColumns; ++column) {
      Set(column, QString::fromUtf8(kBaseRow[column]));
    }
    portfolio.KeeperRemain = QStringLiteral("12.50");
    view.calls.clear();
  }

  void Set(int column, const QString& text) { portfolio.PelmGrid.SetCell(column, kRow, text); }
  const QString& Cell(int column) const { return portfolio.PelmGrid.Cell(column, kRow); }
  void Fill() { FillDetailPanel(portfolio, kRow, view); }

  Portfolio portfolio;
  RecordingView view;
};

TEST_F(DetailPanelTest, FillsEveryEffectInOrderColourBeforeText) {
  Fill();
  EXPECT_EQ(view.calls, kFullFill);
}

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
    for (int column : {2, 3, 4, 10}) Set(column, QString::fromLatin1(c.typed));
    portfolio.PelmGrid.SetCell(Pelm::BuyFirst, kRow + 1, QStringLiteral("12.50"));
    portfolio.KeeperRemain = QString::fromLatin1(c.typed);
    view.calls.clear();

    Fill();

    for (int column : {2, 3, 4, 10}) EXPECT_EQ(Cell(column), c.stored) << "column " << column;
    EXPECT_EQ(portfolio.PelmGrid.Cell(Pelm::BuyFirst, kRow + 1), "12.50") << "other row";
    EXPECT_EQ(portfolio.KeeperRemain, c.stored);
    EXPECT_EQ(view.All("keeper "), QStringList{c.stored});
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
    view.calls.clear();
    Fill();
    EXPECT_EQ(view.All("heading "), QStringList{QString::fromUtf8(c.heading)});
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
    for (int i = 0; i < 8; ++i) Set(2 + i, QString::fromLatin1(c.cells[i]));
    view.calls.clear();

    Fill();

    for (int i = 0; i < 6; ++i) {
      const QString prefix = QStringLiteral("color %1 ").arg(coloured[i]);
      EXPECT_EQ(view.All(prefix), QStringList{QString::number(c.colours[i])})
          << prefix.toStdString();
    }
    EXPECT_TRUE(view.All("color 0 ").isEmpty());
    EXPECT_TRUE(view.All("color 3 ").isEmpty());
  }
}

TEST_F(DetailPanelTest, YieldFigureFromThreeBandFromStrictBounds) {
  struct Case {
    const char* yield;
    ColorRef colour;
    std::vector<ColorRef> bands;
  };
  const Case cases[] = {
      {"-1", clRed, {14145495}},
      {"2,99", clRed, {14145495}},
      {"3", clGreen, {14145495}},
      {"3,01", clGreen, {14145495, 14674118}},
      {"5", clGreen, {14145495, 14674118}},
      {"5,01", clGreen, {14145495, 14674118, 10084336}},
      {"6", clGreen, {14145495, 14674118, 10084336}},
      {"6,01", clGreen, {14145495, 14674118, 10084336, 15587220}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yield);
    Set(Pelm::DividendYield, QString::fromLatin1(c.yield));
    view.calls.clear();

    Fill();

    EXPECT_EQ(view.All("yieldColor "), QStringList{QString::number(c.colour)});
    EXPECT_EQ(view.All("yieldText "), QStringList{QString::fromLatin1(c.yield) + " %"});
    QStringList bands;
    for (ColorRef band : c.bands) bands << QString::number(band);
    EXPECT_EQ(view.All("band "), bands);
  }
}

TEST_F(DetailPanelTest, BarWidthsFromPricesAndZeroTextHidesThem) {
  struct Case {
    const char* prices[3];    // columns 2, 3, 4
    std::vector<int> widths;  // in call order, bar = index % 3
  };
  const Case cases[] = {
      {{"0,25", "0,5", "0,75"}, {0, 125, 250}},
      {{"1", "0,788", "0,1"}, {375, 269, -75}},
      // Truncated toward zero, never rounded.
      {{"-0,0019", "2,0019", "0,1019"}, {-125, 875, -75}},
      {{"4294967", "4294968", "-1E30"}, {2147483375, INT_MAX, INT_MIN}},
      {{"0,00", "0,5", "1"}, {-125, 125, 375, 0, 0, 0}},
      // The cell is normalized first, so it is ZeroText by the time it is compared.
      {{"0.00", "0,5", "1"}, {-125, 125, 375, 0, 0, 0}},
      {{"0", "0,5", "1"}, {-125, 125, 375}},
      {{" 0,00", "0,5", "1"}, {-125, 125, 375}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prices[0] + std::string(" ") + c.prices[1]);
    for (int i = 0; i < 3; ++i) Set(2 + i, QString::fromLatin1(c.prices[i]));
    view.calls.clear();

    Fill();

    QStringList widths;
    for (std::size_t i = 0; i < c.widths.size(); ++i) {
      widths << QStringLiteral("%1 %2").arg(i % 3).arg(c.widths[i]);
    }
    EXPECT_EQ(view.All("bar "), widths);
  }
}

TEST_F(DetailPanelTest, ShownTextsAreNeverReadAsNumbers) {
  for (int column : {0, 1, 8, 9, 10, 11, 13}) Set(column, QStringLiteral("не число"));
  EXPECT_NO_THROW(Fill());
  EXPECT_EQ(view.All("text 6 "), QStringList{"не число"});
}

TEST_F(DetailPanelTest, UnreadableNumberStopsTheFillAtItsStep) {
  struct Case {
    std::vector<std::pair<int, const char*>> cells;
    const char* unreadable;  // the text named in the message
    const char* lastCall;    // what the view saw just before the failing step
    int calls;
  };
  const Case cases[] = {
      {{{3, "abc"}}, "abc", "text 0 1,00", 4},
      {{{2, "x"}}, "x", "text 0 x", 4},
      // The left operand of a comparison is read first.
      {{{2, "x"}, {3, "y"}}, "y", "text 0 x", 4},
      {{{4, ""}}, "", "text 1 1,25", 6},
      {{{5, "?"}}, "?", "text 3 ?", 9},
      {{{7, "1 000"}}, "1 000", "text 4 12,00", 11},
      {{{12, "n/a"}}, "n/a", "band 14145495", 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lastCall);
    TypeBaseRow();
    for (const auto& [column, text] : c.cells) Set(column, QString::fromUtf8(text));

    try {
      Fill();
      ADD_FAILURE() << "no error";
    } catch (const PelmError& error) {
      EXPECT_EQ(error.Message(),
                QStringLiteral("'%1' is not a valid floating point value").arg(c.unreadable));
    }

    ASSERT_EQ(view.calls.size(), c.calls);
    EXPECT_EQ(view.calls.back(), QString::fromUtf8(c.lastCall));
    EXPECT_EQ(view.calls.mid(0, c.calls - 1), kFullFill.mid(0, c.calls - 1));
    // Normalizing comes first and stays done.
    EXPECT_EQ(Cell(Pelm::DividendWait), "0,10");
    EXPECT_EQ(portfolio.KeeperRemain, "12,50");
  }
}

}  // namespace
}  // namespace pelm
