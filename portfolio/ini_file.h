#pragma once

#include <QString>
#include <memory>

#include "portfolio/cp1251.h"  // the file's code page, for the file's users too
#include "portfolio/file_access.h"

namespace pelm {

struct IniDocument;

// An INI profile in code page 1251, compatible with files written by hand and by other
// programs: names match case-insensitively, unknown lines survive a save byte for byte, and the
// save replaces the file durably (see WriteFileDurably).
//
// Memory: the file's bytes once, plus an index of less than 11 bytes per byte of file even
// for a file of nothing but tiny sections or keys; values are decoded only when read.
class IniFile {
 public:
  // Reads the file at `path` (see ReadFileBounded). A missing file is an empty profile; so is one
  // that cannot be read, which ReadFailure() then explains and Save() refuses to replace.
  explicit IniFile(const QString& path);
  // A profile over what ReadFileBounded(path) already gave.
  IniFile(const QString& path, FileContents contents);
  ~IniFile();
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  // Why the file exists but could not be read; empty when it was read or does not exist.
  const QString& ReadFailure() const;
  // The file the profile was read from, as it was then (`exists` false when there was none).
  const FileIdentity& Identity() const;

  QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
  bool HasKey(const QString& section, const QString& key) const;
  // Changes the profile in memory; Save() puts it on disk.
  void WriteString(const QString& section, const QString& key, const QString& value);
  // Writes the whole file at once. Throws NotWrittenError when the file could not be read, and
  // otherwise as WriteFileDurably does. Gives the identity of the file written.
  FileIdentity Save();

 private:
  void Open(const QString& path, FileContents contents);

  std::unique_ptr<IniDocument> impl_;
};

}  // namespace pelm
