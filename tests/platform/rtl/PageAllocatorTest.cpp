#include "platform/rtl/PageAllocator.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Buffers below the threshold come from the heap; from it on each is a
// mapping of its own on a huge page's boundary, whole and writable (also
// where its size is no whole number of huge pages), and its contents move
// with the vector like any other.
TEST(PageAllocator, LargeBuffersAreAlignedMappingsThatHoldTheirContents) {
  struct Case {
    size_t count;
    bool mapped;
  };
  const Case cases[] = {{16, false},
                        {kLargeBufferBytes / 4 - 1, false},
                        {kLargeBufferBytes / 4, true},
                        {865 * 387, true},    // a grid's paint buffer
                        {1288 * 1032, true},  // a maximised window's surface
                        {3 * kHugePageBytes / 4 + 5, true}};
  for (const Case& c : cases) {
    std::vector<uint32_t, PageAllocator<uint32_t>> pixels(c.count, 0x00FFFFFF);
    const auto at = reinterpret_cast<uintptr_t>(pixels.data());
    if (c.mapped) {
      EXPECT_EQ(at % kHugePageBytes, 0u) << c.count;
    }
    pixels.back() = 7;
    pixels.front() = 9;
    EXPECT_EQ(pixels[c.count / 2], 0x00FFFFFFu) << c.count;
    // Grown past its capacity: a new buffer, the old one given back.
    pixels.resize(c.count * 2 + 1, 1);
    EXPECT_EQ(pixels.front(), 9u) << c.count;
    EXPECT_EQ(pixels[c.count - 1], 7u) << c.count;
    EXPECT_EQ(pixels.back(), 1u) << c.count;
    std::vector<uint32_t, PageAllocator<uint32_t>> moved = std::move(pixels);
    EXPECT_EQ(moved[c.count - 1], 7u) << c.count;
  }
}

// A control's paint buffer is made and freed on every paint: the next buffer
// of one huge page takes the mapping just given back as it was left (a new
// mapping would come cleared), and buffers of other sizes get their own.
TEST(PageAllocator, AFreedBufferOfOneHugePageServesTheNextOfItsSize) {
  PageAllocator<uint32_t> allocator;
  const size_t paint = 865 * 387;
  uint32_t* first = allocator.allocate(paint);
  first[paint - 1] = 0xC0FFEE;
  allocator.deallocate(first, paint);
  uint32_t* again = allocator.allocate(paint + 1000);
  EXPECT_EQ(again, first);
  EXPECT_EQ(again[paint - 1], 0xC0FFEEu);
  uint32_t* second = allocator.allocate(paint);  // the kept one is taken
  EXPECT_NE(second, first);
  second[0] = 5;
  uint32_t* surface = allocator.allocate(1288 * 1032);
  surface[0] = 1;
  allocator.deallocate(surface, 1288 * 1032);
  uint32_t* nextSurface = allocator.allocate(1288 * 1032);
  EXPECT_EQ(nextSurface[0], 0u);  // larger buffers are never kept
  allocator.deallocate(nextSurface, 1288 * 1032);
  allocator.deallocate(second, paint);
  allocator.deallocate(again, paint + 1000);
}

// A page buffer holds every value it was given, at every size from none to
// a mapped one, also where its memory served another buffer before (a kept
// huge page comes back as it was left: a buffer of zeros must clear it, where
// one in a new mapping is left as the system cleared it); assigned again at
// its size it keeps its memory, at another it gets new memory, which may be
// the page it just gave back; a move leaves the source empty.
TEST(PageAllocator, APageBufferHoldsTheValueItWasGivenEverywhere) {
  const size_t paint = 865 * 387;  // one huge page, kept once freed
  const size_t sizes[] = {0,     1, 2, kLargeBufferBytes / 4 - 1, kLargeBufferBytes / 4, paint, kHugePageBytes / 4,
                          kHugePageBytes / 4 + 1, 1288 * 1032};
  for (const uint32_t value : {0u, 0x00FFFFFFu, 0x80000001u}) {
    for (const size_t count : sizes) {
      {
        PageBuffer<uint32_t> junk(paint, 0xDEADBEEF);  // leaves the kept page dirty
      }
      PageBuffer<uint32_t> buffer(count, value);
      ASSERT_EQ(buffer.size(), count);
      size_t wrong = 0;
      for (size_t i = 0; i < count; ++i) wrong += buffer[i] != value;
      EXPECT_EQ(wrong, 0u) << count << " values of " << value;
      if (!count) {
        EXPECT_EQ(buffer.data(), nullptr);
        continue;
      }
      uint32_t* const at = buffer.data();
      buffer[count - 1] = 7;
      buffer.assign(count, value);
      EXPECT_EQ(buffer.data(), at) << count;
      EXPECT_EQ(buffer[count - 1], value) << count;
      PageBuffer<uint32_t> moved(std::move(buffer));
      EXPECT_EQ(buffer.data(), nullptr);
      EXPECT_EQ(buffer.size(), 0u);
      EXPECT_EQ(moved.data(), at);
      buffer = std::move(moved);
      EXPECT_EQ(buffer.data(), at);
      buffer.assign(count + 1, 3);
      EXPECT_EQ(buffer[count], 3u) << count;
      EXPECT_EQ(buffer[0], 3u) << count;
      // A size of the same huge page takes back the page of threes.
      buffer.assign(count + 2, value);
      wrong = 0;
      for (size_t i = 0; i < count + 2; ++i) wrong += buffer[i] != value;
      EXPECT_EQ(wrong, 0u) << count + 2 << " values of " << value << " after threes";
    }
  }
}

// The start's heap stretch, where malloc is the C library's (a program built
// without the sanitizers, whose own malloc stands in this test's place): made
// on a huge page boundary, in huge pages once used, and the heap below, inside
// and past it keeps every block's contents through mallocs, reallocs, frees
// and a trim.
TEST(PageAllocator, TheStartsHeapStretchKeepsEveryBlockAndHoldsHugePages) {
  FILE* check = popen(VXN_HEAP_START_CHECK " 2>&1", "r");
  ASSERT_NE(check, nullptr);
  std::string said;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, check)) said += buffer;
  const int status = pclose(check);
  ASSERT_TRUE(WIFEXITED(status)) << said;
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << said;
  EXPECT_EQ(WEXITSTATUS(status), 0) << said;
}
