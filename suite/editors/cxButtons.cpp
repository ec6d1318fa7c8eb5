/*
 * A push button that either keeps native painting or owner-draws itself through a look-and-feel
 * painter, with a glyph, per-state colors, word-wrapped captions and two drop-down menu styles.
 * WndProc intercepts messages before and after the base handler. A mouse press or key posts
 * CM_DROPDOWNMENUREQUEST, DropDownMenuRequested pops the menu, and a posted CM_DROPDOWNMENUCLOSED
 * resets the state. The flags FMenuVisible, FArrowPartHeld, FClickFromMouse, FIsDown and
 * FMouseInControl are shared among the handlers. PaintButton, reached through CN_DRAWITEM and
 * DrawItem, reduces these flags to one TcxButtonState that selects colors and painter output.
 */
#include "suite/editors/cxButtons.h"
#include "suite/editors/cxOwnerDrawButton.h"

#include "platform/forms/ActnList.h"
#include "platform/forms/Forms.h"
#include "platform/forms/ImgList.h"
#include "platform/win/ChildNotify.h"
#include "platform/win/GdiText.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/ThemeSchema.h"
#include "platform/win/Windows.h"
#include "suite/editors/EditorHelpers.h"
#include "suite/foundation/cxControlRoutines.h"
#include "suite/foundation/dxThemeManager.h"

using namespace win;

VXN_IMPLEMENT_CLASS(TcxButtonColors, TPersistent)
VXN_IMPLEMENT_CLASS(TcxCustomButton, TButton)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxButton, TcxCustomButton)

VXN_PUBLISH(TcxButtonColors) {
  using C = TcxButtonColors;
  // The set itself is not written; each color is stored through its own predicate, and reading
  // each color back rebuilds the set through SetColor.
  P.Property("AssignedColors", &C::AssignedColors, &C::SetAssignedColors).Stored(false);
  P.Property("Default", &C::Default, &C::SetDefault).Type(TypeInfoColor()).Stored(&C::DefaultStored);
  P.Property("Normal", &C::Normal, &C::SetNormal).Type(TypeInfoColor()).Stored(&C::NormalStored);
  P.Property("Hot", &C::Hot, &C::SetHot).Type(TypeInfoColor()).Stored(&C::HotStored);
  P.Property("Pressed", &C::Pressed, &C::SetPressed).Type(TypeInfoColor()).Stored(&C::PressedStored);
  P.Property("Disabled", &C::Disabled, &C::SetDisabled).Type(TypeInfoColor()).Stored(&C::DisabledStored);
}

namespace {

// Colors are written only when at least one state color has been assigned.
bool ColorsStored(const TcxButton& B) { return !B.Colors()->AssignedColors().Empty(); }

// GET_X_LPARAM and GET_Y_LPARAM keep the sign, so positions left of or above the client area come
// out negative.
TPoint PointOf(LPARAM L) { return {GET_X_LPARAM(L), GET_Y_LPARAM(L)}; }

// The right and bottom edges are excluded, so a point at X == Right is outside.
bool InRect(const TRect& R, const TPoint& P) { return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom; }

}  // namespace

VXN_PUBLISH(TcxButton) {
  using B = TcxButton;
  P.Property("Colors", &B::Colors, &B::SetColors).Stored(&ColorsStored);
  P.Property("DropDownMenu", &B::DropDownMenu, &B::SetDropDownMenu);
  P.Property("Glyph", &B::Glyph, &B::SetGlyph);
  P.Property("Kind", &B::Kind, &B::SetKind).Default(cxbkStandard);
  P.Property("Layout", &B::Layout, &B::SetLayout).Default(blGlyphLeft);
  P.Property("LookAndFeel", &B::LookAndFeel, &B::SetLookAndFeel);
  // -1 is the default; SetMargin rejects anything below it.
  P.Property("Margin", &B::Margin, &B::SetMargin).Default(-1);
  // SetNumGlyphs clamps values above 4.
  P.Property("NumGlyphs", &B::NumGlyphs, &B::SetNumGlyphs).Default(1);
  P.Property("PopupAlignment", &B::PopupAlignment, &B::SetPopupAlignment).Default(paLeft);
  P.Property("PopupMenu", &B::PopupMenu, &B::SetPopupMenu);
  P.Property("Spacing", &B::Spacing, &B::SetSpacing).Default(4);
  P.Redeclare("TabStop").Default(true);
  P.Property("UseSystemPaint", &B::UseSystemPaint, &B::SetUseSystemPaint).Default(false);
  P.Property("WordWrap", &B::WordWrap, &B::SetWordWrap).Default(false);
  P.Event("OnDropDownMenuPopup", static_cast<TcxButtonDropDownMenuPopupEvent B::*>(&B::OnDropDownMenuPopup));
  P.Event("OnGetDrawParams", static_cast<TcxButtonGetDrawParamsEvent B::*>(&B::OnGetDrawParams));
}

// TcxButtonColors ------------------------------------------------------------

TcxButtonColors::TcxButtonColors(TcxCustomButton* AOwner) : FButton(AOwner) {}

void TcxButtonColors::Changed() {
  // A colors object without an owning button only records values and repaints nothing.
  if (FButton) FButton->Invalidate();
}

void TcxButtonColors::SetColor(TcxButtonState AState, TColor Value) {
  // clNone and clDefault both reset the state to clDefault and drop it from the assigned set, so
  // an assigned state always holds a real color.
  if (Value == clNone || Value == clDefault) {
    FColors[AState] = clDefault;
    FAssignedColors -= AState;
  } else if (FColors[AState] != Value) {
    FColors[AState] = Value;
    FAssignedColors += AState;
  }
  // Changed runs even when the value was already set, so the button repaints.
  Changed();
}

void TcxButtonColors::SetAssignedColors(TcxButtonAssignedColors Value) {
  // This only acts at design time, on a change and with an owner; in every other case the call
  // does nothing.
  if (!FButton || !FButton->ComponentState().Contains(csDesigning) || Value == FAssignedColors) return;
  // If Value is {Hot, Pressed}, Hot is clRed and Pressed is clDefault, Pressed is dropped because
  // it has no real color, and Default, Normal and Disabled are reset. The stored set becomes
  // {Hot}.
  for (TcxButtonState s : {cxbsDefault, cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled}) {
    if (!Value.Contains(s))
      FColors[s] = clDefault;
    else if (FColors[s] == clDefault)
      Value -= s;
  }
  FAssignedColors = Value;
  Changed();
}

void TcxButtonColors::Assign(TPersistent* Source) {
  if (auto* c = dynamic_cast<TcxButtonColors*>(Source)) {
    // Five entries match the five states listed in SetAssignedColors.
    for (int i = 0; i < 5; ++i) FColors[i] = c->FColors[i];
    FAssignedColors = c->FAssignedColors;
    Changed();
    return;
  }
  // Any other source goes to the base class.
  TPersistent::Assign(Source);
}

// TcxCustomButton ------------------------------------------------------------

TcxCustomButton::TcxCustomButton(TComponent* AOwner) : TButton(AOwner) {
  FGlyph = GlyphClass();
  // Glyph changes call back into GlyphChanged on this button.
  FGlyph->OnChange = TNotifyEvent(this, &TcxCustomButton::GlyphChanged);
  FColors = std::make_unique<TcxButtonColors>(this);
  FControlCanvas = std::make_unique<TCanvas>();
  FCanvas = std::make_unique<TcxCanvas>(FControlCanvas.get());
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  FLookAndFeel->OnChanged = TcxLookAndFeelChangedEvent(this, &TcxCustomButton::LookAndFeelChanged);
  DoubleBuffered = true;
  // csOpaque declares that the control paints its whole area itself.
  ControlStyle += csOpaque;
  ControlStyle += csReflector;
}

TcxCustomButton::~TcxCustomButton() {
  // The window is destroyed while the glyph and look-and-feel still exist. Their callbacks are
  // cleared afterwards so later change notices do not reach this object.
  EndMouseTracking(this);
  DestroyHandle();
  FLookAndFeel->OnChanged = nullptr;
  FGlyph->OnChange = nullptr;
}

std::unique_ptr<TcxButtonGlyph> TcxCustomButton::GlyphClass() { return std::make_unique<TcxButtonGlyph>(); }

// Only the Office11 style is replaced: it becomes the XP theme painter when the button theme class
// is available, otherwise the standard painter. Every other style passes through unchanged.
TcxCustomLookAndFeelPainterClass ButtonPainterClass(TcxLookAndFeel* ALookAndFeel) {
  TcxCustomLookAndFeelPainterClass painter = ALookAndFeel->Painter();
  if (painter->PainterStyle() != PainterStyleOffice11) return painter;
  return IsThemeClassAvailable(ThemeClassButton) ? TcxWinXPLookAndFeelPainter::Instance()
                                                 : TcxStandardLookAndFeelPainter::Instance();
}

TcxCustomLookAndFeelPainterClass TcxCustomButton::PainterClass() { return ButtonPainterClass(FLookAndFeel.get()); }

// The window is recreated so that CreateParams decides BS_OWNERDRAW again.
void TcxCustomButton::LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) { RecreateWnd(); }

void TcxCustomButton::SetGlyph(TBitmap* Value) {
  FGlyph->SetGlyph(Value);
  FGlyphModified = true;
  Invalidate();
}

void TcxCustomButton::SetNumGlyphs(Integer Value) {
  // Values above 4 are clamped to 4; lower values are not checked here.
  if (Value > 4) Value = 4;
  if (Value == FGlyph->NumGlyphs()) return;
  FGlyph->SetNumGlyphs(Value);
  Invalidate();
}

void TcxCustomButton::SetKind(TcxButtonKind Value) {
  if (Value == FKind) return;
  FKind = Value;
  // A kind change recreates the window instead of only repainting it.
  RecreateWnd();
}

void TcxCustomButton::SetLayout(TButtonLayout Value) {
  if (Value == FLayout) return;
  FLayout = Value;
  Invalidate();
}

void TcxCustomButton::SetMargin(Integer Value) {
  // Values below -1 are ignored without error.
  if (Value == FMargin || Value < -1) return;
  FMargin = Value;
  Invalidate();
}

void TcxCustomButton::SetSpacing(Integer Value) {
  if (Value == FSpacing) return;
  FSpacing = Value;
  Invalidate();
}

void TcxCustomButton::SetWordWrap(bool Value) {
  if (Value == FWordWrap) return;
  FWordWrap = Value;
  Invalidate();
}

void TcxCustomButton::SetDropDownMenu(TPopupMenu* Value) {
  if (Value == FDropDownMenu) return;
  // The free notice moves from the old menu to the new one, so Notification can clear the pointer
  // if the menu is destroyed.
  if (FDropDownMenu) FDropDownMenu->RemoveFreeNotification(this);
  FDropDownMenu = Value;
  if (FDropDownMenu) FDropDownMenu->FreeNotification(this);
}

void TcxCustomButton::SetPopupMenu(TComponent* Value) { SetContextPopupMenu(this, FPopupMenu, Value); }

void TcxCustomButton::Notification(TComponent* AComponent, TOperation Operation) {
  TButton::Notification(AComponent, Operation);
  // Only removals matter. Either pointer is cleared when its component is freed.
  if (Operation != opRemove) return;
  if (AComponent == FDropDownMenu) FDropDownMenu = nullptr;
  if (AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TcxCustomButton::CreateParams(TCreateParams& Params) {
  TButton::CreateParams(Params);
  // With BS_OWNERDRAW set, the system asks the parent to draw the button, and the request returns
  // here as CN_DRAWITEM.
  if (!UsesNativeButtonPaint()) Params.Style |= BS_OWNERDRAW;
}

void TcxCustomButton::CreateWnd() {
  TButton::CreateWnd();
  // The glyph is prepared for the normal or the disabled state once the window exists.
  FGlyph->CreateButtonGlyph(Enabled() ? cxbsNormal : cxbsDisabled);
}

void TcxCustomButton::DestroyWnd() {
  // A menu that closed just now still has its notice queued: it is taken
  // now, before the window it was posted to goes away.
  if (HandleAllocated()) {
    MSG msg;
    // Only the message type CM_DROPDOWNMENUCLOSED is removed. Sending it runs DropDownMenuClosed
    // at once, so FMenuVisible and FArrowPartHeld are reset.
    if (PeekMessage(&msg, Handle(), CM_DROPDOWNMENUCLOSED, CM_DROPDOWNMENUCLOSED, PM_REMOVE))
      SendMessage(Handle(), msg.message, msg.wParam, msg.lParam);
  }
  TButton::DestroyWnd();
}

bool TcxCustomButton::UsesHotTrack() {
  // Hot tracking needs owner drawing, a painter that hot-tracks buttons and an enabled control.
  return !UsesNativeButtonPaint() && PainterClass()->ButtonsHotTrack() && Enabled();
}

bool TcxCustomButton::CursorOverButton() {
  if (!HandleAllocated()) return false;
  POINT p;
  GetCursorPos(&p);
  // The test compares the window under the cursor, so a window covering the button counts as not
  // over it.
  return WindowFromPoint(p) == Handle();
}

bool TcxCustomButton::InArrowPart(const TPoint& P) {
  TRect r = ClientRect();
  // The arrow part is the rightmost cxDropDownArrowPartWidth pixels of the client area.
  r.Left = r.Right - cxDropDownArrowPartWidth;
  return InRect(r, P);
}

void TcxCustomButton::ExcludeArrowPart(TRect& R) {
  // Only the split kind shrinks the rectangle, and it uses the separate cxDropDownArrowPartExclude
  // width.
  if (FKind == cxbkDropDownButton) R.Right -= cxDropDownArrowPartExclude;
}

TRect TcxCustomButton::ContentRect(TcxButtonState AState) {
  TRect r = ClientRect();
  // With a 75×25 client area and a border of 2, the result is (2,2,73,23); for cxbkDropDownButton
  // the right edge then moves left by the exclude width.
  const Integer border = PainterClass()->ButtonBorderWidth(AState);
  r = {r.Left + border, r.Top + border, r.Right - border, r.Bottom - border};
  ExcludeArrowPart(r);
  return r;
}

void TcxCustomButton::RequestDropDownMenu() {
  // The flag is set before posting, so paints during the wait do not show the main part pressed.
  // Posting runs the menu after the current message finishes.
  FArrowPartHeld = true;
  if (HandleAllocated()) PostMessage(Handle(), CM_DROPDOWNMENUREQUEST, 0, 0);
}

bool TcxCustomButton::FireDropDownMenuPopup(TPopupMenu*& AMenu) {
  bool handled = false;
  // The handler may substitute a different menu or set handled to stop the popup.
  OnDropDownMenuPopup(this, AMenu, handled);
  return handled;
}

bool TcxCustomButton::ShowContextMenu(TComponent* AMenu, Integer X, Integer Y) {
  return ShowPopupMenu(this, AMenu, X, Y);
}

TPoint TcxCustomButton::DropDownMenuPoint(TPopupMenu* AMenu) {
  // The menu starts at the button's bottom-left corner. paRight moves it to the right edge and
  // paCenter to the middle.
  TPoint p{0, Height()};
  if (FPopupAlignment == paRight)
    p.X = Width();
  else if (FPopupAlignment == paCenter)
    p.X = Width() / 2;
  p = ClientToScreen(p);
  const Integer menuHeight = GetPopupMenuHeight(AMenu);
  // When the menu would pass the work area's bottom, it goes above the button. With Height 25, a
  // 200-pixel menu, p.Y 900 and the bottom at 1000: 1100 > 1000, so p.Y = 900 − 227 = 673, and the
  // menu ends 2 pixels above the button top.
  if (p.Y + menuHeight > GetMonitorWorkArea(p).Bottom) p.Y -= menuHeight + Height() + 2;
  return p;
}

TPopupAlignment TcxCustomButton::MenuAlignmentAt(const TPoint& P, TPopupAlignment AAlignment) {
  const TRect area = GetMonitorWorkArea(P);
  // A point at or beyond the left edge of the work area opens the menu to the right; a point at or
  // beyond the right edge opens it to the left.
  if (P.X <= area.Left) return paRight;
  if (P.X >= area.Right) return paLeft;
  return AAlignment;
}

void TcxCustomButton::DropDownMenuRequested() {
  if (FKind == cxbkStandard) return;
  TPopupMenu* menu = FDropDownMenu;
  // If the handler handled it or no menu remains, nothing is shown and no closed notice is posted.
  if (FireDropDownMenuPopup(menu) || !menu) return;
  // The button is repainted pressed before the menu takes over.
  FMenuVisible = true;
  Repaint();
  const TPoint p = DropDownMenuPoint(menu);
  // The menu's own alignment is restored after Popup, so other users of the same menu keep their
  // setting.
  const TPopupAlignment saved = menu->Alignment();
  menu->SetAlignment(MenuAlignmentAt(p, FPopupAlignment));
  menu->SetPopupComponent(this);
  menu->Popup(p.X, p.Y);
  menu->SetAlignment(saved);
  // The reset is posted rather than run here; DestroyWnd takes it if the window goes first.
  if (HandleAllocated()) PostMessage(Handle(), CM_DROPDOWNMENUCLOSED, 0, 0);
}

void TcxCustomButton::DropDownMenuClosed() {
  // The hot state is recomputed from where the cursor is now.
  FMouseInControl = UsesHotTrack() && CursorOverButton();
  FMenuVisible = false;
  Repaint();
  // The repaint still sees the arrow part as held; the flag is cleared only afterwards.
  FArrowPartHeld = false;
}

void TcxCustomButton::Click() {
  // For cxbkDropDown, a keyboard click opens the menu. A mouse click has already requested the
  // menu in WM_LBUTTONDOWN, so that flag is consumed here and OnClick does not fire.
  if (FKind == cxbkDropDown && !FMenuVisible) {
    if (!FClickFromMouse) RequestDropDownMenu();
    FClickFromMouse = false;
    return;
  }
  // A mouse press that closed a visible menu is swallowed for any drop-down kind.
  if (FKind != cxbkStandard && FClickFromMouse) {
    FClickFromMouse = false;
    return;
  }
  TButton::Click();
}

void TcxCustomButton::MouseEntered() {
  // Entry is ignored at design time, when the mouse is already in, without hot tracking, or while
  // any window has capture.
  if (ComponentState().Contains(csDesigning) || FMouseInControl || !UsesHotTrack() || GetCapture()) return;
  // Tracking covers the whole client area and reports back through MouseLeave.
  BeginMouseTracking(this, {0, 0, Width(), Height()}, this);
  FMouseInControl = true;
  Invalidate();
}

void TcxCustomButton::MouseLeft() {
  if (ComponentState().Contains(csDesigning)) return;
  EndMouseTracking(this);
  if (FMouseInControl && UsesHotTrack()) {
    FMouseInControl = false;
    Invalidate();
  }
}

// A tracking end goes through CM_MOUSELEAVE, the same path the framework's own leave takes.
void TcxCustomButton::MouseLeave() { Perform(CM_MOUSELEAVE, 0, 0); }

void TcxCustomButton::DoContextPopup(TPoint MousePos, bool& Handled) {
  TButton::DoContextPopup(MousePos, Handled);
  if (Handled) return;
  const TPoint screen = ContextMenuScreenPoint(this, MousePos);
  // FPopupMenu is shown only if base handling and its handlers left the popup unhandled.
  Handled = ShowContextMenu(FPopupMenu, screen.X, screen.Y);
}

void TcxCustomButton::Loaded() {
  TButton::Loaded();
  // The action was named before its list's images were: look again.
  if (Action()) TakeActionImage(Action());
}

void TcxCustomButton::ActionChange(TObject* Sender, bool CheckDefaults) {
  TButton::ActionChange(Sender, CheckDefaults);
  // The action that changed is passed on so its image can fill an empty glyph.
  TakeActionImage(Sender);
}

std::unique_ptr<TControlActionLink> TcxCustomButton::CreateActionLink() {
  std::unique_ptr<TControlActionLink> link = TButton::CreateActionLink();
  // A later image index of the action is taken as the first one was.
  link->OnChange = TNotifyEvent(this, &TcxCustomButton::ActionLinkChanged);
  return link;
}

void TcxCustomButton::TakeActionImage(TObject* AAction) {
  auto* action = dynamic_cast<TCustomAction*>(AAction);
  // An action image is taken only when the glyph is empty, so an explicitly set glyph wins.
  if (!action || !action->ActionList() || !Glyph()->Empty()) return;
  TCustomImageList* images = action->ActionList()->Images();
  // The index must lie within the image list.
  if (images && action->ImageIndex() >= 0 && action->ImageIndex() < images->Count())
    CopyActionImage(images, action->ImageIndex());
}

void TcxCustomButton::CopyActionImage(TCustomImageList* AImages, Integer AIndex) {
  TBitmap* glyph = Glyph();
  glyph->SetSize(AImages->Width(), AImages->Height());
  // The glyph is resized to the list's image size and filled with clFuchsia; the image is then
  // drawn over it at the origin.
  glyph->Canvas()->Brush()->SetColor(clFuchsia);
  glyph->Canvas()->FillRect({0, 0, glyph->Width(), glyph->Height()});
  AImages->Draw(glyph->Canvas(), 0, 0, AIndex, true);
}

void TcxCustomButton::UpdateLooksDefault(TWinControl* AFocused) {
  // The owner-drawn window takes no default-button style: the frame of the
  // default button is remembered here and drawn by the painter.
  const bool framed = dynamic_cast<TButton*>(AFocused) ? AFocused == this : Default();
  if (framed == FLooksDefault) return;
  FLooksDefault = framed;
  Invalidate();
}

void TcxCustomButton::WndProc(TMessage& Message) {
  // While the control is being destroyed, draw requests are still answered but nothing is painted.
  const bool destroying = ComponentState().Contains(csDestroying);
  switch (Message.Msg) {
    case CN_DRAWITEM:
      if (!destroying) DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam));
      Message.Result = 1;
      return;
    case CN_MEASUREITEM:
      MeasureItemAsControl(this, Message);
      return;
    case WM_ERASEBKGND:
      // Owner-drawn buttons with a non-XP painter skip erasing because PaintButton covers the
      // whole area; the XP painter and native painting let the base erase.
      if (destroying || UsesNativeButtonPaint() || PainterClass() == TcxWinXPLookAndFeelPainter::Instance()) break;
      Message.Result = 1;
      return;
    case CM_DROPDOWNMENUREQUEST:
      DropDownMenuRequested();
      return;
    case CM_DROPDOWNMENUCLOSED:
      DropDownMenuClosed();
      return;
    case CM_FOCUSCHANGED:
      if (HandleAllocated() && !UsesNativeButtonPaint())
        UpdateLooksDefault(reinterpret_cast<TWinControl*>(Message.LParam));
      // break lets the base handler also see the focus change.
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const TPoint p = PointOf(Message.LParam);
      if (FKind != cxbkStandard) {
        // A press while the menu is shown clears the pressed look and sets FClickFromMouse, so the
        // resulting Click is swallowed.
        if (FMenuVisible) {
          FClickFromMouse = true;
          FMenuVisible = false;
          FIsDown = false;
          Invalidate();
        } else if (FKind == cxbkDropDown || InArrowPart(p)) {
          RequestDropDownMenu();
        }
      }
      // Holding the arrow part keeps the main part from painting pressed.
      if (FKind == cxbkDropDownButton && InArrowPart(p)) FArrowPartHeld = true;
      // A double click is a second press.
      if (Message.Msg == WM_LBUTTONDBLCLK) Message.Msg = WM_LBUTTONDOWN;
      break;
    }
    case WM_LBUTTONUP:
      // Releasing the button ends any arrow hold.
      FArrowPartHeld = false;
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // Shift or Alt with Up or Down opens the split button's menu. The key is consumed even when
      // the menu is already visible.
      if (FKind == cxbkDropDownButton && (Message.WParam == VK_UP || Message.WParam == VK_DOWN)) {
        const TShiftState shift = KeyDataToShiftState(Message.LParam);
        if (shift.Contains(ssShift) || shift.Contains(ssAlt)) {
          if (!FMenuVisible) RequestDropDownMenu();
          return;
        }
      }
      break;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
      // Shortcuts of the context menu get the first chance at keys.
      if (PopupMenuHandlesShortCut(FPopupMenu, Message)) {
        Message.Result = 1;
        return;
      }
      break;
    case WM_CONTEXTMENU:
      // A nonzero result means the message was already handled, so the base class does not see it.
      if (Message.Result != 0) return;
      // At design time the message goes straight to DefaultHandler and bypasses the base WndProc.
      if (ComponentState().Contains(csDesigning)) {
        DefaultHandler(Message);
        return;
      }
      break;
    default:
      break;
  }
  // The base handler runs here; the second switch reacts to its outcome.
  TButton::WndProc(Message);
  switch (Message.Msg) {
    case CM_MOUSEENTER:
      MouseEntered();
      break;
    case CM_MOUSELEAVE:
      MouseLeft();
      break;
    case WM_MOUSEMOVE:
      // A move inside the client area with no capture synthesizes the entry that CM_MOUSEENTER
      // would bring.
      if (!FMouseInControl && UsesHotTrack() && InRect(ClientRect(), PointOf(Message.LParam)) &&
          !GetCapture())
        Perform(CM_MOUSEENTER, 0, 0);
      break;
    case WM_CAPTURECHANGED:
      // Losing or gaining capture recomputes the hot state from the cursor.
      if (!ComponentState().Contains(csDesigning)) FMouseInControl = UsesHotTrack() && CursorOverButton();
      break;
    case CM_ENABLEDCHANGED:
      // A disabled button drops its hot state.
      if (!Enabled()) FMouseInControl = false;
      Invalidate();
      break;
    case CM_FONTCHANGED:
      Invalidate();
      break;
    default:
      break;
  }
}

void TcxCustomButton::DrawItem(const DRAWITEMSTRUCT& Item) {
  const TcxDrawItemCanvas handle(FControlCanvas.get(), Item);
  // The pressed look needs the system's selected flag and no arrow hold.
  FIsDown = (Item.itemState & ODS_SELECTED) && !FArrowPartHeld;
  // At design time the Default button paints as focused.
  FIsFocused = (Item.itemState & ODS_FOCUS) || (Default() && ComponentState().Contains(csDesigning));
  PaintButton();
}

void TcxCustomButton::PaintButton() {
  if (UsesNativeButtonPaint()) return;
  TcxCustomLookAndFeelPainterClass painter = PainterClass();
  const bool native = painter == TcxWinXPLookAndFeelPainter::Instance();
  TRect r = ClientRect();
  if (native) {
    HTHEME theme = OpenThemeByIndex(ThemeClassButton);
    // The parent's background is drawn first only when the theme's push button is partly
    // transparent.
    if (theme && UxIsThemeBackgroundPartiallyTransparent(theme, BP_PUSHBUTTON, PBS_NORMAL)) {
      RECT rect{r.Left, r.Top, r.Right, r.Bottom};
      UxDrawThemeParentBackground(Handle(), FCanvas->DeviceContext(), &rect);
    }
  }
  TRect arrow;
  if (FKind == cxbkDropDown) {
    // For cxbkDropDown, the pressed look follows menu visibility alone.
    FIsDown = FMenuVisible;
  } else if (FKind == cxbkDropDownButton) {
    // The arrow rectangle takes the rightmost cxDropDownArrowPartWidth pixels, while r shrinks
    // only by the exclude width.
    arrow = {r.Right - cxDropDownArrowPartWidth, r.Top, r.Right, r.Bottom};
    ExcludeArrowPart(r);
    if (FArrowPartHeld) FIsDown = false;
  }
  // Priority is disabled, then pressed or menu shown, then hot, then focused or default. An
  // enabled, focused button under the mouse paints hot.
  TcxButtonState state = cxbsNormal;
  if (!Enabled())
    state = cxbsDisabled;
  else if (FIsDown || FMenuVisible)
    state = cxbsPressed;
  else if (FMouseInControl)
    state = cxbsHot;
  else if (FIsFocused || FLooksDefault)
    state = cxbsDefault;
  FPaintedState = state;

  FCanvas->AssignFont(Font());
  TColor color = FColors->Colors(state);
  // The painter may adjust the font color before OnGetDrawParams gets a chance to change the fill
  // color and the font.
  FCanvas->Font()->SetColor(painter->ButtonGlyphColor(state, FCanvas->Font()->GetColor()));
  OnGetDrawParams(this, state, color, FCanvas->Font());
  const TColor textColor = FCanvas->Font()->GetColor();
  // The caption is left empty here; the glyph drawing below places the text.
  painter->DrawButtonWithCaption(FCanvas.get(), r, "", state, true, color, textColor);

  const Integer shift = painter->ButtonPressedShift();
  // The content is shifted by the painter's offset only in the pressed state.
  const TPoint offset = state == cxbsPressed && shift != 0 ? TPoint{shift, shift} : TPoint{0, 0};
  {
    std::unique_ptr<TcxRegion> clip = FCanvas->ReadClipRegion();
    // Clipping follows the current state's content area, but layout uses the default state's area
    // so borders do not reflow the content. The saved clip is restored afterwards.
    FCanvas->IntersectClip(ContentRect(state));
    FGlyph->Draw(FCanvas.get(), ContentRect(cxbsDefault), offset, Caption(), FLayout, FMargin, FSpacing, state,
                 TextDirectionFlags(BiDiMode()), native, FWordWrap);
    FCanvas->ApplyClipRegion(std::move(clip));
  }
  if (FKind == cxbkDropDownButton) {
    // The arrow part is drawn in the same state as the main part.
    painter->DrawButtonWithCaption(FCanvas.get(), arrow, "", state, true, color, textColor);
    painter->DrawStateArrowGlyph(FCanvas.get(), arrow, state, ArrowDown);
  }
  // No focus frame is drawn while the menu is shown.
  if (Focused() && !FMenuVisible) FCanvas->DrawFocusFrame(painter->CalcButtonFocusRect(FCanvas.get(), r));
}

// Only TcxButton is registered for streaming here.
void RegisterButtonClasses() { RegisterClasses({TcxButton::StaticClass()}); }
