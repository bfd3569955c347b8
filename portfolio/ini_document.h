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
  // For a key whose line holds its value as written, the last text found to be that value: the
  // same text passed again (the same characters in memory, which a shared text never changes
  // while referenced) needs no comparing.
  mutable std::vector<QString> held;
  SlotIndex sectionIndex;
  SlotIndex keyIndex;
  // The last section found: reads come in runs over one section.
  mutable QString lastSectionName;
  mutable int lastSection = -1;
  // Keys found before, placed by where their name's characters lie: a save passes the same names
  // (the same texts in memory) every time, so a name found once is found again without lowering
  // and hashing it. A place holds two; an entry counts only for an equal name in the same section.
  struct RecentKey {
    QString name;
    int section = -1;
    int key = -1;
  };
  static constexpr size_t kRecentPlaces = 512;
  mutable std::vector<RecentKey> recentKeys;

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
  // Whether the line of key `k` in the file already is "name=value" and a CR LF, the line writing
  // `value` would make: then the line can stay as it is.
  bool LineHolds(int k, const QString& value) const;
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
  // Whether a name lower-cased is the `size` characters `lowerAt` gives.
  template <typename LowerAt>
  bool SameAs(const Name& name, qsizetype size, LowerAt lowerAt) const {
    if (name.begin < 0) {
      const QString& lower = newNames[-1 - name.begin].lower;
      if (lower.size() != size) return false;
      for (qsizetype i = 0; i < size; ++i) {
        if (lower[i].unicode() != lowerAt(i)) return false;
      }
      return true;
    }
    if (name.length != size) return false;
    const char* bytes = data.constData() + name.begin;
    for (qsizetype i = 0; i < size; ++i) {
      if (LowerCp1251Byte(bytes[i]) != lowerAt(i)) return false;
    }
    return true;
  }
  bool Same(const Name& name, const QString& lower) const {
    return SameAs(name, lower.size(), [&lower](qsizetype i) { return lower[i].unicode(); });
  }
  static char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? c + 32 : c; }
  int FindSectionLower(const QString& lower) const {
    return sectionIndex.Find(Hash(lower, NameHash{}.value),
                             [&](int s) { return Same(sections[s].name, lower); });
  }
  int FindKeyLower(int section, const QString& lower) const {
    return keyIndex.Find(Hash(lower, KeySeed(section)), [&](int k) {
      return keys[k].section == section && Same(keys[k].name, lower);
    });
  }
  // An item of `index` by a name in any case. ASCII names, all of the program's own, are lowered
  // as they are hashed; others go through Unicode's case rules first, to `byLower`. `nameOf`
  // gives an item's name, or nullptr for an item that does not count (a key of another section).
  template <typename NameOf, typename ByLower>
  int FindNamed(const SlotIndex& index, quint32 seed, const QString& name, NameOf nameOf,
                ByLower byLower) const {
    NameHash hash{seed};
    for (const QChar c : name) {
      if (c.unicode() >= 0x80) return byLower(name.toLower());
      hash.Add(AsciiLower(c.unicode()));
    }
    return index.Find(hash.value, [&](int item) {
      const Name* const named = nameOf(item);
      return named != nullptr && SameAs(*named, name.size(), [&name](qsizetype i) {
               return AsciiLower(name[i].unicode());
             });
    });
  }
  int FindSectionNamed(const QString& name) const {
    return FindNamed(
        sectionIndex, NameHash{}.value, name, [this](int s) { return &sections[s].name; },
        [this](const QString& lower) { return FindSectionLower(lower); });
  }
  int FindKey(int section, const QString& name) const {
    return FindNamed(
        keyIndex, KeySeed(section), name,
        [this, section](int k) { return keys[k].section == section ? &keys[k].name : nullptr; },
        [this, section](const QString& lower) { return FindKeyLower(section, lower); });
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

  int FindSection(const QString& name) const {
    // The same text as last time is the same name: no need to compare it.
    if (lastSection >= 0 && name.constData() == lastSectionName.constData() &&
        name.size() == lastSectionName.size()) {
      return lastSection;
    }
    return FindSectionAgain(name);
  }
  int FindSectionAgain(const QString& name) const;
  // FindKey for a caller that passes the same names again and again.
  int FindKeyRecent(int section, const QString& name) const {
    if (recentKeys.empty()) recentKeys.resize(2 * kRecentPlaces);
    const quint64 spot = quint64(quintptr(name.constData())) * 0x9E3779B97F4A7C15ull;
    RecentKey* const place = &recentKeys[2 * size_t(spot >> 55)];
    for (int i = 0; i < 2; ++i) {
      const QString& seen = place[i].name;
      if (place[i].section == section &&
          ((seen.constData() == name.constData() && seen.size() == name.size()) || seen == name)) {
        return place[i].key;
      }
    }
    const int k = FindKey(section, name);
    if (k >= 0) {
      // The second entry makes way for a newcomer; a first entry in use moves there.
      if (place[0].key >= 0) place[1] = std::move(place[0]);
      place[0] = {name, section, k};
    }
    return k;
  }
  QByteArray Render() const;
  // Takes `rendered`, what Render() gave and was saved, as the file: the profile becomes those
  // bytes parsed, without parsing them where only key lines were replaced.
  void Adopt(QByteArray rendered);
};

// A CR, LF or NUL would break the line structure of the file.
QString OneLine(const QString& text);

}  // namespace pelm
