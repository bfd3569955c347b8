// The INI file: the first byte n, then n bytes "section<US>key<US>value" of one write, then the
// file. Properties: a save of the file unchanged is byte-identical; the one write changes only
// its own line (or adds it, with its section when that is new); the saved file reads the
// written value back.

#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "portfolio/errors.h"
#include "portfolio/ini_file.h"

using namespace pelm;

namespace {

struct Line {
  QByteArray text;
  QByteArray end;
  bool operator==(const Line&) const = default;
};

std::vector<Line> Lines(QByteArray bytes) {
  std::vector<Line> lines;
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    lines.push_back({bytes.left(3), {}});
    bytes.remove(0, 3);
  }
  qsizetype p = 0;
  while (p < bytes.size()) {
    qsizetype eol = p;
    while (eol < bytes.size() && bytes[eol] != '\r' && bytes[eol] != '\n') ++eol;
    qsizetype next = eol;
    if (next < bytes.size() && bytes[next] == '\r') ++next;
    if (next < bytes.size() && bytes[next] == '\n' && (next == eol || bytes[next - 1] == '\r')) {
      ++next;
    }
    lines.push_back({bytes.mid(p, eol - p), bytes.mid(eol, next - eol)});
    p = next;
  }
  return lines;
}

// A name that reads back as itself when written: nothing that the line syntax would take.
bool PlainName(const QString& name, bool section) {
  if (name.isEmpty() || name.front() == u' ' || name.front() == u'\t' || name.back() == u' ' ||
      name.back() == u'\t' || name.front() == u';' || name.front() == u'[') {
    return false;
  }
  for (const QChar c : name) {
    if (c == u'\r' || c == u'\n' || c == u'\0' || c == u'=' || (section && c == u']')) return false;
    if (!IsCp1251Representable(c)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t commandSize = std::min<size_t>(data[0], size - 1);
  const QList<QByteArray> command =
      QByteArray(reinterpret_cast<const char*>(data) + 1, qsizetype(commandSize)).split('\x1F');
  const QByteArray file(reinterpret_cast<const char*>(data) + 1 + commandSize,
                        qsizetype(size - 1 - commandSize));
  fuzz::WriteScratch(file);
  {
    IniFile ini(fuzz::ScratchFile());
    if (!ini.ReadFailure().isEmpty()) return 0;
    ini.Save();
    FUZZ_CHECK(fuzz::ReadScratch() == file);
  }
  if (command.size() != 3) return 0;
  const QString section = DecodeCp1251(command[0]);
  const QString key = DecodeCp1251(command[1]);
  const QString value = DecodeCp1251(command[2]);
  if (!PlainName(section, true) || !PlainName(key, false)) return 0;

  QString stored;
  {
    IniFile ini(fuzz::ScratchFile());
    ini.WriteString(section, key, value);
    stored = ini.ReadString(section, key, QStringLiteral("\x01missing"));
    ini.Save();
  }
  const std::vector<Line> before = Lines(file);
  const std::vector<Line> after = Lines(fuzz::ReadScratch());
  // Lines kept at the start (a last line without an end may gain one) and at the end.
  const auto kept = [&](size_t a, size_t b) {
    return before[a].text == after[b].text &&
           (before[a].end == after[b].end ||
            (a + 1 == before.size() && before[a].end.isEmpty() && after[b].end == "\r\n"));
  };
  size_t head = 0;
  while (head < before.size() && head < after.size() && kept(head, head)) ++head;
  size_t tail = 0;
  while (tail < before.size() - head && tail < after.size() - head &&
         kept(before.size() - 1 - tail, after.size() - 1 - tail)) {
    ++tail;
  }
  const size_t removed = before.size() - head - tail;
  const size_t added = after.size() - head - tail;
  const bool oneLine = removed <= 1 && added <= 1;
  const bool newSection = removed == 0 && added == 2 && after[head].text.startsWith('[');
  FUZZ_CHECK(oneLine || newSection);

  IniFile reread(fuzz::ScratchFile());
  FUZZ_CHECK(reread.ReadString(section, key, QStringLiteral("\x01missing")) == stored);
  return 0;
}
