// The start's heap stretch in a process whose malloc is the C library's
// (this program is built without the sanitizers, whose malloc takes the
// library's place): the stretch is made before anything else, then the heap
// is worked hard below, across and past it, every block's contents checked.
// Exit 0 when all holds, 1 with the fault on standard error, 77 where the
// system gives no huge pages (none at all, or none free just then).
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/rtl/PageAllocator.h"

namespace {

THeapStretch gStretch;

[[gnu::constructor(101)]] void MakeStretch() { gStretch = StartHeapInHugePages(size_t{4} << 20); }

int Fail(const std::string& what) {
  std::fprintf(stderr, "heap check: %s\n", what.c_str());
  return 1;
}

struct Block {
  unsigned char* at = nullptr;
  size_t size = 0;
  unsigned char fill = 0;
};

bool Holds(const Block& b) {
  for (size_t i = 0; i < b.size; ++i)
    if (b.at[i] != static_cast<unsigned char>(b.fill + i)) return false;
  return true;
}

void Fill(Block& b) {
  for (size_t i = 0; i < b.size; ++i) b.at[i] = static_cast<unsigned char>(b.fill + i);
}

// The huge pages of the mapping that holds Address, in kB (smaps).
long HugeKbAt(uintptr_t Address) {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    unsigned long from = 0, to = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2 && line.find(':') > line.find(' ')) {
      inside = Address >= from && Address < to;
      continue;
    }
    if (inside && line.rfind("AnonHugePages:", 0) == 0) return std::atol(line.c_str() + 14);
  }
  return -1;
}

// Whether the system gives huge pages to memory advised for them.
bool HugePagesAdvisable() {
  std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  return std::getline(setting, modes) && modes.find("[never]") == std::string::npos;
}

// How often the system has failed to give a huge page where one was
// advised and fell back to small pages (all processes).
long HugePageFallbacks() {
  std::ifstream vmstat("/proc/vmstat");
  std::string name;
  long count = 0;
  while (vmstat >> name >> count)
    if (name == "thp_fault_fallback") return count;
  return 0;
}

}  // namespace

int main() {
  const long fallbacks = HugePageFallbacks();
  if (!HugePagesAdvisable()) {
    std::fprintf(stderr, "heap check: the system gives no huge pages here\n");
    return 77;
  }
  if (!gStretch.Bytes) return Fail("no stretch was made");
  const auto start = reinterpret_cast<uintptr_t>(gStretch.Start), end = start + gStretch.Bytes;
  if (start % kHugePageBytes || gStretch.Bytes != (size_t{4} << 20))
    return Fail("the stretch is not 4 MB on a huge page boundary");
  // Sizes around the allocator's own edges: its small bins, the blocks that
  // made the stretch, the size from which blocks are mapped on their own.
  const size_t sizes[] = {1,       24,      100,      1000,     4096,      60 << 10,
                          61 << 10, 127 << 10, 200 << 10, 1000 << 10, 1100 << 10};
  std::mt19937 random(20261215);
  std::vector<Block> live;
  size_t below = 0, inside = 0, past = 0;
  for (int step = 0; step < 8000; ++step) {
    const bool grow = live.size() < 64 || (random() % 100 < (live.size() < 400 ? 60 : 40));
    if (grow) {
      Block b;
      b.size = sizes[random() % std::size(sizes)] + random() % 64;
      b.fill = static_cast<unsigned char>(random());
      b.at = static_cast<unsigned char*>(std::malloc(b.size));
      if (!b.at) return Fail("malloc gave nothing");
      Fill(b);
      const auto at = reinterpret_cast<uintptr_t>(b.at);
      (at < start ? below : at < end ? inside : past) += 1;
      live.push_back(b);
    } else {
      const size_t i = random() % live.size();
      Block& b = live[i];
      if (!Holds(b)) return Fail("a block's contents changed");
      if (random() % 4 == 0) {
        // Grown or shrunk in place or moved: what it held stays.
        const size_t keep = b.size;
        const size_t size = sizes[random() % std::size(sizes)] + 1;
        auto* at = static_cast<unsigned char*>(std::realloc(b.at, size));
        if (!at) return Fail("realloc gave nothing");
        for (size_t k = 0; k < std::min(keep, size); ++k)
          if (at[k] != static_cast<unsigned char>(b.fill + k)) return Fail("realloc lost contents");
        b.at = at;
        b.size = size;
        Fill(b);
      } else {
        std::free(b.at);
        b = live.back();
        live.pop_back();
      }
    }
  }
  for (const Block& b : live)
    if (!Holds(b)) return Fail("a block's contents changed");
  if (!below || !inside || !past)
    return Fail("the blocks did not come from below, inside and past the stretch (" + std::to_string(below) + ", " +
                std::to_string(inside) + ", " + std::to_string(past) + ")");
  // The heap grew past the stretch, so all of it was used: in huge pages.
  if (HugeKbAt(start) != static_cast<long>(gStretch.Bytes >> 10)) {
    // Short of free memory the system gives small pages instead.
    if (HugePageFallbacks() > fallbacks) {
      std::fprintf(stderr, "heap check: the system had no huge page free\n");
      return 77;
    }
    return Fail("the stretch is not all in huge pages");
  }
  for (const Block& b : live) std::free(b.at);
  live.clear();
  malloc_trim(0);
  // The heap after all was given back: made and checked again.
  for (int i = 0; i < 2000; ++i) {
    Block b;
    b.size = sizes[i % std::size(sizes)];
    b.fill = static_cast<unsigned char>(i);
    b.at = static_cast<unsigned char*>(std::malloc(b.size));
    if (!b.at) return Fail("malloc gave nothing after the trim");
    Fill(b);
    live.push_back(b);
  }
  for (const Block& b : live) {
    if (!Holds(b)) return Fail("a block's contents changed after the trim");
    std::free(b.at);
  }
  std::printf("heap check: %zu blocks below, %zu inside, %zu past the stretch\n", below, inside, past);
  return 0;
}
