/*
 * Implements a flat, owner-painted combo box. It draws its own frame, drop-down button and arrow
 * over the native control, switching to a hot look when focused, hovered, dropped down or being
 * designed. To control the drop-down list, CreateWnd puts a static window procedure in front of
 * the list's. A static map from the list window to the combo lets that procedure reach the right
 * instance, which then sizes the list, opens it upward when there is no room below, and draws a
 * raised border. DestroyWnd or the list's WM_NCDESTROY undoes the hook. TfrxComboBox only
 * publishes properties and events for streaming.
 */
#include "report/frxComboBox.h"

#include <algorithm>
#include <map>

#include "platform/rtl/ScopeExit.h"
#include "platform/win/EditControl.h"
#include "platform/win/GdiFrames.h"
#include "platform/win/ListBoxControl.h"
#include "platform/win/Painting.h"
#include "platform/win/SysParams.h"

using namespace win;

VXN_IMPLEMENT_CLASS(TfrxCustomComboBox, TCustomComboBox)
VXN_PUBLISH(TfrxCustomComboBox) {}

VXN_IMPLEMENT_CREATABLE_CLASS(TfrxComboBox, TfrxCustomComboBox)
VXN_PUBLISH(TfrxComboBox) {
  using C = TfrxComboBox;
  P.Property("Color", &C::GetColorProp, &C::SetColor).Type(TypeInfoColor()).Default(clWindow);
  P.Property("DropDownCount", &C::DropDownCount, &C::SetDropDownCount).Default(8);
  P.Property("ItemHeight", &C::ItemHeight, &C::SetItemHeight);
  P.Property("Items", &C::Items, &C::SetItems);
  P.Property("ListWidth", &C::GetListWidth, &C::SetListWidth).Default(0);
  P.Property("MaxLength", &C::MaxLength, &C::SetMaxLength).Default(0);
  P.Property("ParentColor", &C::ParentColor, &C::SetParentColor).Default(false);
  P.Property("Sorted", &C::Sorted, &C::SetSorted).Default(false);
  P.Property("TabStop", &C::GetTabStopProp, &C::SetTabStop).Default(true);
  P.Property("Text", &C::GetText, &C::SetText);
  P.Property("ReadOnly", &C::ReadOnly, &C::SetReadOnly).Default(false);
  P.Property("ItemIndex", &C::ItemIndex, &C::SetItemIndex).Default(-1);
  P.Event("OnChange", static_cast<TNotifyEvent C::*>(&C::OnChange));
  P.Event("OnDrawItem", static_cast<TDrawItemEvent C::*>(&C::OnDrawItem));
  P.Event("OnDropDown", static_cast<TNotifyEvent C::*>(&C::OnDropDown));
}

// Registering the class lets it be found by name, for example when a form is read back.
void RegisterFrxComboBoxClasses() { RegisterClasses({TfrxComboBox::StaticClass()}); }

namespace {

// The combo boxes by their list windows, for the list's window procedure.
std::map<HWND, TfrxCustomComboBox*>& CombosByList() {
  // The map is built on first use. CreateWnd adds entries, and DestroyWnd and the list's
  // WM_NCDESTROY remove them.
  static std::map<HWND, TfrxCustomComboBox*> combos;
  return combos;
}

// Draws with a canvas over a device context the caller owns.
template <typename Draw>
void OnCanvas(HDC DC, Draw&& F) {
  TCanvas canvas;
  // The canvas only borrows the device context. Its handle is reset on exit, even if F throws, and
  // the caller still releases the context.
  canvas.SetHandle(DC);
  ScopeExit release([&] { canvas.SetHandle(nullptr); });
  F(canvas);
}

void Edge(HDC DC, TRect R, UINT Edge) {
  RECT rc{R.Left, R.Top, R.Right, R.Bottom};
  DrawEdge(DC, &rc, Edge, BF_RECT);
}

void Frame(TCanvas& Canvas, const TRect& R, TColor Color) {
  Canvas.Brush()->SetStyle(bsSolid);
  Canvas.Brush()->SetColor(Color);
  Canvas.FrameRect(R);
}

// A positive D shrinks the rectangle: {0,0,100,21} with D = 1 gives {1,1,99,20}.
TRect Inflated(TRect R, Integer D) { return TRect{R.Left + D, R.Top + D, R.Right - D, R.Bottom - D}; }

}  // namespace

TfrxCustomComboBox::TfrxCustomComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {
  SetStyle(csDropDown);
  // The item height starts from the font's measured text height rather than a fixed number.
  SetItemHeight(FontTextHeight());
  SetWidth(100);
}

// Destroying the handle here, while the object is still a TfrxCustomComboBox, runs this class's
// DestroyWnd, which removes the list hook.
TfrxCustomComboBox::~TfrxCustomComboBox() { DestroyHandle(); }

Integer TfrxCustomComboBox::FontTextHeight() {
  // Measures on a screen context the text height of "Wg", which has both tall and descending
  // letters. The result is at least 1.
  HDC dc = GetDC(nullptr);
  ScopeExit release([dc] { ReleaseDC(nullptr, dc); });
  Integer height = 0;
  OnCanvas(dc, [&](TCanvas& Canvas) {
    Canvas.Font()->Assign(Font());
    height = Canvas.TextHeight("Wg");
  });
  return std::max<Integer>(height, 1);
}

void TfrxCustomComboBox::CreateWnd() {
  // The list's own measure would replace the font's text height.
  const Integer itemHeight = ItemHeight();
  TCustomComboBox::CreateWnd();
  SetItemHeight(itemHeight);
  // The edit window is new after creation, so the stored read-only state has to be applied again.
  if (HWND edit = EditHandle()) SendMessage(edit, EM_SETREADONLY, ReadOnly_ ? 1 : 0, 0);
  if (HWND list = ListHandle()) {
    // Fixed owner-drawn items, a sunken client edge instead of the plain
    // border, and our procedure in front of the list's.
    auto style = static_cast<DWORD>(GetWindowLongPtr(list, GWL_STYLE));
    style = (style & ~(WS_BORDER | LBS_OWNERDRAWVARIABLE)) | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
    SetWindowLongPtr(list, GWL_STYLE, static_cast<LONG_PTR>(style));
    SetWindowLongPtr(list, GWL_EXSTYLE, GetWindowLongPtr(list, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
    SetWindowPos(list, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    // With fixed owner-drawn items, this one height applies to every item.
    SendMessage(list, LB_SETITEMHEIGHT, 0, ItemHeight());
    ListWindow_ = list;
    // The combo is entered in the map before the window procedure is swapped, so the first message
    // to ListWindowProc already finds it.
    CombosByList()[list] = this;
    PreviousListProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TfrxCustomComboBox::ListWindowProc)));
  }
  // Puts the edit inside the painted frame, clear of the button.
  PlaceEdit();
}

void TfrxCustomComboBox::DestroyWnd() {
  if (ListWindow_) {
    // The previous procedure is restored only if the window still exists. After WM_NCDESTROY,
    // ListWindow_ is already null and nothing is done here.
    if (IsWindow(ListWindow_) && PreviousListProc_)
      SetWindowLongPtr(ListWindow_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PreviousListProc_));
    CombosByList().erase(ListWindow_);
  }
  ListWindow_ = nullptr;
  PreviousListProc_ = nullptr;
  TCustomComboBox::DestroyWnd();
}

void TfrxCustomComboBox::SetReadOnly(bool Value) {
  // The value is stored so CreateWnd can apply it to the edit after the window is recreated.
  ReadOnly_ = Value;
  if (HandleAllocated())
    if (HWND edit = EditHandle()) SendMessage(edit, EM_SETREADONLY, Value ? 1 : 0, 0);
}

Integer TfrxCustomComboBox::ListHeight() const {
  const Integer count = Items()->Count();
  // With ItemHeight 16 and DropDownCount 8, 20 items give 16 * 8 + 4 = 132 and 3 items give 52. An
  // empty list, or a DropDownCount of 0, gives 20.
  if (DropDownCount() > 0 && count > 0) return ItemHeight() * std::min(count, DropDownCount()) + 4;
  return ItemHeight() + 4;
}

void TfrxCustomComboBox::PlaceEdit() {
  if (!HandleAllocated()) return;
  if (HWND edit = EditHandle())
    MoveWindow(edit, EditOffset + 3, 3, Width() - ButtonWidth - EditOffset - 7, Height() - 6, TRUE);
}

bool TfrxCustomComboBox::EditFocused() {
  HWND edit = HandleAllocated() ? EditHandle() : nullptr;
  return edit && GetFocus() == edit;
}

bool TfrxCustomComboBox::IsHot() {
  // Any of these four conditions makes the control paint hot.
  return ComponentState().Contains(csDesigning) || DroppedDown() || EditFocused() || MouseInControl_;
}

// ---------------------------------------------------------------------------
// Painting

void TfrxCustomComboBox::DrawFrame(HDC DC, bool Hot) {
  const TRect client{0, 0, Width(), Height()};
  OnCanvas(DC, [&](TCanvas& Canvas) {
    // Draws a clBtnFace ring one pixel in, then a clWindow ring inside it that stops before the
    // button. When not hot, the outer border is filled flat. When hot, it gets a sunken edge
    // instead.
    TRect r = Inflated(client, 1);
    Frame(Canvas, r, clBtnFace);
    r = Inflated(r, 1);
    r.Right -= ButtonWidth + 1;
    Frame(Canvas, r, clWindow);
    if (!Hot) Frame(Canvas, client, clBtnFace);
  });
  if (Hot) Edge(DC, client, BDR_SUNKENOUTER);
}

void TfrxCustomComboBox::DrawArrow(HDC DC, Integer State) {
  // Draws three rows of 5, 3 and 1 pixels (LineTo leaves out the end point), forming a down arrow.
  // State 2, pressed, moves it one pixel right and down.
  Integer x = ButtonWidth / 2 + Width() - ButtonWidth - 4;
  Integer y = (Height() - 4) / 2 + 1;
  if (State == 2) {
    ++x;
    ++y;
  }
  OnCanvas(DC, [&](TCanvas& Canvas) {
    Canvas.Pen()->SetColor(clBlack);
    Canvas.Pen()->SetStyle(psSolid);
    Canvas.Pen()->SetWidth(1);
    for (Integer k = 0; k < 3; ++k) {
      Canvas.MoveTo(x + k, y + k);
      Canvas.LineTo(x + 5 - k, y + k);
    }
  });
}

void TfrxCustomComboBox::DrawButton(HDC DC, Integer State) {
  // State 0 is flat with a window-coloured frame, 1 is raised and 2 is sunken.
  const TRect r{Width() - ButtonWidth - 2, 2, Width() - 2, Height() - 2};
  OnCanvas(DC, [&](TCanvas& Canvas) {
    Canvas.Brush()->SetStyle(bsSolid);
    Canvas.Brush()->SetColor(clBtnFace);
    Canvas.FillRect(r);
    if (State == 0) Frame(Canvas, r, clWindow);
  });
  if (State == 1) Edge(DC, r, BDR_RAISEDINNER);
  if (State == 2) Edge(DC, r, BDR_SUNKENOUTER);
  OnCanvas(DC, [&](TCanvas& Canvas) {
    // The line between the text and the button.
    Canvas.Pen()->SetColor(State == 0 ? clWindow : clBtnFace);
    Canvas.Pen()->SetStyle(psSolid);
    Canvas.MoveTo(r.Left - 1, r.Top);
    Canvas.LineTo(r.Left - 1, r.Bottom);
  });
  DrawArrow(DC, State);
}

void TfrxCustomComboBox::PaintWindow(HDC DC) {
  const TRect client{0, 0, Width(), Height()};
  // A disabled control gets a flat face and a plain arrow, with no hot frame or button state.
  if (!Enabled()) {
    OnCanvas(DC, [&](TCanvas& Canvas) {
      Canvas.Brush()->SetStyle(bsSolid);
      Canvas.Brush()->SetColor(clBtnFace);
      Canvas.FillRect(client);
      Frame(Canvas, Inflated(client, 2), clWindow);
    });
    DrawArrow(DC, 0);
    return;
  }
  OnCanvas(DC, [&](TCanvas& Canvas) {
    Canvas.Brush()->SetStyle(bsSolid);
    Canvas.Brush()->SetColor(Color());
    Canvas.FillRect(Inflated(client, 2));
    if (EditOffset > 0) {
      Canvas.Brush()->SetColor(clWindow);
      Canvas.FillRect(TRect{3, 3, 3 + EditOffset, Height() - 3});
    }
  });
  // A hot control shows a raised button, or a sunken one while the list is open.
  if (IsHot()) {
    DrawFrame(DC, true);
    DrawButton(DC, DroppedDown() ? 2 : 1);
  } else {
    DrawFrame(DC, false);
    DrawButton(DC, 0);
  }
}

void TfrxCustomComboBox::ShowState(bool Hot, Integer State) {
  // Draws the frame and button straight into the window's context, outside WM_PAINT, to give quick
  // feedback. Nothing is drawn without a handle or when disabled, so the disabled look stays.
  if (!HandleAllocated() || !Enabled()) return;
  HDC dc = GetWindowDC(Handle());
  ScopeExit release([this, dc] { ReleaseDC(Handle(), dc); });
  DrawFrame(dc, Hot);
  DrawButton(dc, State);
}

// ---------------------------------------------------------------------------
// Messages

void TfrxCustomComboBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_COMMAND:
      // The edit reports its focus changes to this window through WM_COMMAND, with the edit's
      // handle in LParam.
      if (HandleAllocated() && EditHandle() && reinterpret_cast<HWND>(Message.LParam) == EditHandle()) {
        const WORD code = HIWORD(static_cast<uintptr_t>(Message.WParam));
        if (code == EN_SETFOCUS) ShowState(true, 1);
        if (code == EN_KILLFOCUS) ShowState(false, 0);
      }
      break;
    case WM_SIZE:
    case WM_WINDOWPOSCHANGED:
      // The base class applies the new size first, so PlaceEdit uses the updated width and height.
      TCustomComboBox::WndProc(Message);
      PlaceEdit();
      return;
    case WM_SETTEXT:
      TCustomComboBox::WndProc(Message);
      Invalidate();
      return;
  }
  TCustomComboBox::WndProc(Message);
  // Repaints after the base class has handled a text change in the edit.
  if (Message.Msg == WM_COMMAND && HandleAllocated() && EditHandle() &&
      reinterpret_cast<HWND>(Message.LParam) == EditHandle() &&
      HIWORD(static_cast<uintptr_t>(Message.WParam)) == EN_CHANGE)
    Invalidate();
}

void TfrxCustomComboBox::CMFontChanged(TMessage& Message) {
  TCustomComboBox::CMFontChanged(Message);
  // The window is recreated so that CreateWnd applies the new item height to the list as well.
  SetItemHeight(FontTextHeight());
  if (HandleAllocated()) RecreateWnd();
}

void TfrxCustomComboBox::CMEnabledChanged(TMessage& Message) {
  TCustomComboBox::CMEnabledChanged(Message);
  Invalidate();
}

void TfrxCustomComboBox::CMMouseEnter(TMessage& Message) {
  TCustomComboBox::CMMouseEnter(Message);
  // A notice that names a child control is ignored. Only the box's own enter and leave change the
  // hover state.
  if (Message.LParam != 0 && reinterpret_cast<TControl*>(Message.LParam) != this) return;
  MouseInControl_ = true;
  if (!EditFocused() && !DroppedDown()) ShowState(true, 1);
}

void TfrxCustomComboBox::CMMouseLeave(TMessage& Message) {
  TCustomComboBox::CMMouseLeave(Message);
  if (Message.LParam != 0 && reinterpret_cast<TControl*>(Message.LParam) != this) return;
  MouseInControl_ = false;
  if (!EditFocused() && !DroppedDown()) ShowState(false, 0);
}

void TfrxCustomComboBox::CloseUp() {
  TCustomComboBox::CloseUp();
  // The button goes back to its raised hot state once the list closes.
  ShowState(true, 1);
}

void TfrxCustomComboBox::Select() {
  Click();
  TCustomComboBox::Select();
}

LRESULT TfrxCustomComboBox::ListWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto it = CombosByList().find(Wnd);
  // A window that is not in the map gets default handling.
  if (it == CombosByList().end()) return DefWindowProc(Wnd, Msg, WParam, LParam);
  return it->second->ListMessage(Wnd, Msg, WParam, LParam);
}

LRESULT TfrxCustomComboBox::ListMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  WNDPROC previous = PreviousListProc_;
  switch (Msg) {
    case WM_WINDOWPOSCHANGING: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(LParam);
      // Changes that neither move nor resize the list pass through unchanged.
      if ((pos->flags & SWP_NOSIZE) && (pos->flags & SWP_NOMOVE)) break;
      // Uses ListWidth when it is set, otherwise the box's width minus one.
      pos->cx = ListWidth > 0 ? ListWidth : Width() - 1;
      pos->cy = ListHeight();
      pos->flags &= ~(SWP_NOSIZE | SWP_NOMOVE);
      RECT box{};
      GetWindowRect(Handle(), &box);
      // No room below: the list opens above the box, two pixels clear of it.
      DropsUp_ = box.top + ItemHeight() + pos->cy + 6 > GetSystemMetrics(SM_CYSCREEN);
      pos->y = DropsUp_ ? box.top - pos->cy - 2 : box.bottom;
      break;
    }
    case WM_NCPAINT: {
      // The previous procedure paints first, so the raised border is drawn over its frame.
      const LRESULT result = CallWindowProc(previous, Wnd, Msg, WParam, LParam);
      HDC dc = GetWindowDC(Wnd);
      RECT r{};
      GetWindowRect(Wnd, &r);
      Edge(dc, TRect{0, 0, r.right - r.left, r.bottom - r.top}, BDR_RAISEDOUTER);
      ReleaseDC(Wnd, dc);
      return result;
    }
    case LB_SETTOPINDEX:
      // All items show: there is nothing to scroll to.
      if (DropDownCount() >= Items()->Count()) return 0;
      break;
    case WM_NCDESTROY:
      // This is the list's last message. Removing it from the map and clearing ListWindow_ stops
      // DestroyWnd from touching a window that is gone.
      CombosByList().erase(Wnd);
      ListWindow_ = nullptr;
      return CallWindowProc(previous, Wnd, Msg, WParam, LParam);
  }
  return CallWindowProc(previous, Wnd, Msg, WParam, LParam);
}
