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
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

// The size and alignment of a huge page.
constexpr size_t kHugePageBytes = size_t{2} << 20;
// The byte size from which buffers are mapped on their own.
constexpr size_t kLargeBufferBytes = size_t{1} << 20;

// A mapping of at least bytes, aligned to kHugePageBytes and advised for
// huge pages; throws std::bad_alloc when the system has no memory for it.
void* MapLargeBuffer(size_t bytes);
// The same, and whether the buffer is a new mapping, whose pages the system
// gives out cleared (a kept one comes back as it was left).
void* MapLargeBuffer(size_t bytes, bool& cleared);
// Gives back a buffer MapLargeBuffer made for the same byte count (a buffer
// of one huge page may be kept for the next MapLargeBuffer of that size).
void UnmapLargeBuffer(void* address, size_t bytes) noexcept;

// The stretch of the heap StartHeapInHugePages advised for huge pages.
struct THeapStretch {
  void* Start = nullptr;
  size_t Bytes = 0;
};

// For a program's start, which fills some megabytes of heap in small blocks
// page by page (each first touch of a page a fault, dear above all in a
// virtual machine): the C library's allocator grows its heap Bytes at a time
// from now on, and its next stretch begins on a huge page boundary and is
// advised for huge pages, so that the start fills it a huge page at a time.
// The heap works as before otherwise; what is given back to the system
// keeps Bytes at the heap's end, and blocks under 1 MB come from the heap
// (see the source). Call it before any other thread runs (a program's first
// constructor). Where malloc is not the C library's (the sanitizer builds)
// or the system refuses, it does nothing; it returns the stretch advised
// (Bytes rounded down to whole huge pages), else an empty one.
THeapStretch StartHeapInHugePages(size_t Bytes);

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

// A buffer of Count values of a trivial type T from PageAllocator, each set
// to one value when it is made (assign): a window's pixels, a bitmap's
// store. Where a std::vector with an allocator of its own makes and ends
// its values one call each, this fills the buffer in one pass (a buffer of
// zeros by memset), which matters in the unoptimised test build, where a
// full-screen buffer was some four million calls.
template <typename T>
class PageBuffer {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  PageBuffer() noexcept = default;
  PageBuffer(size_t count, T value) { assign(count, value); }
  PageBuffer(PageBuffer&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  PageBuffer& operator=(PageBuffer&& other) noexcept {
    if (this != &other) {
      Release();
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
    }
    return *this;
  }
  PageBuffer(const PageBuffer&) = delete;
  PageBuffer& operator=(const PageBuffer&) = delete;
  ~PageBuffer() { Release(); }

  // Count values, each value; a buffer of another size is made anew.
  // A buffer of zeros in a new mapping is not cleared again: the system
  // cleared its pages (a new bitmap of a window's size is some 5 MB).
  void assign(size_t count, T value) {
    bool cleared = false;
    if (count != size_) {
      Release();
      if (count) data_ = Allocate(count, cleared);
      size_ = count;
    }
    if (!count) return;
    const T zero{};
    if (std::memcmp(&value, &zero, sizeof(T)) == 0) {
      if (!cleared) std::memset(static_cast<void*>(data_), 0, count * sizeof(T));
    } else
      for (T *p = data_, *end = data_ + count; p != end; ++p) *p = value;
  }

  T* data() noexcept { return data_; }
  const T* data() const noexcept { return data_; }
  size_t size() const noexcept { return size_; }
  T& operator[](size_t i) noexcept { return data_[i]; }
  const T& operator[](size_t i) const noexcept { return data_[i]; }

 private:
  // Memory for count values from PageAllocator, and whether it is cleared.
  static T* Allocate(size_t count, bool& cleared) {
    if (count > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    if (count * sizeof(T) < kLargeBufferBytes) return PageAllocator<T>().allocate(count);
    return static_cast<T*>(MapLargeBuffer(count * sizeof(T), cleared));
  }
  void Release() noexcept {
    if (data_) PageAllocator<T>().deallocate(data_, size_);
    data_ = nullptr;
    size_ = 0;
  }
  T* data_ = nullptr;
  size_t size_ = 0;
};
