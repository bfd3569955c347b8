#include "portfolio/ini_file.h"

#include <memory>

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

IniFile::IniFile(const QString& path) : impl_(std::make_unique<IniDocument>()) {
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
  impl_->data = std::move(contents.data);
  impl_->Parse();
}

IniFile::~IniFile() = default;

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
  const FileIdentity written = WriteFileDurably(impl_->path, rendered);
  impl_->Adopt(std::move(rendered));
  impl_->identity = written;
  return written;
}

}  // namespace pelm
