#include "platform/rtl/PageAllocator.h"

#include <sys/mman.h>

#include <cstdint>

#include "platform/rtl/SystemCalls.h"

namespace {

size_t Rounded(size_t bytes) { return (bytes + kHugePageBytes - 1) & ~(kHugePageBytes - 1); }

}  // namespace

void* MapLargeBuffer(size_t bytes) {
  const size_t size = Rounded(bytes);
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
  return reinterpret_cast<void*>(aligned);
}

void UnmapLargeBuffer(void* address, size_t bytes) noexcept { sys::UnmapMemory(address, Rounded(bytes)); }
