#include "portfolio/ini_file.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "portfolio/errors.h"
#include "portfolio/ini_document.h"

namespace pelm {

namespace {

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

// Profiles of the files last read or written, so that a file unchanged since is not parsed again.
// Opened profiles take their entry out and put it back when they close still matching their file.
class ParsedFiles {
 public:
  static ParsedFiles& Instance() {
    static ParsedFiles files;
    return files;
  }

  // The profile of `path` when the file is untouched since the profile read or wrote it: its
  // bytes need not even be read. Null otherwise, and the profile stays for Take.
  std::unique_ptr<IniDocument> TakeUntouched(const QString& path) {
    const std::lock_guard lock(mutex_);
    const auto it = Find(path);
    if (it == entries_.end() || !IdentityOf(path).Untouched((*it)->identity)) return nullptr;
    return Remove(it);
  }

  // The profile of `path` when it was read from or written as `bytes`; a profile of other bytes
  // is dropped.
  std::unique_ptr<IniDocument> Take(const QString& path, const QByteArray& bytes) {
    const std::lock_guard lock(mutex_);
    const auto it = Find(path);
    if (it == entries_.end()) return nullptr;
    std::unique_ptr<IniDocument> impl = Remove(it);
    return impl->fileBytes == bytes ? std::move(impl) : nullptr;
  }

  void Put(std::unique_ptr<IniDocument> impl) {
    const std::lock_guard lock(mutex_);
    if (const auto it = Find(impl->path); it != entries_.end()) entries_.erase(it);
    if (entries_.size() == kEntries) entries_.erase(entries_.begin());
    entries_.push_back(std::move(impl));
  }

 private:
  using Entries = std::vector<std::unique_ptr<IniDocument>>;

  // Each path has one entry at most.
  Entries::iterator Find(const QString& path) {
    return std::find_if(entries_.begin(), entries_.end(),
                        [&](const auto& entry) { return entry->path == path; });
  }

  std::unique_ptr<IniDocument> Remove(Entries::iterator it) {
    std::unique_ptr<IniDocument> impl = std::move(*it);
    entries_.erase(it);
    return impl;
  }

  // The portfolio, a snapshot or two: a handful is plenty.
  static constexpr size_t kEntries = 4;
  std::mutex mutex_;
  Entries entries_;
};

IniFile::IniFile(const QString& path) : impl_(ParsedFiles::Instance().TakeUntouched(path)) {
  if (impl_) return;
  impl_ = std::make_unique<IniDocument>();
  Open(path, ReadFileBounded(path));
}

IniFile::IniFile(const QString& path, FileContents contents)
    : impl_(std::make_unique<IniDocument>()) {
  Open(path, std::move(contents));
}

void IniFile::Open(const QString& path, FileContents contents) {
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
  const int k = s < 0 ? -1 : impl_->FindKey(s, key);
  return k < 0 ? defaultValue : impl_->Value(impl_->keys[k]);
}

bool IniFile::HasKey(const QString& section, const QString& key) const {
  const int s = impl_->FindSection(section);
  return s >= 0 && impl_->FindKey(s, key) >= 0;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  IniDocument& d = *impl_;
  int s = d.FindSection(section);
  const int found = s < 0 ? -1 : d.FindKeyRecent(s, key);
  // A line that already says this stays as it is: a save with little changed writes the file
  // out nearly as one copy.
  if (found >= 0) {
    const IniDocument::Key& k = d.keys[found];
    if (k.written >= 0 ? d.values[k.written] == value : d.LineHolds(found, value)) return;
  }
  d.matchesFile = false;
  // Keep what the file will read back as, so that reads before the save agree with it.
  QString stored = StoredForm(value);
  const auto store = [&d, &stored](IniDocument::Key& key) {
    if (key.written < 0) {
      key.written = qint32(d.values.size());
      d.values.push_back(std::move(stored));
    } else {
      d.values[key.written] = std::move(stored);
    }
  };
  if (found >= 0) {
    store(d.keys[found]);
    return;
  }
  if (s < 0) s = d.AddSection({d.AddName(section), -1});
  IniDocument::Key added{d.AddName(key), s};
  store(added);
  const int k = d.AddKey(added);
  IniDocument::Section& owner = d.sections[s];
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
  impl_->Adopt(std::move(rendered));
  impl_->identity = written;
  impl_->fileBytes = impl_->data;
  impl_->matchesFile = true;
  return written;
}

}  // namespace pelm
