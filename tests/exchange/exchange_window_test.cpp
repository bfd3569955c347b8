/*
 * Drives the main window through a price update, from the key press to the saved file, with a fake
 * exchange behind it. The fixture writes a portfolio whose [Exchange] address is the fake's, and
 * tests that use the keyboard open the form and wait until it is active. The answerDialog callback
 * plays the user in the review dialog and returns whether the dialog was accepted. Afterwards the
 * tests compare cells, file bytes and error boxes: applying changes them in one undoable step,
 * while a cancel or a failure must leave prices and file alone.
 */
#include <QTableWidget>
#include <QTcpServer>

#include "app/exchange_client.h"

#include <QPushButton>

#include "app/exchange_dialog.h"
#include "app/form_fixture.h"
#include "fake_exchange.h"

namespace pelm::testing {
namespace {

class ExchangeWindowTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    ASSERT_TRUE(exchange.Listening());
    exchange.route = ExchangeLike;
    // Fixes the day, so that the dividends of the last twelve months come to 40,76 whenever the
    // test is run.
    now = QDateTime(QDate(2026, 12, 18), QTime(12, 0));
  }

  // SBER by its name, LKOH by its ticker, a bond, a name the exchange does not know.
  QByteArray Portfolio() const {
    // Rows 2 and 3 have no price keys and start at 0,00. The address is taken from the running
    // fake each time the text is built.
    return "[Instruments]\r\n"
           "0name=SBER\r\n0number=10\r\n0buycurrent=1,00\r\n0sellcurrent=2,00\r\n"
           "1name=Lukoil\r\n1number=1\r\n1buycurrent=3,00\r\n1sellcurrent=4,00\r\n"
           "1ticker=LKOH\r\n"
           "2name=OFZ\r\n2ticker=SU26238RMFS4\r\n2number=2\r\n"
           "3name=Nobody\r\n3number=1\r\n"
           "[Exchange]\r\nUrl=" +
           exchange.BaseUrl().toLatin1() + "\r\n";
  }

  void OpenActive() {
    WriteIni(Portfolio());
    Open();
    form->activateWindow();
    // The keys go to the widget with the focus, so the window has to be active before the grid is
    // given it. A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ui().PelmGrid->setFocus();
  }
  void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // With no focus widget the key goes to the form itself, since keyClick needs a widget to send
    // to.
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : form.get(), static_cast<Qt::Key>(key), modifiers);
  }
  ExchangeView& Exchange() { return FormTestAccess::Exchange(*form); }

  FakeExchange exchange;
};

TEST_F(ExchangeWindowTest, F5ShowsThePricesAndApplyWritesThemAsOneUndoStep) {
  OpenActive();
  const QByteArray before = ReadIni();
  std::vector<QStringList> shown;  // the dialog's rows: name, ticker, buy, sell, why
  // Runs once the prices have arrived and not within the key press, which is why the test waits
  // for shown to fill.
  answerDialog = [&](QDialog& dialog) {
    // A cast to a reference throws std::bad_cast if another kind of dialog turns up, so the wrong
    // dialog cannot pass.
    auto& review = dynamic_cast<PriceReviewDialog&>(dialog);
    QTableWidget* table = review.Table();
    for (int row = 0; row < table->rowCount(); ++row) {
      QStringList cells;
      for (int c : {PriceReviewDialog::Name, PriceReviewDialog::Ticker, PriceReviewDialog::Buy,
                    PriceReviewDialog::Sell, PriceReviewDialog::Kind, PriceReviewDialog::Why}) {
        // QTableWidget returns null for a cell that was never given an item; it is recorded as
        // empty text.
        cells << (table->item(row, c) ? table->item(row, c)->text() : QString());
      }
      shown.push_back(cells);
    }
    // The pictures for the README, when asked for.
    const QString shots = qEnvironmentVariable("PELM_EXCHANGE_SHOTS");
    if (!shots.isEmpty()) {
      review.show();
      review.grab().save(shots + u"/screenshot-exchange.png"_qs);
      review.hide();
    }
    // Take SBER's dividends of the year as its expected dividend.
    table->item(0, PriceReviewDialog::Dividends)->setCheckState(Qt::Checked);
    // Comes after the tick above, which has to be in place when the dialog is accepted.
    QTest::mouseClick(review.ApplyButton(), Qt::LeftButton);
    return review.result() == QDialog::Accepted;
  };
  Press(Qt::Key_F5);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }, 15000));
  EXPECT_TRUE(boxes->errors.empty()) << boxes->errors.front().toStdString();
  // Each portfolio row is listed, priced or not. A priced row shows its old and new price; Nobody
  // shows only the old 0,00 and has the reason in the last column.
  const std::vector<QStringList> expected = {
      {u"SBER"_qs,
       u"SBER"_qs,
       u"1,00 → 289,83"_qs,
       u"2,00 → 289,8"_qs,
       u"предложение / спрос"_qs,
       {}},
      {u"Lukoil"_qs,
       u"LKOH"_qs,
       u"3,00 → 7041,5"_qs,
       u"4,00 → 7041,5"_qs,
       u"последняя сделка"_qs,
       {}},
      {u"OFZ"_qs,
       u"SU26238RMFS4"_qs,
       u"0,00 → 654,01"_qs,
       u"0,00 → 654,01"_qs,
       u"последняя сделка"_qs,
       {}},
      {u"Nobody"_qs, {}, u"0,00"_qs, u"0,00"_qs, {}, u"не найден"_qs},
  };
  EXPECT_EQ(shown, expected);

  EXPECT_EQ(Cell(Pelm::BuyCurrent, 0), u"289,83"_qs);
  EXPECT_EQ(Cell(Pelm::SellCurrent, 2), u"654,01"_qs);
  EXPECT_EQ(Cell(Pelm::DividendWait, 0), u"40,76"_qs);
  const QByteArray saved = ReadIni();
  EXPECT_TRUE(saved.contains("0buycurrent=289,83\r\n0sellcurrent=289,8\r\n"));
  EXPECT_TRUE(saved.contains("2buycurrent=654,01\r\n"));
  EXPECT_TRUE(saved.contains("0dividents wait=40,76\r\n"));
  EXPECT_TRUE(saved.contains("0ticker=SBER\r\n"));  // resolved from the name, kept
  // Nobody matched no security, so no ticker key is made for its row.
  EXPECT_FALSE(saved.contains("3ticker"));
  EXPECT_NE(saved, before);

  // One step back: every old price and the old dividend.
  form->activateWindow();
  // The dialog may have taken the activation, and Ctrl+Z goes to the focused widget, so the form
  // must be active again first.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Cell(Pelm::BuyCurrent, 0), u"1,00"_qs);
  EXPECT_EQ(Cell(Pelm::SellCurrent, 1), u"4,00"_qs);
  EXPECT_EQ(Cell(Pelm::BuyCurrent, 2), u"0,00"_qs);
  EXPECT_EQ(Cell(Pelm::DividendWait, 0), u"0,00"_qs);
}

TEST_F(ExchangeWindowTest, CancelChangesNothing) {
  OpenActive();
  const QByteArray before = ReadIni();
  bool asked = false;
  answerDialog = [&](QDialog& dialog) {
    asked = true;
    QTest::mouseClick(dynamic_cast<PriceReviewDialog&>(dialog).CancelButton(), Qt::LeftButton);
    // Read after the click, so a Cancel button that accepted the dialog would show up in the cells
    // and the file.
    return dialog.result() == QDialog::Accepted;
  };
  Press(Qt::Key_F5);
  ASSERT_TRUE(QTest::qWaitFor([&] { return asked; }, 15000));
  EXPECT_EQ(Cell(Pelm::BuyCurrent, 0), u"1,00"_qs);
  EXPECT_EQ(ReadIni(), before);
  // Not even an empty undo step may be left behind.
  EXPECT_FALSE(Table().UndoStack().canUndo());
}

TEST_F(ExchangeWindowTest, ASlowAnswerLeavesTheWindowWorkingAndEscapeCancelsIt) {
  exchange.route = [](const QString& path, const QUrlQuery& query) {
    FakeExchange::Answer answer = ExchangeLike(path, query);
    // The usual answers, only 10 s late, so the update is still waiting when Escape is pressed.
    answer.delayMs = 10000;
    return answer;
  };
  OpenActive();
  const QByteArray before = ReadIni();
  answerDialog = [](QDialog&) -> bool {
    ADD_FAILURE() << "no dialog after a cancel";
    return false;
  };
  Press(Qt::Key_F5);
  // The key press has returned while the update is still running, so the window does not block on
  // the answer.
  ASSERT_TRUE(Exchange().Updating());
  // The event loop runs: a timer fires and the window takes typing while the answer is awaited.
  bool ticked = false;
  QTimer::singleShot(50, [&] { ticked = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return ticked; }, 2000));
  Type(Pelm::Note, 0, u"typed meanwhile"_qs);
  EXPECT_EQ(Cell(Pelm::Note, 0), u"typed meanwhile"_qs);
  Press(Qt::Key_Escape);
  EXPECT_FALSE(Exchange().Updating());
  // Leaves time for anything the cancel has queued, such as an error box or the dialog, to appear
  // before the checks.
  QTest::qWait(200);
  EXPECT_TRUE(boxes->errors.empty());
  // The note typed above is in the table only, so the file must still equal its first state.
  EXPECT_EQ(ReadIni(), before);
  EXPECT_EQ(Cell(Pelm::BuyCurrent, 0), u"1,00"_qs);
}

TEST_F(ExchangeWindowTest, AFailedRequestSaysWhyAndLeavesTheFileAsItWas) {
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
  // The port is read while the server still listens, because serverPort() gives 0 once it is
  // closed.
  const QString closedUrl = QStringLiteral("http://127.0.0.1:%1/iss").arg(closed.serverPort());
  closed.close();
  // One byte over the limit, the smallest body that has to be refused.
  const QByteArray big(ExchangeClient::kMaxBytes + 1, ' ');
  struct Case {
    const char* what;
    FakeExchange::Answer answer;
    QString message;  // the start of the box's text
  };
  // The garbage comes with status 200, so it is refused when the body is read and not for its
  // status. The messages that end in a colon go on with the address, which is left out as only the
  // start is compared.
  const Case cases[] = {
      {"HTTP 500", {500, "oops", 0, {}}, u"The exchange answered 500 Error: "_qs},
      {"garbage",
       {200, "<html>busy</html>", 0, {}},
       u"The answer is not the exchange's data: not JSON"_qs},
      {"over the limit", {200, big, 0, {}}, u"The exchange's answer is larger than 8 MB: "_qs},
      {"closed port", {}, u"The exchange cannot be reached (Connection refused): "_qs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    exchange.route = [&](const QString&, const QUrlQuery&) { return c.answer; };
    QByteArray ini = Portfolio();
    // This case never reaches the fake, so its answer stays empty and the address in the file is
    // changed instead.
    if (QByteArray(c.what) == "closed port")
      ini.replace(exchange.BaseUrl().toLatin1(), closedUrl.toLatin1());
    WriteIni(ini);
    // A box left from the previous case would end the wait below at once.
    boxes->errors.clear();
    Open();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const QByteArray before = ReadIni();
    answerDialog = [](QDialog&) -> bool {
      ADD_FAILURE() << "no dialog after a failure";
      return false;
    };
    Exchange().UpdatePricesClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes->errors.empty(); }, 15000));
    EXPECT_TRUE(boxes->errors.front().startsWith(c.message)) << boxes->errors.front().toStdString();
    EXPECT_EQ(ReadIni(), before);
    EXPECT_EQ(Cell(Pelm::BuyCurrent, 0), u"1,00"_qs);
    EXPECT_FALSE(Exchange().Updating());
    // The form is closed before the next case writes its own file and opens it.
    form.reset();
  }
}

}  // namespace
}  // namespace pelm::testing
