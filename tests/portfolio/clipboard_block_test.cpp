/*
 * Runs the readers and writers of clipboard cell blocks on spreadsheet fixtures, on short strings
 * for the edge cases and on very large input. Expected blocks are built from nested literals and
 * compared with what the text or HTML reader returns; the writers are compared with exact strings
 * and then fed back to the readers. A block over the limits arrives as an exception with a
 * message, while a requested stop gives an empty block. The cleaning of pasted amounts is tried on
 * its own and also runs on the cells of the timed blocks.
 */
#include "portfolio/clipboard_block.h"

#include <gtest/gtest.h>

#include <QFile>
#include <ctime>
#include <stop_token>
#include <string>

#include "file_test_support.h"

namespace pelm {

// Blocks print as rows of quoted cells, so a failure shows which cell differs.
void PrintTo(const CellBlock& block, std::ostream* os) {
  for (const QStringList& row : block) {
    *os << "\n  [";
    for (const QString& cell : row) *os << " \"" << cell.toStdString() << "\"";
    *os << " ]";
  }
}

namespace {

QString Utf8(const char* text) {
  return QString::fromUtf8(text);
}

// Rows keep their own lengths, with no padding: {{"a", "b"}, {"c"}} gives a row of two cells and a
// row of one, so ragged results can be expected exactly.
CellBlock Block(std::initializer_list<std::initializer_list<const char*>> rows) {
  CellBlock block;
  for (const auto& row : rows) {
    QStringList cells;
    for (const char* cell : row) cells.append(Utf8(cell));
    block.append(cells);
  }
  return block;
}

QString Fixture(const char* name) {
  QFile file(filetest::kFixtures + QStringLiteral("clipboard/") + QLatin1String(name));
  // ASSERT_TRUE cannot stand in a function that returns a value, so a failed open is recorded and
  // the test goes on. Without the Text flag the line ends reach the reader as they were stored.
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return QString::fromUtf8(file.readAll());
}

// What the two spreadsheets put on the clipboard for the same kind of block, as text and as HTML.
TEST(ClipboardBlock, ReadsSpreadsheetBlocks) {
  struct Case {
    const char* file;
    bool html;
    CellBlock cells;
  };
  // The HTML keeps the non-breaking space between digit groups where the text has a plain one: the
  // readers return cells as they came and leave numbers to CleanPastedNumber.
  const Case cases[] = {
      {"calc.txt", false,
       Block({{"Сбербанк ао", "1 250", "285,10 ₽"},
              {"Газпром\nпривилегированные", "10", "стоимость \"по рынку\""}})},
      {"calc.html", true,
       Block({{"Сбербанк ао", "1\u00A0250", "285,10 ₽"},
              {"Газпром\nпривилегированные", "10", "стоимость \"по рынку\" & <итог>"}})},
      {"excel.txt", false,
       Block({{"Лукойл", "7 500.00", "$12.50"}, {"две\nстроки", "", "1'250,5"}})},
      {"excel.html", true,
       Block(
           {{"Лукойл", "7\u00A0500.00", "$12.50", ""}, {"две\nстроки", "", "1'250,5", "Tom's A"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const QString data = Fixture(c.file);
    EXPECT_EQ(c.html ? BlockFromHtml(data) : BlockFromText(data), c.cells);
  }
}

TEST(ClipboardBlock, TextEdgeCases) {
  struct Case {
    const char* text;
    CellBlock cells;
  };
  // A line end closes a row and does not open another, so "\n" is one row with one empty cell,
  // while "" has no rows. A tab does open a cell: "a\t" has two, with or without a line end after
  // it.
  const Case cases[] = {
      {"", {}},
      {"\n", Block({{""}})},
      {"a", Block({{"a"}})},
      {"a\tb", Block({{"a", "b"}})},
      {"a\t\n", Block({{"a", ""}})},
      {"a\t", Block({{"a", ""}})},
      {"a\rb\r", Block({{"a"}, {"b"}})},
      // A short row covers its own cells only.
      {"a\tb\nc\n", Block({{"a", "b"}, {"c"}})},
      {"X\t5\nY", Block({{"X", "5"}, {"Y"}})},
      {"\"x\ty\"\tz\r\n", Block({{"x\ty", "z"}})},
      {"\"\"\"\"\n", Block({{"\""}})},
      // A quote that never closes is a character, as is one inside a cell.
      {"\"abc\tz\n", Block({{"\"abc", "z"}})},
      {"5\" disk\t1\n", Block({{"5\" disk", "1"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(BlockFromText(Utf8(c.text)), c.cells);
  }
}

TEST(ClipboardBlock, WritesWhatSpreadsheetsRead) {
  const CellBlock block = Block({{"a\tb", "c\"d", "plain"}, {"e\nf", "", "<&>"}});
  // Only cells with a tab, a line feed or a quote are quoted, and a quote inside is doubled: c"d
  // goes out as "c""d". The empty cell and <&> stay bare.
  EXPECT_EQ(BlockToText(block), Utf8("\"a\tb\"\t\"c\"\"d\"\tplain\n\"e\nf\"\t\t<&>\n"));
  EXPECT_EQ(BlockToHtml(block), Utf8("<html><head><meta charset=\"utf-8\"></head><body><table>"
                                     "<tr><td>a&#9;b</td><td>c&quot;d</td><td>plain</td></tr>"
                                     "<tr><td>e<br>f</td><td></td><td>&lt;&amp;&gt;</td></tr>"
                                     "</table></body></html>"));
}

TEST(ClipboardBlock, CopyThenPasteGivesTheSameCells) {
  // The last cell holds markup as text: the writer must escape its ampersand and the reader decode
  // it once, or "&amp;" would come back as "&".
  const CellBlock block = Block({{"Сбербанк ао", "1250,5", "примечание \"важно\""},
                                 {"—", "0,00", "a\tb"},
                                 {"", "x\ny", "<b>&amp;</b>"}});
  EXPECT_EQ(BlockFromText(BlockToText(block)), block);
  EXPECT_EQ(BlockFromHtml(BlockToHtml(block)), block);
}

TEST(ClipboardBlock, HtmlEdgeCases) {
  struct Case {
    const char* html;
    CellBlock cells;
  };
  // A span of 3 gives the cell and two empty ones, so "b" stays in the fourth column. A numeric
  // reference is decoded even without its semicolon, but "&amp" without one stays as text. Spaces
  // are trimmed from the ends also when written as references, and reading ends with the first
  // table.
  const Case cases[] = {
      {"<p>no table here</p>", {}},
      {"<table><tr><th>a</th><td>b</td></tr></table>", Block({{"a", "b"}})},
      // Unclosed cells and rows close at the next one.
      {"<table><tr><td>a<td>b<tr><td>c</table>", Block({{"a", "b"}, {"c"}})},
      {"<table><tr><td>&#32;&#32;a&#32;</td></tr></table>", Block({{"a"}})},
      {"<table><tr><td title='x>y'>a</td></tr></table>", Block({{"a"}})},
      {"<TABLE><TR><TD COLSPAN=\"3\">a</TD><TD>b</TD></TR></TABLE>", Block({{"a", "", "", "b"}})},
      {"<table><tr><td>&#8381;&#x20BD &bogus; &amp</td></tr></table>",
       Block({{"₽₽ &bogus; &amp"}})},
      {"<table><tr><td>1 &lt; 2</td></tr></table><table><tr><td>later</td></tr></table>",
       Block({{"1 < 2"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.html);
    EXPECT_EQ(BlockFromHtml(Utf8(c.html)), c.cells);
  }
}

// A block past what the tables could take is refused whole, with the limit it broke; one at
// the limits is read.
TEST(ClipboardBlock, BlocksPastTheLimitsAreRefused) {
  const QString row = QStringLiteral("x\n");
  // The last "x" comes from `row`, so this is exactly kMaxBlockColumns cells; one more "x\t" in
  // front goes a column over.
  const QString wide = QStringLiteral("x\t").repeated(kMaxBlockColumns - 1) + row;
  struct Case {
    const char* name;
    QString data;
    bool html;
    const char* says;  // empty when the block is read
  };
  // The blank HTML holds no table, so its length alone must refuse it. The eight spans of 9 make
  // 72 columns: none is too wide alone, so the limit has to hold for the running width of the row.
  const Case cases[] = {
      {"rows at the limit", row.repeated(kMaxBlockRows), false, ""},
      {"a row too many", row.repeated(kMaxBlockRows + 1), false, "строк"},
      {"columns at the limit", wide, false, ""},
      {"a column too many", QStringLiteral("x\t") + wide, false, "столбцов"},
      {"text too long", QString(kMaxBlockText + 1, u'x'), false, "знаков"},
      {"html too long", QString(kMaxBlockText + 1, u' '), true, "знаков"},
      {"span at the limit",
       QStringLiteral("<table><tr><td colspan=%1>x</td></tr></table>").arg(kMaxBlockColumns), true,
       ""},
      {"a million-column span",
       QStringLiteral("<table><tr><td colspan=1000000>x</td></tr></table>"), true, "столбцов"},
      {"spans adding up",
       QStringLiteral("<table><tr>") + QStringLiteral("<td colspan=9>x</td>").repeated(8), true,
       "столбцов"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString said;
    CellBlock block;
    try {
      block = c.html ? BlockFromHtml(c.data) : BlockFromText(c.data);
    } catch (const BlockTooLargeError& e) {
      said = e.Message();
    }
    if (*c.says == 0) {
      EXPECT_EQ(said, QString());
      EXPECT_FALSE(block.isEmpty());
    } else {
      EXPECT_TRUE(said.startsWith(QStringLiteral("Блок больше, чем могут вместить таблицы")));
      EXPECT_TRUE(said.contains(Utf8(c.says))) << said.toStdString();
    }
  }
}

// Hostile clipboard contents: each is read in time proportional to its size, tens of
// milliseconds, a few seconds of processor time at most under the sanitizers or a busy machine;
// it was minutes when a reader searched or copied the rest of the text at every step.
TEST(ClipboardBlock, HostileBlocksAreReadInLinearTime) {
  constexpr qsizetype kMb = 1024 * 1024;
  const auto html = [](const QString& cell) {
    return QStringLiteral("<table><tr><td>") + cell + QStringLiteral("</td></tr></table>");
  };
  struct Case {
    const char* name;
    QString data;
    bool html;
  };
  // The counts are divided by the length of the repeated piece where it matters: "&#x&a" has 5
  // characters, so kMb / 5 copies make about a million.
  const Case cases[] = {
      {"ampersands", html(QString(kMb, u'&')), true},
      {"broken references", html(QStringLiteral("&#x&a").repeated(kMb / 5)), true},
      {"nested tables", QStringLiteral("<table><tr><td>").repeated(4 * kMb / 15), true},
      {"comment openings", html(QStringLiteral("<!-").repeated(kMb)), true},
      {"unclosed tags", html(QStringLiteral("<a b='").repeated(kMb / 6)), true},
      {"spaces by reference", html(QStringLiteral("&#32;").repeated(kMb / 5)), true},
      {"digit groups", QStringLiteral("1") + QStringLiteral(" 234").repeated(kMb), false},
      {"unclosed quotes", QStringLiteral("\"\t").repeated(kMb), false},
      {"quote pairs", QStringLiteral("\"").repeated(4 * kMb), false},
  };
  const NumberTexts texts;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Processor time does not run while the process waits for others, unlike a wall clock.
    const std::clock_t start = std::clock();
    try {
      const CellBlock block = c.html ? BlockFromHtml(c.data) : BlockFromText(c.data);
      // Cells are cleaned inside the timed part because "digit groups" is one huge cell, hard for
      // the number cleaner and not for the block reader. A refusal as too large is also a valid
      // end.
      for (const QStringList& row : block) {
        for (const QString& cell : row) CleanPastedNumber(cell, texts);
      }
    } catch (const BlockTooLargeError&) {
    }
    EXPECT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, 5.0);
  }
}

TEST(ClipboardBlock, AStopEndsTheReading) {
  std::stop_source stop;
  // The stop comes before the reading starts, so the outcome does not depend on timing.
  stop.request_stop();
  EXPECT_TRUE(BlockFromText(QStringLiteral("a\tb\n"), stop.get_token()).isEmpty());
  EXPECT_TRUE(BlockFromHtml(QStringLiteral("<table><tr><td>a</td></tr></table>"), stop.get_token())
                  .isEmpty());
}

// Amounts as banks, brokers and spreadsheets write them, cleaned for a file whose separator is
// "," (or "."). A text that still is no number comes back as it was.
TEST(ClipboardBlock, CleansPastedNumbers) {
  struct Case {
    const char* delimiter;
    const char* pasted;
    const char* cell;
  };
  // Point and comma are both taken as the decimal mark and rewritten to the file's own. Spaces and
  // apostrophes go only where they part groups of three: "1 250,5" is cleaned but "12 5" is kept.
  // A currency mark is dropped after the number, not before it, and U+2212 becomes an ASCII minus.
  const Case cases[] = {
      {",", "1 250 000,00", "1250000,00"},
      {",", "1\u00A0250,5", "1250,5"},
      {",", "7\u202F500.00", "7500,00"},
      {",", "1\u2009250", "1250"},
      {",", "1'250.5", "1250,5"},
      {",", "1 250,5 ₽", "1250,5"},
      {",", "1 250,50\u00A0руб.", "1250,50"},
      {",", "1250 РУБ", "1250"},
      {",", "99 р.", "99"},
      {",", "12.5€", "12,5"},
      {",", "12,50 $", "12,50"},
      {",", "\u22125,5", "-5,5"},
      {",", "  42\t", "42"},
      {",", "1,5E3", "1,5E3"},
      {".", "1 250,5", "1250.5"},
      {".", "0,75 ₽", "0.75"},
      // Not a number after cleaning: pasted as it came.
      {",", "12 5", "12 5"},
      {",", "1 25,0", "1 25,0"},
      {",", "1.250,50", "1.250,50"},
      {",", "$12.50", "$12.50"},
      {",", "руб.", "руб."},
      {",", "abc", "abc"},
      {",", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.delimiter) + " " + c.pasted);
    const NumberTexts texts(Utf8(c.delimiter));
    EXPECT_EQ(CleanPastedNumber(Utf8(c.pasted), texts), Utf8(c.cell));
  }
}

}  // namespace
}  // namespace pelm
