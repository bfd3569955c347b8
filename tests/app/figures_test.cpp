/*
 * Drives the real window as a user would: fills its grids, recalculates, selects rows and hovers,
 * then checks that figures stay readable and that hovering gives back what a short caption leaves
 * out. Each test opens the window through the fixture, types into the cells and triggers the
 * calculation with the grid's double-click handler. Fit is judged from the numbers the labels, the
 * delegate and the wallet box report about their own fitting, without comparing pictures. Exact
 * sums are worked out a second time here in whole cents, so that no floating-point rounding can
 * hide a difference.
 */
#include <QHelpEvent>
#include <QToolTip>
#include <algorithm>

#include "app/grid_model.h"
#include "form_fixture.h"

namespace pelm::testing {
namespace {

class FiguresTest : public FormTest {
 protected:
  // Goes through the grid's model, so the amount arrives as an edited cell would. Column 1 holds
  // the amounts.
  void TypeDividend(int row, const QString& amount) {
    QTableView* grid = panelUi().DividentsGrid;
    grid->model()->setData(grid->model()->index(row, 1), amount);
  }
  // For inputs that must calculate without an error box; a test that expects one calls
  // PelmGridDblClick() itself. A failed ASSERT leaves only this helper, and the calling test goes
  // on.
  void Recalculate() {
    Table().PelmGridDblClick();
    ASSERT_TRUE(boxes->errors.empty()) << boxes->errors.front().toStdString();
  }
  void Select(int row) { ui().PelmGrid->setCurrentIndex(ui().PelmGrid->model()->index(row, 0)); }
  // Every cell of a grid is drawn whole inside its cell.
  static void ExpectCellsFit(QTableView* grid) {
    SCOPED_TRACE(grid->objectName().toStdString());
    QAbstractItemModel* model = grid->model();
    for (int row = 0; row < model->rowCount(); ++row) {
      for (int column = 0; column < model->columnCount(); ++column) {
        const QModelIndex index = model->index(row, column);
        QStyleOptionViewItem option;
        option.font = grid->font();
        option.rect = grid->visualRect(index);
        // Only the font and the rectangle are set in the option, so the fit depends on the cell's
        // present size and the grid's face.
        const FittedText fit = CellDelegate::Fit(option, index);
        const QString text = index.data().toString();
        // Column first, then row, as Type() and Cell() take them; the model's index() takes them
        // the other way round.
        SCOPED_TRACE(QStringLiteral("%1,%2 %3").arg(column).arg(row).arg(text).toStdString());
        EXPECT_TRUE(fit.Whole);
        EXPECT_EQ(fit.Text.toStdString(), text.toStdString());
        EXPECT_LE(fit.Width, option.rect.width() - 3);  // 2 pixels off the left, 1 off the right
      }
    }
  }
  // A figure is drawn whole, and nothing of it reaches `roomEnd` (window pixels).
  static void ExpectFits(FittedLabel* label, int roomEnd) {
    SCOPED_TRACE(label->objectName().toStdString() + " " + label->text().toStdString());
    const FittedText fit = label->Fit();
    EXPECT_TRUE(fit.Whole);
    EXPECT_EQ(fit.Text.toStdString(), label->text().toStdString());
    // Both the drawn text and the label itself must end in time: a label wider than its text could
    // still cover its neighbour.
    EXPECT_LE(label->x() + std::max<double>(fit.Width, label->width()), roomEnd);
  }
};

// Totals above ten million and cells of ten characters: every cell, total and figure still shows
// its whole text inside its own room, and the totals stay apart.
TEST_F(FiguresTest, EveryTextFitsItsRoomInALargePortfolio) {
  Open();
  // The unit column is the narrowest: 27 pixels.
  const QString numbers[] = {QStringLiteral("10"), QStringLiteral("3"), QStringLiteral("12345"),
                             QStringLiteral("-987")};
  const QString prices[] = {QStringLiteral("1234567,89"), QStringLiteral("-98765,43"),
                            QStringLiteral("98765,43"), QStringLiteral("7020,5")};
  // Numbers and prices both repeat every four rows, so the same four rows of figures appear three
  // times, while the names and notes differ. Adding the column shifts the price: row 0 takes
  // "98765,43" in column 2, "7020,5" in column 3 and, wrapping round, "1234567,89" in column 4.
  for (int row = 0; row < 12; ++row) {
    Type(0, row, QStringLiteral("Сургутнефтегаз-п %1").arg(row));
    Type(1, row, numbers[row % 4]);
    for (int column : {2, 3, 4, 10}) Type(column, row, prices[(row + column) % 4]);
    Type(13, row, QStringLiteral("примечание к строке %1").arg(row));
  }
  // The 32 pairs of rows sum to 32 * (1234567,89 - 98765,43) = 36345678,72, so this total passes
  // ten million too.
  for (int row = 0; row < 64; ++row) {
    TypeDividend(row, row % 2 ? QStringLiteral("1234567,89") : QStringLiteral("-98765,43"));
  }
  ui().KeeperRemain->setText(QStringLiteral("15230,75"));
  Recalculate();
  // Guards the test itself: without texts in the long exponent form, the fitting checks below
  // would pass without having tried the hard case.
  ASSERT_GT(Data().Totals.TotalPriceCurrentBuy.length(), 7);  // 1,2346E7 and the like
  ASSERT_TRUE(Cell(5, 0).contains(QLatin1Char('E')));

  ExpectCellsFit(ui().PelmGrid);
  ExpectCellsFit(panelUi().DividentsGrid);

  // The totals row: each total up to the next one, the last to the band's outline.
  std::vector<FittedLabel*> row = {ui().TotalPies,
                                   ui().TotalPriceFirst,
                                   ui().TotalPriceCurrentBuy,
                                   ui().TotalPriceCurrentSell,
                                   ui().TotalProfitilityBuy,
                                   ui().TotalProfitilitySell,
                                   ui().DividendsTotal};
  // The room of a total ends at its right-hand neighbour, so the order must come from the design's
  // positions and not from the list above.
  std::sort(row.begin(), row.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
  const int bandEnd = ui().Shape2->geometry().right();
  for (size_t i = 0; i < row.size(); ++i) {
    ExpectFits(row[i], i + 1 < row.size() ? row[i + 1]->x() : bandEnd);
  }
  for (FittedLabel* total : {ui().FullTotalCurrency, ui().TotalDividents,
                             ui().MiddleDividendPercent, ui().TotalProfitilityPercents}) {
    ExpectFits(total, ui().Shape5->geometry().right());
  }

  // The panel's figures end where the next caption begins, or at the panel's outline.
  const int panelEnd = ui().Shape6->geometry().right();
  const std::pair<FittedLabel*, int> figures[] = {
      {ui().Label2, ui().Label42->x()},  {ui().Label47, panelEnd},
      {ui().Label48, ui().Label38->x()}, {ui().Label49, ui().Label36->x()},
      {ui().Label50, ui().Label37->x()}, {ui().Label51, panelEnd},
      {ui().Label52, ui().Label40->x()}, {ui().Label53, ui().Label41->x()},
      {ui().Label54, panelEnd},          {ui().Label55, panelEnd}};
  // The panel is checked again for each selected row, as its figures have to fit for every holding
  // and not just for the first.
  for (int r = 0; r < 12; ++r) {
    SCOPED_TRACE(r);
    Select(r);
    ASSERT_EQ(SelectedRow(), r);
    for (const auto& [figure, end] : figures) ExpectFits(figure, end);
  }

  // The wallet box, left for the note box.
  form->activateWindow();
  // Focus changes reach the boxes only in an active window, so this wait has to come before
  // setFocus().
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  ui().KeeperRemain->setFocus();
  // Puts the cursor at the end first; otherwise the final check for position 0 could pass without
  // the box having moved it on losing the focus.
  ui().KeeperRemain->end(false);
  ui().Edit1->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui().Edit1->hasFocus(); }, 2000));
  const FittedText wallet = ui().KeeperRemain->Fit();
  EXPECT_TRUE(wallet.Whole);
  EXPECT_LE(wallet.Width, ui().KeeperRemain->TextRect().width());
  EXPECT_EQ(ui().KeeperRemain->cursorPosition(), 0);
}

// A realistic portfolio: sums in cents from the cell texts, written with grouped thousands.
struct Holding {
  int number;
  // Prices are texts with a decimal comma, so the test can swap in the other separator and type
  // exactly these digits.
  const char* first;
  const char* buy;
  const char* sell;
  const char* dividend;
};

// Reads a decimal text with either separator as whole cents by dropping the separator and filling
// up to two decimals: "7020,5" has one decimal, becomes "70205" and then "702050". A text without
// a separator gets "00", so "12" gives 1200 and an empty cell gives 0. At most two decimals are
// expected.
qint64 Cents(const QString& text) {
  const qsizetype separator = std::max(text.indexOf(u','), text.indexOf(u'.'));
  QString digits = text;
  if (separator < 0) {
    digits += QStringLiteral("00");
  } else {
    digits.remove(separator, 1);
    // Counts the decimals in `text`, because `digits` has already lost its separator.
    digits += QString(2 - (text.size() - separator - 1), u'0');
  }
  bool ok = false;
  const qint64 cents = digits.toLongLong(&ok);
  EXPECT_TRUE(ok) << text.toStdString();
  return cents;
}

// Writes cents the way the hover text is expected: 1404100 with a comma gives "14", a no-break
// space, then "041,00"; with a point as separator the groups are parted by commas. The sign is set
// aside first, since the grouping would count it as a digit and -50 cents would lose it in the
// division.
QString Grouped(qint64 cents, QChar separator, bool withCents = true) {
  QString integer = QString::number(std::abs(cents) / 100);
  const QChar group = separator == u'.' ? u',' : QChar(0x00A0);
  // Works from the right, so an inserted separator never shifts the places still to be filled.
  for (qsizetype at = integer.size() - 3; at > 0; at -= 3) integer.insert(at, group);
  QString text = (cents < 0 ? QStringLiteral("-") : QString()) + integer;
  if (withCents)
    text += separator + QStringLiteral("%1").arg(std::abs(cents) % 100, 2, 10, QChar(u'0'));
  return text;
}

TEST_F(FiguresTest, TotalsShowTheExactSumsOfTheirColumnsOnHover) {
  const Holding holdings[] = {{5, "6850,00", "7020,50", "7011,50", "498,00"},
                              {300, "251,20", "274,43", "274,38", "33,30"},
                              {250, "165,30", "130,20", "130,14", "0,00"},
                              {400, "151,80", "126,44", "126,40", "7,60"},
                              {30, "640,00", "683,90", "683,50", "55,20"},
                              {100, "280,00", "290,20", "289,80", "35,00"},
                              {4, "5200,00", "5305,00", "5298,50", "412,00"},
                              {100, "180,00", "160,50", "160,32", "20,10"},
                              {20, "1300,00", "1250,00", "1248,60", "150,00"},
                              {50, "520,00", "560,15", "559,90", "36,50"},
                              {2, "11000,00", "12050,00", "12035,00", "500,00"},
                              {500, "38,20", "41,50", "41,46", "0,00"}};
  for (const char* delimiter : {",", "."}) {
    SCOPED_TRACE(delimiter);
    const QChar separator = QLatin1Char(delimiter[0]);
    // The delimiter has to be in the file before the window opens, and the typed texts below must
    // use the same one.
    WriteIni(QByteArray("[Currency]\r\nDelimiter=") + delimiter + "\r\n");
    Open();
    for (int row = 0; row < 12; ++row) {
      const Holding& h = holdings[row];
      Type(1, row, QString::number(h.number));
      const char* prices[] = {h.first, h.buy, h.sell, h.dividend};
      for (int k = 0; k < 4; ++k) {
        // The first three prices go to columns 2 to 4, the dividend to column 10.
        Type(k < 3 ? 2 + k : 10, row, QString::fromLatin1(prices[k]).replace(u',', separator));
      }
    }
    TypeDividend(0, QStringLiteral("2490,35").replace(u',', separator));
    TypeDividend(7, QStringLiteral("9990,10").replace(u',', separator));
    ui().KeeperRemain->setText(QStringLiteral("15230,75").replace(u',', separator));
    Recalculate();

    qint64 pies = 0, first = 0, buy = 0, sell = 0, dividends = 0;
    for (int row = 0; row < 12; ++row) {
      pies += Cell(1, row).toLongLong();
      first += Cents(Cell(2, row)) * Cell(1, row).toLongLong();
      // The typed figures, not the cells' five digits.
      buy += Cents(Cell(3, row)) * Cell(1, row).toLongLong();
      sell += Cents(Cell(4, row)) * Cell(1, row).toLongLong();
      dividends += Cents(Cell(10, row)) * Cell(1, row).toLongLong();
    }
    qint64 received = 0;
    // Only rows 0 and 7 were typed, so the sum is 2490,35 + 9990,10 = 12480,45.
    for (int row = 0; row < 64; ++row) received += Cents(Data().DividentsGrid.Cell(1, row));
    const qint64 wallet = Cents(ui().KeeperRemain->text());
    // The sum is 385222,00, which five digits can only show as 385220; a hover text made from the
    // caption would therefore fail.
    ASSERT_GT(buy, 100000 * 100);  // the caption rounds it to 5 digits

    // The order matters: the hover check below takes entry 2 as the buying total. The count is
    // multiplied by 100 because Grouped() expects cents, so 1761 is written without decimals.
    const std::pair<FittedLabel*, QString> expected[] = {
        {ui().TotalPies, Grouped(pies * 100, separator, false)},
        {ui().TotalPriceFirst, Grouped(first, separator)},
        {ui().TotalPriceCurrentBuy, Grouped(buy, separator)},
        {ui().TotalPriceCurrentSell, Grouped(sell, separator)},
        {ui().TotalProfitilityBuy, Grouped(buy - first, separator)},
        {ui().TotalProfitilitySell, Grouped(sell - first, separator)},
        {ui().DividendsTotal, Grouped(dividends, separator)},
        {ui().TotalDividents, Grouped(received, separator)},
        {ui().FullTotalCurrency, Grouped(wallet + buy, separator)}};
    for (const auto& [label, text] : expected) {
      EXPECT_EQ(label->HoverText().toStdString(), text.toStdString())
          << label->objectName().toStdString();
    }

    // Hovering really shows it.
    FittedLabel* total = ui().TotalPriceCurrentBuy;
    QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), total->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(total, &hover);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), expected[2].second);
    QToolTip::hideText();
    // Closes this window before the next delimiter's file is written and opened. The labels in
    // `expected` go with it.
    form.reset();
  }
}

// Two at 7020,5 make 14041,00. Once a cell cannot be read, the calculation reports one error and
// the earlier sum must be gone from the tooltip.
TEST_F(FiguresTest, AnUnreadableCellLeavesNoStaleExactSums) {
  Open();
  Type(1, 0, QStringLiteral("2"));
  Type(3, 0, QStringLiteral("7020,5"));
  Recalculate();
  EXPECT_EQ(ui().TotalPriceCurrentBuy->HoverText(), QStringLiteral("14\u00A0041,00"));
  Type(3, 0, QStringLiteral("abc"));
  Table().PelmGridDblClick();
  ASSERT_EQ(boxes->errors.size(), 1u);
  // Looks at toolTip() itself, since HoverText() falls back to the whole caption when that is
  // squeezed.
  EXPECT_TRUE(ui().TotalPriceCurrentBuy->toolTip().isEmpty());
}

TEST_F(FiguresTest, HoveringACellShowsItsWholeTextOnlyWhenSqueezed) {
  Open();
  Type(2, 0, QStringLiteral("1234567,89"));
  Type(3, 0, QStringLiteral("12,5"));
  QTableView* grid = ui().PelmGrid;
  for (const auto& [column, squeezed] : {std::pair{2, true}, std::pair{3, false}}) {
    const QPoint at = grid->visualRect(grid->model()->index(0, column)).center();
    // The cells belong to the viewport, so the event is sent there, in its coordinates.
    QHelpEvent hover(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &hover);
    EXPECT_EQ(QToolTip::isVisible(), squeezed) << column;
    if (squeezed) {
      EXPECT_EQ(QToolTip::text(), QStringLiteral("1234567,89"));
    }
    QToolTip::hideText();
    // Hiding takes effect with a delay; without this wait the first cell's tooltip could still be
    // up when the second cell is expected to show none.
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
  }
}

}  // namespace
}  // namespace pelm::testing
