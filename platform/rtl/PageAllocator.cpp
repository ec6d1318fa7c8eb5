#include "platform/rtl/PageAllocator.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "platform/rtl/SystemCalls.h"

namespace {

size_t Rounded(size_t bytes) { return (bytes + kHugePageBytes - 1) & ~(kHugePageBytes - 1); }

// One freed buffer of a single huge page waits for the next of that size: a
// double-buffered control makes and frees its paint buffer on every paint,
// and a new mapping each time cost two system calls and the clearing of the
// whole page. The heap kept such buffers the same way before they were
// mapped on their own.
std::mutex g_spareLock;
void* g_spare = nullptr;

// Whether malloc is the C library's: the sanitizers put their own in its
// place, which takes no memory from the heap's segment.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VXN_LIBRARY_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VXN_LIBRARY_MALLOC 0
#endif
#endif
#ifndef VXN_LIBRARY_MALLOC
#define VXN_LIBRARY_MALLOC 1
#endif

uintptr_t ProgramBreak() {
  void* end = nullptr;
  return sys::MoveBreak(0, end).Failed() ? 0 : reinterpret_cast<uintptr_t>(end);
}

}  // namespace

THeapStretch StartHeapInHugePages(size_t Bytes) {
  THeapStretch stretch;
#if VXN_LIBRARY_MALLOC
  const size_t bytes = Bytes & ~(kHugePageBytes - 1);
  const uintptr_t now = ProgramBreak();
  if (bytes == 0 || now == 0) return stretch;
  // The allocator's records of its next stretch go in its first kLead bytes,
  // before the boundary: the blocks below take kStep each, and the block
  // that makes the heap grow is cut from the stretch's start, its record and
  // that of the rest after it, all short of kLead.
  constexpr size_t kStep = size_t{60} << 10, kLead = size_t{64} << 10;
  // From now on the heap grows by the pad at a time, so its next growth is
  // one stretch that nothing has touched, and what it gives back to the
  // system keeps the pad: the stretch stays while the start uses it. Setting
  // the pad also stops the library from raising, as large blocks are freed,
  // the size from which a block is mapped on its own (128 KB at first; the
  // start frees a 0.5 MB block early, which raised it to that). It is set to
  // 1 MB, the size from which buffers filled whole come from MapLargeBuffer:
  // a smaller block made and freed again and again comes from the heap, not
  // from new pages each time. (At 32 MB, where the raises end, the start's
  // resident memory grew by 5 MB.)
  if (mallopt(M_TOP_PAD, static_cast<int>(bytes + kLead)) != 1) return stretch;
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeBufferBytes));
  // The heap's end moved to kLead short of a huge page boundary: the
  // allocator steps over a stretch it did not take itself and starts its next
  // one at the end, so the huge pages from the boundary on stay untouched.
  const uintptr_t boundary = (now + kLead + kHugePageBytes - 1) & ~(uintptr_t{kHugePageBytes} - 1);
  void* previous = nullptr;
  if (sys::MoveBreak(static_cast<intptr_t>(boundary - kLead - now), previous).Failed()) return stretch;
  // Blocks until the heap grows past the boundary: the first ones come from
  // what is left of the heap's old stretch, the last one from the new.
  constexpr int kMaxBlocks = 64;
  void* blocks[kMaxBlocks];
  int made = 0;
  while (made < kMaxBlocks && ProgramBreak() < boundary) {
    blocks[made] = std::malloc(kStep);
    if (!blocks[made]) break;
    ++made;
  }
  while (made > 0) std::free(blocks[--made]);
  const uintptr_t end = ProgramBreak() & ~(uintptr_t{kHugePageBytes} - 1);
  if (end <= boundary) return stretch;
  // Advice only: a system without huge pages refuses it.
  if (sys::AdviseMemory(reinterpret_cast<void*>(boundary), end - boundary, MADV_HUGEPAGE).Failed()) return stretch;
  stretch.Start = reinterpret_cast<void*>(boundary);
  stretch.Bytes = end - boundary;
#else
  (void)Bytes;
#endif
  return stretch;
}

void* MapLargeBuffer(size_t bytes) {
  bool cleared = false;
  return MapLargeBuffer(bytes, cleared);
}

void* MapLargeBuffer(size_t bytes, bool& cleared) {
  const size_t size = Rounded(bytes);
  cleared = false;
  if (size == kHugePageBytes) {
    std::lock_guard<std::mutex> guard(g_spareLock);
    if (void* spare = std::exchange(g_spare, nullptr)) return spare;
  }
  // One boundary's worth more than asked, then the ends cut off: the system
  // places a mapping on page boundaries only.
  void* mapped = nullptr;
  if (!sys::MapMemory(size + kHugePageBytes, mapped)) throw std::bad_alloc();
  const auto start = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t aligned = (start + kHugePageBytes - 1) & ~(uintptr_t{kHugePageBytes} - 1);
  if (aligned > start) sys::UnmapMemory(mapped, aligned - start);
  const size_t tail = kHugePageBytes - (aligned - start);
  if (tail > 0) sys::UnmapMemory(reinterpret_cast<void*>(aligned + size), tail);
  // Advice only: a system without huge pages refuses it, and the mapping
  // then fills page by page as any other.
  sys::AdviseMemory(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
  cleared = true;
  return reinterpret_cast<void*>(aligned);
}

void UnmapLargeBuffer(void* address, size_t bytes) noexcept {
  const size_t size = Rounded(bytes);
  if (size == kHugePageBytes) {
    std::lock_guard<std::mutex> guard(g_spareLock);
    if (!g_spare) {
      g_spare = address;
      return;
    }
  }
  sys::UnmapMemory(address, size);
}
