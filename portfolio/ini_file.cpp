#include "portfolio/ini_file.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "portfolio/cp1251.h"
#include "portfolio/errors.h"
#include "portfolio/file_access.h"
#include "portfolio/slot_index.h"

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
bool NeedsQuotes(const QString& value) {
  if (value.isEmpty()) return false;
  const char16_t first = value.front().unicode();
  const char16_t last = value.back().unicode();
  return IsBlank(first) || IsBlank(last) || InQuotes(first, last, value.size());
}

constexpr QByteArrayView kLineEnd = "\r\n";

// What a value reads back as once written: the code page's characters, on one line. Most values
// already are, and are kept as they are.
QString StoredForm(const QString& value) {
  bool same = true;
  for (const QChar c : value) {
    const char16_t u = c.unicode();
    if (u == u'\r' || u == u'\n' || u == u'\0' || !IsCp1251Representable(c)) {
      same = false;
      break;
    }
  }
  return same ? value : DecodeCp1251(EncodeCp1251(OneLine(value)));
}

}  // namespace

// The file as read, with offsets into it for every section and key, so that what we do not
// change is written back byte for byte. Offsets fit 32 bits: files are capped far below that.
struct IniFile::Impl {
  // A name in the file (begin >= 0), or one we added: newNames[-1 - begin].
  struct Name {
    qint32 begin;
    qint32 length;
  };
  struct NewName {
    QByteArray spelling;  // as written to the file
    QString lower;
  };
  struct Section {
    Name name;
    qint32 anchorEnd;  // new keys go here, after the last key line; -1: a new section
    qint32 firstAdded = -1;
    qint32 lastAdded = -1;
  };
  struct Key {
    Name name;
    qint32 section;
    qint32 lineBegin = -1;  // the line holding the key, up to past its line end; -1: a new key
    qint32 lineEnd = -1;
    qint32 valueBegin = 0;
    qint32 valueLength = 0;
    qint32 written = -1;    // its value in `values` once written
    qint32 nextAdded = -1;  // the next new key of its section
  };

  QString path;
  QString readFailure;
  FileIdentity identity;
  QByteArray data;
  qsizetype bodyStart = 0;  // after a byte-order mark
  std::vector<Section> sections;
  std::vector<Key> keys;
  std::vector<NewName> newNames;
  std::vector<QString> values;
  SlotIndex sectionIndex;
  SlotIndex keyIndex;
  // The last section found: reads come in runs over one section.
  mutable QString lastSectionName;
  mutable int lastSection = -1;

  // The bytes the file held when it was last read or written through this profile: while the file
  // still holds them, the profile is the file parsed.
  QByteArray fileBytes;
  bool matchesFile = false;

  void Parse();
  void ParseLine(qsizetype begin, qsizetype end, qsizetype next, int& section);

  QByteArrayView Bytes(qsizetype begin, qsizetype length) const {
    return QByteArrayView(data.constData() + begin, length);
  }
  QByteArrayView Spelling(const Name& name) const {
    return name.begin >= 0 ? Bytes(name.begin, name.length) : newNames[-1 - name.begin].spelling;
  }
  QString Value(const Key& key) const {
    return key.written >= 0 ? values[key.written]
                            : DecodeCp1251(Bytes(key.valueBegin, key.valueLength));
  }
  Name NameAt(QByteArrayView bytes) const {
    return {qint32(bytes.data() - data.constData()), qint32(bytes.size())};
  }
  Name AddName(const QString& name) {
    newNames.push_back({EncodeCp1251(OneLine(name)), name.toLower()});
    return {-qint32(newNames.size()), 0};
  }

  quint32 Hash(const Name& name, quint32 seed) const {
    NameHash hash{seed};
    if (name.begin >= 0) {
      for (const char b : Bytes(name.begin, name.length)) hash.Add(LowerCp1251Byte(b));
    } else {
      for (const QChar c : newNames[-1 - name.begin].lower) hash.Add(c.unicode());
    }
    return hash.value;
  }
  static quint32 Hash(const QString& lower, quint32 seed) {
    NameHash hash{seed};
    for (const QChar c : lower) hash.Add(c.unicode());
    return hash.value;
  }
  static quint32 KeySeed(int section) {
    return NameHash{}.value ^ (quint32(section) * 0x9E3779B1u);
  }
  bool Same(const Name& name, const QString& lower) const {
    if (name.begin < 0) return newNames[-1 - name.begin].lower == lower;
    if (name.length != lower.size()) return false;
    const char* bytes = data.constData() + name.begin;
    for (qsizetype i = 0; i < name.length; ++i) {
      if (LowerCp1251Byte(bytes[i]) != lower[i].unicode()) return false;
    }
    return true;
  }

  int FindSectionLower(const QString& lower) const {
    return sectionIndex.Find(Hash(lower, NameHash{}.value),
                             [&](int s) { return Same(sections[s].name, lower); });
  }
  int FindKeyLower(int section, const QString& lower) const {
    return keyIndex.Find(Hash(lower, KeySeed(section)), [&](int k) {
      return keys[k].section == section && Same(keys[k].name, lower);
    });
  }
  int AddSection(Section section) {
    const int s = int(sections.size());
    sections.push_back(section);
    sectionIndex.Add(s, [this](int i) { return Hash(sections[i].name, NameHash{}.value); });
    return s;
  }
  int AddKey(Key key) {
    const int k = int(keys.size());
    keys.push_back(key);
    keyIndex.Add(k, [this](int i) { return Hash(keys[i].name, KeySeed(keys[i].section)); });
    return k;
  }

  int FindSection(const QString& name) const;
  QByteArray Render() const;
};

void IniFile::Impl::Parse() {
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

void IniFile::Impl::ParseLine(qsizetype begin, qsizetype end, qsizetype next, int& section) {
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

int IniFile::Impl::FindSection(const QString& name) const {
  if (lastSection >= 0 && name == lastSectionName) return lastSection;
  const int found = FindSectionLower(name.toLower());
  if (found < 0) return -1;
  lastSectionName = name;
  lastSection = found;
  return lastSection;
}

QByteArray IniFile::Impl::Render() const {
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

// Profiles of the files last read or written, so that a file unchanged since is not parsed again.
// Opened profiles take their entry out and put it back when they close still matching their file.
class ParsedFiles {
 public:
  static ParsedFiles& Instance() {
    static ParsedFiles files;
    return files;
  }

  std::unique_ptr<IniFile::Impl> Take(const QString& path, const QByteArray& bytes) {
    const std::lock_guard lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if ((*it)->path != path) continue;
      std::unique_ptr<IniFile::Impl> impl = std::move(*it);
      entries_.erase(it);
      if (impl->fileBytes != bytes) return nullptr;
      return impl;
    }
    return nullptr;
  }

  void Put(std::unique_ptr<IniFile::Impl> impl) {
    const std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&](const auto& entry) { return entry->path == impl->path; });
    if (entries_.size() == kEntries) entries_.erase(entries_.begin());
    entries_.push_back(std::move(impl));
  }

 private:
  // The portfolio, a snapshot or two: a handful is plenty.
  static constexpr size_t kEntries = 4;
  std::mutex mutex_;
  std::vector<std::unique_ptr<IniFile::Impl>> entries_;
};

IniFile::IniFile(const QString& path) : IniFile(path, ReadFileBounded(path)) {}

IniFile::IniFile(const QString& path, FileContents contents) : impl_(std::make_unique<Impl>()) {
  impl_->path = path;
  if (contents.status == FileContents::Unreadable) {
    impl_->readFailure = contents.reason;
    return;
  }
  impl_->identity = contents.identity;
  if (contents.status == FileContents::Read) {
    if (auto parsed = ParsedFiles::Instance().Take(path, contents.data)) {
      impl_ = std::move(parsed);
      impl_->identity = contents.identity;
      return;
    }
    impl_->fileBytes = contents.data;
    impl_->matchesFile = true;
  }
  impl_->data = std::move(contents.data);
  impl_->Parse();
}

IniFile::~IniFile() {
  if (impl_->matchesFile) ParsedFiles::Instance().Put(std::move(impl_));
}

const QString& IniFile::ReadFailure() const {
  return impl_->readFailure;
}

const FileIdentity& IniFile::Identity() const {
  return impl_->identity;
}

QString IniFile::ReadString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
  const int s = impl_->FindSection(section);
  const int k = s < 0 ? -1 : impl_->FindKeyLower(s, key.isLower() ? key : key.toLower());
  return k < 0 ? defaultValue : impl_->Value(impl_->keys[k]);
}

bool IniFile::HasKey(const QString& section, const QString& key) const {
  const int s = impl_->FindSection(section);
  return s >= 0 && impl_->FindKeyLower(s, key.toLower()) >= 0;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  Impl& d = *impl_;
  d.matchesFile = false;
  // Keep what the file will read back as, so that reads before the save agree with it.
  QString stored = StoredForm(value);
  const auto store = [&d, &stored](Impl::Key& key) {
    if (key.written < 0) {
      key.written = qint32(d.values.size());
      d.values.push_back(std::move(stored));
    } else {
      d.values[key.written] = std::move(stored);
    }
  };
  int s = d.FindSection(section);
  const int found = s < 0 ? -1 : d.FindKeyLower(s, key.isLower() ? key : key.toLower());
  if (found >= 0) {
    store(d.keys[found]);
    return;
  }
  if (s < 0) s = d.AddSection({d.AddName(section), -1});
  Impl::Key added{d.AddName(key), s};
  store(added);
  const int k = d.AddKey(added);
  Impl::Section& owner = d.sections[s];
  if (owner.lastAdded >= 0) {
    d.keys[owner.lastAdded].nextAdded = k;
  } else {
    owner.firstAdded = k;
  }
  owner.lastAdded = k;
}

FileIdentity IniFile::Save() {
  // Never replace a file whose contents we could not see.
  if (!impl_->readFailure.isEmpty()) {
    throw NotWrittenError(
        impl_->path,
        QCoreApplication::translate("pelm", "the file could not be read: ") + impl_->readFailure);
  }
  QByteArray rendered = impl_->Render();
  // A file the next start would refuse to read is never written: the old one stays.
  if (rendered.size() > kMaxFileSize) {
    throw NotWrittenError(impl_->path,
                          QStringLiteral("it would be larger than %1 MB, more than the program "
                                         "reads back")
                              .arg(kMaxFileSize / (1024 * 1024)));
  }
  impl_->matchesFile = false;
  const FileIdentity written = WriteFileDurably(impl_->path, rendered);
  // Parsing these bytes would give the profile as it stands: writing it again renders the same
  // file as rendering it from the parsed bytes would.
  impl_->identity = written;
  impl_->fileBytes = std::move(rendered);
  impl_->matchesFile = true;
  return written;
}

}  // namespace pelm
