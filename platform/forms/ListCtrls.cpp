/*
 * List box and combo box controls over one shared item store. TListControlItems keeps each item's
 * text and object in Items_ in the window's order, passes every change to the target's window when
 * ItemsWindow returns one, then tells the target through ItemInserted, ItemDeleted and
 * ItemsCleared. TCustomListBox wraps one list window; while it has none, it keeps index, top row
 * and per-item selection in SavedIndex_, SavedTop_ and SavedSelected_, which DestroyWnd fills and
 * CreateWnd replays. TCustomComboBox is a plain window that paints its own face and button, with a
 * child edit and a popup list owned by a hidden sink window. Its subclass procedures find the
 * combo through CombosByPart, so each part's handle must be in that map before it is subclassed.
 */
#include "platform/forms/ListCtrls.h"

#include "platform/forms/ControlColors.h"

#include <algorithm>
#include <unordered_map>

#include "platform/win/ChildNotify.h"
#include "platform/win/EditControl.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiFrames.h"
#include "platform/win/GdiRegions.h"
#include "platform/win/GdiShapes.h"
#include "platform/win/Input.h"
#include "platform/win/ListBoxControl.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"
#include "platform/win/SysParams.h"
#include "platform/win/UxTheme.h"
#include "platform/win/Windows.h"
#include "platform/win/GdiScopes.h"

using namespace win;

namespace {

// The window's order for sorted lists: ASCII letters without case, equal
// strings in the order they came.
std::string SortKey(const std::string& s) {
  // Only A to Z are lowered; every other byte stays as it is, so keys compare by plain byte order.
  // For example "Beta" becomes "beta" and sorts after "alpha".
  std::string k = s;
  for (char& c : k)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return k;
}

// Only these four ODS_ flags are carried over; any other bit of itemState is dropped.
TOwnerDrawState DrawState(UINT itemState) {
  TOwnerDrawState s;
  if (itemState & ODS_SELECTED) s += odSelected;
  if (itemState & ODS_GRAYED) s += odGrayed;
  if (itemState & ODS_DISABLED) s += odDisabled;
  if (itemState & ODS_FOCUS) s += odFocused;
  return s;
}

TRect ToRect(const RECT& r) { return TRect{r.left, r.top, r.right, r.bottom}; }

// Ids of our lists' windows: the parent finds an owner-drawn list by it
// when the list asks for its items' heights.
LONG_PTR NextListId() {
  // The counter only grows, so a list whose window is made again gets a new id each time.
  static LONG_PTR next = 0x4000;
  return next++;
}

// Draws one item through the control's canvas: selection colours first,
// then the program's drawing (or the text), then the focus rectangle.
template <typename Draw>
void DrawThroughCanvas(TCanvas* Canvas, TFont* Font, TColor Color, const DRAWITEMSTRUCT& dis, Draw draw) {
  // The canvas borrows the item's DC for this one message and lets go of it at the end. Font and
  // brush are set again for every item so that the highlight colours of one item never carry over
  // to the next.
  Canvas->SetHandle(dis.hDC);
  Canvas->Font()->Assign(Font);
  Canvas->Brush()->SetColor(Color);
  Canvas->Brush()->SetStyle(bsSolid);
  TOwnerDrawState state = DrawState(dis.itemState);
  if (state.Contains(odSelected)) {
    Canvas->Brush()->SetColor(clHighlight);
    Canvas->Font()->SetColor(clHighlightText);
  }
  TRect rect = ToRect(dis.rcItem);
  // The window sends itemID as (UINT)-1 when there is no item to draw, for example to show focus
  // in an empty list; read as int that is negative, and only the background is filled.
  if (static_cast<int>(dis.itemID) >= 0)
    draw(static_cast<Integer>(static_cast<int>(dis.itemID)), rect, state);
  else
    Canvas->FillRect(rect);
  // DrawFocusRect inverts pixels, so it comes last, over whatever the item drew.
  if (state.Contains(odFocused)) DrawFocusRect(dis.hDC, &dis.rcItem);
  Canvas->SetHandle(nullptr);
}

}  // namespace

// TListControlItems ----------------------------------------------------------------------------

VXN_IMPLEMENT_CLASS(TListControlItems, TStrings)

std::string TListControlItems::Get(Integer Index) const {
  // Out-of-range indices, negative or at Count and beyond, go to Error with the index.
  if (Index < 0 || Index >= GetCount()) Error(SListIndexError, Index);
  return Items_[static_cast<size_t>(Index)].Text;
}

TObject* TListControlItems::GetObject(Integer Index) const {
  if (Index < 0 || Index >= GetCount()) Error(SListIndexError, Index);
  return Items_[static_cast<size_t>(Index)].Object;
}

void TListControlItems::PutObject(Integer Index, TObject* AObject) {
  if (Index < 0 || Index >= GetCount()) Error(SListIndexError, Index);
  Items_[static_cast<size_t>(Index)].Object = AObject;
}

void TListControlItems::Put(Integer Index, const std::string& S) {
  // Keeps the item's object, and lets a sorted target move the new text to its sorted place
  // instead of leaving it at Index.
  Rewrite(Index, S, GetObject(Index), Target_->ItemsSorted());
}

void TListControlItems::Exchange(Integer Index1, Integer Index2) {
  // Both items are read before the equality test, so both indexes are range-checked even when they
  // are the same.
  const Entry first{Get(Index1), GetObject(Index1)};
  const Entry second{Get(Index2), GetObject(Index2)};
  if (Index1 == Index2) return;
  // No resort here: LB_INSERTSTRING at an index does not sort, so the two items end at each
  // other's places even in a sorted list. Rewriting Index1 deletes and reinserts at the same
  // place, so Index2 still names the second item.
  Rewrite(Index1, second.Text, second.Object, false);
  Rewrite(Index2, first.Text, first.Object, false);
}

void TListControlItems::Rewrite(Integer Index, const std::string& S, TObject* AObject, bool Resort) {
  // Mended: the item keeps its selection (it is the same item with a new
  // text), and a sorted list stays sorted.
  const TTarget::TItemSelection state = Target_->SelectionOf(Index);
  Delete(Index);
  Target_->Reselect(InsertItem(Resort ? -1 : Index, S, AObject), state);
}

// Index -1 appends, or finds the sorted place in a sorted list.
Integer TListControlItems::Add(const std::string& S) { return InsertItem(-1, S, nullptr); }

void TListControlItems::Insert(Integer Index, const std::string& S) {
  // Index may equal Count, which appends at the end.
  if (Index < 0 || Index > GetCount()) Error(SListIndexError, Index);
  InsertItem(Index, S, nullptr);
}

Integer TListControlItems::InsertItem(Integer Index, const std::string& S, TObject* AObject) {
  // With a window, the window chooses the place (LB_ADDSTRING puts the text at its sorted place
  // when the window has LBS_SORT) and its answer becomes Index, so Items_ always follows the
  // window's order.
  if (HWND wnd = Target_->ItemsWindow()) {
    LRESULT at = Index < 0 ? SendMessage(wnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(S.c_str()))
                           : SendMessage(wnd, LB_INSERTSTRING, static_cast<WPARAM>(Index),
                                         reinterpret_cast<LPARAM>(S.c_str()));
    // LB_ERR and LB_ERRSPACE are negative; the store is left unchanged when the window refuses.
    if (at < 0) throw EOutOfResources("Cannot insert a list item");
    Index = static_cast<Integer>(at);
  } else if (Index < 0) {
    Index = GetCount();
    // Without a window, a sorted list puts the text after every item whose key is less than or
    // equal to its own. For example with "a", "B", "c", adding "b" gives keys a, b, c: it goes to
    // index 2, after the existing "B".
    if (Target_->ItemsSorted()) {
      std::string key = SortKey(S);
      Index = 0;
      while (Index < GetCount() && SortKey(Items_[static_cast<size_t>(Index)].Text) <= key) ++Index;
    }
  }
  Items_.insert(Items_.begin() + Index, Entry{S, AObject});
  // The target hears of the insertion only after Items_ holds the item, so it can read the new
  // count.
  Target_->ItemInserted(Index);
  return Index;
}

void TListControlItems::Delete(Integer Index) {
  if (Index < 0 || Index >= GetCount()) Error(SListIndexError, Index);
  // The window, then the store, then the target: the same order as InsertItem.
  if (HWND wnd = Target_->ItemsWindow()) SendMessage(wnd, LB_DELETESTRING, static_cast<WPARAM>(Index), 0);
  Items_.erase(Items_.begin() + Index);
  Target_->ItemDeleted(Index);
}

void TListControlItems::Clear() {
  if (HWND wnd = Target_->ItemsWindow()) SendMessage(wnd, LB_RESETCONTENT, 0, 0);
  Items_.clear();
  Target_->ItemsCleared();
}

Integer TListControlItems::IndexOf(const std::string& S) const {
  // A linear search with CompareStrings; the first match wins, and -1 when none matches.
  for (size_t i = 0; i < Items_.size(); ++i)
    if (CompareStrings(Items_[i].Text, S) == 0) return static_cast<Integer>(i);
  return -1;
}

// Index -1 with LB_INSERTSTRING appends without sorting, even in an LBS_SORT window, so the window
// gets exactly Items_'s order. Only texts go to the window; the objects stay in Items_.
void TListControlItems::LoadWindow(HWND Wnd) const {
  // The kept order is already the window's, sorted or not.
  for (const Entry& e : Items_)
    SendMessage(Wnd, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(e.Text.c_str()));
}

// Returns order with order[to] = the old index of the item now at to. For example "b", "A", "c"
// give keys b, a, c, so order is {1, 0, 2} and Items_ becomes "A", "b", "c". The stable sort keeps
// equal keys in their old order, matching InsertItem's placing after equals.
std::vector<Integer> TListControlItems::SortAsWindow() {
  std::vector<Integer> order(Items_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<Integer>(i);
  std::stable_sort(order.begin(), order.end(), [this](Integer a, Integer b) {
    return SortKey(Items_[static_cast<size_t>(a)].Text) < SortKey(Items_[static_cast<size_t>(b)].Text);
  });
  std::vector<Entry> sorted;
  sorted.reserve(Items_.size());
  for (Integer from : order) sorted.push_back(std::move(Items_[static_cast<size_t>(from)]));
  Items_ = std::move(sorted);
  return order;
}

// TCustomListBox -------------------------------------------------------------------------------

VXN_IMPLEMENT_CLASS(TCustomListBox, TWinControl)
VXN_PUBLISH(TCustomListBox) {}

VXN_IMPLEMENT_CREATABLE_CLASS(TListBox, TCustomListBox)
VXN_PUBLISH(TListBox) {
  P.Property("BorderStyle", &TListBox::BorderStyle, &TListBox::SetBorderStyle).Default(bsSingle);
  P.Property("ExtendedSelect", &TListBox::ExtendedSelect, &TListBox::SetExtendedSelect).Default(true);
  P.Property("IntegralHeight", &TListBox::IntegralHeight, &TListBox::SetIntegralHeight).Default(false);
  P.Property("ItemHeight", &TListBox::ItemHeight, &TListBox::SetItemHeight);
  P.Property("Items", &TListBox::Items, &TListBox::SetItems);
  P.Property("MultiSelect", &TListBox::MultiSelect, &TListBox::SetMultiSelect).Default(false);
  P.Property("Sorted", &TListBox::Sorted, &TListBox::SetSorted).Default(false);
  P.Property("Style", &TListBox::Style, &TListBox::SetStyle).Default(lbStandard);
  P.Event("OnDrawItem", static_cast<TDrawItemEvent TListBox::*>(&TListBox::OnDrawItem));
  P.Event("OnMeasureItem", static_cast<TMeasureItemEvent TListBox::*>(&TListBox::OnMeasureItem));
}

// The items store gets this control as its target, so every change to Items reaches ItemInserted
// and the other callbacks here.
TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TWinControl(AOwner), Items_(new TListControlItems(this)), Canvas_(new TCanvas), Brush_(new TBrush) {
  // Clicks come from LBN_SELCHANGE and LBN_DBLCLK, not from the mouse messages.
  ControlStyle -= csClickEvents;
  SetBounds(0, 0, 121, 97);
  SetTabStop(true);
  SetColor(clWindow);
  Brush_->SetColor(clWindow);
}

TCustomListBox::~TCustomListBox() {
  // The window goes while Items_ and the other members still exist, because DestroyWnd reads every
  // item's selection before the window is gone.
  DestroyHandle();
}

void TCustomListBox::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // The list box class's own procedure becomes DefWndProc, so messages this control does not
  // handle go to the list's code.
  RegisterListBoxClass();
  WNDCLASSEX wc;
  if (GetClassInfoEx(nullptr, kListBoxClassName, &wc)) DefWndProc = wc.lpfnWndProc;
  // LBS_HASSTRINGS lets the window keep the texts itself; LBS_NOINTEGRALHEIGHT leaves whole-row
  // heights to SnapHeight in SetBounds.
  Params.Style |= WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;
  if (Sorted_) Params.Style |= LBS_SORT;
  // Two styles of multiple selection: LBS_EXTENDEDSEL uses Shift and Ctrl ranges, LBS_MULTIPLESEL
  // toggles each clicked item.
  if (MultiSelect_) Params.Style |= ExtendedSelect_ ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
  if (Style_ == lbOwnerDrawFixed) Params.Style |= LBS_OWNERDRAWFIXED;
  if (Style_ == lbOwnerDrawVariable) Params.Style |= LBS_OWNERDRAWVARIABLE;
  if (BorderStyle_ == bsSingle) {
    if (Ctl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
    else Params.Style |= WS_BORDER;
  }
}

void TCustomListBox::CreateWnd() {
  TWinControl::CreateWnd();
  // Each new window takes a fresh id from NextListId.
  SetWindowLongPtr(Handle(), GWLP_ID, NextListId());
  // The font is set before any item is loaded, so a standard list measures its rows in this font.
  SendMessage(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 0);
  // A fixed owner-drawn list is told its height once; a variable one asks through CN_MEASUREITEM
  // for each item as LoadWindow adds it.
  if (Style_ == lbOwnerDrawFixed) SendMessage(Handle(), LB_SETITEMHEIGHT, 0, ItemHeight_);
  if (SortPending_) {
    SortPending_ = false;
    // LoadWindow does not sort, so when SetSorted asked for order, the store and its saved
    // selection are sorted before the window is filled.
    SortKeptItems();
  }
  Items_->LoadWindow(Handle());
  if (MultiSelect_) {
    // Flags past the current item count are skipped, and items past the flags' length stay
    // unselected.
    for (size_t i = 0; i < SavedSelected_.size() && static_cast<Integer>(i) < Items_->Count(); ++i)
      if (SavedSelected_[i]) SendMessage(Handle(), LB_SETSEL, TRUE, static_cast<LPARAM>(i));
    // In a multiple-selection list SavedIndex_ is the caret; LB_SETCURSEL would not work there.
    if (SavedIndex_ >= 0) SendMessage(Handle(), LB_SETCARETINDEX, static_cast<WPARAM>(SavedIndex_), 0);
  } else if (SavedIndex_ >= 0) {
    SendMessage(Handle(), LB_SETCURSEL, static_cast<WPARAM>(SavedIndex_), 0);
  }
  SendMessage(Handle(), LB_SETTOPINDEX, static_cast<WPARAM>(SavedTop_), 0);
  // The window now holds the selection; the flags are cleared so no stale copy is left while the
  // window lives.
  SavedSelected_.clear();
  // Calling SetBounds with the current bounds snaps the height again, now that the window knows
  // its item height.
  if (IntegralHeight_) SetBounds(Left(), Top(), Width(), Height());
}

void TCustomListBox::DestroyWnd() {
  // The window may be of the kind before a change of MultiSelect: ask it as what it is.
  HWND wnd = Handle();
  bool multiWindow = GetWindowLongPtr(wnd, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL);
  // In a single-selection window LB_GETCURSEL gives the selected item or -1; in a multiple one the
  // caret is saved instead.
  SavedIndex_ = static_cast<Integer>(SendMessage(wnd, multiWindow ? LB_GETCARETINDEX : LB_GETCURSEL, 0, 0));
  SavedTop_ = static_cast<Integer>(SendMessage(wnd, LB_GETTOPINDEX, 0, 0));
  SavedSelected_.assign(static_cast<size_t>(Items_->Count()), false);
  for (Integer i = 0; i < Items_->Count(); ++i)
    SavedSelected_[static_cast<size_t>(i)] = SendMessage(wnd, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0;
  TWinControl::DestroyWnd();
}

void TCustomListBox::ItemInserted(Integer Index) {
  // With a window, the window moves its own selection along with the items; only the saved state
  // needs shifting. For example with SavedIndex_ 2, inserting at 1 or at 2 both make it 3, since
  // that item moves down.
  if (HandleAllocated()) return;
  if (SavedIndex_ >= Index) ++SavedIndex_;
  // Flags that were never saved that far stay short; Selected treats any index past their end as
  // unselected.
  if (static_cast<size_t>(Index) <= SavedSelected_.size())
    SavedSelected_.insert(SavedSelected_.begin() + Index, false);
}

void TCustomListBox::ItemDeleted(Integer Index) {
  if (HandleAllocated()) return;
  // Deleting the saved item itself leaves no item chosen; a later one moves up by one.
  if (SavedIndex_ == Index) SavedIndex_ = -1;
  else if (SavedIndex_ > Index) --SavedIndex_;
  if (static_cast<size_t>(Index) < SavedSelected_.size()) SavedSelected_.erase(SavedSelected_.begin() + Index);
}

void TCustomListBox::ItemsCleared() {
  // Cleared even with a window: the saved values are only read while there is none.
  SavedIndex_ = -1;
  SavedTop_ = 0;
  SavedSelected_.clear();
}

TListControlItems::TTarget::TItemSelection TCustomListBox::SelectionOf(Integer Index) {
  TItemSelection state;
  // Selected raises EStringListError for an index out of range, so Index must name an existing
  // item.
  state.Selected = Selected(Index);
  state.Current = ItemIndex() == Index;
  return state;
}

void TCustomListBox::Reselect(Integer Index, TItemSelection State) {
  // In a single-selection list selected and current are the same item, so only a selected item
  // needs the index put back.
  if (!MultiSelect_) {
    if (State.Selected) SetItemIndex(Index);
    return;
  }
  // Selecting moves the caret: it goes back to its own item.
  const Integer caret = ItemIndex();
  if (State.Selected) SetSelected(Index, true);
  SetItemIndex(State.Current ? Index : caret);
}

void TCustomListBox::SortKeptItems() {
  // After SortAsWindow the store is in its new order; the saved flags and index are moved to
  // match. For example with order {1, 0, 2} and SavedIndex_ 0, the index becomes 1, since order[1]
  // is 0.
  const std::vector<Integer> order = Items_->SortAsWindow();
  // The saved selection names items by place: it goes to their new places.
  std::vector<bool> selected(order.size(), false);
  Integer index = -1;
  for (size_t to = 0; to < order.size(); ++to) {
    const auto from = static_cast<size_t>(order[to]);
    if (from < SavedSelected_.size()) selected[to] = SavedSelected_[from];
    if (order[to] == SavedIndex_) index = static_cast<Integer>(to);
  }
  SavedSelected_ = std::move(selected);
  SavedIndex_ = index;
}

Integer TCustomListBox::ItemIndex() {
  // In a multiple-selection window this is the caret item, not a selection; LB_GETCURSEL gives -1
  // when nothing is selected.
  if (!HandleAllocated()) return SavedIndex_;
  return static_cast<Integer>(SendMessage(Handle(), MultiSelect_ ? LB_GETCARETINDEX : LB_GETCURSEL, 0, 0));
}

void TCustomListBox::SetItemIndex(Integer Value) {
  // Any value below -1 or at Count and beyond becomes -1, which clears the choice.
  if (Value < -1 || Value >= Items_->Count()) Value = -1;
  if (!HandleAllocated()) {
    SavedIndex_ = Value;
    return;
  }
  // Skips the message when the item is already current.
  if (ItemIndex() == Value) return;
  SendMessage(Handle(), MultiSelect_ ? LB_SETCARETINDEX : LB_SETCURSEL, static_cast<WPARAM>(Value), 0);
}

bool TCustomListBox::Selected(Integer Index) {
  if (Index < 0 || Index >= Items_->Count()) throw EStringListError(Format(SListIndexError, {Index}));
  if (!HandleAllocated())
    return MultiSelect_ ? static_cast<size_t>(Index) < SavedSelected_.size() && SavedSelected_[static_cast<size_t>(Index)]
                        : SavedIndex_ == Index;
  if (!MultiSelect_) return ItemIndex() == Index;
  return SendMessage(Handle(), LB_GETSEL, static_cast<WPARAM>(Index), 0) > 0;
}

void TCustomListBox::SetSelected(Integer Index, bool Value) {
  if (Index < 0 || Index >= Items_->Count()) throw EStringListError(Format(SListIndexError, {Index}));
  if (!MultiSelect_) {
    // Unselecting clears the index only when Index is the current item; any other item is left as
    // it is.
    if (Value) SetItemIndex(Index);
    else if (ItemIndex() == Index) SetItemIndex(-1);
    return;
  }
  if (!HandleAllocated()) {
    // The flags grow to one per item first, so any valid Index can be written.
    SavedSelected_.resize(static_cast<size_t>(Items_->Count()), false);
    SavedSelected_[static_cast<size_t>(Index)] = Value;
    return;
  }
  SendMessage(Handle(), LB_SETSEL, Value ? TRUE : FALSE, Index);
}

Integer TCustomListBox::SelCount() {
  // -1 for a single-selection list, as LB_GETSELCOUNT answers for such a window.
  if (!MultiSelect_) return -1;
  if (!HandleAllocated()) return static_cast<Integer>(std::count(SavedSelected_.begin(), SavedSelected_.end(), true));
  return static_cast<Integer>(SendMessage(Handle(), LB_GETSELCOUNT, 0, 0));
}

void TCustomListBox::SetMultiSelect(bool Value) {
  if (Value == MultiSelect_) return;
  MultiSelect_ = Value;
  // The kind of selection is a style of the window, so the window is made again; DestroyWnd saves
  // the selection from the old one.
  RecreateWnd();
}

void TCustomListBox::SetExtendedSelect(bool Value) {
  if (Value == ExtendedSelect_) return;
  ExtendedSelect_ = Value;
  // ExtendedSelect changes the window only when it has multiple selection.
  if (MultiSelect_) RecreateWnd();
}

void TCustomListBox::SetSorted(bool Value) {
  if (Value == Sorted_) return;
  Sorted_ = Value;
  if (!HandleAllocated()) {
    // Without a window the store is sorted at once; turning sorting off keeps the current order.
    if (Value) SortKeptItems();
    return;
  }
  // Mended: the order is a style of the window, so a new window comes, with
  // the focus (RecreateWnd gives it back) and the selection of this one,
  // each selected item where sorting took it.
  SortPending_ = Value;
  RecreateWnd();
}

Integer TCustomListBox::TopIndex() {
  if (!HandleAllocated()) return SavedTop_;
  return static_cast<Integer>(SendMessage(Handle(), LB_GETTOPINDEX, 0, 0));
}

void TCustomListBox::SetTopIndex(Integer Value) {
  if (!HandleAllocated()) {
    // Without a window the top row is kept no lower than 0; a window limits it itself.
    SavedTop_ = std::max<Integer>(0, Value);
    return;
  }
  SendMessage(Handle(), LB_SETTOPINDEX, static_cast<WPARAM>(Value), 0);
}

Integer TCustomListBox::ItemHeight() {
  // A standard list's row height comes from its window and font; owner-drawn lists, and any list
  // without a window, use the stored ItemHeight_.
  if (Style_ == lbStandard && HandleAllocated())
    return static_cast<Integer>(SendMessage(Handle(), LB_GETITEMHEIGHT, 0, 0));
  return ItemHeight_;
}

void TCustomListBox::SetItemHeight(Integer Value) {
  // Zero and negative heights are ignored. A standard list only stores the value; its window keeps
  // a font-based height.
  if (Value <= 0 || Value == ItemHeight_) return;
  ItemHeight_ = Value;
  if (Style_ == lbStandard || !HandleAllocated()) return;
  // A variable list measures its items again when it is made anew.
  if (Style_ == lbOwnerDrawFixed) SendMessage(Handle(), LB_SETITEMHEIGHT, 0, Value);
  else RecreateWnd();
  // A changed row height changes which heights hold whole rows, so the height is snapped again.
  if (IntegralHeight_) SetBounds(Left(), Top(), Width(), Height());
}

void TCustomListBox::SetStyle(TListBoxStyle Value) {
  if (Value == Style_) return;
  Style_ = Value;
  RecreateWnd();
}

void TCustomListBox::SetIntegralHeight(bool Value) {
  if (Value == IntegralHeight_) return;
  IntegralHeight_ = Value;
  // Turning the option on snaps the height now; turning it off leaves the height as it is.
  if (Value) SetBounds(Left(), Top(), Width(), Height());
}

void TCustomListBox::CMCtl3DChanged(TMessage& Message) {
  TWinControl::CMCtl3DChanged(Message);
  // Posted, so the new window is made after the current message returns rather than inside it.
  if (BorderStyle_ == bsSingle && HandleAllocated()) PostMessage(Handle(), CM_RECREATEWND, 0, 0);
}

void TCustomListBox::SetBorderStyle(TBorderStyle Value) {
  if (Value == BorderStyle_) return;
  BorderStyle_ = Value;
  RecreateWnd();
}

void TCustomListBox::SnapHeight(Integer& AHeight) {
  // The border is taken as 4 pixels in all. For example with single border, row height 13 and
  // height 97: (97 - 4) / 13 is 7 rows, so the height becomes 4 + 91 = 95. At least one row is
  // always kept.
  Integer border = BorderStyle_ == bsSingle ? 4 : 0;
  Integer item = std::max<Integer>(1, ItemHeight());
  Integer rows = std::max<Integer>(1, (AHeight - border) / item);
  AHeight = border + rows * item;
}

void TCustomListBox::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // The list shows whole items only: the height drops to the last whole row.
  if (IntegralHeight_ && Style_ != lbOwnerDrawVariable) SnapHeight(AHeight);
  TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

Integer TCustomListBox::ItemAtPos(TPoint Pos, bool Existing) {
  if (!HandleAllocated()) return -1;
  // LB_ITEMFROMPOINT gives the nearest item in the low word and a nonzero high word when the point
  // lies outside the client area.
  LRESULT r = SendMessage(Handle(), LB_ITEMFROMPOINT, 0, MAKELPARAM(Pos.X, Pos.Y));
  Integer index = static_cast<Integer>(LOWORD(static_cast<uintptr_t>(r)));
  bool outside = HIWORD(static_cast<uintptr_t>(r)) != 0;
  // An index past the last item gives -1 when Existing asks for a real item, otherwise Count, the
  // place just after the last item.
  if (index >= Items_->Count()) return Existing ? -1 : Items_->Count();
  // Without Existing, a point outside still gives the nearest item.
  if (outside && Existing) return -1;
  return index;
}

TRect TCustomListBox::ItemRect(Integer Index) {
  RECT r{0, 0, 0, 0};
  // Without a window, or when the window refuses the index, the rectangle stays all zeros.
  if (HandleAllocated()) SendMessage(Handle(), LB_GETITEMRECT, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&r));
  return ToRect(r);
}

void TCustomListBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND:
      // LBN_SELCHANGE and LBN_DBLCLK become Click and DblClick; any other notification goes on to
      // the base class.
      switch (HIWORD(static_cast<uintptr_t>(Message.WParam))) {
        case LBN_SELCHANGE: Click(); return;
        case LBN_DBLCLK: DblClick(); return;
      }
      break;
    case CN_DRAWITEM: {
      const auto& dis = *reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
      DrawThroughCanvas(Canvas_.get(), Font(), Color(), dis,
                        [this](Integer i, TRect r, TOwnerDrawState s) { DrawItem(i, r, s); });
      // A result of 1 tells the window the item was drawn.
      Message.Result = 1;
      return;
    }
    case CN_MEASUREITEM: {
      auto& mis = *reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
      // A fixed list uses ItemHeight_ as it stands; only a variable list lets MeasureItem change
      // it, and the answer is never less than 1.
      Integer h = ItemHeight_;
      if (Style_ == lbOwnerDrawVariable) MeasureItem(static_cast<Integer>(mis.itemID), h);
      mis.itemHeight = static_cast<UINT>(std::max<Integer>(1, h));
      Message.Result = 1;
      return;
    }
    case CN_CTLCOLORLISTBOX: {
      // Brush_ follows Color through CMColorChanged, so the list's background matches the
      // control's colour.
      Message.Result = AnswerControlColor(*this, *Brush_, reinterpret_cast<HDC>(Message.WParam));
      return;
    }
  }
  TWinControl::WndProc(Message);
}

void TCustomListBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  if (OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  // Default drawing when no OnDrawItem handler is set: fill with the brush DrawThroughCanvas
  // chose, then the text 2 pixels in from the left.
  Canvas_->FillRect(Rect);
  if (Index < Items_->Count()) Canvas_->TextOut(Rect.Left + 2, Rect.Top, Items_->Strings(Index));
}

void TCustomListBox::MeasureItem(Integer Index, Integer& Height) {
  if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

void TCustomListBox::CMFontChanged(TMessage& Message) {
  TWinControl::CMFontChanged(Message);
  // The font is sent again with redraw on, so the window repaints in the new font.
  if (HandleAllocated()) SendMessage(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 1);
}

void TCustomListBox::CMColorChanged(TMessage& Message) {
  // The brush gets the new colour first, so it already has it when the base class handles the
  // change.
  Brush_->SetColor(Color());
  TWinControl::CMColorChanged(Message);
}

// TCustomComboBox ------------------------------------------------------------------------------

namespace {

// Maps each part window of a combo (edit, sink and list) to the combo. Entries go in during
// CreateWnd and come out on WM_NCDESTROY; a window not in the map gets DefWindowProc.
std::unordered_map<HWND, TCustomComboBox*>& CombosByPart() {
  static std::unordered_map<HWND, TCustomComboBox*> map;
  return map;
}

// The width of the frame drawn inside the combo's face; the edit and the chosen item sit one pixel
// inside it.
constexpr Integer kComboBorder = 2;

// Right and bottom edges are outside, as with Windows rectangles.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

// The subclass procedures reach the combo's private parts through this.
struct TComboBoxAccess {
  static LRESULT Edit(TCustomComboBox* c, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN: {
        bool alt = msg == WM_SYSKEYDOWN;
        // Keys go first to ComboKey (F4, Alt with arrows, and moving the choice), then, without
        // Alt, to DoKeyDown, which may swallow the key or change it in m; the edit then gets the
        // possibly changed key.
        if (c->ComboKey(static_cast<UINT>(wParam), alt)) return 0;
        if (!alt) {
          TMessage m{msg, wParam, lParam, 0};
          if (c->DoKeyDown(m)) return 0;
          wParam = m.WParam;
        }
        break;
      }
      case WM_CHAR: {
        // Enter and Escape belong to the combo (and the form), not the edit.
        if (wParam == VK_RETURN || wParam == VK_ESCAPE) return 0;
        TMessage m{msg, wParam, lParam, 0};
        if (c->DoKeyPress(m)) return 0;
        wParam = m.WParam;
        break;
      }
      case WM_GETDLGCODE:
        // Arrows are wanted so that dialog navigation does not take them from the combo, and all
        // keys while open so Enter and Escape reach ComboKey.
        return CallWindowProc(c->DefEditProc_, hwnd, msg, wParam, lParam) | DLGC_WANTARROWS |
               (c->DroppedDown_ ? DLGC_WANTALLKEYS : 0);
      case WM_KILLFOCUS: {
        HWND to = reinterpret_cast<HWND>(wParam);
        // Focus going to the combo itself or to its open list keeps the list open; going anywhere
        // else closes it without taking a choice.
        if (to != c->Handle() && to != c->ListHandle_) c->CloseList(false);
        break;
      }
      case WM_NCDESTROY: {
        // The default procedure is read first; the map entry goes before the edit's own last
        // handling.
        WNDPROC def = c->DefEditProc_;
        CombosByPart().erase(hwnd);
        return CallWindowProc(def, hwnd, msg, wParam, lParam);
      }
    }
    return CallWindowProc(c->DefEditProc_, hwnd, msg, wParam, lParam);
  }

  static LRESULT List(TCustomComboBox* c, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
      // Clicking the popup list never activates it, so activation and focus stay with the form.
      case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
      case WM_LBUTTONDOWN: {
        RECT rc;
        GetClientRect(hwnd, &rc);
        // While the list holds the pointer, presses anywhere arrive here in its client
        // coordinates; GET_X_LPARAM keeps the sign, so points left of or above the list are
        // negative.
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // A press outside the list while it holds the pointer cancels it.
        if (!Inside(rc, pt)) {
          c->CloseList(false);
          return 0;
        }
        break;
      }
      case WM_LBUTTONUP: {
        // The list's own procedure runs first so it selects the item under the pointer; a release
        // inside then closes the list and takes that item. A release outside leaves it open.
        LRESULT r = CallWindowProc(c->DefListProc_, hwnd, msg, wParam, lParam);
        RECT rc;
        GetClientRect(hwnd, &rc);
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (Inside(rc, pt)) c->CloseList(true);
        return r;
      }
      case WM_NCDESTROY: {
        WNDPROC def = c->DefListProc_;
        CombosByPart().erase(hwnd);
        return CallWindowProc(def, hwnd, msg, wParam, lParam);
      }
    }
    return CallWindowProc(c->DefListProc_, hwnd, msg, wParam, lParam);
  }
};

LRESULT TCustomComboBox::EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // EditProc, ListProc and SinkProc are plain window procedures; each finds its combo by the
  // window handle.
  auto it = CombosByPart().find(hwnd);
  if (it == CombosByPart().end()) return DefWindowProc(hwnd, msg, wParam, lParam);
  return TComboBoxAccess::Edit(it->second, hwnd, msg, wParam, lParam);
}

LRESULT TCustomComboBox::ListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto it = CombosByPart().find(hwnd);
  if (it == CombosByPart().end()) return DefWindowProc(hwnd, msg, wParam, lParam);
  return TComboBoxAccess::List(it->second, hwnd, msg, wParam, lParam);
}

LRESULT TCustomComboBox::SinkProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto it = CombosByPart().find(hwnd);
  // The sink owns the popup list, so the list's notifications, drawing, measuring and colour
  // requests arrive here; while the combo has a window they are sent on to it, where WndProc
  // answers them.
  if (it != CombosByPart().end() && it->second->HandleAllocated()) switch (msg) {
      case WM_COMMAND:
      case WM_DRAWITEM:
      case WM_MEASUREITEM:
      case WM_CTLCOLORLISTBOX: return SendMessage(it->second->Handle(), msg, wParam, lParam);
    }
  if (msg == WM_NCDESTROY) CombosByPart().erase(hwnd);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

VXN_IMPLEMENT_CLASS(TCustomCombo, TWinControl)
VXN_IMPLEMENT_CLASS(TCustomComboBox, TCustomCombo)
VXN_PUBLISH(TCustomComboBox) {}

VXN_IMPLEMENT_CREATABLE_CLASS(TComboBox, TCustomComboBox)
VXN_PUBLISH(TComboBox) {
  P.Property("DropDownCount", &TComboBox::DropDownCount, &TComboBox::SetDropDownCount).Default(8);
  P.Property("ItemHeight", &TComboBox::ItemHeight, &TComboBox::SetItemHeight);
  P.Property("MaxLength", &TComboBox::MaxLength, &TComboBox::SetMaxLength).Default(0);
  P.Property("Sorted", &TComboBox::Sorted, &TComboBox::SetSorted).Default(false);
  P.Property("Style", &TComboBox::Style, &TComboBox::SetStyle).Default(csDropDown);
  P.Property("Items", &TComboBox::Items, &TComboBox::SetItems);
  P.Property("ItemIndex", &TComboBox::ItemIndex, &TComboBox::SetItemIndex).Default(-1);
  P.Event("OnChange", static_cast<TNotifyEvent TComboBox::*>(&TComboBox::OnChange));
  P.Event("OnSelect", static_cast<TNotifyEvent TComboBox::*>(&TComboBox::OnSelect));
  P.Event("OnDropDown", static_cast<TNotifyEvent TComboBox::*>(&TComboBox::OnDropDown));
  P.Event("OnCloseUp", static_cast<TNotifyEvent TComboBox::*>(&TComboBox::OnCloseUp));
  P.Event("OnDrawItem", static_cast<TDrawItemEvent TComboBox::*>(&TComboBox::OnDrawItem));
  P.Event("OnMeasureItem", static_cast<TMeasureItemEvent TComboBox::*>(&TComboBox::OnMeasureItem));
}

TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TCustomCombo(AOwner), Items_(new TListControlItems(this)), Canvas_(new TCanvas), Brush_(new TBrush) {
  // The combo's own window is a plain window painted by PaintWindow, not a system combo box, so
  // its default procedure is DefWindowProc.
  DefWndProc = &DefWindowProc;
  // The open list holds the pointer; the combo must not take it back.
  ControlStyle -= csClickEvents;
  ControlStyle -= csCaptureMouse;
  SetBounds(0, 0, 145, 21);
  SetTabStop(true);
  SetColor(clWindow);
  Brush_->SetColor(clWindow);
}

TCustomComboBox::~TCustomComboBox() {
  DestroyHandle();
}

// WS_CLIPCHILDREN keeps painting the face from drawing over the edit child.
void TCustomComboBox::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN;
}

void TCustomComboBox::CreateWnd() {
  TWinControl::CreateWnd();
  HWND self = Handle();
  if (HasEdit()) {
    RegisterEditClass();
    TRect face = GetClientRect();
    TRect button = ButtonRect();
    // The edit fills the space from the frame to the button. For example a 145 x 21 combo with a
    // 17-pixel scroll bar width has its button at 126, so the edit is at 3, 3, with width 123 and
    // height 15.
    EditHandle_ = CreateWindowEx(0, kEditClassName, Text_.c_str(), WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
                                 kComboBorder + 1, kComboBorder + 1, button.Left - kComboBorder - 1,
                                 face.Height() - 2 * kComboBorder - 2, self, nullptr, nullptr, nullptr);
    SendMessage(EditHandle_, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 0);
    if (MaxLength_ > 0) SendMessage(EditHandle_, EM_LIMITTEXT, static_cast<WPARAM>(MaxLength_), 0);
    // The map entry comes before the subclassing, so EditProc finds the combo from the first
    // message it receives.
    CombosByPart()[EditHandle_] = this;
    DefEditProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(EditHandle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TCustomComboBox::EditProc)));
  }
  static const char* const kSinkClass = "VxnComboListOwner";
  WNDCLASSEX wc;
  // The sink class is registered the first time only; later combos find it already there.
  if (!GetClassInfoEx(nullptr, kSinkClass, &wc)) {
    wc = WNDCLASSEX{};
    wc.lpfnWndProc = &TCustomComboBox::SinkProc;
    wc.lpszClassName = kSinkClass;
    RegisterClassEx(&wc);
  }
  // A hidden popup with no owner; it exists only to own the list and pass the list's messages on.
  SinkHandle_ = CreateWindowEx(WS_EX_TOOLWINDOW, kSinkClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                               nullptr);
  CombosByPart()[SinkHandle_] = this;
  RegisterListBoxClass();
  DWORD style = WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;
  if (Sorted_) style |= LBS_SORT;
  if (Style_ == csOwnerDrawFixed) style |= LBS_OWNERDRAWFIXED;
  if (Style_ == csOwnerDrawVariable) style |= LBS_OWNERDRAWVARIABLE;
  // The list is a topmost popup owned by the sink, made without WS_VISIBLE; SetDroppedDown places
  // and shows it.
  ListHandle_ = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kListBoxClassName, "", style, 0, 0, Width(),
                               ItemHeight_ + 2, SinkHandle_, nullptr, nullptr, nullptr);
  SendMessage(ListHandle_, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 0);
  CombosByPart()[ListHandle_] = this;
  DefListProc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(ListHandle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TCustomComboBox::ListProc)));
  // A fixed owner-drawn list is told ItemHeight_; a standard one gives its font-based height back
  // into ItemHeight_; a variable one keeps ItemHeight_ as the starting height for MeasureItem.
  if (Style_ == csOwnerDrawFixed) SendMessage(ListHandle_, LB_SETITEMHEIGHT, 0, ItemHeight_);
  else if (!OwnerDraw()) ItemHeight_ = static_cast<Integer>(SendMessage(ListHandle_, LB_GETITEMHEIGHT, 0, 0));
  Items_->LoadWindow(ListHandle_);
  // ItemIndex_ of -1 clears the list's highlight.
  SendMessage(ListHandle_, LB_SETCURSEL, static_cast<WPARAM>(ItemIndex_), 0);
}

void TCustomComboBox::DestroyWnd() {
  DroppedDown_ = false;
  // The typed text is saved before the edit goes, so the next window's edit starts with it.
  if (EditHandle_) Text_ = GetWindowText(EditHandle_);
  // The list and sink are popups rather than children, so they must be destroyed here; the handles
  // are cleared so later code finds no parts.
  if (ListHandle_) DestroyWindow(ListHandle_);
  if (SinkHandle_) DestroyWindow(SinkHandle_);
  ListHandle_ = SinkHandle_ = nullptr;
  EditHandle_ = nullptr;  // goes with the control's window
  TWinControl::DestroyWnd();
}

TRect TCustomComboBox::ButtonRect() const {
  // A button as wide as a scroll bar, inside the frame on the right. For example width 145, height
  // 21 and a width of 17 give {126, 2, 143, 19}.
  Integer w = GetSystemMetrics(SM_CXVSCROLL);
  return TRect{Width() - kComboBorder - w, kComboBorder, Width() - kComboBorder, Height() - kComboBorder};
}

void TCustomComboBox::ItemInserted(Integer Index) {
  // The combo always keeps its own index, with or without a window, so it shifts on every
  // insertion at or before it.
  if (ItemIndex_ >= Index) ++ItemIndex_;
}

void TCustomComboBox::ItemDeleted(Integer Index) {
  if (ItemIndex_ == Index) {
    ItemIndex_ = -1;
    // A combo with an edit keeps its text when its item goes; one without an edit shows nothing.
    if (!HasEdit()) Text_.clear();
    if (HandleAllocated()) Invalidate();
  } else if (ItemIndex_ > Index) {
    --ItemIndex_;
  }
}

void TCustomComboBox::ItemsCleared() {
  ItemIndex_ = -1;
  ShowEditText("");
}

TListControlItems::TTarget::TItemSelection TCustomComboBox::SelectionOf(Integer Index) {
  TItemSelection state;
  // A combo has one chosen item, so selected and current are the same.
  state.Selected = state.Current = ItemIndex_ == Index;
  return state;
}

void TCustomComboBox::Reselect(Integer Index, TItemSelection State) {
  if (State.Selected) SelectIndex(Index, false);
}

void TCustomComboBox::Clear() {
  Items_->Clear();
  ShowEditText("");
}

void TCustomComboBox::ShowEditText(const std::string& S) {
  Text_ = S;
  if (HandleAllocated() && EditHandle_) {
    // SetWindowText makes the edit send EN_CHANGE; the flag makes WndProc ignore it, so setting
    // the text never counts as typing or raises Change.
    SettingEditText_ = true;
    SetWindowText(EditHandle_, S.c_str());
    // Selects all of the new text.
    SendMessage(EditHandle_, EM_SETSEL, 0, static_cast<LPARAM>(-1));
    SettingEditText_ = false;
  }
  if (HandleAllocated()) Invalidate();
}

void TCustomComboBox::SetItemIndex(Integer Value) {
  if (Value < -1 || Value >= Items_->Count()) Value = -1;
  // Setting the index from code never raises Select or Change.
  SelectIndex(Value, false);
}

void TCustomComboBox::SelectIndex(Integer Index, bool Notify) {
  ItemIndex_ = Index;
  if (HandleAllocated() && ListHandle_) SendMessage(ListHandle_, LB_SETCURSEL, static_cast<WPARAM>(Index), 0);
  // With no item, a combo with an edit keeps its typed text unless the choice came from the user
  // (Notify); otherwise the text is emptied.
  ShowEditText(Index >= 0 ? Items_->Strings(Index) : (HasEdit() && !Notify ? Text_ : std::string()));
  if (Notify) Select();
}

std::string TCustomComboBox::GetText() const {
  // With an edit, the text is read from it, so typing shows at once without waiting for EN_CHANGE.
  if (EditHandle_) return GetWindowText(EditHandle_);
  return Text_;
}

void TCustomComboBox::SetText(const std::string& Value) {
  if (!HasEdit()) {
    // A list without an edit can show only one of its items.
    Integer i = Items_->IndexOf(Value);
    if (i >= 0) SetItemIndex(i);
    return;
  }
  // With an edit any text is allowed; the index becomes the first item that matches it, or -1.
  ItemIndex_ = Items_->IndexOf(Value);
  if (HandleAllocated() && ListHandle_) SendMessage(ListHandle_, LB_SETCURSEL, static_cast<WPARAM>(ItemIndex_), 0);
  ShowEditText(Value);
}

bool TCustomComboBox::Focused() {
  if (!HandleAllocated()) return false;
  HWND f = GetFocus();
  // The edit has the keyboard focus whenever the combo has one, so focus on either counts.
  return f == Handle() || (EditHandle_ && f == EditHandle_);
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value) {
  if (Value == Style_) return;
  // The typed text is read before the style changes, while the edit still exists.
  if (HandleAllocated() && EditHandle_) Text_ = GetWindowText(EditHandle_);
  Style_ = Value;
  // A style without an edit shows only the chosen item's text, or nothing.
  if (!HasEdit()) Text_ = ItemIndex_ >= 0 ? Items_->Strings(ItemIndex_) : std::string();
  RecreateWnd();
}

void TCustomComboBox::SetSorted(bool Value) {
  if (Value == Sorted_) return;
  Sorted_ = Value;
  if (Value) {
    // Mended: the selected item stays selected where sorting takes it, not
    // the first item of its text.
    const std::vector<Integer> order = Items_->SortAsWindow();
    const auto at = std::find(order.begin(), order.end(), ItemIndex_);
    // An unchosen item (-1) is not in order, so it stays -1.
    ItemIndex_ = at == order.end() ? -1 : static_cast<Integer>(at - order.begin());
  }
  // Mended: the order is a style of the list's window, on and off, so new
  // windows come; RecreateWnd gives the focus back.
  RecreateWnd();
}

void TCustomComboBox::SetItemHeight(Integer Value) {
  if (Value <= 0) return;
  // Stored for every style; a standard list's ItemHeight_ is replaced by its window's height in
  // CreateWnd and CMFontChanged.
  ItemHeight_ = Value;
  if (HandleAllocated() && Style_ == csOwnerDrawFixed) SendMessage(ListHandle_, LB_SETITEMHEIGHT, 0, Value);
}

void TCustomComboBox::SetMaxLength(Integer Value) {
  MaxLength_ = std::max<Integer>(0, Value);
  // Negative values become 0. CreateWnd sends the limit only when it is above 0.
  if (HandleAllocated() && EditHandle_) SendMessage(EditHandle_, EM_LIMITTEXT, static_cast<WPARAM>(MaxLength_), 0);
}

void TCustomComboBox::SetDroppedDown(bool Value) {
  if (Value == DroppedDown_) return;
  if (!Value) {
    CloseList(false);
    return;
  }
  HandleNeeded();
  // DropDown raises OnDropDown before the list is measured, so a handler may still fill or change
  // the items.
  DropDown();
  if (!HandleAllocated() || !ListHandle_) return;
  IndexBeforeDrop_ = ItemIndex_;
  Integer count = Items_->Count();
  // Between 1 and DropDownCount_ rows, each by its own height so that variable rows fit; an empty
  // list gets one row of ItemHeight_. For example 20 rows of 13 with 8 rows allowed give 104, plus
  // 2 for the border.
  Integer rows = std::clamp<Integer>(count, 1, DropDownCount_);
  Integer h = 0;
  for (Integer i = 0; i < rows; ++i)
    h += count ? static_cast<Integer>(SendMessage(ListHandle_, LB_GETITEMHEIGHT, static_cast<WPARAM>(i), 0))
               : ItemHeight_;
  RECT wr;
  GetWindowRect(Handle(), &wr);
  SendMessage(ListHandle_, LB_SETCURSEL, static_cast<WPARAM>(ItemIndex_), 0);
  // The list goes under the combo in screen coordinates, as wide as the combo, shown without
  // taking activation.
  SetWindowPos(ListHandle_, HWND_TOP, wr.left, wr.bottom, wr.right - wr.left, h + 2,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  // Scrolls so the chosen item is the top row.
  if (ItemIndex_ >= 0) SendMessage(ListHandle_, LB_SETTOPINDEX, static_cast<WPARAM>(ItemIndex_), 0);
  DroppedDown_ = true;
  // The list holds the pointer so that a press anywhere else closes it.
  SetCapture(ListHandle_);
  Invalidate();
}

void TCustomComboBox::CloseList(bool Accept) {
  if (!DroppedDown_) return;
  DroppedDown_ = false;
  // The highlighted item is read before the list is hidden.
  Integer picked = static_cast<Integer>(SendMessage(ListHandle_, LB_GETCURSEL, 0, 0));
  if (GetCapture() == ListHandle_) ReleaseCapture();
  ShowWindow(ListHandle_, SW_HIDE);
  // Only a taken choice that differs from the current one selects and raises Select; otherwise the
  // highlight goes back to the current item, so moves made while open are undone.
  if (Accept && picked >= 0 && picked != ItemIndex_)
    SelectIndex(picked, true);
  else
    SendMessage(ListHandle_, LB_SETCURSEL, static_cast<WPARAM>(ItemIndex_), 0);
  Invalidate();
  CloseUp();
}

bool TCustomComboBox::ComboKey(UINT Key, bool Alt) {
  // F4 or Alt with Up or Down opens or closes the list in any state.
  if (Key == VK_F4 || (Alt && (Key == VK_DOWN || Key == VK_UP))) {
    SetDroppedDown(!DroppedDown_);
    return true;
  }
  if (Alt) return false;
  if (DroppedDown_) {
    switch (Key) {
      case VK_RETURN: CloseList(true); return true;
      case VK_ESCAPE: CloseList(false); return true;
      case VK_UP:
      case VK_DOWN:
      case VK_PRIOR:
      case VK_NEXT:
      case VK_HOME:
      case VK_END:
        // While open the keys move the highlight; Enter takes it.
        CallWindowProc(DefListProc_, ListHandle_, WM_KEYDOWN, Key, 0);
        return true;
    }
    return false;
  }
  Integer count = Items_->Count();
  // An empty list swallows Up and Down and lets other keys through.
  if (count == 0) return Key == VK_UP || Key == VK_DOWN;
  Integer next = ItemIndex_;
  switch (Key) {
    // From no choice (-1), both Up and Down choose item 0. Page keys move by one less than
    // DropDownCount_; for example with 8 rows, PageDown from 3 goes to 10, or to the last item.
    case VK_UP: next = std::max<Integer>(0, ItemIndex_ - 1); break;
    case VK_DOWN: next = std::min<Integer>(count - 1, ItemIndex_ + 1); break;
    case VK_PRIOR: next = std::max<Integer>(0, ItemIndex_ - (DropDownCount_ - 1)); break;
    case VK_NEXT: next = std::min<Integer>(count - 1, std::max<Integer>(0, ItemIndex_) + DropDownCount_ - 1); break;
    case VK_HOME:
      // With an edit, Home and End move the edit's caret instead.
      if (HasEdit()) return false;
      next = 0;
      break;
    case VK_END:
      if (HasEdit()) return false;
      next = count - 1;
      break;
    default: return false;
  }
  if (next != ItemIndex_) SelectIndex(next, true);
  // Returns true even when the choice did not move, so the edit never gets the key.
  return true;
}

void TCustomComboBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (DroppedDown_ ? DLGC_WANTALLKEYS : 0);
      return;
    case WM_SETFOCUS:
      // The base class runs first, then the focus goes on to the edit with its whole text
      // selected.
      TWinControl::WndProc(Message);
      if (EditHandle_ && HandleAllocated()) {
        win::SetFocus(EditHandle_);
        SendMessage(EditHandle_, EM_SETSEL, 0, static_cast<LPARAM>(-1));
      }
      Invalidate();
      return;
    case WM_KILLFOCUS: {
      HWND to = reinterpret_cast<HWND>(Message.WParam);
      // As in the edit's procedure, focus passing to the edit or the list keeps the list open.
      if (to != EditHandle_ && to != ListHandle_) CloseList(false);
      Invalidate();
      break;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (ComboKey(static_cast<UINT>(Message.WParam), Message.Msg == WM_SYSKEYDOWN)) return;
      break;
    case WM_CHAR:
      // Type-ahead of the list picks an item in a list without an edit.
      if (!HasEdit() && Message.WParam >= 0x20 && !DoKeyPress(Message)) {
        auto c = static_cast<char32_t>(Message.WParam);
        for (Integer n = Items_->Count(), k = 1; k <= n; ++k) {
          Integer i = (std::max<Integer>(0, ItemIndex_) + k) % n;
          std::string s = Items_->Strings(i);
          if (!s.empty() && c < 0x80 && std::tolower(static_cast<unsigned char>(s[0])) == std::tolower(static_cast<int>(c))) {
            // While open, only the highlight moves; Enter or a click takes it.
            if (DroppedDown_) SendMessage(ListHandle_, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
            else SelectIndex(i, true);
            break;
          }
        }
        return;
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!Focused() && CanFocus()) SetFocus();
      TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
      TRect b = ButtonRect();
      bool onButton = p.X >= b.Left && p.X < b.Right && p.Y >= b.Top && p.Y < b.Bottom;
      // In a style without an edit, a click anywhere on the face opens or closes the list; with an
      // edit, only the button does.
      if (onButton || !HasEdit()) SetDroppedDown(!DroppedDown_);
      break;
    }
    case WM_COMMAND:
      if (EditHandle_ && reinterpret_cast<HWND>(Message.LParam) == EditHandle_) {
        // Typing changes the chosen index to the first item whose text matches, or -1, and the
        // list's highlight follows.
        if (HIWORD(static_cast<uintptr_t>(Message.WParam)) == EN_CHANGE && !SettingEditText_) {
          Text_ = GetWindowText(EditHandle_);
          ItemIndex_ = Items_->IndexOf(Text_);
          SendMessage(ListHandle_, LB_SETCURSEL, static_cast<WPARAM>(ItemIndex_), 0);
          Change();
        }
        // Every command from the edit is used up here, as is every one from the list, which the
        // sink passes on.
        return;
      }
      if (ListHandle_ && reinterpret_cast<HWND>(Message.LParam) == ListHandle_) return;
      break;
    case WM_DRAWITEM: {
      const auto& dis = *reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
      // Drawing requests for any window other than the list go to the base class.
      if (dis.hwndItem != ListHandle_) break;
      DrawThroughCanvas(Canvas_.get(), Font(), Color(), dis,
                        [this](Integer i, TRect r, TOwnerDrawState s) { DrawItem(i, r, s); });
      Message.Result = 1;
      return;
    }
    case WM_MEASUREITEM: {
      auto& mis = *reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
      Integer h = ItemHeight_;
      if (Style_ == csOwnerDrawVariable) MeasureItem(static_cast<Integer>(mis.itemID), h);
      mis.itemHeight = static_cast<UINT>(std::max<Integer>(1, h));
      Message.Result = 1;
      return;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: {
      // The edit's and the list's backgrounds follow the combo's colour.
      Message.Result = AnswerControlColor(*this, *Brush_, reinterpret_cast<HDC>(Message.WParam));
      return;
    }
    case WM_SIZE:
      // The edit is resized to keep to the left of the button, with the same geometry as in
      // CreateWnd.
      TWinControl::WndProc(Message);
      if (EditHandle_) {
        TRect b = ButtonRect();
        MoveWindow(EditHandle_, kComboBorder + 1, kComboBorder + 1, b.Left - kComboBorder - 1,
                   Height() - 2 * kComboBorder - 2, TRUE);
      }
      return;
  }
  TWinControl::WndProc(Message);
}

void TCustomComboBox::PaintWindow(HDC DC) {
  RECT client{0, 0, Width(), Height()};
  // The whole face is filled first; the frame and button are drawn over it.
  FillRect(DC, &client, Brush_->Handle());
  RECT edge = client;
  TRect b = ButtonRect();
  RECT button{b.Left, b.Top, b.Right, b.Bottom};
  ScopedTheme field(u"Edit"), drop(u"ComboBox");
  if (field && drop) {
    // The field's frame and the style's drop-down button; the frame's fill
    // ring keeps the classic edge width.
    int fieldState = !Enabled() ? ETS_DISABLED : Focused() ? ETS_FOCUSED : ETS_NORMAL;
    int save = SaveDC(DC);
    // The inner area is clipped out, so the themed edit frame paints only a ring kComboBorder
    // pixels wide.
    ExcludeClipRect(DC, kComboBorder, kComboBorder, Width() - kComboBorder, Height() - kComboBorder);
    DrawThemeBackground(field.get(), DC, EP_EDITTEXT, fieldState, &edge, nullptr);
    RestoreDC(DC, save);
    int dropState = !Enabled() ? CBXS_DISABLED : DroppedDown_ ? CBXS_PRESSED : CBXS_NORMAL;
    DrawThemeBackground(drop.get(), DC, CP_DROPDOWNBUTTON, dropState, &button, nullptr);
  } else {
    DrawEdge(DC, &edge, EDGE_SUNKEN, BF_RECT);
    DrawFrameControl(DC, &button, DFC_SCROLL,
                     DFCS_SCROLLCOMBOBOX | (DroppedDown_ ? DFCS_PUSHED : 0) | (Enabled() ? 0 : DFCS_INACTIVE));
  }
  if (HasEdit()) return;
  // The face of a list without an edit shows the chosen item, marked while focused.
  DRAWITEMSTRUCT dis;
  dis.CtlType = ODT_COMBOBOX;
  // ItemIndex_ of -1 becomes itemID (UINT)-1, for which DrawThroughCanvas only fills the area.
  dis.itemID = static_cast<UINT>(ItemIndex_);
  dis.itemAction = ODA_DRAWENTIRE;
  bool focused = Focused() && !DroppedDown_;
  // The chosen item is drawn highlighted and with a focus rectangle only while the combo has focus
  // and the list is closed.
  dis.itemState = (focused ? ODS_SELECTED | ODS_FOCUS : 0) | (Enabled() ? 0 : ODS_DISABLED);
  dis.hDC = DC;
  dis.rcItem = RECT{kComboBorder + 1, kComboBorder + 1, b.Left - 1, Height() - kComboBorder - 1};
  // The clip to the item's area lasts for this scope, so drawing cannot spill onto the frame or
  // button.
  SavedDc saved(DC);
  IntersectClipRect(DC, dis.rcItem.left, dis.rcItem.top, dis.rcItem.right, dis.rcItem.bottom);
  DrawThroughCanvas(Canvas_.get(), Font(), Color(), dis, [this](Integer i, TRect r, TOwnerDrawState s) {
    // Set inside the drawing, after DrawThroughCanvas set the font colour, so grey text wins over
    // the highlight colour.
    if (!Enabled()) Canvas_->Font()->SetColor(clGrayText);
    // Owner drawing gets odComboBoxEdit added, so a handler can tell the face from a row of the
    // list.
    if (OwnerDraw()) DrawItem(i, r, s + odComboBoxEdit);
    else {
      Canvas_->FillRect(r);
      // The text is centred by the height of "Wg". For example an item area 15 pixels high with
      // 13-pixel text starts one pixel down.
      Canvas_->TextOut(r.Left + 1, r.Top + (r.Height() - Canvas_->TextHeight("Wg")) / 2, Items_->Strings(i));
    }
  });
}

void TCustomComboBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  if (OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  Canvas_->FillRect(Rect);
  // Index is checked at both ends because the face passes -1 when nothing is chosen.
  if (Index >= 0 && Index < Items_->Count()) Canvas_->TextOut(Rect.Left + 2, Rect.Top, Items_->Strings(Index));
}

void TCustomComboBox::MeasureItem(Integer Index, Integer& Height) {
  if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

void TCustomComboBox::Change() { OnChange(this); }

// Without an OnSelect handler a choice counts as a change.
void TCustomComboBox::Select() {
  if (OnSelect) OnSelect(this);
  else Change();
}

void TCustomComboBox::DropDown() { OnDropDown(this); }
void TCustomComboBox::CloseUp() { OnCloseUp(this); }

void TCustomComboBox::CMFontChanged(TMessage& Message) {
  TWinControl::CMFontChanged(Message);
  if (!HandleAllocated()) return;
  if (EditHandle_) SendMessage(EditHandle_, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 1);
  if (ListHandle_) SendMessage(ListHandle_, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 1);
  // A standard list's row height follows the new font; owner-drawn heights stay as set.
  if (!OwnerDraw()) ItemHeight_ = static_cast<Integer>(SendMessage(ListHandle_, LB_GETITEMHEIGHT, 0, 0));
}

void TCustomComboBox::CMEnabledChanged(TMessage& Message) {
  TWinControl::CMEnabledChanged(Message);
  // The edit is enabled and disabled with the combo, and disabling the combo closes its list
  // without taking a choice.
  if (HandleAllocated() && EditHandle_) EnableWindow(EditHandle_, Enabled());
  if (!Enabled()) CloseList(false);
}

void RegisterListCtrlsClasses() {
  RegisterClasses({TListBox::StaticClass(), TComboBox::StaticClass()});
}
