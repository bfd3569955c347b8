#include "portfolio/ini_document.h"

#include <algorithm>

namespace pelm {

namespace {

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t';
}

// One pair of matching quotes around a value is not part of it: readers drop the pair, and the
// writer adds one wherever a value would otherwise lose something.
bool InQuotes(char16_t first, char16_t last, qsizetype size) {
  return size >= 2 && (first == u'"' || first == u'\'') && first == last;
}

QByteArrayView TrimBlanks(QByteArrayView text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && IsBlank(char16_t(text[begin]))) ++begin;
  while (end > begin && IsBlank(char16_t(text[end - 1]))) --end;
  return text.sliced(begin, end - begin);
}

QByteArrayView Unquoted(QByteArrayView value) {
  if (value.isEmpty() || !InQuotes(char16_t(value.front()), char16_t(value.back()), value.size())) {
    return value;
  }
  return value.sliced(1, value.size() - 2);
}

// Readers drop blanks around a value and one pair of quotes around it; quote what would lose
// something that way.
bool NeedsQuotes(const QString& value) {
  if (value.isEmpty()) return false;
  const char16_t first = value.front().unicode();
  const char16_t last = value.back().unicode();
  return IsBlank(first) || IsBlank(last) || InQuotes(first, last, value.size());
}

constexpr QByteArrayView kLineEnd = "\r\n";

}  // namespace

QString OneLine(const QString& text) {
  QString result = text;
  for (QChar& c : result) {
    if (c == u'\r' || c == u'\n' || c == u'\0') c = u' ';
  }
  return result;
}

IniDocument::Name IniDocument::AddName(const QString& name) {
  newNames.push_back({EncodeCp1251(OneLine(name)), name.toLower()});
  return {-qint32(newNames.size()), 0};
}

void IniDocument::Parse() {
  const char* const base = data.constData();
  const qsizetype size = data.size();
  bodyStart = QByteArrayView(data).startsWith("\xEF\xBB\xBF") ? 3 : 0;
  int section = -1;
  for (qsizetype p = bodyStart; p < size;) {
    qsizetype eol = p;
    while (eol < size && base[eol] != '\r' && base[eol] != '\n') ++eol;
    qsizetype next = eol;
    if (next < size && base[next] == '\r') ++next;
    if (next < size && base[next] == '\n' && (next == eol || base[next - 1] == '\r')) ++next;
    ParseLine(p, eol, next, section);
    p = next;
  }
  sections.shrink_to_fit();
  keys.shrink_to_fit();
}

void IniDocument::ParseLine(qsizetype begin, qsizetype end, qsizetype next, int& section) {
  const QByteArrayView trimmed = TrimBlanks(Bytes(begin, end - begin));
  if (trimmed.isEmpty() || trimmed.front() == ';') return;
  if (trimmed.front() == '[') {
    qsizetype close = trimmed.indexOf(']');
    if (close < 0) close = trimmed.size();
    const QByteArrayView name = TrimBlanks(trimmed.sliced(1, close - 1));
    if (FindSectionLower(LowerCp1251(name)) >= 0) {
      section = -1;  // a repeated section: the first one is the one we use
      return;
    }
    section = AddSection({NameAt(name), qint32(next)});
    return;
  }
  if (section < 0) return;
  const qsizetype equals = trimmed.indexOf('=');
  if (equals < 0) return;
  const QByteArrayView spelling = TrimBlanks(trimmed.first(equals));
  sections[section].anchorEnd = qint32(next);  // new keys go after the section's last key line
  if (FindKeyLower(section, LowerCp1251(spelling)) >= 0) return;
  const QByteArrayView value = Unquoted(TrimBlanks(trimmed.sliced(equals + 1)));
  AddKey({NameAt(spelling), section, qint32(begin), qint32(next),
          qint32(value.data() - data.constData()), qint32(value.size())});
}

int IniDocument::FindSection(const QString& name) const {
  if (lastSection >= 0 && name == lastSectionName) return lastSection;
  const int found = FindSectionLower(name.toLower());
  if (found < 0) return -1;
  lastSectionName = name;
  lastSection = found;
  return lastSection;
}

QByteArray IniDocument::Render() const {
  // Where the file changes: a key line replaced, or new keys inserted after a section's anchor.
  struct Edit {
    qint32 at;
    bool replace;  // at equal places the insertion after the line before comes first
    int item;      // the key replaced, or the section whose new keys go in
  };
  std::vector<Edit> edits;
  for (int s = 0; s < int(sections.size()); ++s) {
    if (sections[s].anchorEnd >= 0 && sections[s].firstAdded >= 0) {
      edits.push_back({sections[s].anchorEnd, false, s});
    }
  }
  for (int k = 0; k < int(keys.size()); ++k) {
    if (keys[k].lineBegin >= 0 && keys[k].written >= 0)
      edits.push_back({keys[k].lineBegin, true, k});
  }
  std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
    return a.at != b.at ? a.at < b.at : a.replace < b.replace;
  });

  QByteArray out;
  out.reserve(data.size() + qsizetype(values.size()) * 24 + 64);
  qsizetype copied = 0;
  // Only the last line of a file can lack a line end; it gets one when anything follows it.
  bool openLine = false;
  const auto copyTo = [&](qsizetype to) {
    if (to <= copied) return;
    out.append(Bytes(copied, to - copied));
    openLine = to > bodyStart && data[to - 1] != '\r' && data[to - 1] != '\n';
    copied = to;
  };
  const auto startLine = [&] {
    if (openLine) out.append(kLineEnd);
    openLine = false;
  };
  const auto writeKey = [&](const Key& key) {
    startLine();
    out.append(Spelling(key.name));
    out.append('=');
    const QString value = Value(key);
    const bool quoted = NeedsQuotes(value);
    if (quoted) out.append('"');
    AppendCp1251(out, value);
    if (quoted) out.append('"');
    out.append(kLineEnd);
  };
  const auto writeAdded = [&](const Section& section) {
    for (int k = section.firstAdded; k >= 0; k = keys[k].nextAdded) writeKey(keys[k]);
  };

  for (const Edit& edit : edits) {
    copyTo(edit.at);
    if (edit.replace) {
      writeKey(keys[edit.item]);
      copied = keys[edit.item].lineEnd;
    } else {
      writeAdded(sections[edit.item]);
    }
  }
  copyTo(data.size());
  for (const Section& section : sections) {
    if (section.anchorEnd >= 0) continue;
    startLine();
    out.append('[');
    out.append(Spelling(section.name));
    out.append(']');
    out.append(kLineEnd);
    writeAdded(section);
  }
  return out;
}

}  // namespace pelm
