// The HTML side of the clipboard's reading. One pass over the text: every step moves on, and no
// search runs further than the thing it looks for, so time is in proportion to the text.

#include <algorithm>

#include "portfolio/block_builder.h"
#include "portfolio/clipboard_block.h"

namespace pelm {

namespace {

bool IsHtmlSpace(QChar c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool IsHexDigit(QChar c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool Is(QStringView name, const char* wanted) {
  return name.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0;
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
// No name above is longer.
constexpr qsizetype kLongestEntity = 7;

// The reference that starts at text[at] ("&") appended to `out`: the index after it, or `at`
// when it is unknown or broken and so stays as written.
qsizetype DecodeEntity(QStringView text, qsizetype at, QString& out) {
  const qsizetype n = text.size();
  if (at + 1 < n && text[at + 1] == u'#') {
    // Numeric: the semicolon may be missing, the digits end it then.
    const bool hex = at + 2 < n && (text[at + 2] == u'x' || text[at + 2] == u'X');
    const qsizetype digits = at + (hex ? 3 : 2);
    qsizetype k = digits;
    while (k < n && k - digits < 8 &&
           (hex ? IsHexDigit(text[k]) : text[k] >= u'0' && text[k] <= u'9')) {
      ++k;
    }
    bool ok = false;
    const uint code = text.sliced(digits, k - digits).toUInt(&ok, hex ? 16 : 10);
    if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return at;
    const char32_t c = code;
    out += QString::fromUcs4(&c, 1);
    return k < n && text[k] == u';' ? k + 1 : k;
  }
  const QStringView window = text.sliced(at + 1, std::min(kLongestEntity + 1, n - at - 1));
  const qsizetype semicolon = window.indexOf(u';');
  if (semicolon < 1) return at;
  const QStringView name = window.first(semicolon);
  for (const Entity& e : kEntities) {
    if (name == QLatin1String(e.name)) {
      out += QChar(e.code);
      return at + semicolon + 2;
    }
  }
  return at;
}

// The text with its character references replaced.
QString DecodeEntities(QStringView text) {
  QString out;
  out.reserve(text.size());
  qsizetype i = 0;
  while (i < text.size()) {
    qsizetype amp = text.indexOf(u'&', i);
    if (amp < 0) amp = text.size();
    out += text.sliced(i, amp - i);
    if (amp == text.size()) break;
    const qsizetype after = DecodeEntity(text, amp, out);
    if (after == amp) {
      out += u'&';
      i = amp + 1;
    } else {
      i = after;
    }
  }
  return out;
}

// One tag: its name, whether it closes, and where it ends (after ">").
struct Tag {
  QStringView name;
  bool closing = false;
  qsizetype colspan = 1;
  qsizetype end = 0;
};

// Reads the tag that starts at `at` ("<"). Attribute values may be quoted with either quote and
// hold ">"; only colspan is kept.
Tag ReadTag(QStringView html, qsizetype at) {
  Tag tag;
  const qsizetype n = html.size();
  qsizetype i = at + 1;
  if (i < n && html[i] == u'/') {
    tag.closing = true;
    ++i;
  }
  const qsizetype nameBegin = i;
  while (i < n && (html[i].isLetterOrNumber() || html[i] == u'-' || html[i] == u':')) ++i;
  tag.name = html.sliced(nameBegin, i - nameBegin);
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
    const QStringView attr = html.sliced(attrBegin, i - attrBegin);
    while (i < n && IsHtmlSpace(html[i])) ++i;
    QStringView value;
    if (i < n && html[i] == u'=') {
      ++i;
      while (i < n && IsHtmlSpace(html[i])) ++i;
      if (i < n && (html[i] == u'"' || html[i] == u'\'')) {
        const qsizetype close = html.indexOf(html[i], i + 1);
        const qsizetype stop = close < 0 ? n : close;
        value = html.sliced(i + 1, stop - i - 1);
        i = close < 0 ? n : close + 1;
      } else {
        const qsizetype valueBegin = i;
        while (i < n && !IsHtmlSpace(html[i]) && html[i] != u'>') ++i;
        value = html.sliced(valueBegin, i - valueBegin);
      }
    }
    if (Is(attr, "colspan")) {
      bool ok = false;
      const int span = value.trimmed().toInt(&ok);
      // One past the widest block is as good as any wider span: the block is refused.
      if (ok && span > 1) tag.colspan = std::min<qsizetype>(span, kMaxBlockColumns + 1);
    }
  }
  tag.end = i < n ? i + 1 : n;
  return tag;
}

// Collects the cells of the first table while the text is walked.
class HtmlTableReader {
 public:
  CellBlock Read(QStringView html, const std::stop_token& stop) {
    CheckBlockText(html.size());
    const qsizetype n = html.size();
    qsizetype i = 0;
    while (i < n && !finished_) {
      if (stop.stop_requested()) return {};
      if (html[i] != u'<') {
        qsizetype next = html.indexOf(u'<', i);
        if (next < 0) next = n;
        if (inCell_) AddText(html.sliced(i, next - i));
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
      if (!tag.closing && (Is(tag.name, "style") || Is(tag.name, "script"))) {
        QString close = QStringLiteral("</");
        close += tag.name;
        const qsizetype at = html.indexOf(close, i, Qt::CaseInsensitive);
        i = at < 0 ? n : at;
        continue;
      }
      OnTag(tag);
    }
    EndRow();
    return block_.Take();
  }

 private:
  void OnTag(const Tag& tag) {
    if (Is(tag.name, "table")) {
      if (tag.closing) {
        if (--depth_ == 0) finished_ = true;
      } else {
        ++depth_;
      }
      return;
    }
    const bool br = Is(tag.name, "br") && !tag.closing;
    // Tags of a table inside a cell only bring their text into that cell.
    if (depth_ != 1) {
      if (depth_ > 1 && inCell_ && br) AddBreak();
      return;
    }
    if (Is(tag.name, "tr")) {
      EndRow();
    } else if (Is(tag.name, "td") || Is(tag.name, "th")) {
      EndCell();
      if (!tag.closing) {
        inCell_ = true;
        span_ = tag.colspan;
      }
    } else if (br && inCell_) {
      AddBreak();
    } else if (inCell_ && !tag.closing && (Is(tag.name, "p") || Is(tag.name, "div")) &&
               !cell_.isEmpty()) {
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
    const QString text = DecodeEntities(collapsed);
    const bool dropSpace =
        text.startsWith(u' ') && (cell_.isEmpty() || cell_.endsWith(u' ') || cell_.endsWith(u'\n'));
    cell_ += QStringView(text).sliced(dropSpace ? 1 : 0);
  }

  void AddBreak() {
    if (cell_.endsWith(u' ')) cell_.chop(1);
    cell_ += u'\n';
  }

  void EndCell() {
    if (!inCell_) return;
    // Spaces may come from references ("&#32;") too, any number of them.
    qsizetype lead = 0;
    while (lead < cell_.size() && cell_[lead] == u' ') ++lead;
    qsizetype end = cell_.size();
    while (end > lead && cell_[end - 1] == u' ') --end;
    QString cell = cell_.sliced(lead, end - lead);
    cell.replace(QLatin1String("\n "), QLatin1String("\n"));
    block_.AddCell(std::move(cell));
    block_.AddCovered(span_ - 1);
    cell_.clear();
    inCell_ = false;
    span_ = 1;
  }

  void EndRow() {
    EndCell();
    if (!block_.RowEmpty()) block_.EndRow();
  }

  BlockBuilder block_;
  QString cell_;
  int depth_ = 0;
  qsizetype span_ = 1;
  bool inCell_ = false;
  bool finished_ = false;
};

}  // namespace

CellBlock BlockFromHtml(QStringView html, std::stop_token stop) {
  return HtmlTableReader().Read(html, stop);
}

}  // namespace pelm
