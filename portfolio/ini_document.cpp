#include "portfolio/ini_document.h"

#include <algorithm>
#include <cstring>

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

// The rendered file, written piece by piece into one buffer that grows only when a guess of its
// size falls short.
class ByteWriter {
 public:
  explicit ByteWriter(qsizetype guess) : bytes_(guess, Qt::Uninitialized) {}

  void Put(QByteArrayView piece) {
    std::memcpy(Room(piece.size()), piece.data(), size_t(piece.size()));
    used_ += piece.size();
  }
  void PutCp1251(QStringView text) {
    char* const at = Room(text.size());
    used_ += WriteCp1251(at, text) - at;
  }
  QByteArray Take() {
    bytes_.truncate(used_);
    return std::move(bytes_);
  }

 private:
  char* Room(qsizetype more) {
    if (used_ + more > bytes_.size()) bytes_.resize(std::max(bytes_.size() * 2, used_ + more));
    return bytes_.data() + used_;
  }

  QByteArray bytes_;
  qsizetype used_ = 0;
};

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

bool IniDocument::LineHolds(int k, const QString& value) const {
  const Key& key = keys[k];
  if (key.lineBegin < 0 || key.written >= 0 || key.name.begin != key.lineBegin) return false;
  // Reading a line puts a value's start past blanks and an opening quote, and its end before a
  // closing quote and blanks. A value that starts right after "name=" and ends right at the CR LF
  // is the rest of the line untouched: blanks around nothing, no quotes, so a value that encodes
  // as those bytes needs no quotes either and is written as this very line.
  const qsizetype valueBegin = qsizetype(key.name.begin) + key.name.length + 1;
  const qsizetype valueEnd = valueBegin + key.valueLength;
  if (valueEnd + 2 != key.lineEnd) return false;
  if (data[valueEnd] != '\r' || data[valueEnd + 1] != '\n') return false;
  if (size_t(k) < held.size()) {
    const QString& last = held[size_t(k)];
    if (last.constData() == value.constData() && last.size() == value.size() && !last.isNull()) {
      return true;
    }
  }
  if (!EncodesAs(value, Bytes(valueBegin, key.valueLength))) return false;
  if (held.size() <= size_t(k)) held.resize(keys.size());
  held[size_t(k)] = value;
  return true;
}

int IniDocument::FindSectionAgain(const QString& name) const {
  if (lastSection >= 0 && name == lastSectionName) return lastSection;
  const int found = FindSectionNamed(name);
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
  // Nothing replaced or added: the file as it stands, shared rather than copied.
  if (edits.empty() && newNames.empty()) return data;
  std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
    return a.at != b.at ? a.at < b.at : a.replace < b.replace;
  });

  ByteWriter out(data.size() + qsizetype(values.size()) * 24 + 64);
  qsizetype copied = 0;
  // Only the last line of a file can lack a line end; it gets one when anything follows it.
  bool openLine = false;
  const auto copyTo = [&](qsizetype to) {
    if (to <= copied) return;
    out.Put(Bytes(copied, to - copied));
    openLine = to > bodyStart && data[to - 1] != '\r' && data[to - 1] != '\n';
    copied = to;
  };
  const auto startLine = [&] {
    if (openLine) out.Put(kLineEnd);
    openLine = false;
  };
  const auto writeKey = [&](const Key& key) {
    startLine();
    out.Put(Spelling(key.name));
    out.Put("=");
    const QString value = Value(key);
    const bool quoted = NeedsQuotes(value);
    if (quoted) out.Put("\"");
    out.PutCp1251(value);
    if (quoted) out.Put("\"");
    out.Put(kLineEnd);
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
    out.Put("[");
    out.Put(Spelling(section.name));
    out.Put("]");
    out.Put(kLineEnd);
    writeAdded(section);
  }
  return out.Take();
}

void IniDocument::Adopt(QByteArray rendered) {
  // A new key or section is a new name: parsing places those as a later read would.
  if (!newNames.empty()) {
    IniDocument parsed;
    parsed.path = path;
    parsed.data = std::move(rendered);
    parsed.Parse();
    *this = std::move(parsed);
    return;
  }
  // Otherwise the replaced key lines, in file order, are the only change: each now reads
  // "name=value" or "name="value"" and a CR LF, and moves what follows by its change in length.
  struct Replaced {
    int key;
    qint32 begin, valueBegin, valueLength, end;
  };
  std::vector<Replaced> replaced;
  for (int k = 0; k < int(keys.size()); ++k) {
    if (keys[k].written >= 0) replaced.push_back({k, 0, 0, 0, 0});
  }
  if (replaced.empty()) {
    data = std::move(rendered);
    return;
  }
  std::sort(replaced.begin(), replaced.end(), [this](const Replaced& a, const Replaced& b) {
    return keys[a.key].lineBegin < keys[b.key].lineBegin;
  });
  struct Move {
    qint32 oldEnd;  // where the replaced line ended in the old bytes
    qint32 delta;   // how far what follows it moves
  };
  std::vector<Move> moves;
  moves.reserve(replaced.size());
  qint32 delta = 0;
  for (Replaced& r : replaced) {
    const Key& key = keys[r.key];
    const qint32 quoted = NeedsQuotes(values[key.written]) ? 1 : 0;
    r.begin = key.lineBegin + delta;
    r.valueBegin = r.begin + key.name.length + 1 + quoted;
    qint32 valueEnd = r.valueBegin;
    while (valueEnd < rendered.size() && rendered[valueEnd] != '\r') ++valueEnd;
    valueEnd -= quoted;
    r.valueLength = valueEnd - r.valueBegin;
    r.end = valueEnd + quoted + qint32(kLineEnd.size());
    delta += (r.end - r.begin) - (key.lineEnd - key.lineBegin);
    moves.push_back({key.lineEnd, delta});
  }
  const auto moved = [&moves](qint32 at) {
    const auto after = std::upper_bound(moves.begin(), moves.end(), at,
                                        [](qint32 a, const Move& m) { return a < m.oldEnd; });
    return after == moves.begin() ? at : at + std::prev(after)->delta;
  };
  for (Key& key : keys) {
    if (key.written >= 0) continue;
    key.name.begin = moved(key.name.begin);
    key.lineBegin = moved(key.lineBegin);
    key.lineEnd = moved(key.lineEnd);
    key.valueBegin = moved(key.valueBegin);
  }
  if (held.size() < keys.size()) held.resize(keys.size());
  for (const Replaced& r : replaced) {
    Key& key = keys[r.key];
    held[size_t(r.key)] = values[key.written];
    key.name.begin = key.lineBegin = r.begin;
    key.valueBegin = r.valueBegin;
    key.valueLength = r.valueLength;
    key.lineEnd = r.end;
    key.written = -1;
  }
  for (Section& section : sections) {
    section.name.begin = moved(section.name.begin);
    section.anchorEnd = moved(section.anchorEnd);
  }
  values.clear();
  data = std::move(rendered);
}

}  // namespace pelm
