#include "app/heap_ahead.h"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace pelm {

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
// Larger buffers get mappings of their own, as the library's default has them.
constexpr std::size_t kLargestFromHeap = 4 * kMiB;
// Free memory the heap keeps at its end; no more than that is made present at once.
constexpr std::size_t kKeptFree = 8 * kMiB;

}  // namespace

bool PrefaultHeap(std::size_t bytes) {
#if defined(__GLIBC__) && __GLIBC_PREREQ(2, 33) && defined(MADV_POPULATE_WRITE)
  const auto heapEnd = [] { return reinterpret_cast<std::uintptr_t>(sbrk(0)); };
  const std::uintptr_t before = heapEnd();
  // Free memory at the heap's end: a request one byte larger grows the heap by the pad.
  const std::size_t freeAtEnd = mallinfo2().keepcost;
  if (bytes == 0 || bytes > kKeptFree || freeAtEnd >= kLargestFromHeap) return false;
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargestFromHeap));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptFree));
  mallopt(M_TOP_PAD, static_cast<int>(bytes));
  void* volatile growth = std::malloc(freeAtEnd + 1);  // volatile: not folded away with its free
  std::free(growth);
  mallopt(M_TOP_PAD, 128 << 10);  // the library's default for later growth
  const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t first = (before + page - 1) & ~(page - 1);
  const std::uintptr_t last = heapEnd();
  // A heap that did not grow (another allocator) or an older system that refuses the request:
  // the pages then come one by one, as they always did.
  return last > first &&
         madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE) == 0;
#else
  (void)bytes;
  return false;
#endif
}

std::size_t StartHeapBytes(double pixelRatio) {
  const double frame = pixelRatio * pixelRatio;  // MiB: a 617 x 388 frame is 0.9 MiB at 1x
  return frame <= 4 ? kMiB + static_cast<std::size_t>(frame * kMiB) : kMiB;
}

}  // namespace pelm
