#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace pelm {

// FNV-1a over a name's lower-cased characters.
struct NameHash {
  quint32 value = 2166136261u;
  void Add(char16_t c) { value = (value ^ c) * 16777619u; }
};

// Open addressing over item numbers 0, 1, 2... in the order they were added; the owner knows
// each item's hash and name. Four bytes a slot, at most four slots an item.
class SlotIndex {
 public:
  template <typename Same>
  int Find(quint32 hash, Same same) const {
    if (slots_.empty()) return -1;
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const qint32 item = slots_[i];
      if (item < 0 || same(item)) return item;
    }
  }
  // `item` must be the number of items added so far.
  template <typename HashOf>
  void Add(int item, HashOf hashOf) {
    if ((size_t(item) + 1) * 2 > slots_.size()) {
      slots_.assign(std::max<size_t>(16, slots_.size() * 2), -1);
      for (int i = 0; i < item; ++i) Place(i, hashOf(i));
    }
    Place(item, hashOf(item));
  }

 private:
  void Place(int item, quint32 hash) {
    const size_t mask = slots_.size() - 1;
    size_t i = hash & mask;
    while (slots_[i] >= 0) i = (i + 1) & mask;
    slots_[i] = item;
  }
  std::vector<qint32> slots_;
};

}  // namespace pelm
