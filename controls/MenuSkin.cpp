/*
 * Hooks the owner form's menus, tool bars and selected controls to this skin's own draw handlers,
 * and builds a colour palette from the colour properties. The constructor needs a scrolling window
 * control as owner. It computes the colours against a screen DC, starts the shared manager outside
 * design time and listens to every owner up the chain. ApplySkin walks a container's components
 * and ApplySkinToComponent decides, for each one, whether it is a menu, a tool bar or a control,
 * recursing into forms and the named navigator class. Colour setters only mark ColorsDirty_, so
 * the palette is rebuilt at the next paint. Registration, removal and activation changes are
 * passed on to TMenuSkinManager.
 */
#include "controls/MenuSkin.h"

#include <algorithm>

#include "controls/ControlSubClass.h"
#include "controls/MenuSkinColors.h"
#include "controls/MenuSkinManager.h"
#include "platform/forms/ButtonCtrls.h"
#include "platform/forms/CustomForms.h"
#include "platform/forms/Forms.h"
#include "platform/forms/ListCtrls.h"
#include "platform/forms/Mask.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StaticCtrls.h"
#include "platform/forms/ScrollCtrls.h"
#include "platform/forms/ProgressBar.h"
#include "platform/forms/UpDown.h"
#include "platform/forms/BitBtn.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Gdi.h"
#include "platform/win/MenuWindows.h"
#include "platform/win/Painting.h"
#include "platform/win/WinTypes.h"

// Registers TMenuSkin with the class system as a creatable class derived from TComponent.
VXN_IMPLEMENT_CREATABLE_CLASS(TMenuSkin, TComponent)

VXN_PUBLISH(TMenuSkin) {
  // Each Property binds a published name to a getter and a setter, with the value listed as its
  // default; the colour properties also carry TypeInfoColor.
  P.Property("DimLevel", &TMenuSkin::DimLevel, &TMenuSkin::SetDimLevel).Default(30);
  P.Property("GrayLevel", &TMenuSkin::GrayLevel, &TMenuSkin::SetGrayLevel).Default(10);
  P.Property("Font", &TMenuSkin::Font, &TMenuSkin::SetFont);
  P.Property("Color", &TMenuSkin::Color, &TMenuSkin::SetColor).Type(TypeInfoColor()).Default(clBtnFace);
  P.Property("DrawMenuBar", &TMenuSkin::DrawMenuBar, &TMenuSkin::SetDrawMenuBar).Default(false);
  P.Property("IconBackColor", &TMenuSkin::IconBackColor, &TMenuSkin::SetIconBackColor)
      .Type(TypeInfoColor())
      .Default(clBtnFace);
  P.Property("MenuBarColor", &TMenuSkin::MenuBarColor, &TMenuSkin::SetMenuBarColor)
      .Type(TypeInfoColor())
      .Default(clBtnFace);
  P.Property("SelectColor", &TMenuSkin::SelectColor, &TMenuSkin::SetSelectColor)
      .Type(TypeInfoColor())
      .Default(clHighlight);
  P.Property("SelectBorderColor", &TMenuSkin::SelectBorderColor, &TMenuSkin::SetSelectBorderColor)
      .Type(TypeInfoColor())
      .Default(clHighlight);
  P.Property("SelectFontColor", &TMenuSkin::SelectFontColor, &TMenuSkin::SetSelectFontColor)
      .Type(TypeInfoColor())
      .Default(clMenuText);
  P.Property("DisabledColor", &TMenuSkin::DisabledColor, &TMenuSkin::SetDisabledColor)
      .Type(TypeInfoColor())
      .Default(clInactiveCaption);
  P.Property("SeparatorColor", &TMenuSkin::SeparatorColor, &TMenuSkin::SetSeparatorColor)
      .Type(TypeInfoColor())
      .Default(clBtnFace);
  P.Property("CheckedColor", &TMenuSkin::CheckedColor, &TMenuSkin::SetCheckedColor)
      .Type(TypeInfoColor())
      .Default(clHighlight);
  P.Property("IconWidth", &TMenuSkin::IconWidth, &TMenuSkin::SetIconWidth).Default(24);
  P.Property("DrawSelect", &TMenuSkin::DrawSelect, &TMenuSkin::SetDrawSelect).Default(true);
  P.Property("UseSystemColors", &TMenuSkin::UseSystemColors, &TMenuSkin::SetUseSystemColors).Default(true);
  P.Property("UseDimColor", &TMenuSkin::UseDimColor, &TMenuSkin::SetUseDimColor).Default(false);
  P.Property("OverrideOwnerDraw", &TMenuSkin::OverrideOwnerDraw, &TMenuSkin::SetOverrideOwnerDraw).Default(false);
  P.Property("Gradient", &TMenuSkin::Gradient, &TMenuSkin::SetGradient).Default(false);
  P.Property("FlatMenu", &TMenuSkin::FlatMenu, &TMenuSkin::SetFlatMenu).Default(false);
  P.Property("AutoDetect", &TMenuSkin::AutoDetect, &TMenuSkin::SetAutoDetect).Default(false);
  // Both selection sets default to every member, given as the set's bit pattern widened to
  // int64_t.
  P.Property("XPContainers", &TMenuSkin::XPContainers, &TMenuSkin::SetXPContainers)
      .Default(static_cast<int64_t>(TMenuSkin::AllContainers().Bits()));
  P.Property("XPControls", &TMenuSkin::XPControls, &TMenuSkin::SetXPControls).Default(static_cast<int64_t>(TMenuSkin::AllControls().Bits()));
  P.Property("Active", &TMenuSkin::Active, &TMenuSkin::SetActive).Default(false);
  P.Property("DisableSubclassing", &TMenuSkin::DisableSubclassing, &TMenuSkin::SetDisableSubclassing)
      .Default(false);
}

namespace {

// A null component yields false; otherwise the answer is whether csDesigning is in its state.
bool Designing(const TComponent* C) { return C && C->ComponentState().Contains(csDesigning); }

// Matches the runtime class name without regard to case, for classes this file does not know by
// type; a null object yields false.
bool IsClassNamed(const TObject* Object, const char* Name) { return Object && SameText(Object->ClassName(), Name); }

// A screen DC as a canvas for the colours computed before anything is drawn.
class ScreenCanvas {
 public:
  // Takes the DC of the whole screen (null window) and hands it to the canvas for as long as this
  // object lives.
  ScreenCanvas() : dc_(win::GetDC(nullptr)) { canvas_.SetHandle(dc_); }
  ~ScreenCanvas() {
    // The canvas lets go of the handle before the DC is released, so it is never left holding a
    // released DC.
    canvas_.SetHandle(nullptr);
    win::ReleaseDC(nullptr, dc_);
  }
  TCanvas* Canvas() { return &canvas_; }

 private:
  win::HDC dc_;
  TCanvas canvas_;
};

}  // namespace

// Adds each enumerator from xccForm through xccPageScroller, so the result depends on those values
// being contiguous.
TXPContainers TMenuSkin::AllContainers() {
  TXPContainers all;
  for (int i = xccForm; i <= xccPageScroller; ++i) all += static_cast<TXPContainer>(i);
  return all;
}

// Same walk for the control kinds, xcMainMenu through xcHotKey.
TXPControls TMenuSkin::AllControls() {
  TXPControls all;
  for (int i = xcMainMenu; i <= xcHotKey; ++i) all += static_cast<TXPControl>(i);
  return all;
}

TMenuSkin::TMenuSkin(TComponent* AOwner)
    : TComponent(AOwner),
      Form_(dynamic_cast<TScrollingWinControl*>(AOwner)),
      Font_(std::make_unique<TFont>()),
      XPContainers_(AllContainers()),
      XPControls_(AllControls()) {
  // An owner that is not a TScrollingWinControl makes construction throw, so Form_ is non-null for
  // the skin's whole life.
  if (!Form_) throw EInvalidCast(SInvalidCast);
  // When Screen exists the font starts as the screen's menu font, and the selected-text colour
  // copies its colour.
  if (Screen) Font_->Assign(Screen->MenuFont());
  SelectFontColor_ = Font_->GetColor();
  {
    // The screen canvas lives only inside this block, so its DC is released as soon as the palette
    // and HighColor_ are computed.
    ScreenCanvas screen;
    UpdateColors(screen.Canvas());
  }
  IsNT_ = Win32Platform == 2;
  // IsW2K_ and IsWXP_ come from the 5.0 and 5.1 version pairs; IsWXP_ later chooses how popup
  // frames and their shadows are drawn.
  IsW2K_ = Win32MajorVersion == 5 && Win32MinorVersion == 0;
  IsWXP_ = Win32MajorVersion == 5 && Win32MinorVersion == 1;
  // Ensure creates the manager only once, so every later skin reuses the same instance.
  if (!Designing(this)) TMenuSkinManager::Ensure();
  // The forms made later (owned by the form, the application or one above)
  // are the ones to skin: the skin hears of what comes into those owners.
  for (TComponent* o = AOwner; o; o = o->Owner()) ListenToComponentsOf(o);
}

TMenuSkin::~TMenuSkin() {
  // A form being freed marked its components before freeing them; by now
  // it has let go of this one, and its control part is gone.
  bool ownerGoing = ComponentState().Contains(csDestroying) || !Owner();
  // Destroying marks this component before any unhooking starts.
  Destroying();
  if (!ownerGoing) {
    // Active_ is false during the walk, so any repaint it triggers finds DrawMenuItem and
    // MeasureMenuItem inactive; it is restored for the manager's checks below.
    bool wasActive = Active_;
    Active_ = false;
    ApplySkin(Owner(), false, !ownerGoing);
    Active_ = wasActive;
  }
  if (!Designing(this)) {
    // Unregister lets the manager pick another active skin and hand hooks over before this one
    // goes.
    if (TMenuSkinManager* manager = TMenuSkinManager::Instance()) manager->Unregister(this);
    if (!ownerGoing && Form_->HandleAllocated()) Form_->Invalidate();
    // The manager is freed once no registered skin remains.
    TMenuSkinManager::ReleaseIfUnused();
  }
  // Mended: every hook puts back what it replaced now, not at a message that
  // would reach a procedure of a freed hook.
  while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
}

void TMenuSkin::Loaded() {
  TComponent::Loaded();
  // Active read from the form file waited for the components after it.
  if (Active_ && Owner()) {
    // Update is false here, so nothing is invalidated; RedrawMenuBar then makes the bar measure
    // itself again.
    ApplySkin(Owner(), true, false);
    RedrawMenuBar();
  }
  // Registration waits until loading ends so the manager sees the streamed Active and
  // DisableSubclassing values when it chooses the active skin.
  if (!Designing(this))
    if (TMenuSkinManager* manager = TMenuSkinManager::Instance()) manager->Register(this);
}

void TMenuSkin::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Designing(this)) return;
  // Every insert and remove notice from the owners this skin listens to goes to the manager, which
  // queues inserts as possible forms and drops removed ones.
  if (TMenuSkinManager* manager = TMenuSkinManager::Instance()) manager->ComponentNotice(AComponent, Operation);
}

// Properties ---------------------------------------------------------------------------

void TMenuSkin::SetColorField(TColor& Field, TColor Value) {
  // Only marks the palette dirty; the next paint routine that sees ColorsDirty_ calls
  // UpdateColors.
  Field = Value;
  ColorsDirty_ = true;
}

void TMenuSkin::SetFont(TFont* Value) {
  // The font is copied into the skin's own Font_, not kept as a pointer to Value.
  Font_->Assign(Value);
  RedrawMenuBar();
}

void TMenuSkin::SetMenuBarColor(TColor Value) {
  SetColorField(MenuBarColor_, Value);
  RedrawMenuBar();
}

void TMenuSkin::SetUseSystemColors(bool Value) {
  UseSystemColors_ = Value;
  ColorsDirty_ = true;
  RedrawMenuBar();
}

void TMenuSkin::SetActive(bool Value) {
  // Setting the same value does nothing, so the skin is never applied twice in a row.
  if (Active_ == Value) return;
  Active_ = Value;
  if (ComponentState().Contains(csLoading)) return;  // Loaded applies it
  // The skin is applied or removed with Update true, so the walked controls and tool bars are
  // invalidated.
  if (Owner()) ApplySkin(Owner(), Value, true);
  RedrawMenuBar();
}

void TMenuSkin::SetXPContainers(TXPContainers Value) {
  if (XPContainers_ == Value) return;
  // When inactive, loading or ownerless, only the set is stored, and the next apply uses it.
  if (!Active_ || ComponentState().Contains(csLoading) || !Owner()) {
    XPContainers_ = Value;
    return;
  }
  // Removes the skin with the old set, then applies it with the new one, so kinds leaving the set
  // lose their handlers; ReleaseUnselected then drops the hooks of controls no longer selected.
  Active_ = false;
  ApplySkin(Owner(), false, true);
  XPContainers_ = Value;
  Active_ = true;
  ApplySkin(Owner(), true, true);
  TControlSubClass::ReleaseUnselected(this);
}

void TMenuSkin::SetXPControls(TXPControls Value) {
  if (XPControls_ == Value) return;
  // Same order as SetXPContainers, for control kinds instead of container kinds.
  if (!Active_ || ComponentState().Contains(csLoading) || !Owner()) {
    XPControls_ = Value;
    return;
  }
  Active_ = false;
  ApplySkin(Owner(), false, true);
  XPControls_ = Value;
  Active_ = true;
  ApplySkin(Owner(), true, true);
  TControlSubClass::ReleaseUnselected(this);
}

void TMenuSkin::SetDisableSubclassing(bool Value) {
  if (DisableSubclassing_ == Value) return;
  bool previous = DisableSubclassing_;
  DisableSubclassing_ = Value;
  // The old value goes to the manager, which may switch to another skin or look for a new active
  // one.
  if (TMenuSkinManager* manager = TMenuSkinManager::Instance()) manager->SubclassingChanged(this, previous);
}

void TMenuSkin::RedrawMenuBar() {
  // Only a TForm with a main menu and a window handle gets its bar redrawn; any other owner is
  // skipped.
  auto* form = dynamic_cast<TForm*>(Form_);
  if (form && form->Menu() && form->HandleAllocated()) win::DrawMenuBar(form->Handle());
}

// Applying -----------------------------------------------------------------------------

void TMenuSkin::ApplySkin(TComponent* Container, bool Enable, bool Update) {
  if (!Container) return;
  // A walk may add hooks to this skin, never components to the container.
  for (Integer i = 0; i < Container->ComponentCount(); ++i)
    ApplySkinToComponent(Container->Components(i), Enable, Update);
}

bool TMenuSkin::IsSkinHandler(const TMenuItem* Item) const {
  // True when either handler of the item is bound to this very instance's method; a handler bound
  // to another skin does not count.
  return Item->OnDrawItem == TMenuDrawItemEvent(const_cast<TMenuSkin*>(this), &TMenuSkin::DrawMenuItem) ||
         Item->OnMeasureItem == TMenuMeasureItemEvent(const_cast<TMenuSkin*>(this), &TMenuSkin::MeasureMenuItem);
}

void TMenuSkin::ApplyToMenu(TMenuItem* Parent, bool Enable) {
  TMenuDrawItemEvent draw(this, &TMenuSkin::DrawMenuItem);
  TMenuMeasureItemEvent measure(this, &TMenuSkin::MeasureMenuItem);
  for (Integer i = 0; i < Parent->Count(); ++i) {
    TMenuItem* item = Parent->Items(i);
    if (item->Tag != kSkinExcludedTag) {
      // An item counts as drawing itself when it has a draw or measure handler other than this
      // skin's, or an advanced draw handler.
      bool ownDrawing = (item->OnDrawItem && item->OnDrawItem != draw) ||
                        (item->OnMeasureItem && item->OnMeasureItem != measure) || item->OnAdvancedDrawItem;
      if (Enable) {
        // Items that draw themselves keep their handlers unless OverrideOwnerDraw_ is set; the
        // advanced handler is cleared so only this skin's pair remains.
        if (!ownDrawing || OverrideOwnerDraw_) {
          item->OnAdvancedDrawItem = nullptr;
          item->OnDrawItem = draw;
          item->OnMeasureItem = measure;
        }
      } else {
        // Removal clears only handlers equal to this skin's, so foreign handlers survive a
        // disable.
        if (item->OnDrawItem == draw) item->OnDrawItem = nullptr;
        if (item->OnMeasureItem == measure) item->OnMeasureItem = nullptr;
      }
    }
    // Children are walked even under an excluded item; the tag only spares that item's own
    // handlers.
    ApplyToMenu(item, Enable);
  }
}

namespace {

// Whether Object is of class T or of one derived from it: a walk up the
// registered class tree, where a cross cast searches the whole type.
template <typename T>
bool IsA(const TObject* Object) {
  return Object && Object->InheritsFrom(T::StaticClass());
}

// The member of XPControls that selects a control, or -1.
int SelectingControl(TControl* C) {
  // The first match wins, so the order matters: combos are tested before edits, and
  // TDBLookupComboBox counts as xcButton.
  if (IsA<TCustomCombo>(C)) return xcCombo;
  if (IsClassNamed(C, "TDBLookupComboBox")) return xcButton;
  if (IsA<TEdit>(C)) return xcEdit;
  if (IsClassNamed(C, "TMaskEdit") || IsClassNamed(C, "TDBEdit")) return xcMaskEdit;
  if (IsA<TCustomMemo>(C)) return xcMemo;
  if (IsA<TCustomCheckBox>(C)) return xcCheckBox;
  if (IsA<TRadioButton>(C)) return xcRadioButton;
  if (IsClassNamed(C, "TButton") || IsClassNamed(C, "TDBNavigator")) return xcButton;
  if (IsClassNamed(C, "TBitBtn")) return xcBitBtn;
  if (IsA<TSpeedButton>(C)) return xcSpeedButton;
  if (IsClassNamed(C, "TUpDown")) return xcUpDown;
  if (IsA<TCustomPanel>(C)) return xcPanel;
  if (IsA<TCustomGroupBox>(C)) return xcGroupBox;
  if (IsA<TCustomListBox>(C)) return xcListBox;
  if (IsA<TCustomTreeView>(C)) return xcTreeView;
  if (IsA<TProgressBar>(C)) return xcProgressBar;
  return -1;
}

// The member of XPContainers that selects a parent, or -1.
int SelectingContainer(TWinControl* P) {
  if (!P) return -1;
  // Tool bars are tested before panels and forms, and TDBCtrlPanel counts as a frame; a null
  // parent yields -1.
  if (IsA<TToolBar>(P)) return xccToolbar;
  if (IsA<TCustomPanel>(P)) return xccPanel;
  if (IsA<TScrollBox>(P)) return xccScrollBox;
  if (IsA<TCustomGroupBox>(P)) return xccGroupBox;
  if (IsA<TTabSheet>(P) || IsClassNamed(P, "TdxTabSheet")) return xccTabSheet;
  if (IsClassNamed(P, "TDBCtrlPanel")) return xccFrame;
  if (IsA<TCustomForm>(P)) return xccForm;
  return -1;
}

}  // namespace

bool TMenuSkin::Selects(TControl* Control) const {
  // Both the control's kind and its direct parent's kind must be recognised and in their sets; an
  // edit on a group box needs xcEdit and xccGroupBox.
  int kind = SelectingControl(Control);
  int container = SelectingContainer(Control->Parent());
  return kind >= 0 && container >= 0 && XPControls_.Contains(static_cast<TXPControl>(kind)) &&
         XPContainers_.Contains(static_cast<TXPContainer>(container));
}

void TMenuSkin::ApplySkinToComponent(TComponent* Component, bool Enable, bool Update) {
  if (IsA<TMainMenu>(Component)) {
    auto* menu = static_cast<TMainMenu*>(Component);
    // A main menu is skipped when xcMainMenu is out of the set or the menu carries
    // kSkinExcludedTag.
    if (!XPControls_.Contains(xcMainMenu) || menu->Tag == kSkinExcludedTag) return;
    menu->SetOwnerDraw(Enable);
    ApplyToMenu(menu->Items(), Enable);
    if (menu->Items()->Count() > 0) {
      // The bar measures its items again when one of them changes.
      TMenuItem* first = menu->Items()->Items(0);
      // Setting the first caption to empty and back leaves the caption unchanged but makes the bar
      // measure its items again.
      std::string caption = first->Caption();
      first->SetCaption("");
      first->SetCaption(caption);
    }
    return;
  }
  if (IsA<TPopupMenu>(Component)) {
    auto* menu = static_cast<TPopupMenu*>(Component);
    // Popup menus check only the set, not the exclusion tag; their items' tags are still honoured
    // in ApplyToMenu.
    if (!XPControls_.Contains(xcPopupMenu)) return;
    menu->SetOwnerDraw(Enable);
    ApplyToMenu(menu->Items(), Enable);
    return;
  }
  if (IsA<TToolBar>(Component) && XPControls_.Contains(xcToolbar)) {
    auto* bar = static_cast<TToolBar*>(Component);
    if (Designing(this)) return;
    // The tool bar is made flat whether the skin is being enabled or disabled.
    bar->SetFlat(true);
    TTBCustomDrawBtnEvent draw(this, &TMenuSkin::DrawToolButton);
    if (Enable) {
      // A bar handler of another origin is replaced only under OverrideOwnerDraw_; removal clears
      // only this skin's own handler.
      if (!bar->OnCustomDrawButton || OverrideOwnerDraw_) bar->OnCustomDrawButton = draw;
    } else if (bar->OnCustomDrawButton == draw) {
      bar->OnCustomDrawButton = nullptr;
    }
    if (Update) bar->Invalidate();
  } else if (IsA<TControl>(Component) && !Designing(this)) {
    auto* control = static_cast<TControl*>(Component);
    // Parent() is dereferenced only after Selects succeeded, which needs a recognised, non-null
    // parent. An existing hook prevents a second one. The hook is owned by this skin, so the
    // destructor deletes it.
    if (Enable && Selects(control) && control->Tag != kSkinExcludedTag &&
        control->Parent()->Tag != kSkinExcludedTag && !TControlSubClass::HookOf(control))
      new TControlSubClass(this, control);
    // Disabling does not touch hooks here; they are removed by ReleaseUnselected or by the
    // manager's RestoreContainerControls.
    if (Update) control->Invalidate();
  }
  // Forms and the named navigator class are walked into, so their own components are skinned as
  // well.
  if (IsA<TCustomForm>(Component) || IsClassNamed(Component, "TDBNavigator"))
    ApplySkin(Component, Enable, Update);
}

// Colours ------------------------------------------------------------------------------

void TMenuSkin::UpdateColors(TCanvas* Canvas) {
  // The flag is cleared first. Without a canvas, the previous HighColor_ is kept.
  ColorsDirty_ = false;
  if (Canvas) {
    win::HDC dc = Canvas->Handle();
    // Bits per pixel times planes above 15 counts as high colour: a 16-bit, one-plane display
    // gives 16 and qualifies, while 8-bit does not.
    HighColor_ = win::GetDeviceCaps(dc, win::BITSPIXEL) * win::GetDeviceCaps(dc, win::PLANES) > 15;
  }
  TMenuSkinColors& c = Colors_;
  c.MenuFill = Color_;
  c.IconFill = IconBackColor_;
  if (HighColor_) {
    if (UseDimColor_) {
      // With UseDimColor_, the selected, checked and checked-selected fills are SelectColor_
      // lightened by 68, 80 and 50.
      c.SelectFill = LightenColor(SelectColor_, 68);
      c.CheckedFill = LightenColor(SelectColor_, 80);
      c.CheckedSelectedFill = LightenColor(SelectColor_, 50);
    } else {
      c.SelectFill = c.CheckedFill = c.CheckedSelectedFill = SelectColor_;
    }
    c.FrameColor = DarkenColor(clBtnFace, 90);
    c.ShadowColor = DarkenColor(clBtnFace, 76);
  } else {
    // Low-colour displays get a white checked fill and a fixed gray fill when checked and
    // selected.
    c.SelectFill = SelectColor_;
    c.CheckedFill = clWhite;
    c.CheckedSelectedFill = static_cast<TColor>(win::RGB(192, 192, 192));
    c.FrameColor = c.ShadowColor = clBtnShadow;
  }
  c.SelectBorder = SelectBorderColor_;
  c.SelectFont = SelectFontColor_;
  c.MenuBarFill = MenuBarColor_;
  c.DisabledFont = DisabledColor_;
  c.CheckedFrame = CheckedColor_;
  c.SeparatorPen = SeparatorColor_;
  // Past this point UseSystemColors_ overrides most of the user colours above with values derived
  // from system colours, and the selected font takes the font's colour.
  if (!UseSystemColors_) return;
  c.SelectFont = Font_->GetColor();
  if (HighColor_) {
    c.MenuFill = LightenColor(clBtnFace, 86);
    c.IconFill = LightenColor(clBtnFace, 16);
    c.SelectFill = LightenColor(clHighlight, 68);
    c.SelectBorder = clHighlight;
    c.MenuBarFill = clBtnFace;
    c.DisabledFont = LightenColor(clBtnShadow, 10);
    c.SeparatorPen = LightenColor(clBtnShadow, 25);
    c.CheckedFrame = clHighlight;
    c.CheckedFill = LightenColor(clHighlight, 80);
    c.CheckedSelectedFill = LightenColor(clHighlight, 50);
  } else {
    c.MenuFill = clWhite;
    c.IconFill = clBtnFace;
    c.SelectFill = clWhite;
    c.SelectBorder = clHighlight;
    c.MenuBarFill = clBtnFace;
    c.DisabledFont = clBtnShadow;
    c.CheckedFrame = clHighlight;
    c.SeparatorPen = clBtnShadow;
    c.CheckedFill = c.CheckedSelectedFill = clWhite;
  }
}

TColor TMenuSkin::ContrastTextColor(TColor Background) const {
  // The background counts as light when the average of red and blue is over 150 or green is over
  // 200: RGB(192,192,192) gives 192, so the font colour is used. A darker background gets itself
  // lightened by 90.
  win::COLORREF c = ColorToRGB(Background);
  Integer r = win::GetRValue(c), g = win::GetGValue(c), b = win::GetBValue(c);
  if ((r + b) / 2 > 150 || g > 200) return Font_->GetColor();
  return LightenColor(Background, 90);
}

// Makes TMenuSkin known to the class registry so it can be created by name.
void RegisterMenuSkinClasses() { RegisterClasses({TMenuSkin::StaticClass()}); }
