/*
 * Implements the owner-drawn radio button and the radio group editor built from such buttons.
 * TcxRadioButton paints itself on CN_DRAWITEM, either with the native theme or with its
 * look-and-feel painter, and tracks a hot or pressed state from mouse messages. The group's
 * properties map an edit value to an item index, by the item's Value or, for items without one, by
 * caption. The view data and view info lay out and paint the marks when the group paints them
 * itself. The group's buttons hand their behaviour to the group; its ItemIndex is read from
 * whichever button is checked, and an index set while reading is kept pending until Loaded.
 */
#include "suite/editors/cxRadioGroup.h"

#include <algorithm>

#include "platform/forms/CustomForms.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Utf8.h"
#include "platform/win/ChildNotify.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiFrames.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/OwnBitmaps.h"
#include "platform/win/Painting.h"
#include "platform/win/ThemeSchema.h"
#include "platform/win/Windows.h"
#include "suite/editors/ChangeEventsScope.h"
#include "suite/editors/cxContainer.h"
#include "suite/editors/cxContainerViewInfo.h"
#include "suite/editors/cxEditPainting.h"
#include "suite/editors/cxEditPublishing.h"
#include "suite/editors/cxEditRegisteredRepositoryItems.h"
#include "suite/editors/cxEditViewData.h"
#include "suite/editors/cxEditViewInfo.h"
#include "suite/editors/cxOwnerDrawButton.h"
#include "suite/editors/PropertiesChangesScope.h"
#include "suite/foundation/cxControlRoutines.h"
#include "suite/foundation/cxLookAndFeelPainters.h"
#include "suite/foundation/cxPainterImages.h"
#include "suite/foundation/cxVariants.h"
#include "suite/foundation/dxThemeManager.h"
#include "suite/foundation/dxUxTheme.h"

using editors::ChangeEventsScope;

using namespace win;

VXN_IMPLEMENT_CREATABLE_CLASS(TcxRadioButton, TRadioButton)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxRadioGroupItem, TcxButtonGroupItem)
VXN_IMPLEMENT_CLASS(TcxRadioGroupItems, TcxButtonGroupItems)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomRadioGroupProperties, TcxCustomButtonGroupProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxRadioGroupProperties, TcxCustomRadioGroupProperties)
VXN_IMPLEMENT_CLASS(TcxCustomRadioGroupViewInfo, TcxButtonGroupViewInfo)
VXN_IMPLEMENT_CLASS(TcxCustomRadioGroupViewData, TcxButtonGroupViewData)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomRadioGroupButton, TcxRadioButton)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomRadioGroup, TcxCustomButtonGroup)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxRadioGroup, TcxCustomRadioGroup)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxEditRepositoryRadioGroupItem, TcxEditRepositoryItem)

VXN_PUBLISH(TcxRadioGroupItem) {
  using C = TcxRadioGroupItem;
  P.Property("Value", &C::Value, &C::SetValue).Stored(&C::IsValueStored);
}

VXN_PUBLISH(TcxRadioGroupProperties) {
  using T = TcxCustomRadioGroupProperties;
  using G = TcxCustomButtonGroupProperties;
  using B = TcxCustomEditProperties;
  P.Property("AssignedValues", &B::AssignedValues, &B::SetAssignedValues);
  // The default of 1 matches ColumnCount, which also turns a count of 0 into 1 column.
  P.Property("Columns", &G::Columns, &G::SetColumns).Default(1);
  P.Property("DefaultCaption", &T::DefaultCaption, &T::SetDefaultCaption).Stored(&T::IsDefaultCaptionStored);
  P.Property("DefaultValue", &T::DefaultValue, &T::SetDefaultValue).Stored(&T::IsDefaultValueStored);
  P.Property("ImmediatePost", &B::ImmediatePost, &B::SetImmediatePost).Default(false);
  // Items goes through RadioItems, so the stream reads and writes TcxRadioGroupItem objects with
  // their Value.
  P.Property("Items", &T::RadioItems, &T::SetRadioItems);
  P.Property("ReadOnly", &B::ReadOnly, &B::SetReadOnly).Stored(&B::IsReadOnlyStored);
  P.Property("WordWrap", &G::WordWrap, &G::SetWordWrap).Default(false);
  P.Property("OnChange", &B::OnChange, &B::OnChange);
  P.Property("OnEditValueChanged", &B::OnEditValueChanged, &B::OnEditValueChanged);
}

VXN_PUBLISH(TcxRadioGroup) {
  using C = TcxRadioGroup;
  P.Property("DragMode", &C::DragMode, &C::SetDragMode).Default(dmManual);
  P.Property("Alignment", &C::Alignment, &C::SetAlignment).Default(alTopLeft);
  // While reading, SetItemIndex only records the index as pending; Loaded applies it once the
  // buttons and items exist.
  P.Property("ItemIndex", &C::ItemIndex, &C::SetItemIndex).Stored(&C::IsItemIndexStored);
  // ParentBackground defaults to true here because SetUpRadioGroup keeps csParentBackground when
  // it resets the control style.
  P.Redeclare("ParentBackground").Default(true);
  // ParentColor defaults to true, which matches DefaultParentColor in RadioGroupKind.
  P.Redeclare("ParentColor").Default(true);
  P.Property("Properties", &C::GetProperties, &C::SetPropertiesObject);
  P.Property("Style", &C::GetStyle, &C::SetStyleObject);
  P.Property("StyleDisabled", &C::StyleDisabled, &C::SetStyleDisabled);
  P.Property("StyleFocused", &C::StyleFocused, &C::SetStyleFocused);
  P.Property("StyleHot", &C::StyleHot, &C::SetStyleHot);
  P.Redeclare("TabStop").Default(true);
  P.Property("Transparent", &C::Transparent, &C::SetTransparentLook).Default(false);
  PublishEditorEvents(P, cxpeEditing | cxpeDock);
}

VXN_PUBLISH(TcxRadioButton) {
  using B = TcxRadioButton;
  P.Property("LookAndFeel", &B::LookAndFeel, &B::SetLookAndFeel);
  P.Property("PopupMenu", &B::PopupMenu, &B::SetPopupMenu);
  // The default of true matches the constructor, which calls SetParentBackground(true).
  P.Redeclare("ParentBackground").Default(true);
  P.Property("Transparent", &B::Transparent, &B::SetTransparent).Default(false);
  P.Property("WordWrap", &B::WordWrap, &B::SetWordWrap).Default(false);
}

namespace {

// Filled once by InitializeRadioGroup and read through RadioButtonSize. It stays zero until then,
// so the painter-style marks must not be laid out before start-up.
TSize gRadioButtonSize;

// The number of columns and rows of a black-backed cell that the radio mask
// touches: the classic mark's size.
TSize MeasureRadioButton() {
  // Only the system bitmap's dimensions are used. Dividing them by 4 and 3 gives the size of one
  // cell of its grid, and the handle is deleted right after it is measured.
  HBITMAP boxes = LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_CHECKBOXES));
  BITMAP info{};
  GetObject(boxes, sizeof(info), &info);
  DeleteObject(boxes);
  const Integer cellW = info.bmWidth / 4, cellH = info.bmHeight / 3;
  TBitmap cell;
  cell.SetPixelFormat(pf32bit);
  cell.SetSize(cellW, cellH);
  // The cell starts all black. After the mask is drawn, a row or column counts toward the size
  // when any of its pixels is still black.
  cell.Canvas()->Brush()->SetColor(clBlack);
  cell.Canvas()->FillRect({0, 0, cellW, cellH});
  RECT r{0, 0, cellW, cellH};
  DrawFrameControl(cell.Canvas()->Handle(), &r, DFC_BUTTON, DFCS_BUTTONRADIOMASK | DFCS_CHECKED | DFCS_FLAT);
  TSize size;
  std::vector<bool> rows(static_cast<size_t>(cellH)), cols(static_cast<size_t>(cellW));
  for (Integer y = 0; y < cellH; ++y)
    for (Integer x = 0; x < cellW; ++x)
      if ((cell.ScanLine(y)[x] & 0xFFFFFF) == 0) rows[static_cast<size_t>(y)] = cols[static_cast<size_t>(x)] = true;
  // Each true adds 1, so the size is the number of distinct columns and rows touched, not their
  // span. Black pixels in columns 1..12 give cx = 12.
  for (bool b : cols) size.cx += b;
  for (bool b : rows) size.cy += b;
  return size;
}

// The rect is half-open. With R = {0,0,20,20}, the point (20,5) lies outside, and so does (-1,-1),
// which MouseLeave passes.
bool InRadioRect(const TRect& R, const TPoint& P) { return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom; }

// AState must be 0..3, because nothing checks the index. The table's order must match the
// cxRadioState values, the same order that the theme table in PaintButton uses.
TcxButtonState PainterState(uint8_t AState) {
  static constexpr TcxButtonState states[] = {cxbsDisabled, cxbsHot, cxbsNormal, cxbsPressed};
  return states[AState];
}

}  // namespace

TSize RadioButtonSize() { return gRadioButtonSize; }

// FCanvas wraps FControlCanvas, so the control canvas must be made first. DrawItem binds that
// inner canvas to the DC of each paint.
TcxRadioButton::TcxRadioButton(TComponent* AOwner) : TRadioButton(AOwner) {
  ControlStyle += csDoubleClicks;
  FControlCanvas = std::make_unique<TCanvas>();
  FCanvas = std::make_unique<TcxCanvas>(FControlCanvas.get());
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  FLookAndFeel->OnChanged = TcxLookAndFeelChangedEvent(this, &TcxRadioButton::LookAndFeelChanged);
  SetParentBackground(true);
  GetRadioButtonImages();
}

TcxRadioButton::~TcxRadioButton() {
  // Tracking is ended and the handle destroyed before the members go. OnChanged is cleared so that
  // a late look-and-feel change cannot call back into the button while it is being destroyed.
  EndMouseTracking(this);
  DestroyHandle();
  FLookAndFeel->OnChanged = nullptr;
}

void TcxRadioButton::SetPopupMenu(TComponent* Value) { SetContextPopupMenu(this, FPopupMenu, Value); }

void TcxRadioButton::Notification(TComponent* AComponent, TOperation Operation) {
  TRadioButton::Notification(AComponent, Operation);
  // Clearing the pointer when the menu component is removed keeps DoContextPopup and the shortcut
  // check from using a freed menu.
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TcxRadioButton::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  Invalidate();
}

void TcxRadioButton::SetWordWrap(bool Value) {
  if (Value == FWordWrap) return;
  FWordWrap = Value;
  Invalidate();
}

bool TcxRadioButton::Focused() {
  // At design time the button never counts as focused, so neither DrawCaption nor the painter
  // draws focus there.
  if (ComponentState().Contains(csDesigning)) return false;
  return TRadioButton::Focused();
}

void TcxRadioButton::Invalidate() {
  // The client is invalidated without erasing. WM_ERASEBKGND is swallowed and PaintButton covers
  // the whole client itself.
  if (!HandleAllocated()) return;
  RECT r{0, 0, Width(), Height()};
  InvalidateRect(Handle(), &r, FALSE);
}

// State changes repaint only the mark, grown by AInflate pixels on each side: RefreshButtonState
// passes 1 and BM_SETCHECK passes 0.
void TcxRadioButton::InvalidateButtonRect(Integer AInflate) {
  if (!HandleAllocated()) return;
  RECT r{FButtonRect.Left - AInflate, FButtonRect.Top - AInflate, FButtonRect.Right + AInflate,
         FButtonRect.Bottom + AInflate};
  InvalidateRect(Handle(), &r, FALSE);
}

bool TcxRadioButton::ShowContextMenu(TComponent* AMenu, Integer X, Integer Y) {
  return ShowPopupMenu(this, AMenu, X, Y);
}

bool TcxRadioButton::IsNativeStyle() { return NativeThemeInEffect(FLookAndFeel->NativeStyle(), ThemeClassButton); }

bool TcxRadioButton::PaintsThemedParentBackground() {
  // Transparency wins over the themed parent background. In place, neither applies.
  return IsNativeStyle() && ParentBackground() && !IsInplace() && !FTransparent;
}

bool TcxRadioButton::PaintsTransparent() { return FTransparent && !IsInplace(); }

// When this is true, FillBackground does nothing and the painter gets clDefault instead of
// Color(), so the parent's picture painted first stays visible.
bool TcxRadioButton::NeedsBackground() { return PaintsThemedParentBackground() || PaintsTransparent(); }

void TcxRadioButton::AdjustCaptionRect(TRect& R, bool ANative) {
  struct Margins {
    Integer Left, Top, Right, Bottom;
  };
  // Painter mark, native mark.
  static constexpr Margins inplace[2] = {{5, 0, 1, 0}, {3, 0, 0, 0}};
  static constexpr Margins left[2] = {{2, -1, 1, 0}, {0, -1, 1, 0}};
  static constexpr Margins right[2] = {{5, -1, 0, 0}, {3, -1, 0, 0}};
  static constexpr Margins leftWrap[2] = {{2, -1, 6, 0}, {0, -1, 3, 0}};
  static constexpr Margins rightWrap[2] = {{5, -1, 2, 0}, {3, -1, 0, 0}};
  // The in-place table ignores alignment and wrapping. Otherwise, taLeftJustify puts the text on
  // the left with the mark on the right, as MarkRect does. The index 0 picks the painter mark and
  // 1 the native mark. For example, right alignment, no wrap and a native mark give Left += 3 and
  // Top -= 1.
  const Margins* table = IsInplace()                    ? inplace
                         : Alignment() == taLeftJustify ? (FWordWrap ? leftWrap : left)
                                                        : (FWordWrap ? rightWrap : right);
  const Margins& m = table[ANative ? 1 : 0];
  R.Left += m.Left;
  R.Top += m.Top;
  R.Right -= m.Right;
  R.Bottom -= m.Bottom;
}

TRect TcxRadioButton::MarkRect(const TSize& S, bool ANative) {
  TRect r;
  // The mark is centred vertically. With Height 17 and S.cy 13, Top = 2 and Bottom = 15.
  r.Top = (Height() - S.cy) / 2;
  r.Bottom = r.Top + S.cy;
  if (Alignment() == taLeftJustify) {
    r.Right = Width();
    r.Left = r.Right - S.cx;
  } else {
    // A painter mark outside a grid starts 1 pixel in from the left edge. Native and in-place
    // marks start at 0.
    r.Left = !ANative && !IsInplace() ? 1 : 0;
    r.Right = r.Left + S.cx;
  }
  return r;
}

void TcxRadioButton::UpdateButtonState() {
  if (!HandleAllocated()) return;
  POINT p{};
  // No mouse event carries a position here, so the cursor is read to give handle creation,
  // entering and enabling the state the pointer would produce.
  GetCursorPos(&p);
  const TPoint client = ScreenToClient({p.x, p.y});
  RefreshButtonState(mbLeft, false, GetKeyboardShiftState(), client);
}

void TcxRadioButton::RefreshButtonState(TMouseButton, bool, TShiftState AShift, const TPoint& P) {
  const TRect r{0, 0, Width(), Height()};
  uint8_t state;
  // The checks run in order of precedence: disabled, then design time, then mouse capture, then
  // hover. While captured, the state is pressed over the button and hot when dragged off it.
  // Without capture, hover gives hot only when no shift key or mouse button is down.
  if (!Enabled())
    state = cxRadioStateDisabled;
  else if (ComponentState().Contains(csDesigning))
    state = cxRadioStateNormal;
  else if (HandleAllocated() && GetCapture() == Handle())
    state = InRadioRect(r, P) ? cxRadioStatePressed : cxRadioStateHot;
  else
    state = InRadioRect(r, P) && AShift.Empty() ? cxRadioStateHot : cxRadioStateNormal;
  // The mark is repainted only on a real change, grown by 1 pixel.
  if (state == FState) return;
  FState = state;
  InvalidateButtonRect(1);
}

// The whole client is tracked, so MouseLeave arrives once the pointer leaves it.
void TcxRadioButton::StartMouseTracking() { BeginMouseTracking(this, {0, 0, Width(), Height()}, this); }

void TcxRadioButton::EnabledChanged() {
  UpdateButtonState();
  Invalidate();
}

void TcxRadioButton::MouseEnter(TControl*) {
  UpdateButtonState();
  StartMouseTracking();
}

void TcxRadioButton::MouseLeave(TControl*) {
  // The point (-1,-1) is outside and the shift state is empty, so an enabled button at run time
  // falls back to normal.
  RefreshButtonState(mbLeft, false, {}, {-1, -1});
  EndMouseTracking(this);
}

void TcxRadioButton::CreateParams(TCreateParams& Params) {
  TRadioButton::CreateParams(Params);
  // One style bit is cleared and BS_OWNERDRAW is added, so the system asks for CN_DRAWITEM and the
  // button paints itself.
  Params.Style = (Params.Style & ~DWORD{4}) | BS_OWNERDRAW;
}

void TcxRadioButton::CreateHandle() {
  TRadioButton::CreateHandle();
  // UpdateButtonState needs the handle, so it comes after the base creates it.
  UpdateButtonState();
}

void TcxRadioButton::DoEnter() {
  TRadioButton::DoEnter();
  // Gaining focus checks the button. SetChecked runs with clicks disabled, and then Click is
  // called once unless the button or its form is loading.
  if (Checked()) return;
  ClicksDisabled = true;
  SetChecked(true);
  ClicksDisabled = false;
  TForm* form = GetParentForm(this);
  if (!ComponentState().Contains(csLoading) && !(form && form->ComponentState().Contains(csLoading))) Click();
}

void TcxRadioButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TRadioButton::MouseDown(Button, Shift, X, Y);
  RefreshButtonState(Button, true, Shift, {X, Y});
}

void TcxRadioButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TRadioButton::MouseUp(Button, Shift, X, Y);
  RefreshButtonState(Button, true, Shift, {X, Y});
}

void TcxRadioButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TRadioButton::MouseMove(Shift, X, Y);
  RefreshButtonState(mbLeft, false, Shift, {X, Y});
  StartMouseTracking();
}

void TcxRadioButton::DoContextPopup(TPoint MousePos, bool& Handled) {
  TRadioButton::DoContextPopup(MousePos, Handled);
  // The button's own PopupMenu is used only when the inherited handling left the event unhandled.
  if (Handled) return;
  const TPoint screen = ContextMenuScreenPoint(this, MousePos);
  Handled = ShowContextMenu(FPopupMenu, screen.X, screen.Y);
}

void TcxRadioButton::WndProc(TMessage& Message) {
  const bool destroying = ComponentState().Contains(csDestroying);
  switch (Message.Msg) {
    case WM_CONTEXTMENU: {
      // A result already set, or design time, leaves the message to the base. The point (-1,-1)
      // comes from the keyboard and is kept as is; a mouse point outside the client is also left
      // to the base.
      if (Message.Result != 0 || ComponentState().Contains(csDesigning)) break;
      TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
      if (p.X != -1 || p.Y != -1) {
        p = ScreenToClient(p);
        if (!InRadioRect(ClientRect(), p)) break;
      }
      bool handled = false;
      DoContextPopup(p, handled);
      Message.Result = handled;
      if (handled) return;
      break;
    }
    case WM_ERASEBKGND:
      // Erasing is skipped because PaintButton paints every pixel, which avoids flicker.
      Message.Result = 1;
      return;
    case BM_SETCHECK:
      // The default handler changes the check first, so the repainted mark shows the new state.
      DefaultHandler(Message);
      InvalidateButtonRect(0);
      return;
    case CN_DRAWITEM:
      // While destroying, nothing is drawn, but the item is still reported as handled.
      if (!destroying) DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam));
      Message.Result = 1;
      return;
    case CN_MEASUREITEM:
      MeasureItemAsControl(this, Message);
      return;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
      if (PopupMenuHandlesShortCut(FPopupMenu, Message)) {
        Message.Result = 1;
        return;
      }
      break;
    default:
      break;
  }
  // The second switch reacts after the base has processed the message.
  TRadioButton::WndProc(Message);
  switch (Message.Msg) {
    case WM_WINDOWPOSCHANGED:
      // A move or resize changes which part of the parent shows through, so the whole button is
      // repainted.
      if (!destroying && NeedsBackground()) Invalidate();
      break;
    case CM_ENABLEDCHANGED:
      EnabledChanged();
      break;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      auto* control = reinterpret_cast<TControl*>(Message.LParam);
      // A null LParam stands for this button itself.
      if (!control) control = this;
      if (Message.Msg == CM_MOUSEENTER)
        MouseEnter(control);
      else
        MouseLeave(control);
      break;
    }
    case CM_SYSCOLORCHANGE:
      Invalidate();
      break;
    default:
      break;
  }
}

void TcxRadioButton::DrawItem(const DRAWITEMSTRUCT& Item) {
  // The scope binds FControlCanvas to the DC of this paint; PaintButton draws through FCanvas,
  // which wraps it.
  const TcxDrawItemCanvas handle(FControlCanvas.get(), Item);
  PaintButton();
}

void TcxRadioButton::FillBackground(TColor AColor) {
  if (NeedsBackground()) return;
  FCanvas->SetBrushColor(AColor);
  FCanvas->Canvas->FillRect({0, 0, Width(), Height()});
}

void TcxRadioButton::PaintButton() {
  const TRect client{0, 0, Width(), Height()};
  if (PaintsTransparent()) {
    if (Parent()) {
      // A throwaway view info carries the parent, this control and its offset in the parent, which
      // is what DrawTransparentBackground needs to copy the parent's picture behind the button.
      TcxCustomEditViewInfo copy;
      copy.BackgroundControl = Parent();
      copy.Edit = this;
      copy.BackgroundOffset = {Left(), Top()};
      DrawTransparentBackground(&copy, FCanvas.get(), client);
    }
  } else if (PaintsThemedParentBackground()) {
    RECT r{client.Left, client.Top, client.Right, client.Bottom};
    UxDrawThemeParentBackground(Handle(), FCanvas->DeviceContext(), &r);
  }
  const TColor background = NeedsBackground() ? clDefault : Color();
  if (IsNativeStyle()) {
    // In native style the rest of the client is filled first and the themed mark is drawn over it.
    FillBackground(Color());
    static constexpr int themeStates[2][4] = {
        {RBS_UNCHECKEDDISABLED, RBS_UNCHECKEDHOT, RBS_UNCHECKEDNORMAL, RBS_UNCHECKEDPRESSED},
        {RBS_CHECKEDDISABLED, RBS_CHECKEDHOT, RBS_CHECKEDNORMAL, RBS_CHECKEDPRESSED}};
    // Checked picks the row and FState picks the column, in the same order as PainterState.
    const int themeState = themeStates[Checked() ? 1 : 0][FState];
    HTHEME theme = OpenThemeByIndex(ThemeClassButton);
    SIZE size{};
    // The native mark's size comes from the theme part for the current state, so MarkRect follows
    // the theme rather than gRadioButtonSize.
    UxGetThemePartSize(theme, FCanvas->DeviceContext(), BP_RADIOBUTTON, themeState, TS_TRUE, size);
    FButtonRect = MarkRect({size.cx, size.cy}, true);
    UxDrawThemeBackground(theme, FCanvas->DeviceContext(), BP_RADIOBUTTON, themeState, FButtonRect);
    DrawCaption(true);
    return;
  }
  FButtonRect = MarkRect(RadioButtonSize(), false);
  FLookAndFeel->Painter()->DrawRadioButton(FCanvas.get(), FButtonRect.Left, FButtonRect.Top, PainterState(FState),
                                           Checked(), Focused(), background,
                                           ComponentState().Contains(csDesigning));
  // The painter mark is drawn first and then removed from the clip, so FillBackground paints
  // around it without overwriting it.
  FCanvas->ExcludeFromClip(FButtonRect);
  FillBackground(Color());
  DrawCaption(false);
}

void TcxRadioButton::DrawCaption(bool ANative) {
  FCanvas->AssignFont(Font());
  const bool inner = dynamic_cast<IcxContainerInnerControl*>(this) != nullptr;
  // Inner controls of a container keep their font colour when disabled; a standalone disabled
  // button draws its caption in clBtnShadow.
  if (!Enabled() && !inner) FCanvas->Font()->SetColor(clBtnShadow);
  TRect r{0, 0, Width(), Height()};
  // The caption takes the side of the client away from the mark.
  if (Alignment() == taLeftJustify)
    r.Right = FButtonRect.Left;
  else
    r.Left = FButtonRect.Right;
  FCanvas->Brush()->SetStyle(bsClear);
  AdjustCaptionRect(r, ANative);
  const TcxTextFlags flags = FWordWrap ? TextLeft | TextVCenter | TextShowPrefix | TextWordBreak | TextNoClip
                                       : TextLeft | TextVCenter | TextSingleLine | TextShowPrefix;
  if (PaintsThemedParentBackground()) FCanvas->Canvas->RequiredState();
  FCanvas->DrawAlignedText(Caption(), r, flags, ANative || inner || Enabled());
  FCanvas->Brush()->SetStyle(bsSolid);
  // Nothing more is drawn without focus or without a caption.
  if (!Focused() || Caption().empty()) return;
  TRect focus = r;
  FCanvas->CalcTextRect(Caption(), focus, flags);
  // The focus rect is the measured text grown by 1 pixel on the left, top and right, and by 2 at
  // the bottom. Text at 10..50 × 3..16 gives 9..51 × 2..18.
  focus = {focus.Left - 1, focus.Top - 1, focus.Right + 1, focus.Bottom + 2};
  // In place, the rect keeps a 1-pixel margin at the top and bottom. Otherwise it stays inside the
  // client and, with the mark on the right, left of the mark.
  if (IsInplace()) {
    focus.Top = std::max(focus.Top, Integer{1});
    focus.Bottom = std::min(focus.Bottom, Height() - 1);
    focus.Right = std::min(focus.Right, Width());
  } else {
    focus.Left = std::max(focus.Left, Integer{0});
    focus.Top = std::max(focus.Top, Integer{0});
    focus.Right = std::min(focus.Right, Width());
    focus.Bottom = std::min(focus.Bottom, Height());
    if (Alignment() == taLeftJustify) focus.Right = std::min(focus.Right, FButtonRect.Left);
  }
  FCanvas->SetBrushColor(Color());
  FCanvas->Font()->SetColor(Font()->GetColor());
  FCanvas->Canvas->DrawFocusRect(focus);
}

// --- radio group items and properties -------------------------------------------------------

void TcxRadioGroupItem::Assign(TPersistent* Source) {
  // Value goes through SetValue, so the item notifies its change, and then the base copies the
  // remaining settings.
  if (auto* other = dynamic_cast<TcxRadioGroupItem*>(Source)) SetValue(other->Value());
  TcxButtonGroupItem::Assign(Source);
}

void TcxRadioGroupItem::SetValue(const Variant& Value) {
  // Nothing is notified when VarEqualsSameType finds the stored and new values equal.
  if (VarEqualsSameType(FValue, Value)) return;
  FValue = Value;
  NotifyItemChanged();
}

TcxCustomRadioGroupProperties::TcxCustomRadioGroupProperties(TPersistent* AOwner)
    : TcxCustomButtonGroupProperties(AOwner) {
  // Called from this constructor, where the virtual CreateItems already resolves to this class's
  // override, so the collection holds TcxRadioGroupItem objects.
  RecreateItems();
}

std::unique_ptr<TcxButtonGroupItems> TcxCustomRadioGroupProperties::CreateItems() {
  return std::make_unique<TcxRadioGroupItems>(this, TcxRadioGroupItem::StaticClass());
}

void TcxCustomRadioGroupProperties::Assign(TPersistent* Source) {
  // A source that is not a radio group's properties is left entirely to the base.
  auto* other = dynamic_cast<TcxCustomRadioGroupProperties*>(Source);
  if (!other) {
    TcxCustomButtonGroupProperties::Assign(Source);
    return;
  }
  // The scope holds back change notifications, so the base copy and the three setters arrive as
  // one change at Unlock.
  editors::PropertiesChangesScope changes(this);
  TcxCustomButtonGroupProperties::Assign(Source);
  SetDefaultCaption(other->DefaultCaption());
  SetDefaultValue(other->DefaultValue());
  SetWordWrap(other->WordWrap());
  changes.Unlock();
}

TClass TcxCustomRadioGroupProperties::EditClass() { return TcxRadioGroup::StaticClass(); }

TcxCustomEditViewDataClass TcxCustomRadioGroupProperties::ViewDataClass() {
  return EditViewDataClassOf<TcxCustomRadioGroupViewData>();
}

TcxContainerViewInfoClass TcxCustomRadioGroupProperties::ViewInfoClass() {
  return &CreateContainerViewInfo<TcxCustomRadioGroupViewInfo>;
}

std::u16string TcxCustomRadioGroupProperties::DisplayTextOf(const Variant& Value, bool) {
  const Integer index = IndexOfValue(Value);
  // A value that matches no item shows DefaultCaption; otherwise the matching item's caption is
  // converted from UTF-8.
  return index < 0 ? FDefaultCaption : Utf8ToUtf16(RadioItems()->ItemAt(index)->Caption());
}

void TcxCustomRadioGroupProperties::ConvertToEditValue(const Variant& Value, Variant& EditValue, bool) {
  // The converted edit value is the item index, which is -1 when no item matches, and not the
  // value itself.
  EditValue = IndexOfValue(Value);
}

Integer TcxCustomRadioGroupProperties::ColumnCount() {
  // Both the item count and Columns limit the count, and 0 becomes 1. Columns 3 with 2 items gives
  // 2; no items gives 1.
  const Integer columns = std::min(Columns(), Items()->Count());
  return columns == 0 ? 1 : columns;
}

// The first item to match wins. An item with a Value matches by VariantsAreEqual. An item whose
// Value is null matches when its caption equals Value's text, and a null Value reads as empty
// text. For items {"A": null, "B": 5}, the value "A" gives 0, the value 5 gives 1, and the value 7
// gives -1.
Integer TcxCustomRadioGroupProperties::IndexOfValue(const Variant& Value) {
  TcxRadioGroupItems* items = RadioItems();
  std::string text;
  bool textKnown = false;
  for (Integer i = 0; i < items->Count(); ++i) {
    TcxRadioGroupItem* item = items->ItemAt(i);
    if (!VarIsNull(item->Value())) {
      if (VariantsAreEqual(Value, item->Value())) return i;
      continue;
    }
    // The value's text is built lazily, at most once, and only when some item has no Value.
    if (!textKnown) {
      text = VarIsNull(Value) ? std::string() : VarToStr(Value);
      textKnown = true;
    }
    if (AnsiCompareStr(item->Caption(), text) == 0) return i;
  }
  return -1;
}

void TcxCustomRadioGroupProperties::SetDefaultCaption(const std::u16string& Value) {
  if (Value == FDefaultCaption) return;
  FDefaultCaption = Value;
  NotifyChanged();
}

// DefaultCaption is stored only when it is non-empty.
bool TcxCustomRadioGroupProperties::IsDefaultCaptionStored() const { return !FDefaultCaption.empty(); }

void TcxCustomRadioGroupProperties::SetDefaultValue(const Variant& Value) {
  if (VarEqualsSameType(FDefaultValue, Value)) return;
  FDefaultValue = Value;
  NotifyChanged();
}

// --- radio group view data and view info ----------------------------------------------------

void TcxCustomRadioGroupViewData::ComputeLayout(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                                Integer AButton, TShiftState AShift,
                                                TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  // After the inherited layout, the background takes the style's colour.
  TcxButtonGroupViewData::ComputeLayout(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  AViewInfo->SetBackgroundColor(Style->Color());
}

void TcxCustomRadioGroupViewData::CalculateDisplayText(TcxCanvas*, const Variant& AValue,
                                                       TcxCustomEditViewInfo* AViewInfo) {
  auto* vi = static_cast<TcxCustomRadioGroupViewInfo*>(AViewInfo);
  // A sample shows its first item checked.
  vi->CheckedIndex = Extra ? 0 : RadioProperties()->IndexOfValue(AValue);
  vi->Measuring = Measuring;
}

void TcxCustomRadioGroupViewData::ButtonMetrics(bool, TcxCanvas* ACanvas, TcxButtonGroupMetrics& AMetrics) {
  // i is 1 in place and 0 otherwise. Not in place: ButtonLeftOffset 6, ArrangeWidthAdjust -6,
  // MeasureWidthAdjust -6, FreeWidthAdjust 6. In place: 1, -2, -5 and 1.
  const Integer i = IsInplace ? 1 : 0;
  AMetrics.ButtonLeftOffset = 6 - 5 * i;
  AMetrics.ArrangeWidthAdjust = 4 * i - 6;
  AMetrics.ColumnSpacing = 0;
  // Without a canvas, only the three arrangement metrics are set; the measuring ones keep their
  // earlier values.
  if (!ACanvas) return;
  const bool native = IsButtonNativeStyle(Style->LookAndFeel());
  AMetrics.MeasureTextGap = native ? 1 : 3;
  AMetrics.MeasureWidthAdjust = i - 6;
  AMetrics.FreeTextGap = native ? 5 : 7;
  AMetrics.FreeWidthAdjust = 6 - 5 * i;
  if (!native) {
    AMetrics.ImageSize = RadioButtonSize();
    return;
  }
  // The native image size is the theme's size of the unchecked normal mark.
  SIZE size{};
  ACanvas->Canvas->RequiredState();
  UxGetThemePartSize(OpenThemeByIndex(ThemeClassButton), ACanvas->DeviceContext(), BP_RADIOBUTTON,
                     RBS_UNCHECKEDNORMAL, TS_TRUE, size);
  AMetrics.ImageSize = {size.cx, size.cy};
}

void TcxCustomRadioGroupViewData::SetButtonThemeState(TcxButtonGroupViewInfo* AViewInfo,
                                                      TcxGroupBoxButtonViewInfo* AButton) {
  // Only native buttons get a theme part and state; painter buttons are drawn by state in
  // PaintButton.
  if (!AButton->NativeStyle) return;
  static constexpr int states[2][4] = {
      {RBS_UNCHECKEDDISABLED, RBS_UNCHECKEDNORMAL, RBS_UNCHECKEDPRESSED, RBS_UNCHECKEDHOT},
      {RBS_CHECKEDDISABLED, RBS_CHECKEDNORMAL, RBS_CHECKEDPRESSED, RBS_CHECKEDHOT}};
  const bool checked = AButton->ButtonIndex == static_cast<TcxCustomRadioGroupViewInfo*>(AViewInfo)->CheckedIndex;
  AButton->NativePart = BP_RADIOBUTTON;
  // The table is indexed by the group button's State, clamped to 0..3 so that any state picks an
  // entry.
  AButton->NativeState = states[checked ? 1 : 0][std::clamp<Integer>(AButton->State, 0, 3)];
  // PaintButton reads this flag to decide whether the background goes under the mark or around it.
  AButton->NativePartiallyTransparent =
      UxIsThemeBackgroundPartiallyTransparent(OpenThemeByIndex(ThemeClassButton), BP_RADIOBUTTON, AButton->NativeState);
}

TcxCustomRadioGroupViewInfo::TcxCustomRadioGroupViewInfo() { GetRadioButtonImages(); }

namespace {

// The same mapping picks the painter for the group's own marks and the kind given to the button
// controls in SyncButtonsStyle; any other style becomes lfStandard.
TcxLookAndFeelKind KindOfButtonStyle(TcxEditButtonStyle AStyle) {
  switch (AStyle) {
    case btsFlat: return lfFlat;
    case btsUltraFlat: return lfUltraFlat;
    case btsOffice11: return lfOffice11;
    default: return lfStandard;
  }
}

TcxButtonState PainterStateOfButton(TcxEditButtonState AState) {
  switch (AState) {
    case ebbsDisabled: return cxbsDisabled;
    case ebbsPressed: return cxbsPressed;
    case ebbsHot: return cxbsHot;
    default: return cxbsNormal;
  }
}

}  // namespace

void TcxCustomRadioGroupViewInfo::PaintButton(TcxCanvas* ACanvas, Integer AIndex) {
  TcxGroupBoxButtonViewInfo* b = GroupButton(AIndex);
  const TRect bounds = b->Bounds;
  const bool native = b->NativeStyle;
  const bool checked = AIndex == CheckedIndex;
  HTHEME theme = native ? OpenThemeByIndex(ThemeClassButton) : nullptr;
  ACanvas->Canvas->RequiredState();
  TSize mark = RadioButtonSize();
  if (native) {
    SIZE size{};
    UxGetThemePartSize(theme, ACanvas->DeviceContext(), BP_RADIOBUTTON, b->NativeState, TS_TRUE, size);
    mark = {size.cx, size.cy};
  }
  TRect m;
  // The mark is centred vertically at the left of the bounds. With Top 10, Height 20 and a
  // 13-pixel mark, it spans 13..26.
  m.Top = bounds.Top + (bounds.Height() - mark.cy) / 2;
  m.Bottom = m.Top + mark.cy;
  m.Left = bounds.Left;
  m.Right = m.Left + mark.cx;
  // When painting a copy, the painter mark moves 1 pixel right.
  if (PaintingCopy && !native) m = cxRectOffset(m, 1, 0);
  // The marks are taken out of the clip while drawing; the clip comes back
  // for whatever is painted after this button.
  TcxClipRegionScope clip(ACanvas);
  // A mark taller than its bounds is clipped to them, so it cannot spill into a neighbouring
  // button.
  if (m.Top < bounds.Top || m.Bottom > bounds.Bottom) ACanvas->IntersectClip(bounds);
  auto background = [&] {
    // A transparent group leaves the background unpainted.
    if (Transparent) return;
    ACanvas->SetBrushColor(FillColor);
    ACanvas->Canvas->FillRect(bounds);
  };
  if (native) {
    // A partially transparent native mark needs the background under it, so the background is
    // painted first. An opaque mark is drawn first and then removed from the clip, so the fill
    // goes around it.
    if (b->NativePartiallyTransparent) {
      background();
      UxDrawThemeBackground(theme, ACanvas->DeviceContext(), BP_RADIOBUTTON, b->NativeState, m);
    } else {
      UxDrawThemeBackground(theme, ACanvas->DeviceContext(), BP_RADIOBUTTON, b->NativeState, m);
      ACanvas->ExcludeFromClip(m);
      background();
    }
  } else {
    PainterClassForStyle(false, KindOfButtonStyle(b->Style))
        ->DrawRadioButton(ACanvas, m.Left, m.Top, PainterStateOfButton(b->State), checked, false,
                          Transparent ? clDefault : FillColor, IsDesigning);
    ACanvas->ExcludeFromClip(m);
    background();
  }
  ACanvas->AssignFont(Font);
  ACanvas->Font()->SetColor(TextColor);
  PrepareTextFont(ACanvas->Font());
  TRect text{m.Right, bounds.Top, bounds.Right, bounds.Bottom};
  // The native text starts 3 pixels after the mark and is 1 pixel taller at the top and bottom.
  // The painter text starts 5 pixels after the mark and ends 1 pixel short of the right edge.
  if (native)
    text = {text.Left + 3, text.Top - 1, text.Right, text.Bottom + 1};
  else
    text = {text.Left + 5, text.Top, text.Right - 1, text.Bottom};
  // A painted copy draws its text 1 pixel higher.
  if (PaintingCopy) text = cxRectOffset(text, 0, -1);
  ACanvas->Brush()->SetStyle(bsClear);
  ACanvas->DrawAlignedText(b->Caption, text, ButtonTextFlags, true);
  ACanvas->Brush()->SetStyle(bsSolid);
  // In place or unfocused, no focus rect is drawn.
  if (IsInplace || !Focused) return;
  TRect focus = text;
  ACanvas->CalcTextRect(b->Caption, focus, ButtonTextFlags);
  focus = {focus.Left - 1, focus.Top - 1, focus.Right + 1, focus.Bottom + 2};
  ACanvas->SetBrushColor(FillColor);
  ACanvas->Canvas->DrawFocusRect(focus);
}

// --- radio group buttons --------------------------------------------------------------------

TcxCustomRadioGroupButton::TcxCustomRadioGroupButton(TComponent* AOwner)
    : TcxRadioButton(AOwner), FRadioGroup(dynamic_cast<TcxCustomRadioGroup*>(AOwner)) {
  // The owner must be a radio group, since the button hands most of its behaviour to it. The
  // button adds itself to the group and takes the group style's look and feel as its master.
  if (!FRadioGroup) throw EInvalidOperation("A radio group button belongs to a radio group");
  FRadioGroup->AddButton(this);
  LookAndFeel()->SetMasterLookAndFeel(FRadioGroup->Style()->LookAndFeel());
}

// Leaving the group on destruction keeps ButtonCount and Buttons from reaching a freed button.
TcxCustomRadioGroupButton::~TcxCustomRadioGroupButton() { FRadioGroup->RemoveButton(this); }

Integer TcxCustomRadioGroupButton::IndexInGroup() const {
  // This is a linear search; a button that the group does not list gives -1.
  for (Integer i = 0; i < FRadioGroup->ButtonCount(); ++i)
    if (FRadioGroup->Buttons(i) == this) return i;
  return -1;
}

bool TcxCustomRadioGroupButton::UsesDC(HDC ADC) {
  TCanvas* canvas = Canvas() ? Canvas()->Canvas : nullptr;
  // IsButtonDC uses this to recognise a DC that belongs to one of the group's buttons.
  return canvas && canvas->HandleAllocated() && canvas->Handle() == ADC;
}

void TcxCustomRadioGroupButton::CheckWithClick() {
  // Unlike TcxRadioButton::DoEnter, clicks stay enabled here, so checking produces the button's
  // click.
  ClicksDisabled = false;
  SetChecked(true);
}

// These queries defer to the group, so every button paints, focuses and lays out the same way.
bool TcxCustomRadioGroupButton::IsInplace() { return FRadioGroup->IsInplace(); }
bool TcxCustomRadioGroupButton::PaintsThemedParentBackground() { return FRadioGroup->UsesParentBackground(); }
bool TcxCustomRadioGroupButton::IsNativeStyle() { return FRadioGroup->IsButtonNativeStyle(); }
bool TcxCustomRadioGroupButton::PaintsTransparent() { return FRadioGroup->IsTransparent(); }
bool TcxCustomRadioGroupButton::CanFocus() { return FRadioGroup->CanFocusWithParentForm(); }
TcxContainer* TcxCustomRadioGroupButton::ControlContainer() { return FRadioGroup; }

bool TcxCustomRadioGroupButton::ExecuteAction(TBasicAction* Action) {
  return FRadioGroup->DataBinding()->ExecuteActionHook(Action);
}

bool TcxCustomRadioGroupButton::UpdateAction(TBasicAction* Action) {
  return FRadioGroup->DataBinding()->UpdateActionHook(Action);
}

void TcxCustomRadioGroupButton::Click() {
  TcxRadioButton::Click();
  // The group's Click is skipped while the group is loading.
  if (!FRadioGroup->ComponentState().Contains(csLoading)) FRadioGroup->Click();
}

void TcxCustomRadioGroupButton::KeyPress(char32_t& Key) {
  TcxRadioButton::KeyPress(Key);
  // Backspace and space are dropped when the group's value cannot be changed.
  if ((Key == U'\b' || Key == U' ') && !FRadioGroup->CanModifyValue()) Key = 0;
}

// Arriving at a button checks it, as the user's change of the group's
// value; the radio button's own arrival (and its OnEnter) does not run.
void TcxCustomRadioGroupButton::DoEnter() {
  // The inherited DoEnter and its OnEnter never run here; the group is only recalculated.
  FRadioGroup->RecalculateAtCursor(false);
  if (Checked()) return;
  // Mended: the group's held-back change events fire at the end, not in a
  // clean-up step, so an event that raises reaches the caller.
  ChangeEventsScope held(*FRadioGroup);
  const bool focused = Focused();
  // An unfocused arrival sets the index without asking the group. A focused one needs QueryEditing
  // to agree, and marks the change as the user's for the time of SetItemIndex only.
  if (!focused || FRadioGroup->QueryEditing()) {
    const bool wasChanging = FRadioGroup->UserChanging();
    FRadioGroup->SetUserChanging(focused);
    // The previous UserChanging flag comes back even if SetItemIndex throws.
    ScopeExit restored([this, wasChanging] { FRadioGroup->SetUserChanging(wasChanging); });
    FRadioGroup->SetItemIndex(IndexInGroup());
  }
  // With ImmediatePost, a focused change is posted right away once it can be posted and its text
  // validates.
  if (focused && FRadioGroup->ActiveProperties()->ImmediatePost() && FRadioGroup->CanPostEditValue() &&
      FRadioGroup->ValidateDisplayText(true))
    FRadioGroup->PostEditValue(false);
  held.Unlock(true);
}

void TcxCustomRadioGroupButton::DoExit() {
  TcxRadioButton::DoExit();
  FRadioGroup->RecalculateAtCursor(false);
}

void TcxCustomRadioGroupButton::ButtonNotified(WORD Code) {
  // The flag stops a notification that arrives while one is already being handled, and the
  // ScopeExit clears it on every path.
  if (FInCommand) return;
  FInCommand = true;
  ScopeExit done([this] { FInCommand = false; });
  try {
    // A click reaches the base only when the button is already checked, or the group can change
    // its value and editing is allowed, so a read-only group cannot be changed with the mouse.
    if ((Code == BN_CLICKED || Code == BN_DOUBLECLICKED) &&
        (Checked() || (FRadioGroup->CanModifyValue() && FRadioGroup->QueryEditing())))
      TcxRadioButton::ButtonNotified(Code);
  } catch (const Exception&) {
    // Exceptions are handed to the application's handler instead of leaving the notification.
    if (Application) Application->HandleException(this);
  }
}

void TcxCustomRadioGroupButton::DefaultHandler(TMessage& Message) {
  // The group has the first chance at default messages.
  if (FRadioGroup->HandleInnerDefaultMessage(Message)) return;
  TcxRadioButton::DefaultHandler(Message);
}

void TcxCustomRadioGroupButton::WndProc(TMessage& Message) {
  // The group's dialog-key handling runs before anything else.
  if (FRadioGroup->HandleInnerDialogKey(Message)) return;
  const bool destroying = ComponentState().Contains(csDestroying);
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Dragging takes the whole group along.
      if (FRadioGroup->DragMode() == dmAutomatic && !ComponentState().Contains(csDesigning)) {
        FRadioGroup->BeginAutoDrag();
        return;
      }
      break;
    case WM_GETDLGCODE:
      TcxRadioButton::WndProc(Message);
      // In place, the button keeps the arrow keys and Tab, so a grid cell does not take them.
      if (FRadioGroup->IsInplace()) Message.Result |= DLGC_WANTARROWS | DLGC_WANTTAB;
      return;
    case CM_WANTSPECIALKEY:
      // The arrow keys move among the group's buttons (the group's key
      // handling), so the form must not take them for its own moves: the
      // group lists only its checked button for tabbing.
      if (Message.WParam == VK_LEFT || Message.WParam == VK_RIGHT || Message.WParam == VK_UP ||
          Message.WParam == VK_DOWN) {
        Message.Result = 1;
        return;
      }
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TcxRadioButton::WndProc(Message);
      // The group is told of focus changes except while destroying, or when the other window in
      // WParam is the group itself.
      if (!destroying && !FRadioGroup->IsBeingDestroyed() &&
          (!FRadioGroup->HandleAllocated() || reinterpret_cast<HWND>(Message.WParam) != FRadioGroup->Handle()))
        FRadioGroup->FocusChanged();
      return;
    default:
      break;
  }
  TcxRadioButton::WndProc(Message);
}

// --- the radio group ------------------------------------------------------------------------

namespace {

// Both constructors share the view info class and DefaultParentColor; only the properties class
// differs.
TcxCustomEditKind RadioGroupKind(TClass APropertiesClass) {
  TcxCustomEditKind kind;
  kind.PropertiesClass = APropertiesClass;
  kind.ViewInfoClass = &CreateContainerViewInfo<TcxCustomRadioGroupViewInfo>;
  kind.DefaultParentColor = true;
  return kind;
}

}  // namespace

TcxCustomRadioGroup::TcxCustomRadioGroup(TComponent* AOwner, bool AIsInplace)
    : TcxCustomRadioGroup(AOwner, AIsInplace, RadioGroupKind(TcxCustomRadioGroupProperties::StaticClass())) {}

TcxCustomRadioGroup::TcxCustomRadioGroup(TComponent* AOwner, bool AIsInplace, const TcxCustomEditKind& AKind)
    : TcxCustomButtonGroup(AOwner, AIsInplace, AKind) {
  SetUpRadioGroup();
}

void TcxCustomRadioGroup::SetUpRadioGroup() {
  // Resetting ControlStyle would drop csParentBackground, so its earlier state is restored
  // afterwards.
  const bool parentBackground = ControlStyle.Contains(csParentBackground);
  // The buttons are the only children.
  ControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csReplicatable};
  if (parentBackground) ControlStyle += csParentBackground;
  // With no stored ItemIndex, Loaded applies -1.
  FPendingItemIndex = -1;
  SetAutoSize(false);
  SetBounds(Left(), Top(), 185, 105);
}

// The new button adds itself to this group in its constructor.
TWinControl* TcxCustomRadioGroup::CreateButton() { return new TcxCustomRadioGroupButton(this); }

// The index is never stored apart from the pending one. It is read as the first checked button, or
// -1 when none is checked or there are no buttons.
Integer TcxCustomRadioGroup::ItemIndex() {
  for (Integer i = 0; i < ButtonCount(); ++i)
    if (RadioButton(i)->Checked()) return i;
  return -1;
}

void TcxCustomRadioGroup::SetItemIndex(Integer Value) {
  // While reading, only the pending index is kept; Loaded applies it.
  if (IsReadingState()) {
    FPendingItemIndex = Value;
    return;
  }
  // The index is clamped to -1..ButtonCount-1: 7 with 3 buttons gives 2, and -5 gives -1.
  Value = std::clamp(Value, Integer{-1}, ButtonCount() - 1);
  Variant value;
  // The index becomes the item's value, the caption of an item without a value, or DefaultValue
  // when it is out of range.
  DisplayValueToEditValue(Value, value, IsEditFocused());
  ApplyEditValueAndIndex(value, Value);
}

void TcxCustomRadioGroup::ApplyEditValueAndIndex(const Variant& Value, Integer AIndex) {
  TcxCustomButtonGroup::ApplyEditValue(Value);
  // A value of an item without a button yet (its buttons come later) checks
  // none.
  if (AIndex >= ButtonCount()) AIndex = -1;
  const Integer checked = ItemIndex();
  // When AIndex is negative, checked cannot be, because the two differ, so RadioButton(checked)
  // always gets a real button.
  if (checked != AIndex) {
    if (AIndex < 0) {
      RadioButton(checked)->SetChecked(false);
    } else {
      RadioButton(AIndex)->CheckWithClick();
    }
    // While loading, the pending index follows the new check so that Loaded does not undo it.
    if (ComponentState().Contains(csLoading)) FPendingItemIndex = ItemIndex();
    NotifyChange();
  } else if (!UserChanging()) {
    SetModifiedState(false);
  }
  RecalculateAtCursor(false);
}

void TcxCustomRadioGroup::ApplyEditValue(const Variant& Value) {
  ApplyEditValueAndIndex(Value, ActiveRadioProperties()->IndexOfValue(Value));
}

void TcxCustomRadioGroup::DisplayValueToEditValue(const Variant& DisplayValue, Variant& AEditValue, bool) {
  TcxCustomRadioGroupProperties* properties = ActiveRadioProperties();
  // A null or empty display value counts as index -1.
  const Integer index = VarIsNull(DisplayValue) || VarIsEmpty(DisplayValue) ? -1 : DisplayValue.AsInteger();
  if (index < 0 || index >= properties->Items()->Count()) {
    AEditValue = properties->DefaultValue();
    return;
  }
  TcxRadioGroupItem* item = properties->RadioItems()->ItemAt(index);
  // Item index 0 of {"A": null, "B": 5} gives "A" and index 1 gives 5; out of range gives
  // DefaultValue. IndexOfValue maps these back.
  AEditValue = VarIsNull(item->Value()) ? Variant(item->Caption()) : item->Value();
}

void TcxCustomRadioGroup::ActivateEditing(std::unique_ptr<TcxCustomEditData>& AEditData) {
  TcxCustomButtonGroup::ActivateEditing(AEditData);
  if (ButtonCount() == 0) return;
  // Editing focuses the checked button, or the first one when none is checked.
  TWinControl* button = Buttons(std::max(ItemIndex(), Integer{0}));
  if (button->CanFocus()) button->SetFocus();
}

bool TcxCustomRadioGroup::HasFocus() {
  // The group's focus counts only while none of its buttons has it.
  if (FocusedButtonIndex() >= 0) return false;
  return TcxContainer::Focused();
}

bool TcxCustomRadioGroup::IsOwnScrollControl(TControl* AControl) {
  if (!AControl) return false;
  if (TcxCustomButtonGroup::IsOwnScrollControl(AControl)) return true;
  for (Integer i = 0; i < ButtonCount(); ++i)
    if (Buttons(i) == AControl) return true;
  return false;
}

void TcxCustomRadioGroup::GetTabOrderList(std::vector<TWinControl*>& List) {
  TcxCustomButtonGroup::GetTabOrderList(List);
  // Without TabStop the group itself is left out. Only the checked button is listed, so tabbing
  // meets one button, or none when nothing is checked.
  if (!TabStop()) List.erase(std::remove(List.begin(), List.end(), this), List.end());
  const Integer checked = ItemIndex();
  if (checked >= 0) List.push_back(Buttons(checked));
}

void TcxCustomRadioGroup::ParentBackgroundChanged() {
  TcxCustomButtonGroup::ParentBackgroundChanged();
  for (Integer i = 0; i < ButtonCount(); ++i) Buttons(i)->SetParentBackground(ParentBackground());
}

void TcxCustomRadioGroup::CalculateViewInfo(const TPoint& P, bool AIsMouseEvent) {
  // The checked mark is needed where the group paints its own marks.
  static_cast<TcxCustomRadioGroupViewInfo*>(ViewInfo())->CheckedIndex = ItemIndex();
  TcxCustomButtonGroup::CalculateViewInfo(P, AIsMouseEvent);
}

void TcxCustomRadioGroup::UpdateButtons() {
  // The checked index is read before the base rebuilds the buttons and is reapplied afterwards,
  // clamped to the new count.
  const Integer checked = ItemIndex();
  TcxCustomButtonGroup::UpdateButtons();
  if (IsReadingState()) return;
  SetItemIndex(checked);
  TcxCustomRadioGroupProperties* properties = ActiveRadioProperties();
  // Captions and word wrap are copied only for buttons that have a matching item.
  const Integer count = std::min(ButtonCount(), properties->Items()->Count());
  for (Integer i = 0; i < count; ++i) {
    RadioButton(i)->SetCaption(properties->Items()->Items(i)->Caption());
    RadioButton(i)->SetWordWrap(properties->WordWrap());
  }
}

void TcxCustomRadioGroup::SyncButtonsStyle() {
  TcxCustomButtonGroup::SyncButtonsStyle();
  TcxButtonGroupViewInfo* vi = GroupViewInfo();
  if (vi->ButtonCount() == 0) return;
  // All buttons take the kind of the first view-info button's style.
  const TcxLookAndFeelKind kind = KindOfButtonStyle(vi->Button(0)->Style);
  for (Integer i = 0; i < ButtonCount(); ++i) {
    TcxCustomRadioGroupButton* button = RadioButton(i);
    button->LookAndFeel()->SetKind(kind);
    // A disabled button takes the text colour of StyleDisabled.
    if (!button->Enabled()) button->Font()->SetColor(StyleDisabled()->TextColor());
    button->SetTransparent(Transparent());
  }
}

bool TcxCustomRadioGroup::IsButtonDC(HDC ADC) {
  for (Integer i = 0; i < ButtonCount(); ++i)
    if (RadioButton(i)->UsesDC(ADC)) return true;
  return false;
}

void TcxCustomRadioGroup::Loaded() {
  TcxCustomButtonGroup::Loaded();
  // A group that is not data-aware starts from DefaultValue before the pending index is applied.
  if (!IsDataAware()) SetEditValue(ActiveRadioProperties()->DefaultValue());
  LockChangeEvents(true);
  LockClick(true);
  // The locks are released in reverse order even if SetItemIndex throws.
  ScopeExit unlocked([this] {
    LockClick(false);
    LockChangeEvents(false, false);
  });
  SetItemIndex(FPendingItemIndex);
}

void TcxCustomRadioGroup::SetDragMode(TDragMode Value) {
  TcxCustomButtonGroup::SetDragMode(Value);
  // The buttons follow the group's drag settings.
  for (Integer i = 0; i < ButtonCount(); ++i) Buttons(i)->SetDragMode(Value);
}

void TcxCustomRadioGroup::AssignDragKind(TDragKind Value) {
  TcxCustomButtonGroup::AssignDragKind(Value);
  for (Integer i = 0; i < ButtonCount(); ++i) Buttons(i)->DragKind = Value;
}

void TcxCustomRadioGroup::Resize() {
  TcxCustomButtonGroup::Resize();
  // The parent's picture behind the buttons moves with the size.
  if (ComponentState().Contains(csDesigning) && UsesParentBackground()) Invalidate();
}

void TcxCustomRadioGroup::CMCtl3DChanged(TMessage& Message) {
  TcxCustomButtonGroup::CMCtl3DChanged(Message);
  RecalculateAtCursor(false);
}

// The group is met once when tabbing: its own window hands the focus to the
// checked button (the first when none is), and coming back from one of its
// buttons (Shift+Tab) goes on to the control before the group.
void TcxCustomRadioGroup::PassFocusOn(HWND From) {
  // There is nothing to focus without buttons or while destroying. From is the window that lost
  // focus.
  if (ButtonCount() == 0 || IsBeingDestroyed() || ComponentState().Contains(csDestroying)) return;
  for (Integer i = 0; i < ButtonCount(); ++i)
    if (Buttons(i)->HandleAllocated() && Buttons(i)->Handle() == From) {
      if (TForm* form = GetParentForm(this)) form->SelectNext(this, false, true);
      return;
    }
  TWinControl* button = Buttons(std::max(ItemIndex(), Integer{0}));
  if (button->CanFocus()) button->SetFocus();
}

void TcxCustomRadioGroup::WndProc(TMessage& Message) {
  // Outside a grid, the group's own focus is passed on at once to a button.
  if (Message.Msg == WM_SETFOCUS && !IsInplace()) {
    TcxCustomButtonGroup::WndProc(Message);
    PassFocusOn(reinterpret_cast<HWND>(Message.WParam));
    return;
  }
  if (Message.Msg != CM_FOCUSRADIOBUTTON) {
    TcxCustomButtonGroup::WndProc(Message);
    return;
  }
  // WParam is a button index. An index out of range, or a button that cannot take focus, is
  // ignored, and the message is not passed to the base.
  const auto index = static_cast<Integer>(Message.WParam);
  if (index >= 0 && index < ButtonCount() && Buttons(index)->CanFocus()) Buttons(index)->SetFocus();
}

TcxRadioGroup::TcxRadioGroup(TComponent* AOwner, bool AIsInplace)
    : TcxCustomRadioGroup(AOwner, AIsInplace, RadioGroupKind(TcxRadioGroupProperties::StaticClass())) {}

// --- start-up -----------------------------------------------------------------------------

void InitializeRadioGroup() {
  // Only the first call does anything. The mark is measured before any class is registered, so
  // every painter mark laid out afterwards has its size.
  static bool done = false;
  if (done) return;
  done = true;
  gRadioButtonSize = MeasureRadioButton();
  RegisterClasses({TcxRadioButton::StaticClass(), TcxRadioGroupItem::StaticClass(),
                   TcxRadioGroupProperties::StaticClass(), TcxRadioGroup::StaticClass(),
                   TcxEditRepositoryRadioGroupItem::StaticClass()});
  GetRegisteredEditProperties()->Register(TcxRadioGroupProperties::StaticClass(),
                                          TranslateResourceString(scxSEditRepositoryRadioGroupItem));
}

