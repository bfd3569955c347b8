#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

#include "portfolio/cp1251.h"
#include "portfolio/file_access.h"
#include "portfolio/slot_index.h"

namespace pelm {

// The file as read, with offsets into it for every section and key, so that what we do not
// change is written back byte for byte. Offsets fit 32 bits: files are capped far below that.
struct IniDocument {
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
  Name AddName(const QString& name);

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

// A CR, LF or NUL would break the line structure of the file.
QString OneLine(const QString& text);

}  // namespace pelm
