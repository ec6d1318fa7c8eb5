#include "platform/rtl/PageAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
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
