/*
 * Keeps a shared cache of GDI solid brushes keyed by colour, so repeated fills reuse one handle
 * per colour. Entries live in four parallel arrays sorted by colour read as an unsigned value:
 * Brush finds a colour by binary search and counts the hit, or on a miss creates a brush and
 * inserts it, evicting the least used entry when full. BeginPaint and EndPaint bracket a paint.
 * Entries handed out during an open paint are stamped with the paint number, and a stamped brush
 * that gets evicted is parked in a retired list until the outermost paint ends.
 * InitializeSolidBrushCache must run before CachedSolidBrush returns anything but null.
 */
#include "suite/editors/cxSolidBrushCache.h"

#include <algorithm>
#include <array>

#include "platform/win/Gdi.h"
#include "platform/win/GdiShapes.h"
#include "platform/win/SysColors.h"

using namespace win;

VXN_IMPLEMENT_CLASS(TcxSolidBrushCache, TObject)

namespace {

// Brush serves colours 0xFF000000 to 0xFF00001E from this table, using the low byte 0 to 30 as the
// index, so that range and this count must agree.
constexpr Integer kSystemBrushCount = 31;

// The cache is null until InitializeSolidBrushCache runs. The system brushes come from
// GetSysColorBrush, are shared by every caller, and are never deleted here.
struct BrushModuleState {
  std::unique_ptr<TcxSolidBrushCache> cache;
  bool systemBrushesReady = false;
  std::array<HBRUSH, kSystemBrushCount> systemBrushes{};
};

BrushModuleState& BrushState() {
  // Never destroyed: shut-down frees the cache in order instead.
  static BrushModuleState& state = *new BrushModuleState;
  return state;
}

uint32_t Unsigned(TColor AColor) { return static_cast<uint32_t>(AColor); }

}  // namespace

// Capacity is clamped to at least 1, so LeastUsed always finds a victim when the cache is full.
// The arrays are sized once and never grow.
TcxSolidBrushCache::TcxSolidBrushCache(Integer ACapacity)
    : FCapacity(std::max<Integer>(ACapacity, 1)),
      FColors(static_cast<size_t>(FCapacity)),
      FBrushes(static_cast<size_t>(FCapacity)),
      FUseCounts(static_cast<size_t>(FCapacity)),
      FPaintStamps(static_cast<size_t>(FCapacity)),
      FNotifier(std::make_unique<TcxSystemPaletteChangedNotifier>(true)) {
  FNotifier->OnSystemPaletteChanged = TNotifyEvent(this, &TcxSolidBrushCache::SystemPaletteChanged);
}

// FPaintLevel is zeroed first so that Clear deletes every brush, stamped and retired ones
// included, instead of retiring them again.
TcxSolidBrushCache::~TcxSolidBrushCache() {
  FNotifier.reset();
  FPaintLevel = 0;
  Clear();
}

// Returns the index of AColor, or the index where it must be inserted to keep the order. For
// colours {10, 20, 30}, searching 25 gives middle 1 (20 < 25, so low = 1); the loop stops with low
// 1 and high 2; 25 <= 20 fails, 25 <= 30 holds, so the result is 2. Searching 40 gives 3, which
// equals FCount and means append; an empty cache gives 0.
Integer TcxSolidBrushCache::FindPosition(uint32_t AColor) const {
  if (FCount == 0) return 0;
  Integer low = 0, high = FCount - 1;
  while (high - low > 1) {
    const Integer middle = (low + high) / 2;
    const uint32_t c = Unsigned(FColors[middle]);
    if (c == AColor) return middle;
    if (AColor < c)
      high = middle;
    else
      low = middle;
  }
  if (AColor <= Unsigned(FColors[low])) return low;
  if (AColor <= Unsigned(FColors[high])) return high;
  return high + 1;
}

Integer TcxSolidBrushCache::LeastUsed() const {
  // An entry handed out in the open paint is taken only when every one was.
  Integer best = -1;
  // The second pass runs only when the first found nothing, so -1 comes back only for an empty
  // cache.
  for (bool allowPinned : {false, true}) {
    for (Integer i = 0; i < FCount; ++i) {
      const bool pinned = FPaintLevel > 0 && FPaintStamps[i] == FPaintNumber;
      if (pinned && !allowPinned) continue;
      if (best < 0 || FUseCounts[i] < FUseCounts[best]) best = i;
    }
    if (best >= 0) break;
  }
  return best;
}

void TcxSolidBrushCache::Evict(Integer I) {
  // Deleting a brush that a paint still holds would leave it drawing with a
  // dead handle: it is retired until the paint ends.
  if (FPaintLevel > 0 && FPaintStamps[I] == FPaintNumber)
    FRetired.push_back(FBrushes[I]);
  else
    DeleteObject(FBrushes[I]);
  // Later entries shift down one place to keep the arrays sorted; the slot at the old end is left
  // stale and sits outside FCount.
  for (Integer j = I; j < FCount - 1; ++j) {
    FColors[j] = FColors[j + 1];
    FBrushes[j] = FBrushes[j + 1];
    FUseCounts[j] = FUseCounts[j + 1];
    FPaintStamps[j] = FPaintStamps[j + 1];
  }
  --FCount;
}

HBRUSH TcxSolidBrushCache::Brush(TColor AColor) {
  const uint32_t color = Unsigned(AColor);
  BrushModuleState& s = BrushState();
  // System colours bypass the cache entirely, so they never count toward capacity or eviction.
  if (s.systemBrushesReady && color >= 0xFF000000u && color <= 0xFF00001Eu) return s.systemBrushes[color & 0xFF];

  Integer pos = FindPosition(color);
  if (pos < FCount && Unsigned(FColors[pos]) == color) {
    ++FUseCounts[pos];
    if (FPaintLevel > 0) FPaintStamps[pos] = FPaintNumber;
    return FBrushes[pos];
  }
  if (FCount == FCapacity) {
    const Integer victim = LeastUsed();
    Evict(victim);
    // If the victim lay before the insertion point, everything after it moved left by one. For
    // example, pos 5 with victim 2 inserts at 4.
    if (pos > victim) --pos;
  }
  // A new entry starts just above the least used one, so that the next miss
  // evicts an older entry instead of this one (two colours would otherwise
  // keep evicting each other).
  uint32_t startCount = 0;
  // Example: use counts {3, 7, 1} give a start count of 2.
  if (FCount > 0) startCount = *std::min_element(FUseCounts.begin(), FUseCounts.begin() + FCount) + 1;
  for (Integer j = FCount; j > pos; --j) {
    FColors[j] = FColors[j - 1];
    FBrushes[j] = FBrushes[j - 1];
    FUseCounts[j] = FUseCounts[j - 1];
    FPaintStamps[j] = FPaintStamps[j - 1];
  }
  FColors[pos] = AColor;
  FBrushes[pos] = CreateSolidBrush(ColorToRGB(AColor));
  FUseCounts[pos] = startCount;
  FPaintStamps[pos] = FPaintLevel > 0 ? FPaintNumber : 0;
  ++FCount;
  return FBrushes[pos];
}

void TcxSolidBrushCache::Clear() {
  while (FCount > 0) Evict(FCount - 1);
  if (FPaintLevel == 0) {
    for (HBRUSH b : FRetired) DeleteObject(b);
    FRetired.clear();
  }
}

void TcxSolidBrushCache::EndPaint() {
  // An unmatched call at level zero is ignored. Only the outermost end deletes the retired brushes
  // and bumps the paint number, so stamps from the finished paint stop matching and those entries
  // become evictable.
  if (FPaintLevel == 0 || --FPaintLevel > 0) return;
  for (HBRUSH b : FRetired) DeleteObject(b);
  FRetired.clear();
  ++FPaintNumber;
}

// ---------------------------------------------------------------------------

TcxBrushCachePaint::TcxBrushCachePaint() {
  // Scope guard around a paint. Without a cache both ends do nothing.
  if (TcxSolidBrushCache* cache = SolidBrushCache()) cache->BeginPaint();
}

TcxBrushCachePaint::~TcxBrushCachePaint() {
  if (TcxSolidBrushCache* cache = SolidBrushCache()) cache->EndPaint();
}

TcxSolidBrushCache* SolidBrushCache() { return BrushState().cache.get(); }

// Returns null before InitializeSolidBrushCache or after FinalizeSolidBrushCache.
HBRUSH CachedSolidBrush(TColor AColor) {
  TcxSolidBrushCache* cache = SolidBrushCache();
  return cache ? cache->Brush(AColor) : nullptr;
}

void FillRectWithColor(TCanvas* ACanvas, const TRect& R, TColor AColor) {
  const RECT r{R.Left, R.Top, R.Right, R.Bottom};
  FillRect(ACanvas->Handle(), &r, CachedSolidBrush(AColor));
}

void FillRectWithColor(TcxCanvas* ACanvas, const TRect& R, TColor AColor) {
  FillRectWithColor(ACanvas->Canvas, R, AColor);
}

void InitializeSolidBrushCache() {
  BrushModuleState& s = BrushState();
  // A second call is a no-op. The system brushes are fetched before the cache is made, and the
  // cache holds up to 128 entries.
  if (s.cache) return;
  for (Integer i = 0; i < kSystemBrushCount; ++i) s.systemBrushes[i] = GetSysColorBrush(i);
  s.systemBrushesReady = true;
  s.cache = std::make_unique<TcxSolidBrushCache>(128);
}

void FinalizeSolidBrushCache() {
  BrushModuleState& s = BrushState();
  // Destroying the cache first lets its destructor delete its own brushes; the shared system
  // brushes are only forgotten.
  s.cache.reset();
  s.systemBrushesReady = false;
  s.systemBrushes.fill(nullptr);
}
