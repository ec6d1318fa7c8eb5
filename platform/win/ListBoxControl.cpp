/*
 * Implements a list box window class whose state lives in a ListBox kept per window in a map keyed
 * by HWND; the entry is created at WM_NCCREATE and erased at WM_NCDESTROY. Key, character and
 * mouse messages go through KeyDown, TypeAhead and MouseSelect, which move the caret and selection
 * through MoveTo, SelectOnly and SelectRange. Every visible change ends in Redraw, which
 * invalidates the window and resyncs the vertical bar, and Paint then draws from top down, or has
 * the parent draw owner-draw items. LB_ messages read and change the same state directly. A
 * single-selection list keeps its selection in cur, a multi-selection list in each item's selected
 * flag.
 */
#include "platform/win/ListBoxControl.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/ChildNotify.h"
#include "platform/win/EditControl.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiFrames.h"
#include "platform/win/GdiRegions.h"
#include "platform/win/GdiShapes.h"
#include "platform/win/GdiText.h"
#include "platform/win/Input.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/SysColors.h"
#include "platform/win/UserPrivate.h"
#include "platform/rtl/Utf8.h"
#include "platform/win/Windows.h"
#include "platform/win/GdiScopes.h"

namespace win {
namespace {

// Typed characters within this time continue one search.
constexpr LONG kTypeAheadMs = 1000;

// InsertAt fills text for lists with strings and data otherwise, never both; selected is read only
// in multi-selection lists, and height only in variable owner-draw lists, where Measure sets it.
struct ListItem {
  std::string text;
  ULONG_PTR data = 0;
  bool selected = false;
  int height = 0;
};

// Style flags are read from the window on every call rather than cached, so a style change takes
// effect at once.
struct ListBox {
  HWND hwnd = nullptr;
  std::vector<ListItem> items;
  // -1 means nothing is selected; multi-selection lists leave it unused.
  int cur = -1;     // the selection of a single-selection list
  int caret = 0;    // the item with the focus rectangle
  int anchor = 0;   // where an extended range starts
  // Index of the first item drawn at the top of the client area; SetTop keeps it within 0..MaxTop.
  int top = 0;
  // 16 only until WM_NCCREATE measures the font or asks an owner-draw parent.
  int itemHeight = 16;
  // Width in pixels the items can scroll across; xOffset is the current horizontal scroll, from 0
  // to the extent minus the client width.
  int horizontalExtent = 0;
  int xOffset = 0;
  HFONT font = nullptr;
  bool focused = false;
  bool tracking = false;
  // Taken from WS_VSCROLL at creation.
  bool wantsScrollBar = false;
  // Keeps UpdateScrollBar from being entered again while SetScrollInfo runs.
  bool updatingBar = false;
  POINT mouse{};  // where a popup list last saw the pointer, on the screen
  // The type-ahead prefix so far, and the message time of the last character added to it.
  std::string typed;
  LONG typedAt = 0;

  DWORD Style() const { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)); }
  bool Multiple() const { return Style() & LBS_MULTIPLESEL; }
  bool Extended() const { return Style() & LBS_EXTENDEDSEL; }
  bool AnyMulti() const { return Multiple() || Extended(); }
  bool Variable() const { return Style() & LBS_OWNERDRAWVARIABLE; }
  bool OwnerDraw() const { return Style() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE); }
  // Plain lists always hold strings; owner-draw lists hold them only with LBS_HASSTRINGS,
  // otherwise each item is just its data value.
  bool HasStrings() const { return !OwnerDraw() || (Style() & LBS_HASSTRINGS); }
  int Count() const { return static_cast<int>(items.size()); }
  // For variable lists i must be a valid item index.
  int HeightOf(int i) const { return Variable() ? items[static_cast<size_t>(i)].height : itemHeight; }
  int ClientHeight() const {
    RECT rc;
    GetClientRect(hwnd, &rc);
    return rc.bottom - rc.top;
  }
};

// The states are held by shared_ptr so the window procedure can keep one alive while a handler
// sends messages that may destroy the window and erase its entry.
std::map<HWND, std::shared_ptr<ListBox>>& Lists() {
  static std::map<HWND, std::shared_ptr<ListBox>> lists;
  return lists;
}

// The WM_COMMAND carries the control ID in the low word and the code in the high word; SendMessage
// runs the parent's handler before returning.
void Notify(const ListBox& lb, WORD code) {
  if (!(lb.Style() & LBS_NOTIFY)) return;
  HWND parent = GetParent(lb.hwnd);
  if (!parent) return;
  auto id = static_cast<WORD>(GetWindowLongPtr(lb.hwnd, GWLP_ID));
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(lb.hwnd));
}

// Measures on a screen-compatible memory DC, with the list's font selected if it has one; 16 if
// GetTextMetrics fails, and never below 1.
int FontHeight(const ListBox& lb) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = lb.font ? SelectObject(dc, lb.font) : nullptr;
  TEXTMETRIC tm;
  int h = GetTextMetrics(dc, &tm) ? static_cast<int>(tm.tmHeight) : 16;
  if (old) SelectObject(dc, old);
  DeleteDC(dc);
  return std::max(1, h);
}

UINT ControlId(const ListBox& lb) { return static_cast<UINT>(GetWindowLongPtr(lb.hwnd, GWLP_ID)); }

// The structure is prefilled with the current itemHeight, so a parent that leaves it alone, or no
// parent at all, yields that default; the result is at least 1.
int Measure(const ListBox& lb, int index, ULONG_PTR data) {
  MEASUREITEMSTRUCT mi;
  mi.CtlType = ODT_LISTBOX;
  mi.CtlID = ControlId(lb);
  mi.itemID = static_cast<UINT>(index);
  mi.itemHeight = static_cast<UINT>(lb.itemHeight);
  mi.itemData = data;
  if (HWND parent = GetParent(lb.hwnd)) SendMessage(parent, WM_MEASUREITEM, mi.CtlID, reinterpret_cast<LPARAM>(&mi));
  return std::max(1, static_cast<int>(mi.itemHeight));
}

// Items from the top that fit whole in the client area (at least one).
int VisibleCount(const ListBox& lb, int from) {
  // Counts whole items from `from` while their summed height fits: a 50-pixel client with 16-pixel
  // items gives 16, 32, 48, then 64 overflows, so 3.
  int h = lb.ClientHeight(), used = 0, n = 0;
  for (int i = from; i < lb.Count(); ++i) {
    used += lb.HeightOf(i);
    if (used > h) break;
    ++n;
  }
  // Reached only when the loop ran out of items, so used is the height of all of them; a fixed
  // list counts the empty space below as more rows, e.g. 2 items in 50 pixels give 2 + (50 - 32) /
  // 16 = 3.
  if (!lb.Variable() && from + n >= lb.Count()) n += (h - used) / std::max(1, lb.itemHeight);
  return std::max(1, n);
}

// An empty list can only have top 0.
int MaxTop(const ListBox& lb) {
  if (lb.Count() == 0) return 0;
  // The last top index that still fills the window.
  int h = lb.ClientHeight(), used = 0, i = lb.Count() - 1;
  // Stops at the first item, going upward, that no longer fits, so i + 1 is the smallest top whose
  // rest fits: 10 items of 16 in 50 pixels stop at i = 6, giving 7.
  for (; i >= 0; --i) {
    used += lb.HeightOf(i);
    if (used > h) break;
  }
  // When even the last item alone is taller than the client area, i + 1 is Count, which is clamped
  // back to the last item.
  return std::min(lb.Count() - 1, i + 1);
}

// y is measured from the top item, so items above it get negative offsets; the width is at least
// the horizontal extent, shifted left by xOffset.
RECT ItemRect(const ListBox& lb, int index) {
  RECT rc;
  GetClientRect(lb.hwnd, &rc);
  int y = 0;
  if (index >= lb.top)
    for (int i = lb.top; i < index; ++i) y += lb.HeightOf(i);
  else
    for (int i = index; i < lb.top; ++i) y -= lb.HeightOf(i);
  int right = std::max<int>(rc.right, lb.horizontalExtent);
  return RECT{-lb.xOffset, y, right - lb.xOffset, y + lb.HeightOf(index)};
}

// The item under a client point; outside gives the nearest one.
int ItemFromPoint(const ListBox& lb, POINT pt, bool* outside) {
  *outside = true;
  // An empty list answers index 0 with outside left true.
  if (lb.Count() == 0) return 0;
  // A point above the client area maps to the top item.
  if (pt.y < 0) return lb.top;
  int y = 0;
  for (int i = lb.top; i < lb.Count(); ++i) {
    int h = lb.HeightOf(i);
    // A hit inside an item is still outside when the point is left or right of the client area or
    // below its bottom edge on a partly shown item.
    if (pt.y < y + h) {
      RECT rc;
      GetClientRect(lb.hwnd, &rc);
      *outside = pt.x < 0 || pt.x >= rc.right || pt.y >= rc.bottom;
      return i;
    }
    y += h;
  }
  // A point below every item gives the last one, with outside still true.
  return lb.Count() - 1;
}

// A list made with a vertical bar shows it only while there is something to
// scroll (the style bit comes and goes, so the wish is kept apart).
void UpdateScrollBar(ListBox& lb) {
  // Lists made without WS_VSCROLL never touch the bar.
  if (!lb.wantsScrollBar || lb.updatingBar) return;
  lb.updatingBar = true;
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMax = std::max(0, lb.Count() - 1);
  // The page is the number of whole items shown from top.
  si.nPage = static_cast<UINT>(lb.Count() > 0 ? VisibleCount(lb, lb.top) : 1);
  // When every item fits, the page is set to the whole range, so the bar has nothing to scroll: 3
  // items with a page of 5 give a page of 3 over range 0..2.
  if (lb.Count() <= static_cast<int>(si.nPage)) si.nPage = static_cast<UINT>(si.nMax + 1);
  si.nPos = lb.top;
  SetScrollInfo(lb.hwnd, SB_VERT, &si, TRUE);
  lb.updatingBar = false;
}

// LBS_NOREDRAW suppresses only the invalidation; the scroll bar is kept in step regardless.
void Redraw(ListBox& lb) {
  if (!(lb.Style() & LBS_NOREDRAW)) InvalidateRect(lb.hwnd, nullptr, TRUE);
  UpdateScrollBar(lb);
}

// Returns whether top moved; nothing is redrawn when the clamped value is unchanged.
bool SetTop(ListBox& lb, int top) {
  top = std::clamp(top, 0, MaxTop(lb));
  if (top == lb.top) return false;
  lb.top = top;
  Redraw(lb);
  return true;
}

// Out-of-range indexes, including -1, leave the scroll position alone.
void ShowItem(ListBox& lb, int index) {
  if (index < 0 || index >= lb.Count()) return;
  if (index < lb.top) {
    SetTop(lb, index);
    return;
  }
  // Advances top one item at a time until index falls in the visible run: with 3 rows shown, top 0
  // and index 5, top steps 0, 1, 2 to 3, showing items 3 to 5.
  int top = lb.top;
  while (top < index && index >= top + VisibleCount(lb, top)) ++top;
  SetTop(lb, top);
}

// Selection ----------------------------------------------------------------------------------

bool IsSelected(const ListBox& lb, int i) {
  // index must be a valid item.
  return lb.AnyMulti() ? lb.items[static_cast<size_t>(i)].selected : lb.cur == i;
}

// Gives whether anything changed.
bool SelectOnly(ListBox& lb, int index) {
  bool changed = false;
  if (lb.AnyMulti()) {
    for (int i = 0; i < lb.Count(); ++i) {
      bool want = i == index;
      changed |= lb.items[static_cast<size_t>(i)].selected != want;
      lb.items[static_cast<size_t>(i)].selected = want;
    }
  } else {
    changed = lb.cur != index;
    lb.cur = index;
  }
  if (index >= 0) lb.caret = index;
  if (changed) Redraw(lb);
  return changed;
}

// Selects the inclusive range in either order and clears every item outside it.
bool SelectRange(ListBox& lb, int from, int to) {
  if (from > to) std::swap(from, to);
  bool changed = false;
  for (int i = 0; i < lb.Count(); ++i) {
    bool want = i >= from && i <= to;
    changed |= lb.items[static_cast<size_t>(i)].selected != want;
    lb.items[static_cast<size_t>(i)].selected = want;
  }
  if (changed) Redraw(lb);
  return changed;
}

// Lowers only ASCII letters, so other characters must match exactly.
int FindItem(const ListBox& lb, int after, const std::string& prefix, bool exact) {
  auto lower = [](std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
  };
  std::string want = lower(prefix);
  int n = lb.Count();
  // Looks at each item once, starting after `after` and wrapping round to it last: with 4 items
  // and after 2 the order is 3, 0, 1, 2; a negative after starts at 0. An empty list skips the
  // loop and gives LB_ERR.
  for (int k = 1; k <= n; ++k) {
    int i = ((after < 0 ? -1 : after) + k) % n;
    std::string t = lower(lb.items[static_cast<size_t>(i)].text);
    // An empty prefix matches the first item looked at.
    if (exact ? t == want : t.compare(0, want.size(), want) == 0) return i;
  }
  return static_cast<int>(LB_ERR);
}

// Any index outside 0..Count appends; only that path sorts, so LB_INSERTSTRING with a valid index
// places an item even in a sorted list.
int InsertAt(ListBox& lb, int index, const char* text, LPARAM lParam) {
  ListItem item;
  if (lb.HasStrings())
    item.text = text ? text : "";
  else
    item.data = static_cast<ULONG_PTR>(lParam);
  if (index < 0 || index > lb.Count()) {
    index = lb.Count();
    if ((lb.Style() & LBS_SORT) && lb.HasStrings()) {
      // Case-insensitive order; equal strings keep the order they came in.
      auto lower = [](std::string s) {
        for (char& c : s)
          if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return s;
      };
      std::string key = lower(item.text);
      index = 0;
      while (index < lb.Count() && lower(lb.items[static_cast<size_t>(index)].text) <= key) ++index;
    }
  }
  lb.items.insert(lb.items.begin() + index, item);
  // Measured after insertion, so the parent sees the index the item now has.
  if (lb.Variable()) lb.items[static_cast<size_t>(index)].height = Measure(lb, index, item.data);
  // Keeps cur on the item it named before the shift.
  if (!lb.AnyMulti() && lb.cur >= index) ++lb.cur;
  // On a list that was empty the caret stays 0 and so names the new item.
  if (lb.caret >= index && lb.Count() > 1) ++lb.caret;
  Redraw(lb);
  return index;
}

// Input -------------------------------------------------------------------------------------

// Moves the caret by the keyboard, selecting as the list's kind wants.
bool MoveTo(ListBox& lb, int index, bool shift, bool ctrl) {
  if (lb.Count() == 0) return false;
  index = std::clamp(index, 0, lb.Count() - 1);
  bool changed = false;
  if (lb.Multiple() || (lb.Extended() && ctrl && !shift)) {
    lb.caret = index;
    Redraw(lb);
  } else if (lb.Extended() && shift) {
    lb.caret = index;
    changed = SelectRange(lb, lb.anchor, index);
  } else {
    changed = SelectOnly(lb, index);
    lb.anchor = index;
  }
  ShowItem(lb, index);
  return changed;
}

// Returns whether the selection changed, which the window procedure turns into LBN_SELCHANGE.
bool KeyDown(ListBox& lb, UINT vk) {
  const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  // A single list with nothing selected starts from the caret.
  const int from = lb.AnyMulti() ? lb.caret : (lb.cur < 0 ? lb.caret : lb.cur);
  // One item less than a screenful, so one item stays in view across a page: 5 visible rows move
  // 4.
  const int page = std::max(1, VisibleCount(lb, lb.top) - 1);
  switch (vk) {
    // With nothing selected in a single list, either arrow selects item 0.
    case VK_UP: return MoveTo(lb, lb.cur < 0 && !lb.AnyMulti() ? 0 : from - 1, shift, ctrl);
    case VK_DOWN: return MoveTo(lb, lb.cur < 0 && !lb.AnyMulti() ? 0 : from + 1, shift, ctrl);
    case VK_PRIOR: return MoveTo(lb, from - page, shift, ctrl);
    case VK_NEXT: return MoveTo(lb, from + page, shift, ctrl);
    case VK_HOME: return MoveTo(lb, 0, shift, ctrl);
    case VK_END: return MoveTo(lb, lb.Count() - 1, shift, ctrl);
    case VK_SPACE:
      if (lb.Count() == 0) return false;
      // Toggles the caret item and makes it the anchor; Space does nothing in a single list or an
      // extended list without Ctrl.
      if (lb.Multiple() || (lb.Extended() && ctrl)) {
        ListItem& it = lb.items[static_cast<size_t>(lb.caret)];
        it.selected = !it.selected;
        lb.anchor = lb.caret;
        Redraw(lb);
        return true;
      }
      return false;
    default: return false;
  }
}

// Characters below space and lists without strings do not search.
bool TypeAhead(ListBox& lb, char32_t c) {
  if (c < 0x20 || !lb.HasStrings() || lb.Count() == 0) return false;
  LONG now = GetMessageTime();
  // A pause longer than kTypeAheadMs since the last character starts a new prefix.
  if (now - lb.typedAt > kTypeAheadMs) lb.typed.clear();
  lb.typedAt = now;
  std::string one = Utf8Encode(c);
  lb.typed += one;
  int from = lb.AnyMulti() ? lb.caret : lb.cur;
  // One letter typed again and again steps through the items that begin
  // with it; a longer prefix searches on from the current item.
  bool repeated = true;
  // When the prefix is one character repeated, e.g. "aaa", it collapses to "a", so each press
  // steps to the next item beginning with it.
  for (size_t i = 0; i + one.size() <= lb.typed.size(); i += one.size())
    repeated = repeated && lb.typed.compare(i, one.size(), one) == 0;
  if (repeated) lb.typed = one;
  // A single character searches from the item after the current one; a longer prefix starts at the
  // current item itself, e.g. cur 3 and "ab" look at 3 first, so the current item stays while it
  // still matches.
  int after = lb.typed.size() == one.size() ? from : from - 1;
  int found = FindItem(lb, after, lb.typed, false);
  if (found < 0) return false;
  return MoveTo(lb, found, false, false);
}

// press is true only for a button press; drags and the second press of a double click pass false.
bool MouseSelect(ListBox& lb, POINT pt, WPARAM keys, bool press) {
  bool outside = false;
  int i = ItemFromPoint(lb, pt, &outside);
  if (lb.Count() == 0 || (lb.Style() & LBS_NOSEL)) return false;
  bool changed = false;
  // In multiple lists a press toggles the item, and nothing moves the anchor.
  if (lb.Multiple()) {
    if (press) {
      ListItem& it = lb.items[static_cast<size_t>(i)];
      it.selected = !it.selected;
      changed = true;
      Redraw(lb);
    }
    lb.caret = i;
  } else if (lb.Extended()) {
    // Ctrl-press toggles one item and makes it the new anchor; Shift, or a drag, selects from the
    // anchor to the item; a plain press selects just the item and anchors there.
    if (press && (keys & MK_CONTROL)) {
      ListItem& it = lb.items[static_cast<size_t>(i)];
      it.selected = !it.selected;
      lb.anchor = i;
      changed = true;
      Redraw(lb);
    } else if ((keys & MK_SHIFT) || !press) {
      changed = SelectRange(lb, lb.anchor, i);
    } else {
      changed = SelectOnly(lb, i);
      lb.anchor = i;
    }
    lb.caret = i;
  } else {
    changed = SelectOnly(lb, i);
  }
  ShowItem(lb, i);
  return changed;
}

// Painting ------------------------------------------------------------------------------------

void Paint(ListBox& lb) {
  PaintScope paint(lb.hwnd);
  HDC dc = paint.Dc();
  ObjectSelection font(dc, lb.font);
  const bool enabled = IsWindowEnabled(lb.hwnd);
  SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  HBRUSH brush = nullptr;
  HWND parent = GetParent(lb.hwnd);
  // The parent's WM_CTLCOLORLISTBOX may set the DC colors and return a brush; a null answer falls
  // back to the window color.
  if (parent)
    brush = reinterpret_cast<HBRUSH>(
        SendMessage(parent, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(lb.hwnd)));
  if (!brush) brush = GetSysColorBrush(COLOR_WINDOW);
  RECT client;
  GetClientRect(lb.hwnd, &client);
  FillRect(dc, &client, brush);
  // Captured after the parent's reply, so unselected items use the colors the parent set.
  const COLORREF text = GetTextColor(dc), back = GetBkColor(dc);
  for (int i = lb.top; i < lb.Count(); ++i) {
    RECT r = ItemRect(lb, i);
    // Items are drawn down from top until one starts below the client area.
    if (r.top >= client.bottom) break;
    const bool selected = IsSelected(lb, i);
    const bool focus = lb.focused && i == lb.caret;
    // The parent draws the entire item, focus included; the list adds nothing around it.
    if (lb.OwnerDraw() && parent) {
      DRAWITEMSTRUCT di;
      di.CtlType = ODT_LISTBOX;
      di.CtlID = ControlId(lb);
      di.itemID = static_cast<UINT>(i);
      di.itemAction = ODA_DRAWENTIRE;
      di.itemState = (selected ? ODS_SELECTED : 0) | (focus ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
      di.hwndItem = lb.hwnd;
      di.hDC = dc;
      di.rcItem = r;
      di.itemData = lb.items[static_cast<size_t>(i)].data;
      SendMessage(parent, WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
      continue;
    }
    SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
    SetBkColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHT) : back);
    const std::string& s = lb.items[static_cast<size_t>(i)].text;
    // Opaque and clipped to the item rectangle, with the text inset 2 pixels; selected items use
    // the highlight colors.
    ExtTextOut(dc, r.left + 2, r.top, ETO_OPAQUE | ETO_CLIPPED, &r, s.c_str(), static_cast<UINT>(s.size()), nullptr);
    if (focus) DrawFocusRect(dc, &r);
  }
  // A focused empty multi-selection list still shows a focus rectangle where the first row would
  // be.
  if (lb.focused && lb.Count() == 0 && lb.AnyMulti()) {
    RECT r{0, 0, client.right, lb.itemHeight};
    DrawFocusRect(dc, &r);
  }
}

// The window procedure ------------------------------------------------------------------------

LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The state goes into the map before Measure runs, so messages arriving during WM_MEASUREITEM
  // find it; a fixed owner-draw list gets one height for all items, asked with index 0 and data 0.
  if (msg == WM_NCCREATE) {
    auto lb = std::make_shared<ListBox>();
    lb->hwnd = hwnd;
    GetCursorPos(&lb->mouse);
    Lists()[hwnd] = lb;
    lb->itemHeight = FontHeight(*lb);
    lb->wantsScrollBar = (reinterpret_cast<CREATESTRUCT*>(lParam)->style & WS_VSCROLL) != 0;
    if (lb->OwnerDraw() && !lb->Variable()) lb->itemHeight = Measure(*lb, 0, 0);
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  auto it = Lists().find(hwnd);
  // Messages before WM_NCCREATE or after WM_NCDESTROY get default handling.
  if (it == Lists().end()) return DefWindowProc(hwnd, msg, wParam, lParam);
  // Holds the state while handlers send messages to the parent that may destroy the window and
  // erase its map entry.
  std::shared_ptr<ListBox> keep = it->second;
  ListBox& lb = *keep;
  // Sends LBN_SELCHANGE only when the selection changed, and always answers 0.
  auto changedThen = [&](bool changed) {
    if (changed) Notify(lb, LBN_SELCHANGE);
    return LRESULT{0};
  };
  switch (msg) {
    case WM_NCDESTROY:
      Lists().erase(hwnd);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_WINDOWPOSCHANGED:
      // A popup list that appears starts from where the pointer rests.
      if (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW) GetCursorPos(&lb.mouse);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SIZE:
      // Re-clamps top to the new height, and Redraw repaints and resyncs the bar even when top did
      // not move.
      SetTop(lb, lb.top);
      Redraw(lb);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(lb); return 0;
    case WM_SETFONT:
      lb.font = reinterpret_cast<HFONT>(wParam);
      // Owner-draw lists keep the height their parent gave; the low word of lParam asks for a
      // redraw.
      if (!lb.OwnerDraw()) lb.itemHeight = FontHeight(lb);
      if (LOWORD(lParam)) Redraw(lb);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(lb.font);
    // So a dialog hands the arrows and typed characters to the list rather than using them for
    // navigation.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
      lb.focused = true;
      Redraw(lb);
      Notify(lb, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      lb.focused = false;
      Redraw(lb);
      Notify(lb, LBN_KILLFOCUS);
      return 0;
    case WM_KEYDOWN: return changedThen(KeyDown(lb, static_cast<UINT>(wParam)));
    case WM_CHAR: return changedThen(TypeAhead(lb, static_cast<char32_t>(wParam)));
    case WM_LBUTTONDOWN: {
      // Popup lists do not take the focus; SetFocus can send messages that destroy the window,
      // hence the IsWindow check before capturing.
      if (GetFocus() != hwnd && !(lb.Style() & WS_POPUP)) SetFocus(hwnd);
      if (!IsWindow(hwnd)) return 0;
      // The capture keeps moves and the button release coming here when the pointer leaves the
      // list.
      lb.tracking = true;
      SetCapture(hwnd);
      return changedThen(MouseSelect(lb, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, wParam, true));
    }
    case WM_LBUTTONDBLCLK:
      // The second press of a double click goes on like a first one.
      lb.tracking = true;
      SetCapture(hwnd);
      if (MouseSelect(lb, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, wParam, false))
        Notify(lb, LBN_SELCHANGE);
      // Checked because the parent's LBN_SELCHANGE handler may have destroyed the list.
      if (IsWindow(hwnd)) Notify(lb, LBN_DBLCLK);
      return 0;
    case WM_MOUSEMOVE: {
      // Dragging with the button down selects (and scrolls at the edges); a
      // popup list follows the pointer without it.
      const bool dragging = lb.tracking && GetCapture() == hwnd;
      if (!dragging && !(lb.Style() & WS_POPUP)) return 0;
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // Mended: the display reports the pointer where it rests when the
      // list appears under it or takes the capture; read after keys typed
      // into a dropped-down list, that report took the highlight from the
      // keys and Return took the item under the pointer. Only a pointer that
      // moves leads a popup list's selection.
      POINT screen = pt;
      ClientToScreen(hwnd, &screen);
      const bool moved = screen.x != lb.mouse.x || screen.y != lb.mouse.y;
      lb.mouse = screen;
      if (!dragging && !moved) return 0;
      bool outside = false;
      ItemFromPoint(lb, pt, &outside);
      // A popup list ignores a pointer moving outside it unless a drag is in progress.
      if (!dragging && outside) return 0;
      // Dragging above the list scrolls up one item per move; below it scrolls down and pins the
      // point to the last pixel row, so the drag selects the bottom visible item.
      if (dragging && pt.y < 0) SetTop(lb, lb.top - 1);
      if (dragging && pt.y >= lb.ClientHeight()) {
        SetTop(lb, lb.top + 1);
        pt.y = lb.ClientHeight() - 1;
      }
      // Multiple lists select only by clicks, never by dragging.
      if (lb.Multiple()) return 0;
      return changedThen(MouseSelect(lb, pt, wParam, false));
    }
    case WM_LBUTTONUP:
      if (lb.tracking) {
        lb.tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    // Losing the capture in any way ends the drag.
    case WM_CAPTURECHANGED: lb.tracking = false; return 0;
    case WM_MOUSEWHEEL:
      // Three items per notch of WHEEL_DELTA (120): a delta of -240 gives top + 6, and 120 gives
      // top - 3.
      SetTop(lb, lb.top - 3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
      return 0;
    case WM_VSCROLL: {
      // The same page as the keyboard: one item less than a screenful.
      int page = std::max(1, VisibleCount(lb, lb.top) - 1);
      switch (LOWORD(wParam)) {
        case SB_LINEUP: SetTop(lb, lb.top - 1); break;
        case SB_LINEDOWN: SetTop(lb, lb.top + 1); break;
        case SB_PAGEUP: SetTop(lb, lb.top - page); break;
        case SB_PAGEDOWN: SetTop(lb, lb.top + page); break;
        case SB_TOP: SetTop(lb, 0); break;
        // SetTop clamps Count to the last top that still fills the window.
        case SB_BOTTOM: SetTop(lb, lb.Count()); break;
        case SB_THUMBPOSITION:
        // HIWORD carries only a 16-bit thumb position.
        case SB_THUMBTRACK: SetTop(lb, HIWORD(wParam)); break;
        default: break;
      }
      return 0;
    }
    case WM_HSCROLL: {
      RECT rc;
      GetClientRect(hwnd, &rc);
      // The furthest scroll leaves the end of the extent at the client's right edge; with an
      // extent narrower than the client it is 0.
      int maxX = std::max<int>(0, lb.horizontalExtent - rc.right);
      int x = lb.xOffset;
      switch (LOWORD(wParam)) {
        // Lines move 8 pixels and pages one client width.
        case SB_LINELEFT: x -= 8; break;
        case SB_LINERIGHT: x += 8; break;
        case SB_PAGELEFT: x -= rc.right; break;
        case SB_PAGERIGHT: x += rc.right; break;
        case SB_LEFT: x = 0; break;
        case SB_RIGHT: x = maxX; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: x = HIWORD(wParam); break;
        default: break;
      }
      x = std::clamp(x, 0, maxX);
      if (x != lb.xOffset) {
        lb.xOffset = x;
        Redraw(lb);
      }
      return 0;
    }

    // lParam is passed as both the text and the data; InsertAt uses whichever the list kind holds.
    case LB_ADDSTRING: return InsertAt(lb, -1, reinterpret_cast<const char*>(lParam), lParam);
    case LB_INSERTSTRING: {
      auto index = static_cast<int>(wParam);
      // -1 appends, anything past Count fails; a negative index becomes Count, so InsertAt does
      // not sort it.
      if (index > lb.Count()) return LB_ERR;
      return InsertAt(lb, index < 0 ? lb.Count() : index, reinterpret_cast<const char*>(lParam), lParam);
    }
    case LB_DELETESTRING: {
      auto index = static_cast<int>(wParam);
      if (index < 0 || index >= lb.Count()) return LB_ERR;
      lb.items.erase(lb.items.begin() + index);
      if (!lb.AnyMulti()) {
        // Deleting the selected item leaves a single list with no selection.
        if (lb.cur == index) lb.cur = -1;
        else if (lb.cur > index) --lb.cur;
      }
      // The caret steps back when it was after the deleted item or now points past the end.
      if (lb.caret > index || lb.caret >= lb.Count()) lb.caret = std::max(0, lb.caret - 1);
      lb.anchor = std::min(lb.anchor, std::max(0, lb.Count() - 1));
      lb.top = std::clamp(lb.top, 0, MaxTop(lb));
      Redraw(lb);
      // Answers the number of items left.
      return lb.Count();
    }
    case LB_RESETCONTENT:
      lb.items.clear();
      lb.cur = -1;
      lb.caret = lb.anchor = lb.top = 0;
      Redraw(lb);
      return 0;
    case LB_GETCOUNT: return lb.Count();
    // Copies text.size() characters and a terminator into the caller's buffer, whose length
    // LB_GETTEXTLEN gives; lists without strings write the item's data value instead.
    case LB_GETTEXT: {
      auto index = static_cast<int>(wParam);
      if (index < 0 || index >= lb.Count() || !lParam) return LB_ERR;
      const ListItem& item = lb.items[static_cast<size_t>(index)];
      if (!lb.HasStrings()) {
        *reinterpret_cast<ULONG_PTR*>(lParam) = item.data;
        return sizeof(ULONG_PTR);
      }
      std::copy(item.text.begin(), item.text.end(), reinterpret_cast<char*>(lParam));
      reinterpret_cast<char*>(lParam)[item.text.size()] = 0;
      return static_cast<LRESULT>(item.text.size());
    }
    case LB_GETTEXTLEN: {
      auto index = static_cast<int>(wParam);
      if (index < 0 || index >= lb.Count()) return LB_ERR;
      return lb.HasStrings() ? static_cast<LRESULT>(lb.items[static_cast<size_t>(index)].text.size())
                             : static_cast<LRESULT>(sizeof(ULONG_PTR));
    }
    case LB_GETITEMDATA: {
      auto index = static_cast<int>(wParam);
      if (index < 0 || index >= lb.Count()) return LB_ERR;
      return static_cast<LRESULT>(lb.items[static_cast<size_t>(index)].data);
    }
    case LB_SETITEMDATA: {
      auto index = static_cast<int>(wParam);
      if (index < 0 || index >= lb.Count()) return LB_ERR;
      lb.items[static_cast<size_t>(index)].data = static_cast<ULONG_PTR>(lParam);
      return LB_OKAY;
    }
    case LB_GETCURSEL:
      // A multi-selection list answers its caret.
      if (lb.AnyMulti()) return lb.Count() ? lb.caret : LB_ERR;
      return lb.cur;
    case LB_SETCURSEL: {
      if (lb.AnyMulti()) return LB_ERR;
      auto index = static_cast<int>(wParam);
      // Out-of-range indexes, e.g. -1, clear the selection and still return LB_ERR.
      if (index < 0 || index >= lb.Count()) {
        SelectOnly(lb, -1);
        return LB_ERR;
      }
      SelectOnly(lb, index);
      ShowItem(lb, index);
      return index;
    }
    case LB_SETSEL: {
      if (!lb.AnyMulti()) return LB_ERR;
      // The index is in lParam, -1 meaning every item; wParam says select or clear. No
      // notification is sent.
      auto index = static_cast<int>(static_cast<long>(lParam));
      if (index >= lb.Count()) return LB_ERR;
      for (int i = 0; i < lb.Count(); ++i)
        if (index == -1 || i == index) lb.items[static_cast<size_t>(i)].selected = wParam != 0;
      if (index >= 0) lb.caret = index;
      Redraw(lb);
      return LB_OKAY;
    }
    case LB_GETSEL: {
      auto index = static_cast<int>(wParam);
      if (index < 0 || index >= lb.Count()) return LB_ERR;
      return IsSelected(lb, index) ? 1 : 0;
    }
    case LB_GETSELCOUNT: {
      if (!lb.AnyMulti()) return LB_ERR;
      return std::count_if(lb.items.begin(), lb.items.end(), [](const ListItem& i) { return i.selected; });
    }
    case LB_GETSELITEMS: {
      if (!lb.AnyMulti()) return LB_ERR;
      auto* out = reinterpret_cast<INT*>(lParam);
      int n = 0;
      // Writes at most wParam indexes into the caller's array, in ascending order.
      for (int i = 0; i < lb.Count() && n < static_cast<int>(wParam); ++i)
        if (lb.items[static_cast<size_t>(i)].selected) out[n++] = i;
      return n;
    }
    case LB_GETTOPINDEX: return lb.top;
    case LB_SETTOPINDEX: {
      auto index = static_cast<int>(wParam);
      // An empty list still accepts 0.
      if (index < 0 || (index >= lb.Count() && lb.Count() > 0)) return LB_ERR;
      SetTop(lb, index);
      return LB_OKAY;
    }
    case LB_GETITEMRECT: {
      auto index = static_cast<int>(wParam);
      // Index 0 of an empty list gives the rectangle the first row would have.
      if (!lParam || index < 0 || (index >= lb.Count() && index != 0)) return LB_ERR;
      if (index >= lb.Count()) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        *reinterpret_cast<RECT*>(lParam) = RECT{0, 0, rc.right, lb.itemHeight};
      } else {
        *reinterpret_cast<RECT*>(lParam) = ItemRect(lb, index);
      }
      return 1;
    }
    case LB_ITEMFROMPOINT: {
      bool outside = false;
      int i = ItemFromPoint(lb, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &outside);
      // Low word is the index, high word 1 when the point is outside.
      return MAKELRESULT(static_cast<WORD>(i), outside ? 1 : 0);
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: {
      if (lb.Count() == 0 || !lParam) return LB_ERR;
      // wParam is the item to search after; -1 searches from the start.
      return FindItem(lb, static_cast<int>(wParam), reinterpret_cast<const char*>(lParam), msg == LB_FINDSTRINGEXACT);
    }
    case LB_SELECTSTRING: {
      if (lb.Count() == 0 || !lParam) return LB_ERR;
      // A prefix search; in multi-selection lists SelectOnly clears every other item. No
      // notification is sent.
      int found = FindItem(lb, static_cast<int>(wParam), reinterpret_cast<const char*>(lParam), false);
      if (found >= 0) {
        SelectOnly(lb, found);
        ShowItem(lb, found);
      }
      return found;
    }
    case LB_SETHORIZONTALEXTENT:
      lb.horizontalExtent = static_cast<int>(wParam);
      // A new extent starts unscrolled.
      lb.xOffset = 0;
      Redraw(lb);
      return 0;
    case LB_GETHORIZONTALEXTENT: return lb.horizontalExtent;
    case LB_SETCARETINDEX: {
      auto index = static_cast<int>(wParam);
      if (index < 0 || index >= lb.Count()) return LB_ERR;
      lb.caret = index;
      // In a single list the caret item also becomes the selection.
      if (!lb.AnyMulti()) SelectOnly(lb, index);
      ShowItem(lb, index);
      Redraw(lb);
      return LB_OKAY;
    }
    case LB_GETCARETINDEX: return lb.caret;
    case LB_SETANCHORINDEX:
      if (static_cast<int>(wParam) >= lb.Count()) return LB_ERR;
      lb.anchor = static_cast<int>(wParam);
      return LB_OKAY;
    case LB_GETANCHORINDEX: return lb.anchor;
    case LB_SETITEMHEIGHT: {
      // Heights must be 1..255; variable lists set the item in wParam, others set the one height
      // for all items.
      int h = LOWORD(static_cast<uintptr_t>(lParam));
      if (h <= 0 || h > 255) return LB_ERR;
      if (lb.Variable()) {
        auto index = static_cast<int>(wParam);
        if (index < 0 || index >= lb.Count()) return LB_ERR;
        lb.items[static_cast<size_t>(index)].height = h;
      } else {
        lb.itemHeight = h;
      }
      Redraw(lb);
      return LB_OKAY;
    }
    case LB_GETITEMHEIGHT: {
      if (!lb.Variable()) return lb.itemHeight;
      auto index = static_cast<int>(wParam);
      // Variable lists answer the default height for an index out of range.
      if (index < 0 || index >= lb.Count()) return lb.itemHeight;
      return lb.items[static_cast<size_t>(index)].height;
    }
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

// The atom lives in a function-local static passed by reference to user::RegisterControlClass with
// ListBoxProc and the arrow cursor.
ATOM RegisterListBoxClass() {
  static ATOM atom = 0;
  return user::RegisterControlClass(atom, kListBoxClassName, ListBoxProc, IDC_ARROW);
}

}  // namespace win
