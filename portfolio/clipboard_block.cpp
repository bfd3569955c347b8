/*
 * Turns cell blocks into tab-separated text or HTML, reads the text form back, and tidies single
 * pasted numbers. The text writer and reader mirror each other: the quotes one adds and doubles,
 * the other undoes. The reader checks the total length first, then feeds cells to a BlockBuilder,
 * whose row and column limits can end the read with an exception. Number cleaning stands apart and
 * works on one cell's text.
 */
#include "portfolio/clipboard_block.h"

#include <algorithm>

#include "portfolio/block_builder.h"
#include "portfolio/digit_groups.h"
#include "portfolio/errors.h"

namespace pelm {

namespace {

bool IsLineBreak(QChar c) {
  return c == u'\n' || c == u'\r';
}

QString EscapeHtml(const QString& text) {
  QString out = text.toHtmlEscaped();
  // A tab would be white space to a reader of HTML.
  out.replace(u'\t', QLatin1String("&#9;"));
  // CR LF goes first, or one break would become two. The escaping above must come before all of
  // these, or it would escape the inserted tags.
  out.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
  out.replace(u'\n', QLatin1String("<br>"));
  out.replace(u'\r', QLatin1String("<br>"));
  return out;
}

bool IsCurrencySign(QChar c) {
  return c.category() == QChar::Symbol_Currency;
}

}  // namespace

qsizetype BlockWidth(const CellBlock& block) {
  qsizetype width = 0;
  for (const QStringList& row : block) width = std::max(width, row.size());
  return width;
}

QString BlockToText(const CellBlock& block) {
  QString out;
  for (const QStringList& row : block) {
    for (qsizetype c = 0; c < row.size(); ++c) {
      if (c > 0) out += u'\t';
      const QString& cell = row[c];
      const bool quote = std::any_of(cell.begin(), cell.end(), [](QChar ch) {
        return ch == u'\t' || ch == u'"' || IsLineBreak(ch);
      });
      if (quote) {
        QString doubled = cell;
        doubled.replace(u'"', QLatin1String("\"\""));
        out += u'"' + doubled + u'"';
      } else {
        out += cell;
      }
    }
    out += u'\n';
  }
  return out;
}

CellBlock BlockFromText(QStringView text, std::stop_token stop) {
  CheckBlockText(text.size());
  BlockBuilder block;
  const qsizetype n = text.size();
  qsizetype i = 0;
  qsizetype rowStart = 0;
  while (i < n) {
    if (stop.stop_requested()) return {};
    QString cell;
    if (text[i] == u'"') {
      // A quoted cell ends at a lone quote; without one, the quote is an ordinary character.
      // A scan that finds none runs to the end once: every later cell that opens with a quote
      // then closes within its own run of quotes.
      qsizetype k = i + 1;
      bool doubled = false;
      qsizetype close = -1;
      while (k < n) {
        const qsizetype quote = text.indexOf(u'"', k);
        if (quote < 0) break;
        // In "a""b" the quotes at 2 and 3 are a pair, so the scan goes on from 4 and closes at 5;
        // the cell becomes a"b.
        if (quote + 1 < n && text[quote + 1] == u'"') {
          doubled = true;
          k = quote + 2;
          continue;
        }
        close = quote;
        break;
      }
      if (close >= 0) {
        cell = text.sliced(i + 1, close - i - 1).toString();
        if (doubled) cell.replace(QLatin1String("\"\""), QLatin1String("\""));
        i = close + 1;
      }
    }
    // Text after a closing quote joins the cell, so "a"b gives ab. With no closing quote, i has
    // not moved and the opening quote is kept.
    qsizetype end = i;
    while (end < n && text[end] != u'\t' && !IsLineBreak(text[end])) ++end;
    cell += text.sliced(i, end - i);
    block.AddCell(std::move(cell));
    i = end;
    if (i == n) break;
    if (text[i] == u'\t') {
      ++i;
      // A tab at the very end still opens an empty last cell.
      if (i == n) block.AddCell(QString());
      continue;
    }
    i += text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n' ? 2 : 1;
    block.EndRow();
    rowStart = i;
  }
  // Only a last row without a line break is still open here; after "a\n" rowStart equals n, so no
  // empty row is added.
  if (rowStart < n) block.EndRow();
  return block.Take();
}

QString BlockToHtml(const CellBlock& block) {
  QString out = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><table>");
  for (const QStringList& row : block) {
    out += QLatin1String("<tr>");
    for (const QString& cell : row) {
      out += QLatin1String("<td>") + EscapeHtml(cell) + QLatin1String("</td>");
    }
    out += QLatin1String("</tr>");
  }
  out += QLatin1String("</table></body></html>");
  return out;
}

QString CleanPastedNumber(const QString& text, const NumberTexts& texts) {
  QString t = text.trimmed();
  // Web pages write a minus sign where a spreadsheet writes a hyphen.
  if (t.startsWith(u'\u2212')) t[0] = u'-';

  static const char16_t* const kRouble[] = {u"руб.", u"руб", u"р."};
  bool currency = false;
  for (const char16_t* word : kRouble) {
    const QString w = QString::fromUtf16(word);
    // A letter before the match means it is the tail of a longer word, which stays whole. A text
    // that is nothing but the word is not emptied.
    if (t.size() > w.size() && t.endsWith(w, Qt::CaseInsensitive) &&
        !t[t.size() - w.size() - 1].isLetter()) {
      t.chop(w.size());
      currency = true;
      break;
    }
  }
  if (!currency && !t.isEmpty() && IsCurrencySign(t.back())) t.chop(1);
  t = DropDigitGroups(t.trimmed());

  const qsizetype marks = t.count(u',') + t.count(u'.');
  // A single mark is taken as the decimal one. With two or more left, none is changed and the
  // parse below decides.
  if (marks == 1) {
    for (QChar& c : t) {
      if (c == u',' || c == u'.') c = texts.Separator();
    }
  }
  try {
    // Only success matters, not the value: a failure gives back the original text, not the
    // half-cleaned t.
    texts.ParseNumber(t);
  } catch (const PelmError&) {
    return text;
  }
  return t;
}

}  // namespace pelm
