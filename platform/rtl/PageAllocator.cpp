#include "platform/rtl/PageAllocator.h"

#include <sys/mman.h>

#include <cstdint>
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

}  // namespace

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
