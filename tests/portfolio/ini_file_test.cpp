/*
 * Exercises the CP1251 conversion and the IniFile built on it, mostly by writing raw bytes into a
 * temporary folder, loading them, changing keys and comparing the saved file byte for byte. The
 * usual order is to construct an IniFile for a path, call WriteString, perhaps read the pending
 * values back, then call Save, which alone puts the changes on disk. Failed saves are checked by
 * the exact error message and then by the old bytes and the folder listing, so a leftover
 * temporary file also fails the test. Tests that change process limits or user ids do so in a
 * forked child, because those changes would outlast the test; the child reports through its exit
 * code, with kSkip when the condition cannot be set up.
 */
#include "portfolio/ini_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "portfolio/errors.h"
#include "portfolio/file_test_support.h"

#if __has_include(<iconv.h>)
#include <iconv.h>
// Guards the converter comparison below, so the file still builds where the header is absent.
#define PELM_HAVE_ICONV 1
#endif

namespace pelm {
namespace {

using namespace filetest;

// ---- code page

QByteArray AllBytes() {
  QByteArray bytes;
  // The index of a byte equals its value. Appending one char at a time also keeps the NUL at index
  // 0, which a C string would end at.
  for (int b = 0; b < 256; ++b) bytes.append(char(b));
  return bytes;
}

// The size check comes first because the code page is single-byte: one byte must give exactly one
// UTF-16 unit, even for control characters and NUL.
TEST(Cp1251, EveryByteRoundTripsThroughItsOwnCharacter) {
  const QString text = DecodeCp1251(AllBytes());
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(EncodeCp1251(text), AllBytes());
  EXPECT_EQ(QSet<QChar>(text.begin(), text.end()).size(), 256);
  for (const QChar c : text) EXPECT_TRUE(IsCp1251Representable(c)) << std::hex << int(c.unicode());
}

#ifdef PELM_HAVE_ICONV
// The system's converter is an independent reference for every byte it defines.
TEST(Cp1251, AgreesWithTheSystemConverter) {
  iconv_t cd = iconv_open("UTF-16LE", "CP1251");
  // iconv_open reports failure as -1 cast to its handle type, not as null.
  if (cd == iconv_t(-1)) GTEST_SKIP() << "no CP1251 converter on this system";
  for (int b = 0; b < 256; ++b) {
    if (b == 0x98) continue;  // undefined there; ours keeps it as U+0098
    char in = char(b);
    // The LE form writes no byte-order mark, so one character fills these two bytes exactly.
    // Reading them as a char16_t relies on a little-endian host.
    char16_t out = 0;
    // iconv advances both pointers and counts down both sizes, so they are set up again for every
    // byte.
    char* inPtr = &in;
    char* outPtr = reinterpret_cast<char*>(&out);
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    ASSERT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), size_t(-1)) << b;
    EXPECT_EQ(DecodeCp1251(QByteArray(1, char(b)))[0].unicode(), out) << std::hex << b;
  }
  iconv_close(cd);
}
#endif

// Each pair is checked in both directions. Byte 0x98 maps to the control character of the same
// number, and NUL is an ordinary character here, not an end of text.
TEST(Cp1251, NotableCharacters) {
  const struct {
    unsigned char byte;
    char16_t character;
  } cases[] = {
      {0x97, u'—'}, {0x98, 0x0098}, {0x88, u'€'}, {0xA8, u'Ё'}, {0xB8, u'ё'},
      {0xB9, u'№'}, {0xC0, u'А'},   {0xFF, u'я'}, {0x41, u'A'}, {0x00, 0x0000},
  };
  for (const auto& c : cases) {
    const QByteArray byte(1, char(c.byte));
    EXPECT_EQ(DecodeCp1251(byte), QString(QChar(c.character))) << std::hex << int(c.byte);
    EXPECT_EQ(EncodeCp1251(QString(QChar(c.character))), byte) << std::hex << int(c.byte);
  }
}

// The replacement counts characters, not UTF-16 units: a surrogate pair gives one question mark,
// and a lone high surrogate gives one without swallowing the z after it. U+0081 is refused
// although U+0098 is accepted, and the last row shows that a replaced character leaves its
// representable neighbour intact.
TEST(Cp1251, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  const struct {
    QString text;
    QByteArray bytes;
  } cases[] = {
      {QStringLiteral("a✓b"), "a?b"},
      {QStringLiteral("x😀y"), "x?y"},  // one character, two UTF-16 units
      {QString(QChar(0xD800)) + u'z', "?z"},
      {QString(QChar(0x0081)), "?"},
      {QStringLiteral("ü€"), "?\x88"},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeCp1251(c.text), c.bytes) << c.text.toStdString();

  // This check takes a single UTF-16 unit, so a surrogate can only be asked about by itself and
  // must be refused.
  for (const char16_t c : {u'✓', u'ü', char16_t(0x0081), char16_t(0xD800)}) {
    EXPECT_FALSE(IsCp1251Representable(QChar(c))) << std::hex << int(c);
  }
}

// ---- reading

TEST(IniRead, HandEditedSpellings) {
  const IniFile ini(kFixtures + "hand_edited.ini");
  // A default that no row expects as a real value tells an absent key from one that is present but
  // empty: "empty" must give an empty text, "other" must give this one.
  const QString missing = QStringLiteral("<missing>");
  const struct {
    const char* section;
    const char* key;
    QString expected;
  } cases[] = {
      {"Prices", "Plain", "value with blanks inside"},
      {"PRICES", "upper", "upper"},
      {"prices", "CYRслово", "кириллица"},
      {"Prices", "dq", "  quoted  "},
      {"Prices", "sq", "single"},
      {"Prices", "mixed", "\"mismatch'"},
      {"Prices", "lonely", "\""},
      {"Prices", "empty", ""},
      {"Prices", "blankonly", ""},
      {"Prices", "#hash", "a key"},
      {"Prices", ";comment", missing},
      {"Prices", "; indented", missing},
      {"Prices", "no equals sign here", missing},
      {"Prices", "other", missing},  // only in the repeated section
      {"Brackets", "other", missing},
      {"Prices", "text before any section", missing},
      {"", "text before any section", missing},
      {"Spaced Section", "K", "v"},
      {"Brackets", "k", "first bracket ends the name"},
      {"Brackets]extra", "k", missing},
      {"Dup", "k", "first"},
      {"Nowhere", "k", missing},
  };
  // The names contain Cyrillic letters, so the narrow literals are decoded as UTF-8 explicitly
  // before the lookup.
  for (const auto& c : cases) {
    EXPECT_EQ(ini.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), missing),
              c.expected)
        << c.section << " / " << c.key;
  }
}

// Sections that all hold the same key names: each name is found in its own section, however
// the names of the others fall in the index.
TEST(IniRead, AKeyIsFoundInItsOwnSectionAmongMany) {
  QTemporaryDir dir;
  const QString path = dir.filePath("sections.ini");
  QByteArray text;
  // The value is the section's own number, so a hit in the wrong section shows up as a wrong
  // number. Section S7, for example, holds k=7 and ключ=7.
  for (int s = 0; s < 300; ++s) {
    const QByteArray n = QByteArray::number(s);
    text += "[S" + n + "]\r\nk=" + n + "\r\n" + EncodeCp1251(QStringLiteral("ключ=")) + n + "\r\n";
  }
  WriteBytes(path, text);
  const IniFile ini(path);
  QStringList wrong;
  for (int s = 0; s < 300; ++s) {
    const QString section = QStringLiteral("S%1").arg(s);
    // The file spells both names in lower case, so the upper-case lookups also need case folding
    // for Cyrillic.
    for (const QString& key : {QStringLiteral("K"), QStringLiteral("КЛЮЧ")}) {
      if (ini.ReadString(section, key, "-") != QString::number(s)) wrong << section + "/" + key;
    }
  }
  // Misses are gathered from 600 lookups and reported once, cut to 200 characters, so a broken
  // index does not flood the log.
  EXPECT_TRUE(wrong.isEmpty()) << wrong.join(", ").left(200).toStdString();
}

// A missing file is not an error when reading, and neither loading nor reading may create it.
TEST(IniRead, MissingFileGivesDefaults) {
  QTemporaryDir dir;
  const IniFile ini(dir.filePath("absent.ini"));
  EXPECT_EQ(ini.ReadString("S", "k", "fallback"), "fallback");
  EXPECT_TRUE(Entries(dir.path()).isEmpty());
}

TEST(IniRead, LongValuesAreReadWhole) {
  QTemporaryDir dir;
  const QString path = dir.filePath("long.ini");
  QString value;
  for (int i = 0; i < 700; ++i) value += QStringLiteral("дя%1,").arg(i % 10);  // 2800 chars
  WriteBytes(path, "[S]\r\nk=" + EncodeCp1251(value) + "\r\nnext=1\r\n");
  const IniFile ini(path);
  EXPECT_EQ(ini.ReadString("S", "k", ""), value);
  // The key after the long line shows that parsing resumes at the right place once the long value
  // ends.
  EXPECT_EQ(ini.ReadString("S", "next", ""), "1");
}

// ---- line ends: every form reads, and keys added later go where they belong

TEST(IniLineEnds, EveryFormReadsAndKeepsItsBytes) {
  // The added line ends in CRLF whatever the file uses, while the old lines keep their own ends.
  // In the "mixed" row the doubled CR must not leak into the value of a. In "no final end" the
  // line b=2 first gets a CRLF, otherwise c=3 would run on from it. With a byte-order mark, [S]
  // must still be recognised as a section.
  const struct {
    const char* name;
    QByteArray input;
    QByteArray afterAdding;  // after writing c=3 and saving
  } cases[] = {
      {"crlf", "[S]\r\na=1\r\nb=2\r\n", "[S]\r\na=1\r\nb=2\r\nc=3\r\n"},
      {"lf", "[S]\na=1\nb=2\n", "[S]\na=1\nb=2\nc=3\r\n"},
      {"cr", "[S]\ra=1\rb=2\r", "[S]\ra=1\rb=2\rc=3\r\n"},
      {"mixed", "[S]\na=1\r\r\nb=2\r", "[S]\na=1\r\r\nb=2\rc=3\r\n"},
      {"no final end", "[S]\r\na=1\r\nb=2", "[S]\r\na=1\r\nb=2\r\nc=3\r\n"},
      {"byte-order mark", "\xEF\xBB\xBF[S]\r\na=1\r\nb=2\r\n",
       "\xEF\xBB\xBF[S]\r\na=1\r\nb=2\r\nc=3\r\n"},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath("ends.ini");
    WriteBytes(path, c.input);
    IniFile ini(path);
    EXPECT_EQ(ini.ReadString("S", "a", "-"), "1");
    EXPECT_EQ(ini.ReadString("S", "b", "-"), "2");
    ini.WriteString("S", "c", "3");
    ini.Save();
    EXPECT_EQ(ReadBytes(path), c.afterAdding);
  }
}

// ---- writing

const QByteArray kHandMade =
    "; header comment\r\n"
    "loose text\n"
    "[Keep]\r\n"
    "  Alpha = 1 \r\n"
    "unknown=stays\r\n"
    "\r\n"
    "; trailing comment\r\n"
    "[Other]\n"
    "x=\xC0\x98\xFF\x01\n"
    "[keep]\r\n"
    "alpha=repeated section\r\n"
    "[Empty]\r\n"
    "[Last]\r\n"
    "z=9";

// Besides the mixed line ends, the repeated section and the loose text, this covers the last line:
// z=9 has no line end and must not gain one.
TEST(IniWrite, SavingUnchangedKeepsEveryByte) {
  QTemporaryDir dir;
  const QString path = dir.filePath("kept.ini");
  WriteBytes(path, kHandMade);
  IniFile ini(path);
  ini.Save();
  EXPECT_EQ(ReadBytes(path), kHandMade);
}

TEST(IniWrite, ChangesGoInPlaceAndNewKeysAfterTheirSection) {
  QTemporaryDir dir;
  const QString path = dir.filePath("kept.ini");
  WriteBytes(path, kHandMade);
  IniFile ini(path);
  // The replaced line keeps the key as the file spells it but loses its indentation and blanks: "
  // Alpha = 1 " becomes "Alpha=one". Only the first [Keep] is touched; the later [keep] keeps its
  // own alpha.
  ini.WriteString("KEEP", "alpha", "one");
  // A new key goes right after the last key line of its section, here after "unknown", and so
  // before the blank line and the trailing comment.
  ini.WriteString("Keep", "beta", "two");
  ini.WriteString("Empty", "e", "1");
  // The old last line had no line end. Rewriting it supplies one, which the y line added next
  // depends on.
  ini.WriteString("Last", "Z", "10");
  ini.WriteString("Last", "y", "new");
  // An unknown section is created at the end of the file and spelled as first passed. The next
  // write differs only in case and must join it, not open a second one.
  ini.WriteString("New section", "n", "v");
  ini.WriteString("new SECTION", "m", "w");
  // This hits the beta still pending from above. The later value wins, but the first spelling
  // stays, giving "beta=two again".
  ini.WriteString("Keep", "BETA", "two again");

  // Reads see the writes before the save.
  EXPECT_EQ(ini.ReadString("keep", "ALPHA", "-"), "one");
  EXPECT_EQ(ini.ReadString("Keep", "beta", "-"), "two again");
  EXPECT_EQ(ini.ReadString("New Section", "M", "-"), "w");

  ini.Save();
  EXPECT_EQ(ReadBytes(path),
            "; header comment\r\n"
            "loose text\n"
            "[Keep]\r\n"
            "Alpha=one\r\n"
            "unknown=stays\r\n"
            "beta=two again\r\n"
            "\r\n"
            "; trailing comment\r\n"
            "[Other]\n"
            "x=\xC0\x98\xFF\x01\n"
            "[keep]\r\n"
            "alpha=repeated section\r\n"
            "[Empty]\r\n"
            "e=1\r\n"
            "[Last]\r\n"
            "z=10\r\n"
            "y=new\r\n"
            "[New section]\r\n"
            "n=v\r\n"
            "m=w\r\n");
  // Nothing but the file itself may remain, so any temporary file used by the save must be gone.
  EXPECT_EQ(Entries(dir.path()), QStringList{"kept.ini"});
}

// A file saved again and again holds what saves of freshly copied files hold: every save reads
// its file anew, and a change that was not saved is not in it.
TEST(IniWrite, RepeatedSavesMatchSavesFromAFreshRead) {
  QTemporaryDir dir;
  const QString kept = dir.filePath("kept.ini");
  WriteBytes(kept, kHandMade);
  // Each write is section, key, value. The rounds build on each other because the kept file is
  // never reset, so their order matters.
  const std::vector<std::vector<std::array<const char*, 3>>> rounds = {
      {{"Keep", "alpha", "one"},
       {"Last", "y", "new"},
       {"New section", "n", "v"},
       {"Empty", "e", "1"}},
      {{"keep", "ALPHA", " two"},
       {"Last", "y", "newer"},
       {"New section", "m", "w"},
       {"Third", "t", "3"},
       {"Last", "z", "'q'"}},
      {{"Keep", "beta", "b"}, {"new section", "N", "v2"}, {"Third", "u", "4"}},
      // Only lines replaced, longer and shorter, quoted, the last line given its line end.
      {{"Keep", "alpha", "a value much longer than before"},
       {"Last", "z", "9"},
       {"Third", "t", ""},
       {"keep", "BETA", " spaced "}},
      {{"Keep", "unknown", "changed"}, {"Other", "x", "short"}, {"Third", "u", "'5'"}},
      // Unchanged values, and new keys after lines that moved.
      {{"Empty", "e", "1"}, {"Last", "y", "newer"}, {"Other", "w", "added"}, {"Keep", "g", "3"}},
  };
  // Some of these are absent in the early rounds, for example Third/t in the first; both files
  // must then give the default.
  const std::array<const char*, 2> probes[] = {{"Keep", "unknown"}, {"Other", "x"},
                                               {"Last", "z"},       {"Keep", "beta"},
                                               {"Third", "t"},      {"New section", "m"}};
  for (size_t round = 0; round < rounds.size(); ++round) {
    const QString fresh = dir.filePath(QStringLiteral("fresh%1.ini").arg(round));
    // The copy has to be taken before the loop below saves the kept file, so both start the round
    // with the same bytes. The fresh path has never been used, so a difference points to something
    // remembered from earlier saves of the kept one.
    WriteBytes(fresh, ReadBytes(kept));
    for (const QString& path : {kept, fresh}) {
      IniFile ini(path);
      for (const auto& write : rounds[round]) ini.WriteString(write[0], write[1], write[2]);
      ini.Save();
    }
    SCOPED_TRACE(round);
    EXPECT_EQ(ReadBytes(kept), ReadBytes(fresh));
    for (const auto& probe : probes) {
      EXPECT_EQ(IniFile(kept).ReadString(probe[0], probe[1], "-"),
                IniFile(fresh).ReadString(probe[0], probe[1], "-"))
          << probe[0] << "/" << probe[1];
    }
  }

  {
    // The profile goes out of scope with a write pending. Destroying it must not save, and a later
    // profile for the same path must not see the change.
    IniFile ini(kept);
    ini.WriteString("Last", "y", "unsaved");
  }
  EXPECT_EQ(IniFile(kept).ReadString("Last", "y", "-"), "newer");
}

// Writing the value a line already holds leaves it alone only when rewriting it would give the
// same bytes.
TEST(IniWrite, ALineAlreadyHoldingTheValueIsRewrittenOnlyWhereItsBytesDiffer) {
  // The comparison is on the bytes a rewrite would give, not on the value read. "K=v" stays, since
  // a rewrite keeps the key's spelling, and ☺ matches a stored "?", since that is what it encodes
  // to. Yet "k=v" with a bare LF is rewritten, because a written line ends in CRLF. The last row
  // passes its length because the literal contains a NUL, which is written back as a blank.
  const struct {
    QByteArray line;
    QString value;
    QByteArray saved;
  } cases[] = {
      {"k=v\r\n", "v", "k=v\r\n"},
      {"K=v\r\n", "v", "K=v\r\n"},
      {"k=?\r\n", "☺", "k=?\r\n"},
      {"k=v\n", "v", "k=v\r\n"},
      {"k=v \n", "v", "k=v\r\n"},
      {"k=v\r", "v", "k=v\r\n"},
      {"k=v", "v", "k=v\r\n"},
      {"k=v \r\n", "v", "k=v\r\n"},
      {"k =v\r\n", "v", "k=v\r\n"},
      {"k= v\r\n", "v", "k=v\r\n"},
      {" k=v\r\n", "v", "k=v\r\n"},
      {"k=\"v\"\r\n", "v", "k=v\r\n"},
      {"k=v\r\n", "v ", "k=\"v \"\r\n"},
      {"k=vv\r\n", "v", "k=v\r\n"},
      {"k=v\r\n", "vv", "k=vv\r\n"},
      {QByteArray("k=a\0b\r\n", 7), QStringLiteral("a") + QChar(0) + "b", "k=a b\r\n"},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.toStdString());
    // The row's index names its file, so no row starts from a path that an earlier one has saved.
    const QString path = dir.filePath(QStringLiteral("line%1.ini").arg(&c - cases));
    WriteBytes(path, "[S]\r\n" + c.line);
    IniFile ini(path);
    ini.WriteString("S", "k", c.value);
    ini.Save();
    EXPECT_EQ(ReadBytes(path), "[S]\r\n" + c.saved);
  }
}

// A text already found in its line needs no second look, but only while that line holds it.
TEST(IniWrite, TheSameTextWrittenAgainAfterAChangeIsSaved) {
  const QString first = "first", second = "second";
  QTemporaryDir dir;
  for (const bool profilePerSave : {false, true}) {
    const QString path = dir.filePath(profilePerSave ? "per-save.ini" : "one.ini");
    WriteBytes(path, "[S]\r\nk=first\r\n");
    IniFile kept(path);
    // Pointers pass the very same QString objects again, so their text sits in the same memory
    // each time. The third write must be saved although "first" was found in this line before,
    // because "second" has replaced it since; the fourth repeats a text the line still holds.
    for (const QString* value : {&first, &second, &first, &first, &second}) {
      if (profilePerSave) {
        IniFile ini(path);
        ini.WriteString("S", "k", *value);
        ini.Save();
      } else {
        kept.WriteString("S", "k", *value);
        kept.Save();
      }
      EXPECT_EQ(ReadBytes(path), "[S]\r\nk=" + value->toLatin1() + "\r\n") << profilePerSave;
    }
  }
}

// A save passes the same name texts again and again; each must still find its own key: in its
// own section, among names remembered in the same place, and by any text equal to it.
TEST(IniWrite, NamesPassedAgainFindTheirOwnKeys) {
  QTemporaryDir dir;
  const QString path = dir.filePath("names.ini");
  std::vector<QString> names;
  // Both sections get these same 200 names, and the same QString objects are passed in each of the
  // three passes.
  for (int i = 0; i < 200; ++i) names.push_back(QStringLiteral("%1key").arg(i));
  const QString shared = "shared";
  const QString sections[] = {"A", "B"};
  const auto writeAll = [&](const QString& tag) {
    IniFile ini(path);
    for (const QString& section : sections) {
      ini.WriteString(section, shared, tag + section);
      for (const QString& name : names) ini.WriteString(section, name, tag + name);
    }
    // An equal name in other memory, and the same name in other case.
    ini.WriteString("A", QString(names[7].constData(), names[7].size()), tag + "copy");
    // Because this comes after the loop, it must override the value just written to 8key in B,
    // while 8key in A keeps its own. The copied 7key does the same the other way round.
    ini.WriteString("B", names[8].toUpper(), tag + "upper");
    ini.Save();
  };
  // Keys added, then found in a profile parsed afresh, then in one kept since the last save.
  for (const QString tag : {"one ", "two ", "three "}) writeAll(tag);

  IniFile check(path);
  EXPECT_EQ(check.ReadString("A", "shared", "-"), "three A");
  EXPECT_EQ(check.ReadString("B", "shared", "-"), "three B");
  EXPECT_EQ(check.ReadString("A", "7key", "-"), "three copy");
  EXPECT_EQ(check.ReadString("B", "8KEY", "-"), "three upper");
  QStringList wrong;
  for (const QString& section : sections) {
    for (const QString& name : names) {
      // These two were overwritten at the end of each pass and are checked above with their own
      // values.
      if (section + name == "A7key" || section + name == "B8key") continue;
      if (check.ReadString(section, name, "-") != "three " + name) wrong << section + "/" + name;
    }
  }
  // first(n) requires n to be no larger than the list, hence the minimum; at most five names are
  // printed.
  EXPECT_TRUE(wrong.isEmpty())
      << wrong.first(std::min<qsizetype>(wrong.size(), 5)).join(", ").toStdString();
}

TEST(IniWrite, ValuesReadBackAsWritten) {
  // Quotes are added only where reading would otherwise lose something: blanks at either end, or a
  // matching pair of quotes around the value. A lone or mismatched quote stays bare. CR, LF and
  // NUL become blanks before that choice is made, so "line" followed by CR LF ends in two blanks
  // and is quoted.
  const struct {
    QString value;
    QByteArray line;
    QString readBack;
  } cases[] = {
      {"plain", "k=plain", "plain"},
      {"", "k=", ""},
      {" lead", "k=\" lead\"", " lead"},
      {"trail\t", "k=\"trail\t\"", "trail\t"},
      {"   ", "k=\"   \"", "   "},
      {"\"both\"", "k=\"\"both\"\"", "\"both\""},
      {"'both'", "k=\"'both'\"", "'both'"},
      {"\"mixed'", "k=\"mixed'", "\"mixed'"},
      {"a\"b", "k=a\"b", "a\"b"},
      {"'", "k='", "'"},
      {"in side", "k=in side", "in side"},
      {"Газпром — №1", "k=\xC3\xE0\xE7\xEF\xF0\xEE\xEC \x97 \xB9\x31", "Газпром — №1"},
      {"ok ✓", "k=ok ?", "ok ?"},
      {QStringLiteral("a\rb\nc") + QChar(0) + "d", "k=a b c d", "a b c d"},
      {"line\r\n", "k=\"line  \"", "line  "},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.toStdString());
    const QString path = dir.filePath("values.ini");
    // Without this, the next row would find the previous row's key; each row should create both
    // the section and the key.
    QFile::remove(path);
    {
      IniFile ini(path);
      ini.WriteString("S", "k", c.value);
      // A pending value must already read as the file will give it. "ok ✓", for example, reads "ok
      // ?" even before the save.
      EXPECT_EQ(ini.ReadString("S", "k", "-"), c.readBack);
      ini.Save();
    }
    EXPECT_EQ(ReadBytes(path), "[S]\r\n" + c.line + "\r\n");
    EXPECT_EQ(IniFile(path).ReadString("S", "k", "-"), c.readBack);
  }
}

TEST(IniWrite, EveryByteOfALoadedValueSurvivesASave) {
  QByteArray bytes = AllBytes().sliced(1);  // NUL cannot stand in a line
  // CR and LF would end the line, so they are taken out along with NUL, leaving 253 byte values.
  bytes.remove(bytes.indexOf('\r'), 1);
  bytes.remove(bytes.indexOf('\n'), 1);
  // The x at each end keeps the tested bytes away from the edges of the value, where trimming and
  // unquoting apply.
  bytes = "x" + bytes + "x";
  QTemporaryDir dir;
  const QString path = dir.filePath("bytes.ini");
  WriteBytes(path, "[S]\r\nk=" + bytes + "\r\n");
  IniFile ini(path);
  // Sends the bytes through decoding and encoding again, whereas the k line itself is simply kept.
  // Both must come out the same.
  ini.WriteString("S", "copy", ini.ReadString("S", "k", ""));
  ini.Save();
  EXPECT_EQ(ReadBytes(path), "[S]\r\nk=" + bytes + "\r\ncopy=" + bytes + "\r\n");
}

// A value of megabytes is kept as given, not copied, when nothing in it changes on the way to
// the file; one that does change reads back as the file will.
TEST(IniWrite, AValueOfMegabytesIsKeptWithoutACopy) {
  QTemporaryDir dir;
  const QString path = dir.filePath("big.ini");
  const QString big(10'000'000, u'x');
  IniFile ini(path);
  ini.WriteString("S", "big", big);
  ini.WriteString("S", "changed", "a\nб€😀");
  // QString copies share one buffer until one of them is modified, so equal data pointers show
  // that the ten million characters were not duplicated.
  EXPECT_EQ(ini.ReadString("S", "big", "").constData(), big.constData());
  // The line feed becomes a blank, the euro sign survives because the code page has it, and the
  // emoji becomes a single question mark.
  EXPECT_EQ(ini.ReadString("S", "changed", ""), QStringLiteral("a б€?"));
  ini.Save();
  EXPECT_EQ(ReadBytes(path),
            "[S]\r\nbig=" + QByteArray(10'000'000, 'x') + "\r\nchanged=a \xE1\x88?\r\n");
}

// ---- failed saves

const QByteArray kOldFile = "[S]\r\nk=old\r\n";

TEST(IniSave, FailsWithoutCreatingAnything) {
  QTemporaryDir dir;
  WriteBytes(dir.filePath("plain.txt"), kOldFile);
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
  const QStringList before = Entries(dir.path());
  // A missing parent folder, a parent that is a plain file, and a path that is itself a folder.
  // The 0 is not used: the last case fails on reading and carries a different message.
  const std::pair<const char*, int> cases[] = {
      {"missing/p.ini", ENOENT}, {"plain.txt/p.ini", ENOTDIR}, {"folder", 0}};
  for (const auto& [name, error] : cases) {
    const QString path = dir.filePath(name);
    IniFile ini(path);
    ini.WriteString("S", "k", "new");
    // A folder can be found at the path but not read as a file, so the save is refused over the
    // earlier read failure and no system write error is reported.
    if (QFileInfo(path).isDir()) {
      ExpectError([&] { ini.Save(); },
                  "Changes were not written to " + path +
                      ": the file could not be read: it is not a regular file");
    } else {
      ExpectWriteError([&] { ini.Save(); }, path, error);
    }
  }
  EXPECT_EQ(Entries(dir.path()), before);
  EXPECT_EQ(ReadBytes(dir.filePath("plain.txt")), kOldFile);
  EXPECT_TRUE(Entries(dir.filePath("folder")).isEmpty());
}

// A file whose path is just short of the system's limit reads, but its temporary file's path
// would pass the limit: the save says so and keeps the file.
TEST(IniSave, APathNearTheSystemLimitSaysWhyItCannotBeSaved) {
  QTemporaryDir dir;
  QString folder = dir.path();
  // PATH_MAX counts the terminating NUL, so the longest usable path is 10 bytes longer than this.
  // The test relies on the temporary file's path needing more than that.
  const qsizetype length = PATH_MAX - 11;  // of the file's path
  constexpr qsizetype kName = 100;         // at least, of the file's name
  for (;;) {
    // What is left for further folders once the slash and the file name are set aside. Each step
    // uses one slash and up to 200 letters, so the loop ends with 0 or 1 byte over and the file
    // name comes to 100 or 101 bytes.
    const qsizetype left = length - QFile::encodeName(folder).size() - 1 - kName;
    if (left < 2) break;
    folder += u'/' + QString(std::min<qsizetype>(200, left - 1), u'd');
    ASSERT_TRUE(QDir().mkdir(folder));
  }
  // The 5 stands for the slash and the four characters of ".ini", which makes the whole path
  // exactly the wanted length.
  const QString path =
      folder + u'/' + QString(length - QFile::encodeName(folder).size() - 5, u'n') + ".ini";
  ASSERT_EQ(QFile::encodeName(path).size(), length);
  WriteBytes(path, kOldFile);
  IniFile ini(path);
  // Shows that the file was read properly, so the failure below comes from saving alone.
  ASSERT_TRUE(ini.ReadFailure().isEmpty());
  ini.WriteString("S", "k", "new");
  ExpectWriteError([&] { ini.Save(); }, path, ENAMETOOLONG);
  EXPECT_EQ(ReadBytes(path), kOldFile);
  EXPECT_EQ(Entries(folder).size(), 1);
}

// Meant for a forked child, whose test expectations would not reach the parent, so the outcome is
// an exit code: 0 for the expected error, 1 for no error, 2 for another message.
int SaveMustFail(const QString& path, const QString& message) {
  IniFile ini(path);
  // Long enough to pass the 100-byte file limit set in the full-disk test.
  ini.WriteString("S", "k", QString(4096, u'n'));
  try {
    ini.Save();
  } catch (const PelmError& e) {
    return e.Message() == message ? 0 : 2;
  }
  return 1;
}

TEST(IniSave, FullDiskLeavesTheOldFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("full.ini");
  WriteBytes(path, kOldFile);
  const int result = InChild([&] {
    // By default this signal ends the process when the limit is passed; ignored, it lets the write
    // fail with EFBIG instead.
    signal(SIGXFSZ, SIG_IGN);
    // The 12-byte old file fits under this limit, but the new one with its 4096-character value
    // does not, so the write breaks off as it would on a full disk.
    const rlimit limit{100, 100};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return kSkip;
    return SaveMustFail(path, WriteErrorText(path, EFBIG));
  });
  if (result == kSkip) GTEST_SKIP() << "cannot limit the file size";
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadBytes(path), kOldFile);
  EXPECT_EQ(Entries(dir.path()), QStringList{"full.ini"});
}

TEST(IniSave, FileThatCannotBeReadIsNotReplaced) {
  QTemporaryDir dir;
  const QString path = dir.filePath("locked.ini");
  WriteBytes(path, kOldFile);
  // Folder and file stay writable for the other user, the file unreadable: only the check
  // before saving keeps it.
  ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
  ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0222), 0);
  const int result = InChild([&] {
    // Root ignores file permissions, so the child gives up its rights first. Groups go before the
    // user id, since a process that is no longer root may not change them. An ordinary user skips
    // this step: the mode already stops the owner from reading.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
                           setresuid(65534, 65534, 65534) != 0)) {
      return kSkip;
    }
    if (QFile(path).open(QIODevice::ReadOnly)) return kSkip;  // still readable after all
    return SaveMustFail(path, "Changes were not written to " + path +
                                  ": the file could not be read: Permission denied");
  });
  if (result == kSkip) GTEST_SKIP() << "cannot make the file unreadable";
  EXPECT_EQ(result, 0);
  // Makes the file readable again for the check that follows, which needs it when the tests do not
  // run as root.
  chmod(QFile::encodeName(path).constData(), 0600);
  EXPECT_EQ(ReadBytes(path), kOldFile);
  EXPECT_EQ(Entries(dir.path()), QStringList{"locked.ini"});
}

}  // namespace
}  // namespace pelm
