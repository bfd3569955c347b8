#pragma once

#include <QString>
#include <memory>

namespace pelm {

// An INI profile in code page 1251, compatible with files written by hand and by other
// programs: names match case-insensitively, unknown lines survive a save byte for byte, and the
// save replaces the file atomically.
class IniFile {
 public:
  // Reads the file at `path` when it exists; a missing file is an empty profile.
  explicit IniFile(const QString& path);
  ~IniFile();
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  QString ReadString(const QString& section, const QString& key,
                     const QString& defaultValue) const;
  // Changes the profile in memory; Save() puts it on disk.
  void WriteString(const QString& section, const QString& key, const QString& value);
  // Writes the whole file at once. Throws WriteError(path) and leaves the old file untouched
  // when anything fails.
  void Save();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Code page 1251 <-> Unicode, every byte round-tripping.
QString DecodeCp1251(const QByteArray& bytes);
QByteArray EncodeCp1251(const QString& text);  // unmappable characters become '?'
bool IsCp1251Representable(QChar c);

}  // namespace pelm
