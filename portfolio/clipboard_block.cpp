#include "portfolio/clipboard_block.h"

#include <algorithm>

#include "portfolio/errors.h"

namespace pelm {

namespace {

bool IsLineBreak(QChar c) {
  return c == u'\n' || c == u'\r';
}

// Every row as wide as the widest.
void Square(CellBlock& block) {
  qsizetype width = 0;
  for (const QStringList& row : block) width = std::max(width, row.size());
  for (QStringList& row : block) {
    while (row.size() < width) row.append(QString());
  }
}

// --- HTML ---------------------------------------------------------------------------------------

bool IsHtmlSpace(QChar c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool IsHexDigit(QChar c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

struct Entity {
  const char* name;
  char16_t code;
};
constexpr Entity kEntities[] = {
    {"amp", u'&'},         {"lt", u'<'},         {"gt", u'>'},          {"quot", u'"'},
    {"apos", u'\''},       {"nbsp", u'\u00A0'},  {"thinsp", u'\u2009'}, {"ndash", u'\u2013'},
    {"mdash", u'\u2014'},  {"minus", u'\u2212'}, {"laquo", u'\u00AB'},  {"raquo", u'\u00BB'},
    {"hellip", u'\u2026'}, {"rsquo", u'\u2019'}, {"lsquo", u'\u2018'},  {"rdquo", u'\u201D'},
    {"ldquo", u'\u201C'},  {"bdquo", u'\u201E'}, {"euro", u'\u20AC'},   {"pound", u'\u00A3'},
    {"yen", u'\u00A5'},    {"cent", u'\u00A2'},  {"copy", u'\u00A9'},   {"reg", u'\u00AE'},
    {"deg", u'\u00B0'},    {"times", u'\u00D7'}, {"shy", u'\u00AD'},    {"numero", u'\u2116'},
};

// The text with its character references replaced; an unknown or broken one stays as written.
QString DecodeEntities(QStringView text) {
  QString out;
  out.reserve(text.size());
  qsizetype i = 0;
  while (i < text.size()) {
    if (text[i] != u'&') {
      out += text[i++];
      continue;
    }
    const qsizetype semicolon = text.indexOf(u';', i + 1);
    qsizetype end = semicolon;
    bool done = false;
    if (i + 1 < text.size() && text[i + 1] == u'#') {
      // Numeric: the semicolon may be missing, the digits end it then.
      const bool hex = i + 2 < text.size() && (text[i + 2] == u'x' || text[i + 2] == u'X');
      qsizetype k = i + (hex ? 3 : 2);
      const qsizetype digits = k;
      while (k < text.size() && k - digits < 8 &&
             (hex ? IsHexDigit(text[k]) : text[k] >= u'0' && text[k] <= u'9')) {
        ++k;
      }
      bool ok = false;
      const uint code = text.sliced(digits, k - digits).toUInt(&ok, hex ? 16 : 10);
      if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
        const char32_t c = code;
        out += QString::fromUcs4(&c, 1);
        i = k < text.size() && text[k] == u';' ? k + 1 : k;
        done = true;
      }
    } else if (semicolon > i + 1 && semicolon - i <= 8) {
      const QStringView name = text.sliced(i + 1, semicolon - i - 1);
      for (const Entity& e : kEntities) {
        if (name == QLatin1String(e.name)) {
          out += QChar(e.code);
          i = end + 1;
          done = true;
          break;
        }
      }
    }
    if (!done) out += text[i++];
  }
  return out;
}

// One tag: its lower-case name, whether it closes, and where it ends (after ">").
struct Tag {
  QString name;
  bool closing = false;
  int colspan = 1;
  qsizetype end = 0;
};

// Reads the tag that starts at `at` ("<"). Attribute values may be quoted with either quote and
// hold ">"; only colspan is kept.
Tag ReadTag(const QString& html, qsizetype at) {
  Tag tag;
  const qsizetype n = html.size();
  qsizetype i = at + 1;
  if (i < n && html[i] == u'/') {
    tag.closing = true;
    ++i;
  }
  const qsizetype nameBegin = i;
  while (i < n && (html[i].isLetterOrNumber() || html[i] == u'-' || html[i] == u':')) ++i;
  tag.name = html.sliced(nameBegin, i - nameBegin).toLower();
  while (i < n && html[i] != u'>') {
    if (IsHtmlSpace(html[i]) || html[i] == u'/') {
      ++i;
      continue;
    }
    const qsizetype attrBegin = i;
    while (i < n && !IsHtmlSpace(html[i]) && html[i] != u'=' && html[i] != u'>' &&
           html[i] != u'/') {
      ++i;
    }
    const QString attr = html.sliced(attrBegin, i - attrBegin).toLower();
    while (i < n && IsHtmlSpace(html[i])) ++i;
    QString value;
    if (i < n && html[i] == u'=') {
      ++i;
      while (i < n && IsHtmlSpace(html[i])) ++i;
      if (i < n && (html[i] == u'"' || html[i] == u'\'')) {
        const QChar quote = html[i];
        const qsizetype close = html.indexOf(quote, i + 1);
        const qsizetype stop = close < 0 ? n : close;
        value = html.sliced(i + 1, stop - i - 1);
        i = close < 0 ? n : close + 1;
      } else {
        const qsizetype valueBegin = i;
        while (i < n && !IsHtmlSpace(html[i]) && html[i] != u'>') ++i;
        value = html.sliced(valueBegin, i - valueBegin);
      }
    }
    if (attr == QLatin1String("colspan")) {
      bool ok = false;
      const int span = value.trimmed().toInt(&ok);
      // A spreadsheet's block is never wider than this; a larger span is noise.
      if (ok && span > 1) tag.colspan = std::min(span, 1000);
    }
  }
  tag.end = i < n ? i + 1 : n;
  return tag;
}

// Collects the cells of the first table while the text is walked.
class HtmlTableReader {
 public:
  CellBlock Read(const QString& html) {
    const qsizetype n = html.size();
    qsizetype i = 0;
    while (i < n && !finished_) {
      if (html[i] != u'<') {
        qsizetype next = html.indexOf(u'<', i);
        if (next < 0) next = n;
        if (inCell_) AddText(QStringView(html).sliced(i, next - i));
        i = next;
        continue;
      }
      if (html.sliced(i).startsWith(QLatin1String("<!--"))) {
        const qsizetype close = html.indexOf(QLatin1String("-->"), i + 4);
        i = close < 0 ? n : close + 3;
        continue;
      }
      if (i + 1 < n && (html[i + 1] == u'!' || html[i + 1] == u'?')) {
        const qsizetype close = html.indexOf(u'>', i);
        i = close < 0 ? n : close + 1;
        continue;
      }
      if (i + 1 >= n || !(html[i + 1].isLetter() || html[i + 1] == u'/')) {
        // A lone "<" is text.
        if (inCell_) AddText(u"<");
        ++i;
        continue;
      }
      const Tag tag = ReadTag(html, i);
      i = tag.end;
      if (!tag.closing &&
          (tag.name == QLatin1String("style") || tag.name == QLatin1String("script"))) {
        const qsizetype close =
            html.indexOf(QLatin1String("</") + tag.name, i, Qt::CaseInsensitive);
        i = close < 0 ? n : close;
        continue;
      }
      OnTag(tag);
    }
    EndRow();
    Square(block_);
    return block_;
  }

 private:
  void OnTag(const Tag& tag) {
    const QString& name = tag.name;
    if (name == QLatin1String("table")) {
      if (tag.closing) {
        if (--depth_ == 0) finished_ = true;
      } else {
        ++depth_;
      }
      return;
    }
    // Tags of a table inside a cell only bring their text into that cell.
    if (depth_ != 1) {
      if (depth_ > 1 && inCell_ && name == QLatin1String("br") && !tag.closing) AddBreak();
      return;
    }
    if (name == QLatin1String("tr")) {
      EndRow();
      if (!tag.closing) rowOpen_ = true;
    } else if (name == QLatin1String("td") || name == QLatin1String("th")) {
      EndCell();
      if (!tag.closing) {
        rowOpen_ = true;
        inCell_ = true;
        span_ = tag.colspan;
      }
    } else if (name == QLatin1String("br") && inCell_) {
      AddBreak();
    } else if (inCell_ && !tag.closing &&
               (name == QLatin1String("p") || name == QLatin1String("div")) && !cell_.isEmpty()) {
      // A new paragraph inside a cell starts a new line of it.
      AddBreak();
    }
  }

  void AddText(QStringView raw) {
    QString collapsed;
    collapsed.reserve(raw.size());
    for (const QChar c : raw) {
      if (IsHtmlSpace(c)) {
        if (!collapsed.endsWith(u' ')) collapsed += u' ';
      } else {
        collapsed += c;
      }
    }
    QString text = DecodeEntities(collapsed);
    if (text.startsWith(u' ') && (cell_.isEmpty() || cell_.endsWith(u' ') || cell_.endsWith(u'\n')))
      text.remove(0, 1);
    cell_ += text;
  }

  void AddBreak() {
    if (cell_.endsWith(u' ')) cell_.chop(1);
    cell_ += u'\n';
  }

  void EndCell() {
    if (!inCell_) return;
    while (cell_.startsWith(u' ')) cell_.remove(0, 1);
    while (cell_.endsWith(u' ')) cell_.chop(1);
    cell_.replace(QLatin1String("\n "), QLatin1String("\n"));
    row_.append(cell_);
    for (int k = 1; k < span_; ++k) row_.append(QString());
    cell_.clear();
    inCell_ = false;
    span_ = 1;
  }

  void EndRow() {
    EndCell();
    if (rowOpen_ && !row_.isEmpty()) block_.append(row_);
    row_.clear();
    rowOpen_ = false;
  }

  CellBlock block_;
  QStringList row_;
  QString cell_;
  int depth_ = 0;
  int span_ = 1;
  bool inCell_ = false;
  bool rowOpen_ = false;
  bool finished_ = false;
};

QString EscapeHtml(const QString& text) {
  QString out = text.toHtmlEscaped();
  // A tab would be white space to a reader of HTML.
  out.replace(u'\t', QLatin1String("&#9;"));
  out.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
  out.replace(u'\n', QLatin1String("<br>"));
  out.replace(u'\r', QLatin1String("<br>"));
  return out;
}

bool IsCurrencySign(QChar c) {
  return c.category() == QChar::Symbol_Currency;
}

}  // namespace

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

CellBlock BlockFromText(const QString& text) {
  CellBlock block;
  QStringList row;
  const qsizetype n = text.size();
  qsizetype i = 0;
  qsizetype rowStart = 0;
  while (i < n) {
    QString cell;
    bool quoted = false;
    if (text[i] == u'"') {
      // A quoted cell ends at a lone quote; without one, the quote is an ordinary character.
      QString inner;
      qsizetype k = i + 1;
      while (k < n) {
        if (text[k] == u'"') {
          if (k + 1 < n && text[k + 1] == u'"') {
            inner += u'"';
            k += 2;
            continue;
          }
          quoted = true;
          ++k;
          break;
        }
        inner += text[k++];
      }
      if (quoted) {
        cell = inner;
        i = k;
      }
    }
    while (i < n && text[i] != u'\t' && !IsLineBreak(text[i])) cell += text[i++];
    row.append(cell);
    if (i == n) break;
    if (text[i] == u'\t') {
      ++i;
      // A tab at the very end still opens an empty last cell.
      if (i == n) row.append(QString());
      continue;
    }
    i += text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n' ? 2 : 1;
    block.append(row);
    row.clear();
    rowStart = i;
  }
  if (rowStart < n) block.append(row);
  Square(block);
  return block;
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

CellBlock BlockFromHtml(const QString& html) {
  return HtmlTableReader().Read(html);
}

QString CleanPastedNumber(const QString& text, const NumberTexts& texts) {
  QString t = text.trimmed();
  // Web pages write a minus sign where a spreadsheet writes a hyphen.
  if (t.startsWith(u'\u2212')) t[0] = u'-';

  static const char16_t* const kRouble[] = {u"руб.", u"руб", u"р."};
  bool currency = false;
  for (const char16_t* word : kRouble) {
    const QString w = QString::fromUtf16(word);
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
  if (marks == 1) {
    for (QChar& c : t) {
      if (c == u',' || c == u'.') c = texts.Separator();
    }
  }
  try {
    texts.ParseNumber(t);
  } catch (const PelmError&) {
    return text;
  }
  return t;
}

}  // namespace pelm
