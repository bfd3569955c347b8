#include "fitted_text.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>

namespace pelm {
namespace {

QFont FormFont() {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(11);
  return font;
}

// Columns of `image` that hold anything darker than the background.
int InkRight(const QImage& image) {
  int right = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) < 160) right = std::max(right, x);
    }
  }
  return right;
}

TEST(FitTextTest, SqueezesDownToTheFloorAndCutsBelowIt) {
  const QFontMetricsF metrics(FormFont());
  const QString text = QStringLiteral("1234567,89");
  const double natural = metrics.horizontalAdvance(text);
  struct Case {
    const char* name;
    double room;
    double stretch;  // expected
    bool whole;
  };
  const Case cases[] = {
      {"unlimited", -1, 1, true},
      {"exactly as wide", natural, 1, true},
      {"a little narrower", natural * 0.9, 0.9, true},
      {"at the floor", natural * kMinTextStretch, kMinTextStretch, true},
      {"below the floor", natural * kMinTextStretch - 4, kMinTextStretch, false},
      {"no room at all", 0, kMinTextStretch, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FittedText fit = FitText(text, metrics, c.room);
    EXPECT_NEAR(fit.Stretch, c.stretch, 1e-9);
    EXPECT_EQ(fit.Whole, c.whole);
    if (c.room >= 0) {
      EXPECT_LE(fit.Width, c.room + 1e-9);
    }
    if (c.whole) {
      EXPECT_EQ(fit.Text, text);
    } else if (c.room > 0) {
      // Never cut silently: the beginning and an ellipsis.
      EXPECT_TRUE(fit.Text.endsWith(QChar(0x2026))) << fit.Text.toStdString();
      EXPECT_TRUE(text.startsWith(fit.Text.chopped(1)));
    }
    EXPECT_EQ(fit.Altered(), c.stretch < 1 || !c.whole);
  }
}

// The face's answers, counting the characters it was given to measure.
class CountingMeasure : public TextMeasure {
 public:
  explicit CountingMeasure(const QFont& font) : metrics_(font) {}
  double Advance(const QString& text) const override {
    measured += text.size();
    return metrics_.horizontalAdvance(text);
  }
  QString Elided(const QString& text, double width) const override {
    measured += text.size();
    return metrics_.elidedText(text, Qt::ElideRight, width);
  }
  mutable qsizetype measured = 0;

 private:
  QFontMetricsF metrics_;
};

// A name of megabytes is fitted from its beginning: it costs what its first few thousand
// characters do, is drawn the same, and is never hovered whole.
TEST(FitTextTest, AHugeTextCostsWhatItsBeginningDoes) {
  QString huge;
  for (int i = 0; huge.size() < 10'000'000; ++i) huge += QStringLiteral("Газпром %1 ").arg(i);
  // Characters of no width first: the beginning grows until it is wide enough.
  const QString narrowStart = QString(3000, QChar(0x200B)) + huge;
  for (const QString& text : {huge, narrowStart}) {
    CountingMeasure whole(FormFont());
    const FittedText fit = FitText(text, whole, 200);
    CountingMeasure beginning(FormFont());
    const FittedText expected = FitText(text.left(20'000), beginning, 200);
    EXPECT_EQ(fit.Text, expected.Text);
    EXPECT_EQ(fit.Width, expected.Width);
    EXPECT_FALSE(fit.Whole);
    EXPECT_EQ(whole.measured, beginning.measured);
    EXPECT_LT(whole.measured, 50'000);
  }
  FittedLabel label;
  label.setFont(FormFont());
  label.setRoom(200);
  label.SetCaption(huge);
  EXPECT_LE(label.width(), 200);
  EXPECT_LT(label.HoverText().size(), 10'000);
  EXPECT_TRUE(label.HoverText().endsWith(QChar(0x2026)));
  EXPECT_TRUE(huge.startsWith(label.HoverText().chopped(1)));
}

// A label whose text fits looks exactly like a plain label; a wider one stays in its room with
// its text squeezed, not cut, and says the whole text on hover.
TEST(FittedLabelTest, DrawsAFittingTextAsAPlainLabelAndSqueezesAWiderOne) {
  QWidget parent;
  parent.setFont(FormFont());
  parent.resize(300, 40);
  QPalette palette = parent.palette();
  palette.setColor(QPalette::Window, QColor(215, 215, 215));
  palette.setColor(QPalette::WindowText, Qt::black);
  parent.setPalette(palette);
  QLabel plain(&parent);
  FittedLabel fitted(&parent);
  for (QLabel* label : {&plain, static_cast<QLabel*>(&fitted)}) label->setGeometry(0, 0, 10, 13);
  fitted.setRoom(34);

  const QString narrow = QStringLiteral("7,09");
  plain.setText(narrow);
  plain.resize(plain.fontMetrics().horizontalAdvance(narrow), 13);
  fitted.SetCaption(narrow);
  EXPECT_EQ(fitted.size(), plain.size());
  EXPECT_EQ(fitted.grab().toImage(), plain.grab().toImage());
  EXPECT_TRUE(fitted.HoverText().isEmpty());

  const QString wide = QStringLiteral("-98765,43");
  ASSERT_GT(fitted.fontMetrics().horizontalAdvance(wide), 34);
  fitted.SetCaption(wide);
  const FittedText fit = fitted.Fit();
  EXPECT_TRUE(fit.Whole);
  EXPECT_LT(fit.Stretch, 1);
  EXPECT_LE(fitted.width(), 34);
  // The squeezed text reaches the end of its room: it is drawn whole, not cut short.
  const int ink = InkRight(fitted.grab().toImage());
  EXPECT_GE(ink, fitted.width() - 4);
  EXPECT_EQ(fitted.HoverText(), wide);

  // A tooltip of its own wins over the whole text.
  fitted.setToolTip(QStringLiteral("-98 765,43"));
  EXPECT_EQ(fitted.HoverText(), QStringLiteral("-98 765,43"));
}

// A label whose text fits takes the width QFontMetrics gives the text, as a plain label sized to
// its text does.
TEST(FittedLabelTest, AFittingTextTakesItsWholePixelWidth) {
  QWidget parent;
  parent.setFont(FormFont());
  FittedLabel label(&parent);
  label.setRoom(500);
  for (const char* text : {"1", "7,09", "-98765,43", "всего на бирже:", "Иван Ильич", "WAVE Ty"}) {
    label.SetCaption(QString::fromUtf8(text));
    EXPECT_EQ(label.width(), label.fontMetrics().horizontalAdvance(label.text())) << text;
  }
}

// What the label fits is what it shows now: its text however set, its room and its face.
TEST(FittedLabelTest, FitFollowsTheTextTheRoomAndTheFace) {
  QWidget parent;
  parent.setFont(FormFont());
  FittedLabel label(&parent);
  const QString text = QStringLiteral("-98765,43");
  label.SetCaption(text);
  const double natural = QFontMetricsF(label.font(), &label).horizontalAdvance(text);
  ASSERT_EQ(label.Fit().Width, natural);

  label.setText(QStringLiteral("12"));  // the plain label's setter, past SetCaption
  EXPECT_EQ(label.Fit().Text, QStringLiteral("12"));
  label.setText(text);

  label.setRoom(30);
  EXPECT_LT(label.Fit().Stretch, 1);
  EXPECT_LE(label.Fit().Width, 30);
  label.setRoom(-1);
  EXPECT_EQ(label.Fit().Width, natural);

  QFont larger = FormFont();
  larger.setPixelSize(22);
  label.setFont(larger);
  EXPECT_GT(label.Fit().Width, natural * 1.5);
}

TEST(FittedLabelTest, HoverShowsTheWholeTextOnlyWhenItWasAltered) {
  QWidget parent;
  parent.setFont(FormFont());
  parent.resize(300, 40);
  FittedLabel label(&parent);
  label.setGeometry(0, 0, 10, 13);
  label.setRoom(40);
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  for (const QString& text : {QStringLiteral("1,2346E7"), QStringLiteral("12")}) {
    label.SetCaption(text);
    QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), label.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&label, &hover);
    const bool altered = label.Fit().Altered();
    EXPECT_EQ(QToolTip::isVisible(), altered) << text.toStdString();
    if (altered) {
      EXPECT_EQ(QToolTip::text(), text);
    }
    QToolTip::hideText();
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
  }
}

// A narrow wallet box and another box to take the focus from it, in an active window.
class FittedLineEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parent.setFont(FormFont());
    parent.resize(200, 60);
    wallet.setGeometry(10, 10, 45, 17);
    other.setGeometry(10, 35, 45, 17);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    parent.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
  }

  QWidget parent;
  FittedLineEdit wallet{&parent};
  QLineEdit other{&parent};
};

TEST_F(FittedLineEditTest, ShowsTheBeginningAndTheWholeTextWhileUnfocused) {
  other.setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return other.hasFocus(); }, 2000));

  const QString text = QStringLiteral("15230,75");
  wallet.setText(text);
  EXPECT_EQ(wallet.cursorPosition(), 0);
  FittedText fit = wallet.Fit();
  ASSERT_TRUE(fit.Altered()) << "the box is meant to be too narrow for the text";
  EXPECT_TRUE(fit.Whole);
  EXPECT_LE(fit.Width, wallet.TextRect().width());
  EXPECT_EQ(wallet.HoverText(), text);
  EXPECT_GE(InkRight(wallet.grab().toImage()), wallet.TextRect().right() - 4);

  // Editing at the end, then leaving: the beginning is what shows again.
  wallet.setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return wallet.hasFocus(); }, 2000));
  wallet.end(false);
  other.setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !wallet.hasFocus(); }, 2000));
  EXPECT_EQ(wallet.cursorPosition(), 0);
}

// Having the focus is not typing: the box keeps drawing the whole text until a key changes or moves
// something; Escape then brings the earlier text back, and Return keeps the new one.
TEST_F(FittedLineEditTest, DrawsTheWholeTextUntilTypedInAndEscapeBringsItBack) {
  const QString text = QStringLiteral("312 450,75");
  wallet.setText(text);
  ASSERT_TRUE(wallet.Fit().Altered()) << "the box is meant to be too narrow for the text";
  other.setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return other.hasFocus(); }, 2000));
  // The text's place only: the frame rightly shows the focus.
  const auto textShown = [&] {
    return wallet.grab().toImage().copy(wallet.TextRect().toRect().adjusted(0, 2, 0, -2));
  };
  const QImage unfocused = textShown();

  // The focus, given the way the window gives it at start, with the cursor at the end.
  wallet.setFocus(Qt::OtherFocusReason);
  ASSERT_TRUE(QTest::qWaitFor([&] { return wallet.hasFocus(); }, 2000));
  wallet.end(false);
  EXPECT_EQ(textShown(), unfocused);

  struct Case {
    const char* name;
    Qt::Key key;
    QString text;  // after the key, then after Escape
    QString afterEscape;
  };
  const Case cases[] = {
      {"a digit", Qt::Key_5, text + u'5', text},
      {"a deletion", Qt::Key_Backspace, text.chopped(1), text},
      {"a move", Qt::Key_Home, text, text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wallet.end(false);
    QTest::keyClick(&wallet, c.key);
    EXPECT_EQ(wallet.text(), c.text);
    EXPECT_NE(textShown(), unfocused) << "typing shows the edit box as it is";
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&wallet, &escape);
    EXPECT_TRUE(escape.isAccepted()) << "Escape while typing is the box's own";
    EXPECT_EQ(wallet.text(), c.afterEscape);
    EXPECT_EQ(textShown(), unfocused);
  }

  // Escape with nothing typed is left to the window; Return keeps what was typed.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&wallet, &escape);
  EXPECT_FALSE(escape.isAccepted());
  wallet.end(false);
  QTest::keyClick(&wallet, Qt::Key_1);
  QTest::keyClick(&wallet, Qt::Key_Return);
  QTest::keyClick(&wallet, Qt::Key_Escape);
  EXPECT_EQ(wallet.text(), text + u'1');
}

}  // namespace
}  // namespace pelm
