#include "app/heap_ahead.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <cstring>
#include <memory>
#include <vector>

namespace pelm {
namespace {

// Whether this build and system can make pages present ahead: the C library's own heap (not a
// sanitizer's) and a system that takes the request.
bool HeapCanBeMadePresent() {
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__) || !defined(MADV_POPULATE_WRITE)
  return false;
#else
  return madvise(nullptr, 0, MADV_POPULATE_WRITE) == 0;
#endif
}

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// What the window's start writes: the pixels of its frame and a few hundred small objects. Made
// present ahead, none of it traps on its first write, at 1x and at 2x.
TEST(HeapAhead, TheStartsHeapIsPresentBeforeItIsWritten) {
  if (!HeapCanBeMadePresent()) GTEST_SKIP() << "nothing here makes a heap present ahead";
  std::vector<std::unique_ptr<char[]>> kept;
  for (const int ratio : {1, 2}) {
    ASSERT_TRUE(PrefaultHeap(StartHeapBytes(ratio))) << ratio << "x";
    std::vector<std::size_t> sizes(300, 2048);
    sizes.push_back(std::size_t{617} * 388 * 4 * ratio * ratio);
    kept.reserve(kept.size() + sizes.size());
    const long before = MinorFaults();
    for (const std::size_t size : sizes) {
      kept.emplace_back(new char[size]);
      std::memset(kept.back().get(), 1, size);
    }
    EXPECT_LT(MinorFaults() - before, 16) << ratio << "x";
  }
}

}  // namespace
}  // namespace pelm
