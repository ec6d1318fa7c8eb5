/*
 * Keeps the process-wide table of system colours and the solid brushes that stand for them, with
 * the colours first taken from a fixed classic scheme. GetSysColorBrush creates a brush for an
 * index the first time it is asked and keeps it. SetSysColors and ResetSysColors write colours and
 * then update each such brush's colour in place, so a brush handle handed out earlier follows
 * later changes. After every write, the single change hook is called if one is set.
 */
#include "platform/win/SysColors.h"

#include <memory>

#include "platform/win/GdiPrivate.h"

namespace win {

namespace {

// Indexed by the COLOR_ constants: entries are placed by position, not by name, so the order must
// match those values.
constexpr COLORREF kClassicScheme[COLOR_COUNT] = {
    RGB(212, 208, 200),  // COLOR_SCROLLBAR
    RGB(58, 110, 165),   // COLOR_BACKGROUND
    RGB(10, 36, 106),    // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(212, 208, 200),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(212, 208, 200),  // COLOR_ACTIVEBORDER
    RGB(212, 208, 200),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(10, 36, 106),    // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(212, 208, 200),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(212, 208, 200),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(64, 64, 64),     // COLOR_3DDKSHADOW
    RGB(212, 208, 200),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(181, 181, 181),  // 25: unused
    RGB(0, 0, 128),      // COLOR_HOTLIGHT
    RGB(166, 202, 240),  // COLOR_GRADIENTACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(10, 36, 106),    // COLOR_MENUHILIGHT
    RGB(212, 208, 200),  // COLOR_MENUBAR
};

struct SysColorTable {
  COLORREF colors[COLOR_COUNT];
  // Null until GetSysColorBrush first asks for that index.
  HBRUSH brushes[COLOR_COUNT] = {};
  SysColorChangeHook hook = nullptr;
  SysColorTable() {
    for (int i = 0; i < COLOR_COUNT; ++i) colors[i] = kClassicScheme[i];
  }
};

// A function-local static, so the table is built on first use, whatever order other statics start
// in.
SysColorTable& ColorTable() {
  static SysColorTable table;
  return table;
}

// Copies the index's current colour into the brush object behind its handle, if there is one, so
// the handle itself never changes.
void UpdateBrush(int index) {
  SysColorTable& t = ColorTable();
  if (auto* b = gdi::LookupAs<gdi::BrushObject>(t.brushes[index], gdi::ObjKind::Brush))
    b->color = t.colors[index];
}

}  // namespace

COLORREF GetSysColor(int index) {
  // Out-of-range indexes give 0 instead of failing.
  if (index < 0 || index >= COLOR_COUNT) return 0;
  return ColorTable().colors[index];
}

HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= COLOR_COUNT) return nullptr;
  SysColorTable& t = ColorTable();
  // Created once per index, marked stock and kept from then on; every later call returns the same
  // handle.
  if (!t.brushes[index]) {
    auto b = std::make_unique<gdi::BrushObject>();
    b->color = t.colors[index];
    b->stock = true;
    t.brushes[index] = gdi::ToHandle<HBRUSH>(gdi::Register(std::move(b)));
  }
  return t.brushes[index];
}

BOOL SetSysColors(int count, const INT* indexes, const COLORREF* colors) {
  // A negative count fails, and so does a positive count with a missing array. A count of 0
  // succeeds and still calls the hook.
  if (count < 0 || (count > 0 && (!indexes || !colors))) return FALSE;
  SysColorTable& t = ColorTable();
  for (int i = 0; i < count; ++i) {
    // Bad indexes are skipped one by one, and the call still returns TRUE.
    if (indexes[i] < 0 || indexes[i] >= COLOR_COUNT) continue;
    // Only the low 24 bits are kept: 0x01FF8000 is stored as 0x00FF8000.
    t.colors[indexes[i]] = colors[i] & 0xFFFFFF;
    UpdateBrush(indexes[i]);
  }
  if (t.hook) t.hook();
  return TRUE;
}

void ResetSysColors() {
  SysColorTable& t = ColorTable();
  for (int i = 0; i < COLOR_COUNT; ++i) {
    t.colors[i] = kClassicScheme[i];
    UpdateBrush(i);
  }
  if (t.hook) t.hook();
}

SysColorChangeHook SetSysColorChangeHook(SysColorChangeHook hook) {
  SysColorChangeHook previous = ColorTable().hook;
  ColorTable().hook = hook;
  return previous;
}

}  // namespace win
