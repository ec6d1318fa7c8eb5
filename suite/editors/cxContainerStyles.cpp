/*
 * Implements layered editor styles in which every value is resolved along a chain. A container
 * owns a set of four state styles, built in order so that the first is the parent of the other
 * three. A read first takes a value assigned on the style itself, then asks the same-state style
 * of the active style controller, recursively. If neither has it, a Default* method computes it
 * from the normal style, the look and feel or the owner control. Writes set an assigned bit and
 * raise a change, batched by BeginUpdate/EndUpdate and delivered through ChangeHandler.
 * Controllers keep a listener list, drive each listener's master look and feel, and fall back to
 * one lazily created default controller.
 */
#include "suite/editors/cxContainerStyles.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "suite/editors/cxContainer.h"

VXN_IMPLEMENT_CLASS(TcxContainerStyle, TPersistent)
VXN_IMPLEMENT_CLASS(TcxContainerStyles, TObject)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxStyleController, TComponent)

VXN_PUBLISH(TcxContainerStyle) {
  using S = TcxContainerStyle;
  // The mask itself is never streamed; each value is written or skipped by its own Is…Stored
  // predicate, which reads the mask through IsValueStored.
  P.Property("AssignedValues", &S::AssignedValues, &S::SetAssignedValues).Stored(false);
  P.Property("BorderColor", &S::BorderColor, &S::SetBorderColor).Type(TypeInfoColor()).Stored(&S::IsBorderColorStored);
  P.Property("BorderStyle", &S::BorderStyle, &S::SetBorderStyle).Stored(&S::IsBorderStyleStored);
  P.Property("Color", &S::Color, &S::SetColor).Type(TypeInfoColor()).Stored(&S::IsColorStored);
  P.Property("Edges", &S::Edges, &S::SetEdges).Stored(&S::IsEdgesStored);
  P.Property("Font", &S::Font, &S::SetFont).Stored(&S::IsFontStored);
  P.Property("HotTrack", &S::HotTrack, &S::SetHotTrack).Stored(&S::IsHotTrackStored);
  P.Property("LookAndFeel", &S::LookAndFeel, &S::SetLookAndFeel).Stored(&S::IsLookAndFeelStored);
  P.Property("Shadow", &S::Shadow, &S::SetShadow).Stored(&S::IsShadowStored);
  P.Property("StyleController", &S::StyleController, &S::SetStyleController).Stored(&S::IsStyleControllerStored);
  P.Property("TextColor", &S::TextColor, &S::SetTextColor).Type(TypeInfoColor()).Stored(&S::IsTextColorStored);
  P.Property("TextStyle", &S::TextStyle, &S::SetTextStyle).Stored(&S::IsTextStyleStored);
  P.Property("TransparentBorder", &S::TransparentBorder, &S::SetTransparentBorder)
      .Stored(&S::IsTransparentBorderStored);
}

namespace {

// Indexed by style value index; StyleValueName and FindStyleValueByName rely on this order
// matching the sv* indices.
constexpr const char* kStyleValueNames[cxContainerStyleValueCount] = {
    "BorderColor", "BorderStyle", "Color",     "Edges",     "Font",
    "HotTrack",    "Shadow",      "TextColor", "TextStyle", "TransparentBorder"};

// Values a style made with direct values starts with: Color, Font,
// TextColor and TextStyle.
constexpr TcxContainerStyleValues kDirectValuesAssigned = 0x194;

// The creating flag makes a reentrant request during construction see nullptr instead of starting
// a second controller.
struct DefaultControllerState {
  TcxStyleController* controller = nullptr;
  bool creating = false;
};

// Function-local static, so the state exists from the first call and is shared by every caller.
DefaultControllerState& DefaultController() {
  static DefaultControllerState state;
  return state;
}

}  // namespace

// The pointer is cleared in the controller's destructor, so a call after the default controller is
// destroyed builds a fresh one.
TcxStyleController* DefaultContainerStyleController() {
  DefaultControllerState& s = DefaultController();
  if (!s.controller && !s.creating) {
    // The default controller's own styles ask for it while it is made; they
    // get none, which leaves them without a controller.
    s.creating = true;
    s.controller = new TcxStyleController(nullptr);
    s.creating = false;
  }
  return s.controller;
}

// ---------------------------------------------------------------------------

TcxContainerStyle::TcxContainerStyle(TPersistent* AOwner, bool ADirectValues, TcxContainerStyle* AParentStyle,
                                     Integer AState)
    : FOwner(AOwner), FDirectValues(ADirectValues), FState(AState) {
  // Only non-normal states keep a parent, and ActiveStyleController reads the controller through
  // it, so all four states share the normal style's controller.
  if (AState > 0) FParentStyle = AParentStyle;
  if (FDirectValues) FAssignedValues = kDirectValuesAssigned;
  // Only a normal style without direct values owns a font; the other states reach it through
  // NormalStyle(), and direct styles point FFont at a font given to SetFont.
  if (IsNormalStyle() && !FDirectValues) {
    FOwnFont = std::make_unique<TFont>();
    // Edits to the owned font come back through StyleFontChanged, which marks the font as assigned
    // unless FFontLock is held.
    FOwnFont->OnChange = TNotifyEvent(this, &TcxContainerStyle::StyleFontChanged);
    FFont = FOwnFont.get();
  }
  // Scratch font that EffectiveFont overwrites on each call.
  FDrawFont = std::make_unique<TFont>();
  if (IsNormalStyle()) {
    FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
    FLookAndFeel->OnChanged = TcxLookAndFeelChangedEvent(this, &TcxContainerStyle::LookAndFeelChanged);
    // Passing nullptr links the default controller and registers this style as its listener; while
    // the default controller is being created that call finds no default and returns early.
    SetStyleController(nullptr);
  }
}

TcxContainerStyle::~TcxContainerStyle() {
  // Set first so CheckChanges stops calling ChangeHandler while members are torn down.
  FBeingDestroyed = true;
  if (IsNormalStyle() && FStyleController) FStyleController->RemoveStyleListener(this);
  // Callbacks are detached so the owned font and look and feel cannot call back into a style being
  // destroyed.
  if (FLookAndFeel) FLookAndFeel->OnChanged = nullptr;
  if (FOwnFont) FOwnFont->OnChange = nullptr;
}

IcxContainerStyleOwner* TcxContainerStyle::OwnerContainer() const {
  // Asked many times a layout: the class chain answers for the containers
  // (the owners styles have), where a cross cast walks the whole class tree.
  if (FOwner && FOwner->InheritsFrom(TcxContainer::StaticClass())) return static_cast<TcxContainer*>(FOwner);
  // Owners that are not containers are reached through the interface; a null or unrelated owner
  // yields nullptr.
  return dynamic_cast<IcxContainerStyleOwner*>(FOwner);
}

TcxStyleController* TcxContainerStyle::ActiveStyleController() const {
  // A state style uses its parent's controller, because only the normal style's field is ever set.
  return FParentStyle ? FParentStyle->FStyleController : FStyleController;
}

TcxContainerStyle* TcxContainerStyle::ControllerStyle() const {
  TcxStyleController* controller = ActiveStyleController();
  // The controller's style for the same state, so a hot style inherits from the controller's hot
  // style.
  return controller ? controller->StyleSet()->Style(FState) : nullptr;
}

// Example: an edit's hot style lacks TextColor, so the controller's hot style is asked; if that
// lacks it too, the question moves on through its own controller, and nullptr at the end of the
// chain sends the caller to its Default* value.
TcxContainerStyle* TcxContainerStyle::ValueSource(Integer Index) {
  if (IsAssignedHere(Index)) return this;
  TcxContainerStyle* style = ControllerStyle();
  return style ? style->ValueSource(Index) : nullptr;
}

bool TcxContainerStyle::OwnerHasParentColor() const {
  IcxContainerStyleOwner* owner = OwnerContainer();
  if (!owner) return false;
  TControl* control = owner->StyleOwnerControl();
  // True only when the owner control both has ParentColor set and actually has a parent.
  return control->ParentColor() && control->Parent();
}

template <typename V>
void TcxContainerStyle::WriteValue(Integer Index, V& Slot, const V& Value) {
  // An unassigned slot is written even when equal, so that the assigned bit still gets set.
  if (IsAssignedHere(Index) && Slot == Value) return;
  Slot = Value;
  FAssignedValues |= StyleValueBit(Index);
  NotifyStyleChanged();
}

// --- batching ---------------------------------------------------------------

void TcxContainerStyle::EndUpdate() {
  // Guarded against going below zero; CheckChanges then delivers the one change collected during
  // the batch.
  if (FUpdateLevel > 0) --FUpdateLevel;
  CheckChanges();
}

void TcxContainerStyle::NotifyStyleChanged() {
  FPendingChange = true;
  CheckChanges();
}

void TcxContainerStyle::CheckChanges() {
  // Nothing fires inside a batch; the pending flag keeps the change for the last EndUpdate.
  if (!FPendingChange || FUpdateLevel != 0) return;
  FPendingChange = false;
  // The pending flag is cleared even when no handler is called, so direct-value styles and dying
  // styles drop their changes.
  if (!FBeingDestroyed && !FDirectValues && ChangeHandler) ChangeHandler(this);
}

void TcxContainerStyle::LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) { NotifyStyleChanged(); }

// --- controller ---------------------------------------------------------------

TcxStyleController* TcxContainerStyle::DefaultStyleController() {
  // Non-normal states defer to their normal style.
  return IsNormalStyle() ? DefaultContainerStyleController() : NormalStyle()->DefaultStyleController();
}

TcxStyleController* TcxContainerStyle::StyleController() {
  TcxStyleController* controller = ActiveStyleController();
  // Being linked to the default controller is reported as no controller, so streaming and Assign
  // treat the default as unset.
  return controller == DefaultStyleController() ? nullptr : controller;
}

void TcxContainerStyle::SetStyleController(TcxStyleController* Value) {
  if (!IsNormalStyle()) {
    NormalStyle()->SetStyleController(Value);
    return;
  }
  TcxStyleController* defaultController = DefaultStyleController();
  // The default controller's own styles never link to a controller, which ends every inheritance
  // chain there.
  if (!defaultController || FOwner == defaultController) return;
  if (!Value) Value = defaultController;
  // Refuse a controller whose chain of controllers leads back to this style.
  std::vector<TcxStyleController*> seen;
  // Walks from Value through each controller's normal style's controller; the seen list stops the
  // walk on a loop that does not pass through this style.
  for (TcxStyleController* c = Value; c; c = c->StyleSet()->NormalStyle()->FStyleController) {
    if (c->StyleSet()->NormalStyle() == this) return;
    if (std::find(seen.begin(), seen.end(), c) != seen.end()) break;
    seen.push_back(c);
  }
  if (Value == FStyleController) return;
  if (FStyleController) FStyleController->RemoveStyleListener(this);
  FStyleController = Value;
  // AddStyleListener also makes the controller's normal look and feel the master of this style's
  // look and feel.
  Value->AddStyleListener(this);
  ControllerChanged(Value);
}

// Unlike SetStyleController, this runs no cycle check, may leave the style with no controller when
// no default exists, and raises no change beyond resyncing the font.
void TcxContainerStyle::RelinkDefaultStyleController() {
  if (!IsNormalStyle()) return;
  TcxStyleController* value = DefaultStyleController();
  if (value == FOwner) value = nullptr;
  if (value == FStyleController) return;
  if (FStyleController) FStyleController->RemoveStyleListener(this);
  FStyleController = value;
  if (value) value->AddStyleListener(this);
  SyncFontWithController();
}

void TcxContainerStyle::ControllerChanged(TcxStyleController*) {
  // The font is synced before notifying, so handlers already see the controller's font.
  SyncFontWithController();
  NotifyStyleChanged();
}

void TcxContainerStyle::StyleControllerRemoved(TcxStyleController* AController) {
  // Only the controller in use is dropped, and the style falls back to the default controller.
  if (AController == ActiveStyleController()) SetStyleController(nullptr);
}

// --- font -------------------------------------------------------------------

void TcxContainerStyle::ResetFont() {
  // A freshly constructed TFont supplies the reference default values.
  TFont defaults;
  FOwnFont->Assign(&defaults);
}

void TcxContainerStyle::SyncFontWithController() {
  // An assigned font, a direct style or a non-normal state keeps its font as it is.
  if (FDirectValues || !IsNormalStyle() || IsAssignedHere(svFont)) return;
  // The lock keeps the OnChange raised by Assign from marking the font as assigned.
  ++FFontLock;
  TcxContainerStyle* controllerStyle = ControllerStyle();
  TcxContainerStyle* source = controllerStyle ? controllerStyle->ValueSource(svFont) : nullptr;
  IcxContainerStyleOwner* owner = OwnerContainer();
  // With no controller font and an owner control that uses ParentFont, the font is left unchanged.
  if (source)
    FOwnFont->Assign(source->Font());
  else if (!owner || !owner->StyleOwnerControl()->ParentFont())
    ResetFont();
  --FFontLock;
}

void TcxContainerStyle::StyleFontChanged(TObject*) {
  if (FFontLock == 0) FAssignedValues |= StyleValueBit(svFont);
  NotifyStyleChanged();
}

TFont* TcxContainerStyle::Font() {
  // Non-normal states without direct values always read the normal style's font.
  if (FDirectValues || IsNormalStyle()) return FFont;
  return NormalStyle()->Font();
}

void TcxContainerStyle::SetFont(TFont* Value) {
  if (FDirectValues) {
    // A direct style only stores the pointer and raises no change.
    FFont = Value;
    return;
  }
  if (!IsNormalStyle()) {
    NormalStyle()->SetFont(Value);
    return;
  }
  // A null font is ignored, and an equal assigned font changes nothing.
  if (!Value || (IsAssignedHere(svFont) && FOwnFont->Equals(*Value))) return;
  // The batch collapses the OnChange notification from Assign and the explicit notification into
  // one change.
  BeginUpdate();
  FOwnFont->Assign(Value);
  FAssignedValues |= StyleValueBit(svFont);
  NotifyStyleChanged();
  EndUpdate();
}

TFont* TcxContainerStyle::EffectiveFont() {
  // The resolved text color and text style override those of the copied font.
  if (TFont* font = Font()) FDrawFont->Assign(font);
  FDrawFont->SetColor(TextColor());
  FDrawFont->SetStyle(TextStyle());
  return FDrawFont.get();
}

// --- values -----------------------------------------------------------------

void TcxContainerStyle::SetValueAssigned(Integer Index, bool AAssigned) {
  if (AAssigned)
    FAssignedValues |= StyleValueBit(Index);
  else
    FAssignedValues &= ~StyleValueBit(Index);
}

TcxContainerStyleValues TcxContainerStyle::AssignedValues() {
  // A direct style reports every bit below StyleValueBit(StyleValueCount()), so all values count
  // as assigned.
  if (FDirectValues) return StyleValueBit(StyleValueCount()) - 1;
  return FAssignedValues;
}

void TcxContainerStyle::SetAssignedValues(TcxContainerStyleValues Value) {
  if (Value == FAssignedValues) return;
  FAssignedValues = Value;
  // Clearing the font bit must pull the controller's font back in, hence the resync.
  if (IsNormalStyle()) SyncFontWithController();
  NotifyStyleChanged();
}

TColor TcxContainerStyle::BorderColor() {
  if (FDirectValues) return clDefault;
  TcxContainerStyle* s = ValueSource(svBorderColor);
  return s ? s->FBorderColor : DefaultBorderColor();
}

void TcxContainerStyle::SetBorderColor(TColor Value) { WriteValue(svBorderColor, FBorderColor, Value); }

TcxContainerBorderStyle TcxContainerStyle::BorderStyle() {
  // A direct style uses its own border style only when that bit is assigned.
  if (FDirectValues) return IsAssignedHere(svBorderStyle) ? FBorderStyle : DefaultBorderStyle();
  TcxContainerStyle* s = ValueSource(svBorderStyle);
  return s ? s->FBorderStyle : DefaultBorderStyle();
}

void TcxContainerStyle::SetBorderStyle(TcxContainerBorderStyle Value) {
  WriteValue(svBorderStyle, FBorderStyle, Value);
}

TColor TcxContainerStyle::Color() {
  if (FDirectValues) return FColor;
  // A normal style whose owner is parent-colored shows the parent control's color even over an
  // assigned Color.
  if (IsNormalStyle() && OwnerHasParentColor()) return OwnerContainer()->StyleOwnerControl()->Parent()->Color();
  TcxContainerStyle* s = ValueSource(svColor);
  return s ? s->FColor : DefaultColor();
}

void TcxContainerStyle::SetColor(TColor Value) { WriteValue(svColor, FColor, Value); }

// Differs from Color in precedence: an assigned or inherited color wins here, and the parent's
// color is used only for owners that are not in-place.
TColor TcxContainerStyle::GetPaintColor() {
  if (FDirectValues) return FColor;
  if (TcxContainerStyle* s = ValueSource(svColor)) return s->FColor;
  IcxContainerStyleOwner* owner = OwnerContainer();
  if (IsNormalStyle() && owner && !owner->IsInplace() && OwnerHasParentColor())
    return owner->StyleOwnerControl()->Parent()->Color();
  return DefaultColor();
}

// Edges, HotTrack, Shadow and TransparentBorder live on the normal style only; the other states
// forward both reads and writes to it.
TcxBorders TcxContainerStyle::Edges() {
  if (FDirectValues) return {};
  if (!IsNormalStyle()) return NormalStyle()->Edges();
  TcxContainerStyle* s = ValueSource(svEdges);
  return s ? s->FEdges : DefaultEdges();
}

void TcxContainerStyle::SetEdges(TcxBorders Value) {
  if (!IsNormalStyle()) return NormalStyle()->SetEdges(Value);
  WriteValue(svEdges, FEdges, Value);
}

bool TcxContainerStyle::HotTrack() {
  if (FDirectValues) return IsAssignedHere(svHotTrack) ? FHotTrack : DefaultHotTrack();
  if (!IsNormalStyle()) return NormalStyle()->HotTrack();
  TcxContainerStyle* s = ValueSource(svHotTrack);
  return s ? s->FHotTrack : DefaultHotTrack();
}

void TcxContainerStyle::SetHotTrack(bool Value) {
  if (!IsNormalStyle()) return NormalStyle()->SetHotTrack(Value);
  WriteValue(svHotTrack, FHotTrack, Value);
}

// Every state returns the normal style's look and feel object.
TcxLookAndFeel* TcxContainerStyle::LookAndFeel() { return NormalStyle()->FLookAndFeel.get(); }

void TcxContainerStyle::SetLookAndFeel(TcxLookAndFeel* Value) { LookAndFeel()->Assign(Value); }

bool TcxContainerStyle::Shadow() {
  if (FDirectValues) return false;
  if (!IsNormalStyle()) return NormalStyle()->Shadow();
  TcxContainerStyle* s = ValueSource(svShadow);
  return s ? s->FShadow : DefaultShadow();
}

void TcxContainerStyle::SetShadow(bool Value) {
  if (!IsNormalStyle()) return NormalStyle()->SetShadow(Value);
  WriteValue(svShadow, FShadow, Value);
}

TColor TcxContainerStyle::TextColor() {
  if (FDirectValues) return FTextColor;
  TcxContainerStyle* s = ValueSource(svTextColor);
  return s ? s->FTextColor : DefaultTextColor();
}

void TcxContainerStyle::SetTextColor(TColor Value) {
  // Compares against the resolved text color rather than the field, unlike WriteValue.
  if (IsAssignedHere(svTextColor) && TextColor() == Value) return;
  FTextColor = Value;
  FAssignedValues |= StyleValueBit(svTextColor);
  NotifyStyleChanged();
}

TFontStyles TcxContainerStyle::TextStyle() {
  // A direct style takes its text style from the external font when one is set.
  if (FDirectValues) return FFont ? FFont->GetStyle() : FTextStyle;
  TcxContainerStyle* s = ValueSource(svTextStyle);
  return s ? s->FTextStyle : DefaultTextStyle();
}

void TcxContainerStyle::SetTextStyle(TFontStyles Value) {
  if (IsAssignedHere(svTextStyle) && TextStyle() == Value) return;
  FTextStyle = Value;
  FAssignedValues |= StyleValueBit(svTextStyle);
  NotifyStyleChanged();
}

bool TcxContainerStyle::TransparentBorder() {
  if (FDirectValues) return true;
  if (!IsNormalStyle()) return NormalStyle()->TransparentBorder();
  TcxContainerStyle* s = ValueSource(svTransparentBorder);
  return s ? s->FTransparentBorder : DefaultTransparentBorder();
}

void TcxContainerStyle::SetTransparentBorder(bool Value) {
  if (!IsNormalStyle()) return NormalStyle()->SetTransparentBorder(Value);
  WriteValue(svTransparentBorder, FTransparentBorder, Value);
}

// --- defaults ---------------------------------------------------------------

TColor TcxContainerStyle::DefaultBorderColor() {
  if (IsNormalStyle()) return clWindowFrame;
  return FState == cxStateDisabled ? clBtnShadow : NormalStyle()->BorderColor();
}

TcxContainerBorderStyle TcxContainerStyle::DefaultBorderStyle() {
  if (IsNormalStyle()) {
    // A normal style's default border style follows the look and feel kind, and any kind not
    // listed gives cbsUltraFlat.
    switch (LookAndFeel()->Kind()) {
      case lfFlat: return cbsFlat;
      case lfStandard: return cbs3D;
      case lfOffice11: return cbsOffice11;
      default: return cbsUltraFlat;
    }
  }
  // Focused and hot styles raise the normal border by one step while it
  // tracks the mouse; rows: the normal border, columns: not raised, raised.
  static constexpr TcxContainerBorderStyle raise[][2] = {
      {cbsNone, cbsFlat},     {cbsSingle, cbsThick},        {cbsThick, cbsThick},         {cbsFlat, cbs3D},
      {cbs3D, cbs3D},         {cbsUltraFlat, cbsUltraFlat}, {cbsOffice11, cbsOffice11},
  };
  TcxContainerStyle* normal = NormalStyle();
  // The own state counts only when the normal style tracks the mouse, or when disabled; otherwise
  // no raise happens.
  const Integer s = normal->HotTrack() || FState == cxStateDisabled ? FState : cxStateNormal;
  const bool raised = s == cxStateFocused || s == cxStateHot;
  // Example: a normal border of cbsFlat with HotTrack on gives cbs3D in the hot state; with
  // HotTrack off the state counts as normal and cbsFlat stays.
  return raise[static_cast<unsigned>(normal->BorderStyle())][raised ? 1 : 0];
}

TColor TcxContainerStyle::DefaultColor() {
  IcxContainerStyleOwner* owner = OwnerContainer();
  // A normal style defaults to clBtnFace when it has no owner or the owner defaults to a parent
  // color, and to clWindow otherwise.
  if (IsNormalStyle()) return !owner || owner->DefaultParentColor() ? clBtnFace : clWindow;
  // A disabled state gets clBtnFace for owners that are not parent-colored; every other case
  // follows the normal style's resolved Color.
  if (FState == cxStateDisabled && owner && !owner->DefaultParentColor()) return clBtnFace;
  return NormalStyle()->Color();
}

TColor TcxContainerStyle::DefaultTextColor() {
  if (IsNormalStyle()) {
    TFont* font = Font();
    // A normal style's default text color and text style come from its font, so an unassigned
    // value tracks the font.
    return font ? font->GetColor() : clWindowText;
  }
  return FState == cxStateDisabled ? clBtnShadow : NormalStyle()->TextColor();
}

TFontStyles TcxContainerStyle::DefaultTextStyle() {
  if (IsNormalStyle()) {
    TFont* font = Font();
    return font ? font->GetStyle() : TFontStyles();
  }
  return NormalStyle()->TextStyle();
}

// --- other operations ---------------------------------------------------------

bool TcxContainerStyle::StyleValueName(Integer Index, std::string& Name) {
  // Out-of-range indices return false and leave Name untouched.
  if (Index < 0 || Index >= cxContainerStyleValueCount) return false;
  Name = kStyleValueNames[Index];
  return true;
}

Integer TcxContainerStyle::FindStyleValueByName(const std::string& Name) {
  std::string valueName;
  for (Integer i = 0; i < StyleValueCount(); ++i)
    if (StyleValueName(i, valueName) && SameText(valueName, Name)) return i;
  return -1;
}

bool TcxContainerStyle::IsStyleActive() { return IsNormalStyle() || NormalStyle()->IsStyleActive(); }

bool TcxContainerStyle::IsStyleValueAssigned(Integer Index) {
  // Direct styles answer from their mask, while other styles also count a value inherited from a
  // controller as assigned.
  if (FDirectValues) return (AssignedValues() & StyleValueBit(Index)) != 0;
  return ValueSource(Index) != nullptr;
}

void TcxContainerStyle::RestoreDefaults() {
  // Everything below is batched, so restoring defaults raises one change.
  BeginUpdate();
  SetAssignedValues(0);
  if (IsNormalStyle()) {
    LookAndFeel()->ClearAssignedValues();
    IcxContainerStyleOwner* owner = OwnerContainer();
    if (owner) {
      // ParentColor is switched off first and may be switched back on below, once it is known
      // whether the controller supplies a color.
      owner->StyleOwnerControl()->SetParentColor(false);
      owner->StyleOwnerControl()->SetParentFont(true);
    } else if (!FDirectValues) {
      // The lock keeps the reset from marking the font as assigned.
      ++FFontLock;
      ResetFont();
      --FFontLock;
    }
    if (owner && owner->DefaultParentColor()) {
      TcxStyleController* controller = ActiveStyleController();
      const bool controllerHasColor =
          controller && controller->StyleSet()->NormalStyle()->IsStyleValueAssigned(svColor);
      // Parent coloring is turned on only if the active controller's normal style has no Color of
      // its own.
      if (!controllerHasColor) owner->StyleOwnerControl()->SetParentColor(true);
    }
  }
  EndUpdate();
}

void TcxContainerStyle::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxContainerStyle*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  BeginUpdate();
  // Controller and look and feel are copied only into a normal style, since the other states share
  // the normal style's.
  if (IsNormalStyle()) {
    SetStyleController(source->StyleController());
    LookAndFeel()->Assign(source->LookAndFeel());
  }
  // These fields are copied raw, while font, text color and text style below use the source's
  // resolved values.
  FBorderColor = source->FBorderColor;
  FBorderStyle = source->FBorderStyle;
  FEdges = source->FEdges;
  FHotTrack = source->FHotTrack;
  FShadow = source->FShadow;
  FTransparentBorder = source->FTransparentBorder;
  FColor = source->FColor;
  if (FDirectValues) {
    FFont = source->Font();
    FTextColor = source->TextColor();
  } else {
    if (IsNormalStyle() && source->Font()) {
      ++FFontLock;
      FOwnFont->Assign(source->Font());
      // A direct-value source keeps its text color apart from its font, so that color is applied
      // to the copied font.
      if (source->FDirectValues) FOwnFont->SetColor(source->TextColor());
      --FFontLock;
    }
    FTextColor = source->TextColor();
    FTextStyle = source->TextStyle();
  }
  // The mask comes from the source's reported mask, so a direct-value source marks every value as
  // assigned here.
  FAssignedValues = source->AssignedValues();
  NotifyStyleChanged();
  EndUpdate();
}

bool TcxContainerStyle::IsValueStored(Integer Index) {
  const TcxContainerStyleValues bit = StyleValueBit(Index);
  // Unassigned values are never stored; for owned styles, normal-only values on other states and
  // values the owner lists as unstored are skipped as well.
  if (!(AssignedValues() & bit)) return false;
  if (IcxContainerStyleOwner* owner = OwnerContainer()) {
    if (!IsNormalStyle() && (NormalOnlyStyleValues() & bit)) return false;
    if (owner->GetUnstoredStyleValues() & bit) return false;
  }
  return true;
}

// Look and feel is streamed only once per owner, through the normal style, or on ownerless styles.
bool TcxContainerStyle::IsLookAndFeelStored() { return IsNormalStyle() || !OwnerContainer(); }

// ---------------------------------------------------------------------------

TcxContainerStyles::TcxContainerStyles(TPersistent* AOwner, TcxContainerStyleClass AStyleClass) {
  // Index 0 is built first so that states 1 to 3 receive it as their parent.
  for (Integer i = 0; i < 4; ++i) FStyles[i] = AStyleClass(AOwner, false, i > 0 ? FStyles[0].get() : nullptr, i);
}

TcxContainerStyles::~TcxContainerStyles() {
  // Destroyed in reverse so the parent normal style outlives the states that refer to it.
  for (Integer i = 3; i >= 0; --i) FStyles[i].reset();
}

void TcxContainerStyles::SetChangeHandler(TNotifyEvent Value) {
  // All four states report through the same handler.
  for (auto& style : FStyles) style->ChangeHandler = Value;
}

// ---------------------------------------------------------------------------

TcxStyleController::TcxStyleController(TComponent* AOwner)
    : TcxStyleController(AOwner, &CreateContainerStyle<TcxContainerStyle>,
                         &CreateContainerStyles<TcxContainerStyles>) {}

TcxStyleController::TcxStyleController(TComponent* AOwner, TcxContainerStyleClass AStyleClass,
                                       TcxContainerStylesClass AStylesClass)
    : TComponent(AOwner) {
  // The controller owns its styles and is their owner, so its own styles never link to a
  // controller when it is the default one.
  FStyles = AStylesClass(this, AStyleClass);
  FStyles->SetChangeHandler(TNotifyEvent(this, &TcxStyleController::StylesChanged));
}

TcxStyleController::~TcxStyleController() {
  FBeingDestroyed = true;
  // The list is copied because each StyleControllerRemoved call calls back into
  // RemoveStyleListener; FBeingDestroyed keeps the list from shrinking while the loop runs.
  const std::vector<TcxContainerStyle*> listeners = FListeners;
  for (TcxContainerStyle* style : listeners) style->StyleControllerRemoved(this);
  FStyles.reset();
  FListeners.clear();
  DefaultControllerState& s = DefaultController();
  // Clearing the shared pointer lets DefaultContainerStyleController build a new default later.
  if (s.controller == this) s.controller = nullptr;
}

void TcxStyleController::Loaded() {
  TComponent::Loaded();
  // After streaming, every listener is told once that the styles changed.
  StylesChanged(this);
}

void TcxStyleController::StylesChanged(TObject*) {
  // The event fires even during destruction; the listeners are skipped then.
  if (OnStyleChanged) OnStyleChanged(this);
  if (FBeingDestroyed) return;
  const std::vector<TcxContainerStyle*> listeners = FListeners;
  for (TcxContainerStyle* style : listeners)
    if (std::find(FListeners.begin(), FListeners.end(), style) != FListeners.end()) style->ControllerChanged(this);
}

void TcxStyleController::AddStyleListener(TcxContainerStyle* AStyle) {
  // Null and duplicate listeners are ignored.
  if (!AStyle || std::find(FListeners.begin(), FListeners.end(), AStyle) != FListeners.end()) return;
  FListeners.push_back(AStyle);
  AStyle->LookAndFeel()->SetMasterLookAndFeel(FStyles->NormalStyle()->LookAndFeel());
}

void TcxStyleController::RemoveStyleListener(TcxContainerStyle* AStyle) {
  auto it = std::find(FListeners.begin(), FListeners.end(), AStyle);
  if (it == FListeners.end()) return;
  // During destruction entries are kept so the destructor's loop stays valid, and the destructor
  // clears the list afterwards.
  if (!FBeingDestroyed) FListeners.erase(it);
  AStyle->LookAndFeel()->SetMasterLookAndFeel(nullptr);
}

// Example: a size of 8 with M=144 and D=96 becomes MulDiv(8,144,96)=12.
void TcxStyleController::ScaleFont(Integer M, Integer D) {
  TcxContainerStyle* normal = FStyles->NormalStyle();
  if (normal->AssignedValues() & StyleValueBit(svFont)) {
    // FFontScaled lets an assigned font be scaled only once per controller; without an assigned
    // font the request passes to the controller this controller's normal style uses.
    if (FFontScaled) return;
    FFontScaled = true;
    normal->Font()->SetSize(MulDiv(normal->Font()->GetSize(), M, D));
  } else if (TcxStyleController* controller = normal->ActiveStyleController()) {
    controller->ScaleFont(M, D);
  }
}

// Registers the controller class so that streamed forms can create it by name.
void RegisterContainerStylesClasses() { RegisterClasses({TcxStyleController::StaticClass()}); }
