// An allocator for large buffers that are written whole soon after they are
// made, such as a window's pixels or a control's paint buffer: a buffer of
// 1 MB or more is mapped on 2 MB boundaries, in whole huge pages, and the
// system is asked to back it with huge pages, so that filling a full-screen
// surface takes a few page faults instead of some thirteen hundred (each one
// costly, above all in a virtual machine). A buffer between 1 and 2 MB takes
// a whole huge page: one fault instead of up to five hundred, for at most
// 1 MB more while it lives. Where the system has no huge pages the mapping
// works as any other. Smaller buffers come from the ordinary heap.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

// The size and alignment of a huge page.
constexpr size_t kHugePageBytes = size_t{2} << 20;
// The byte size from which buffers are mapped on their own.
constexpr size_t kLargeBufferBytes = size_t{1} << 20;

// A mapping of at least bytes, aligned to kHugePageBytes and advised for
// huge pages; throws std::bad_alloc when the system has no memory for it.
void* MapLargeBuffer(size_t bytes);
// Gives back a buffer MapLargeBuffer made for the same byte count (a buffer
// of one huge page may be kept for the next MapLargeBuffer of that size).
void UnmapLargeBuffer(void* address, size_t bytes) noexcept;

template <typename T>
class PageAllocator {
 public:
  using value_type = T;

  PageAllocator() noexcept = default;
  template <typename U>
  PageAllocator(const PageAllocator<U>&) noexcept {}

  T* allocate(size_t n) {
    if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    if (n * sizeof(T) < kLargeBufferBytes) return std::allocator<T>().allocate(n);
    return static_cast<T*>(MapLargeBuffer(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) noexcept {
    if (n * sizeof(T) < kLargeBufferBytes)
      std::allocator<T>().deallocate(p, n);
    else
      UnmapLargeBuffer(p, n * sizeof(T));
  }

  template <typename U>
  bool operator==(const PageAllocator<U>&) const noexcept {
    return true;
  }
};
