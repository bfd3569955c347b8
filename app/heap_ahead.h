#pragma once

#include <cstddef>

namespace pelm {

// Makes the next `bytes` of the heap present in one request, before the window takes them.
// Where every first touch of a page traps into the system (on a virtual machine such a trap
// costs 10 to 20 µs), building and drawing the window touches some 500 new pages of heap, its
// frame's pixels among them; one request for all of them costs a fraction of that. Buffers of
// up to 4 MiB (the frame of a window on a 2x screen) then come from the heap too, and the heap
// keeps up to 8 MiB of free memory at its end rather than handing it back at once.
// False, and nothing made present, where the C library or the system cannot do it.
bool PrefaultHeap(std::size_t bytes);

// What the window's start takes of the heap on a screen of this pixel ratio: about 1 MiB of
// widgets and texts, and its frame where that comes from the heap.
std::size_t StartHeapBytes(double pixelRatio);

}  // namespace pelm
