#include "portfolio/ini_file.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <array>
#include <vector>

#include "portfolio/errors.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace pelm {

namespace {

// Code page 1251, bytes 0x80-0xFF. 0x98 has no character of its own: it maps to U+0098 so that
// every byte of a file read in survives being written out again.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};

// The byte for a character, or -1 when the code page has none.
int Cp1251Byte(char16_t c) {
  if (c < 0x80) return c;
  if (c >= 0x0410 && c <= 0x044F) return c - 0x0410 + 0xC0;
  for (int i = 0; i < 0x40; ++i) {
    if (kHighHalf[i] == c) return 0x80 + i;
  }
  return -1;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

QByteArrayView TrimBlanks(QByteArrayView text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.sliced(begin, end - begin);
}

bool IsQuote(QChar c) {
  return c == u'"' || c == u'\'';
}

// A CR, LF or NUL would break the line structure of the file.
QString OneLine(const QString& text) {
  QString result = text;
  for (QChar& c : result) {
    if (c == u'\r' || c == u'\n' || c == u'\0') c = u' ';
  }
  return result;
}

// Readers drop blanks around a value and one pair of quotes around it; quote what would lose
// something that way.
QString QuotedIfNeeded(const QString& value) {
  if (value.isEmpty()) return value;
  const QChar first = value.front();
  const QChar last = value.back();
  const bool blankEdge = first == u' ' || first == u'\t' || last == u' ' || last == u'\t';
  const bool quotedLook = value.size() >= 2 && IsQuote(first) && first == last;
  if (blankEdge || quotedLook) return u'"' + value + u'"';
  return value;
}

QString Decode(QByteArrayView bytes) {
  QString result(bytes.size(), Qt::Uninitialized);
  QChar* out = result.data();
  for (const char b : bytes) {
    const auto u = static_cast<unsigned char>(b);
    *out++ = QChar(u < 0x80 ? char16_t(u) : kHighHalf[u - 0x80]);
  }
  return result;
}

// Names match whatever their case.
QString LookupName(const QString& name) {
  return name.toLower();
}

// The same for a name in the file, decoded and lower-cased in one pass when it is plain ASCII.
QString LookupName(QByteArrayView bytes) {
  QString result(bytes.size(), Qt::Uninitialized);
  QChar* out = result.data();
  bool ascii = true;
  for (const char b : bytes) {
    auto u = static_cast<unsigned char>(b);
    if (u >= 'A' && u <= 'Z') u += 'a' - 'A';
    if (u >= 0x80) ascii = false;
    *out++ = QChar(u < 0x80 ? char16_t(u) : kHighHalf[u - 0x80]);
  }
  return ascii ? result : result.toLower();
}

constexpr QByteArrayView kLineEnd = "\r\n";

}  // namespace

QString DecodeCp1251(const QByteArray& bytes) {
  return Decode(bytes);
}

QByteArray EncodeCp1251(const QString& text) {
  QByteArray result;
  result.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // A character outside the basic plane is one "?", not two.
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    const int b = Cp1251Byte(c.unicode());
    result.append(b < 0 ? '?' : char(b));
  }
  return result;
}

bool IsCp1251Representable(QChar c) {
  return Cp1251Byte(c.unicode()) >= 0;
}

// The file as read, cut into lines by offsets so that what we do not change is written back byte
// for byte, with an index of sections and keys for the lookups.
struct IniFile::Impl {
  struct Line {
    qsizetype begin;
    qsizetype length;     // without the line end
    qsizetype endLength;  // CR LF, LF, CR, or nothing on a last line without one
    int key = -1;         // the key this line holds, if any
  };
  struct Key {
    qsizetype spellingBegin;  // the name as written in the file...
    qsizetype spellingLength;
    QByteArray newSpelling;  // ...or as we first wrote it, for a key not in the file
    QString value;
    bool changed = false;
  };
  struct Section {
    QString name;
    int anchor = -1;           // line after which new keys go; -1: a new section
    std::vector<int> added;    // new keys, in the order they were written
    QHash<QString, int> keys;  // lower-cased name -> first key of that name
  };

  QString path;
  bool unreadable = false;
  QByteArray data;
  std::vector<Line> lines;
  std::vector<Key> keys;
  std::vector<Section> sections;
  QHash<QString, int> sectionIndex;  // lower-cased name -> first section of that name
  // The last section found: reads come in runs over one section.
  mutable QString lastSectionName;
  mutable int lastSection = -1;

  void Parse();
  void ParseLine(qsizetype begin, qsizetype length, int& section);
  int FindSection(const QString& name) const;
  int FindKey(const QString& section, const QString& key) const;
  QByteArrayView Spelling(const Key& key) const;
  QByteArray Render() const;
};

void IniFile::Impl::Parse() {
  const char* const base = data.constData();
  const qsizetype size = data.size();
  qsizetype p = QByteArrayView(data).startsWith("\xEF\xBB\xBF") ? 3 : 0;
  lines.reserve(size / 16 + 8);
  keys.reserve(size / 16 + 8);
  int section = -1;
  while (p < size) {
    qsizetype eol = p;
    while (eol < size && base[eol] != '\r' && base[eol] != '\n') ++eol;
    qsizetype next = eol;
    if (next < size && base[next] == '\r') ++next;
    if (next < size && base[next] == '\n' && (next == eol || base[next - 1] == '\r')) ++next;
    lines.push_back({p, eol - p, next - eol});
    ParseLine(p, eol - p, section);
    p = next;
  }
}

void IniFile::Impl::ParseLine(qsizetype begin, qsizetype length, int& section) {
  const int lineIndex = int(lines.size()) - 1;
  const QByteArrayView text(data.constData() + begin, length);
  const QByteArrayView trimmed = TrimBlanks(text);
  if (trimmed.isEmpty() || trimmed.front() == ';') return;
  if (trimmed.front() == '[') {
    qsizetype close = trimmed.indexOf(']');
    if (close < 0) close = trimmed.size();
    const QByteArrayView name = TrimBlanks(trimmed.sliced(1, close - 1));
    QString lookup = LookupName(name);
    if (sectionIndex.contains(lookup)) {
      section = -1;  // a repeated section: the first one is the one we use
      return;
    }
    section = int(sections.size());
    sections.push_back({Decode(name), lineIndex, {}, {}});
    sectionIndex.insert(std::move(lookup), section);
    return;
  }
  if (section < 0) return;
  const qsizetype equals = trimmed.indexOf('=');
  if (equals < 0) return;
  const QByteArrayView spelling = TrimBlanks(trimmed.first(equals));
  Section& owner = sections[section];
  owner.anchor = lineIndex;  // new keys go after the last key line of the section
  QString lookup = LookupName(spelling);
  if (owner.keys.contains(lookup)) return;
  QByteArrayView value = TrimBlanks(trimmed.sliced(equals + 1));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.front() == value.back()) {
    value = value.sliced(1, value.size() - 2);
  }
  const int keyIndex = int(keys.size());
  keys.push_back({spelling.data() - data.constData(), spelling.size(), {}, Decode(value)});
  owner.keys.insert(std::move(lookup), keyIndex);
  lines.back().key = keyIndex;
}

int IniFile::Impl::FindSection(const QString& name) const {
  if (lastSection >= 0 && name == lastSectionName) return lastSection;
  const auto found = sectionIndex.constFind(LookupName(name));
  if (found == sectionIndex.cend()) return -1;
  lastSectionName = name;
  lastSection = *found;
  return lastSection;
}

int IniFile::Impl::FindKey(const QString& section, const QString& key) const {
  const int s = FindSection(section);
  if (s < 0) return -1;
  const QHash<QString, int>& sectionKeys = sections[s].keys;
  const auto k = sectionKeys.constFind(LookupName(key));
  return k == sectionKeys.cend() ? -1 : *k;
}

QByteArrayView IniFile::Impl::Spelling(const Key& key) const {
  if (key.spellingBegin < 0) return key.newSpelling;
  return QByteArrayView(data.constData() + key.spellingBegin, key.spellingLength);
}

QByteArray IniFile::Impl::Render() const {
  QByteArray out;
  out.reserve(data.size() + qsizetype(keys.size()) * 24 + 64);
  // Only the last line of a file can lack a line end; it gets one when anything follows it.
  bool openLine = false;
  const auto startLine = [&] {
    if (openLine) out.append(kLineEnd);
    openLine = false;
  };
  const auto writeKey = [&](const Key& key) {
    startLine();
    out.append(Spelling(key));
    out.append('=');
    out.append(EncodeCp1251(QuotedIfNeeded(key.value)));
    out.append(kLineEnd);
  };

  std::vector<int> anchored(lines.size(), -1);
  for (int s = 0; s < int(sections.size()); ++s) {
    if (sections[s].anchor >= 0 && !sections[s].added.empty()) anchored[sections[s].anchor] = s;
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    if (line.key >= 0 && keys[line.key].changed) {
      writeKey(keys[line.key]);
    } else {
      out.append(QByteArrayView(data.constData() + line.begin, line.length + line.endLength));
      openLine = line.endLength == 0;
    }
    if (anchored[i] >= 0) {
      for (const int k : sections[anchored[i]].added) writeKey(keys[k]);
    }
  }
  for (const Section& section : sections) {
    if (section.anchor >= 0) continue;
    startLine();
    out.append('[');
    out.append(EncodeCp1251(OneLine(section.name)));
    out.append(']');
    out.append(kLineEnd);
    for (const int k : section.added) writeKey(keys[k]);
  }
  return out;
}

IniFile::IniFile(const QString& path) : impl_(std::make_unique<Impl>()) {
  impl_->path = path;
  QFile file(path);
  if (!file.exists()) return;
  if (!file.open(QIODevice::ReadOnly)) {
    impl_->unreadable = true;
    return;
  }
  impl_->data = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    impl_->data.clear();
    impl_->unreadable = true;
    return;
  }
  impl_->Parse();
}

IniFile::~IniFile() = default;

QString IniFile::ReadString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
  const int k = impl_->FindKey(section, key);
  return k < 0 ? defaultValue : impl_->keys[k].value;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  // Keep what the file will read back as, so that reads before the save agree with it.
  QString stored = Decode(EncodeCp1251(OneLine(value)));
  const int found = impl_->FindKey(section, key);
  if (found >= 0) {
    Impl::Key& existing = impl_->keys[found];
    existing.value = std::move(stored);
    existing.changed = true;
    return;
  }
  int s = impl_->FindSection(section);
  if (s < 0) {
    s = int(impl_->sections.size());
    impl_->sections.push_back({section, -1, {}, {}});
    impl_->sectionIndex.insert(LookupName(section), s);
  }
  const int keyIndex = int(impl_->keys.size());
  impl_->keys.push_back({-1, 0, EncodeCp1251(OneLine(key)), std::move(stored), true});
  impl_->sections[s].added.push_back(keyIndex);
  impl_->sections[s].keys.insert(LookupName(key), keyIndex);
}

void IniFile::Save() {
  const QString& path = impl_->path;
  // Never replace a file whose contents we could not see.
  if (impl_->unreadable) throw WriteError(path);
  const QByteArray data = impl_->Render();

  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) throw WriteError(path);
  // commit() would ignore a failed final flush and rename a truncated file into place.
  if (file.write(data) != data.size() || !file.flush()) {
    file.cancelWriting();
    throw WriteError(path);
  }
  if (!file.commit()) throw WriteError(path);

#ifdef Q_OS_UNIX
  // The rename is durable only once the folder itself is on disk.
  const QFileInfo info(path);
  const QString target = info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
  const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced) throw WriteError(path);
  }
#endif
}

}  // namespace pelm
