/*
 * Implements a text editor whose value is treated as a link. The settings add a scheme prefix to
 * bare text, while the style and view info draw the text underlined in the link colour. The editor
 * turns the start key, a double click or, with SingleClick set, a single click into StartLink.
 * StartLink first lets OnStartClick handlers of its own and any repository item's settings take
 * over; otherwise it prefixes the shown text and hands it to OpenHyperLink, which throws
 * EcxHyperLinkError for a refused link or a shell failure. A hand cursor shown for single-click
 * mode is undone through FSavedCursor.
 */
#include "suite/editors/cxHyperLinkEdit.h"

#include <cctype>

#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/rtl/ComponentStreams.h"
#include "platform/rtl/TypInfo.h"
#include "platform/win/Shell.h"
#include "platform/win/WinUser.h"
#include "suite/editors/cxEditPublishing.h"
#include "suite/editors/PropertiesChangesScope.h"
#include "suite/foundation/cxClasses.h"
#include "suite/foundation/cxGraphics.h"

VXN_IMPLEMENT_CLASS(EcxHyperLinkError, Exception)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomHyperLinkEditProperties, TcxCustomTextEditProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxHyperLinkEditProperties, TcxCustomHyperLinkEditProperties)
VXN_IMPLEMENT_CLASS(TcxHyperLinkStyle, TcxEditStyle)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxHyperLinkEditViewData, TcxCustomTextEditViewData)
VXN_IMPLEMENT_CLASS(TcxHyperLinkEditViewInfo, TcxCustomTextEditViewInfo)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomHyperLinkEdit, TcxCustomTextEdit)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxHyperLinkEdit, TcxCustomHyperLinkEdit)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxEditRepositoryHyperLinkItem, TcxEditRepositoryItem)

VXN_PUBLISH(TcxHyperLinkEditProperties) {
  using T = TcxHyperLinkEditProperties;
  using B = TcxCustomEditProperties;
  // Alignment, ReadOnly and UseLeftAlignmentOnEditing use Stored callbacks instead of a fixed
  // Default, so whether they are written is decided at save time.
  P.Property("Alignment", &T::Alignment, &T::SetAlignment).Stored(&T::IsAlignmentStored);
  P.Property("AssignedValues", &T::AssignedValues, &T::SetAssignedValues);
  P.Property("AutoComplete", &T::AutoComplete, &T::SetAutoComplete).Default(true);
  P.Property("AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(false);
  P.Property("IncrementalSearch", &T::IncrementalSearch, &T::SetIncrementalSearch).Default(true);
  P.Property("LinkColor", &T::LinkColor, &T::SetLinkColor).Default(clBlue);
  P.Property("LookupItems", &T::LookupItems, &T::SetLookupItems);
  P.Property("LookupItemsSorted", &T::LookupItemsSorted, &T::SetLookupItemsSorted).Default(false);
  P.Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  P.Property("SingleClick", &T::SingleClick, &T::SetSingleClick).Default(false);
  // This default must match the FStartKey initializer, or an unchanged key would be written or a
  // changed one dropped.
  P.Property("StartKey", &T::StartKey, &T::SetStartKey).Default(scCtrl | 13);
  P.Property("UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing)
      .Stored(&T::IsUseLeftAlignmentOnEditingStored);
  P.Property("ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(false);
  // The change, edit-value and validate events live on the base settings class B; only
  // OnStartClick belongs to the hyperlink settings.
  P.Property("OnChange", &B::OnChange, &B::OnChange);
  P.Property("OnEditValueChanged", &B::OnEditValueChanged, &B::OnEditValueChanged);
  P.Property("OnStartClick", &T::OnStartClick, &T::OnStartClick);
  P.Property("OnValidate", &B::OnValidate, &B::OnValidate);
}

VXN_PUBLISH(TcxHyperLinkEdit) {
  using C = TcxHyperLinkEdit;
  P.Property("AutoSize", &C::AutoSize, &C::SetAutoSize).Default(true);
  // TabStop is redeclared only to give it a default of true for this editor.
  P.Redeclare("TabStop").Default(true);
  P.Property("Properties", &C::GetProperties, &C::SetPropertiesObject);
  P.Property("Style", &C::GetStyle, &C::SetStyleObject);
  P.Property("StyleDisabled", &C::StyleDisabled, &C::SetStyleDisabled);
  P.Property("StyleFocused", &C::StyleFocused, &C::SetStyleFocused);
  P.Property("StyleHot", &C::StyleHot, &C::SetStyleHot);
  P.Property("Text", &C::GetText, &C::SetText);
  PublishEditorEvents(P, cxpeEditing | cxpeDock | cxpeMouseEnter);
}

namespace {

// Compares only the first Head.size() characters, case-insensitively; a Text shorter than Head
// never matches, and an empty Head always matches.
bool StartsWithNoCase(const std::string& Text, const std::string& Head) {
  if (Text.size() < Head.size()) return false;
  for (size_t i = 0; i < Head.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(Text[i])) != std::tolower(static_cast<unsigned char>(Head[i])))
      return false;
  return true;
}

// "name://" with a name of letters, digits, "+", "-" and ".", or "mailto:".
bool HasOwnScheme(const std::string& Text) {
  // "mailto:" has no "//", so it is accepted before the general scheme scan.
  if (StartsWithNoCase(Text, "mailto:")) return true;
  size_t i = 0;
  while (i < Text.size() && (std::isalnum(static_cast<unsigned char>(Text[i])) || Text[i] == '+' ||
                             Text[i] == '-' || Text[i] == '.'))
    ++i;
  return i > 0 && Text.compare(i, 3, "://") == 0;
}

// Turns a ShellExecute result of 32 or less into the reason shown in EcxHyperLinkError; the
// file-not-found and path-not-found codes share one text.
std::string ShellFailureReason(intptr_t Code) {
  switch (Code) {
    case win::SE_ERR_FNF:
    case win::SE_ERR_PNF: return "it was not found";
    case win::SE_ERR_ACCESSDENIED: return "access was denied";
    case win::SE_ERR_OOM: return "there was not enough memory";
    case win::SE_ERR_NOASSOC: return "no program opens it";
    default: return "the shell failed (code " + std::to_string(Code) + ")";
  }
}

}  // namespace

void OpenHyperLink(const std::string& Link) {
  // Mended: only these schemes go to the shell, which would otherwise start
  // a local file or program named by the text; a failed start is reported.
  static const char* const kOpenedSchemes[] = {"http://", "https://", "ftp://", "mailto:"};
  bool allowed = false;
  for (const char* scheme : kOpenedSchemes) allowed = allowed || StartsWithNoCase(Link, scheme);
  if (!allowed)
    throw EcxHyperLinkError("Cannot open \"" + Link + "\": only http, https, ftp and mailto links are opened");
  const intptr_t code = reinterpret_cast<intptr_t>(
      win::ShellExecute(nullptr, "OPEN", Link.c_str(), nullptr, nullptr, win::SW_SHOWMAXIMIZED));
  // ShellExecute returns a value greater than 32 on success, so any value up to 32 is treated as
  // an error code.
  if (code <= 32) throw EcxHyperLinkError("Cannot open \"" + Link + "\": " + ShellFailureReason(code));
}

// --- properties -------------------------------------------------------------------------------------------

TcxCustomHyperLinkEditProperties::TcxCustomHyperLinkEditProperties(TPersistent* AOwner)
    : TcxCustomTextEditProperties(AOwner), FPrefix(TranslateResourceString(scxSHyperLinkPrefix)) {
  // Turns off the base AutoSelect here, matching the published default of false.
  SetAutoSelect(false);
}

TClass TcxCustomHyperLinkEditProperties::EditClass() { return TcxHyperLinkEdit::StaticClass(); }

TcxContainerStyleClass TcxCustomHyperLinkEditProperties::StyleClass() {
  return &CreateContainerStyle<TcxHyperLinkStyle>;
}

TcxCustomEditViewDataClass TcxCustomHyperLinkEditProperties::ViewDataClass() {
  return EditViewDataClassOf<TcxHyperLinkEditViewData>();
}

TcxContainerViewInfoClass TcxCustomHyperLinkEditProperties::ViewInfoClass() {
  return &CreateContainerViewInfo<TcxHyperLinkEditViewInfo>;
}

Cardinal TcxCustomHyperLinkEditProperties::SupportedOperations() {
  // A set SingleClick adds bit 1 to the base operations; a cleared one leaves them unchanged.
  return TcxCustomTextEditProperties::SupportedOperations() | (FSingleClick ? 1u : 0u);
}

void TcxCustomHyperLinkEditProperties::SetLinkColor(TColor Value) {
  if (Value == FLinkColor) return;
  FLinkColor = Value;
  NotifyChanged();
}

void TcxCustomHyperLinkEditProperties::SetSingleClick(bool Value) {
  if (Value == FSingleClick) return;
  FSingleClick = Value;
  NotifyChanged();
}

// Only a hyperlink settings source has its link members copied; any other source goes to the base
// Assign alone.
void TcxCustomHyperLinkEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomHyperLinkEditProperties*>(Source);
  if (!source) {
    TcxCustomTextEditProperties::Assign(Source);
    return;
  }
  // The base members and the link members are all assigned inside the changes scope opened on this
  // object, which stays open until Unlock is called.
  editors::PropertiesChangesScope changes(this);
  TcxCustomTextEditProperties::Assign(Source);
  SetAutoComplete(source->AutoComplete());
  SetLinkColor(source->LinkColor());
  SetPrefix(source->Prefix());
  SetSingleClick(source->SingleClick());
  SetStartKey(source->StartKey());
  OnStartClick = source->OnStartClick;
  changes.Unlock();
}

// The prefix is stored only when it differs from the default, so an empty
// prefix is kept as empty.
void TcxCustomHyperLinkEditProperties::DefineProperties(TFiler* Filer) {
  TcxCustomTextEditProperties::DefineProperties(Filer);
  // Reading back goes through SetPrefix, which sends no change notification.
  Filer->DefineProperty(
      "Prefix", [this](TReader& Reader) { SetPrefix(Reader.ReadString()); },
      [this](TWriter& Writer) { Writer.WriteString(FPrefix); },
      FPrefix != TranslateResourceString(scxSHyperLinkPrefix));
}

void TcxCustomHyperLinkEditProperties::AddPrefix(const std::string& Text, std::string& Link) {
  // Link starts as the untrimmed Text, so on every early return the caller gets the text exactly
  // as passed; StartLink trims it afterwards.
  Link = Text;
  const std::string trimmed = Trim(Text);
  // Mended: a text that begins with the prefix in other letters, or names
  // its own scheme, is a link already; prefixing it would store a broken one.
  if (FPrefix.empty() || trimmed.empty() || StartsWithNoCase(trimmed, FPrefix) || HasOwnScheme(trimmed)) return;
  Link = FPrefix + trimmed;
}

void TcxCustomHyperLinkEditProperties::ValidateDisplayValue(Variant& Value, std::string& ErrorText, bool& Error,
                                                            IcxEditPropertiesEditor* Edit) {
  // The prefix is added before the base validation runs, so the base and OnValidate see the
  // prefixed link.
  if (FAutoComplete) Value = Variant(AddPrefix(VarToStr(Value)));
  TcxCustomTextEditProperties::ValidateDisplayValue(Value, ErrorText, Error, Edit);
}

// --- style ------------------------------------------------------------------------------------------------

TColor TcxHyperLinkStyle::TextColor() {
  // With DirectValues set, the base colour is used; otherwise the colour comes from the active
  // settings of the owning hyperlink edit, or clBlue when there is no such control.
  if (DirectValues()) return TcxEditStyle::TextColor();
  IcxContainerStyleOwner* owner = OwnerContainer();
  auto* edit = owner ? dynamic_cast<TcxCustomHyperLinkEdit*>(owner->StyleOwnerControl()) : nullptr;
  return edit ? edit->ActiveHyperLinkProperties()->LinkColor() : clBlue;
}

TFontStyles TcxHyperLinkStyle::TextStyle() { return TcxEditStyle::TextStyle() + fsUnderline; }

// --- view data and view info ------------------------------------------------------------------------------

void TcxHyperLinkEditViewData::ComputeLayout(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                             Integer AButton, TShiftState AShift, TcxCustomEditViewInfo* AViewInfo,
                                             bool AIsMouseEvent) {
  TcxCustomTextEditViewData::ComputeLayout(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  // The static_cast relies on ViewInfoClass producing TcxHyperLinkEditViewInfo. HyperLinkEdit
  // becomes nullptr when EditControl is not a hyperlink edit, which marks painting without an
  // editor.
  static_cast<TcxHyperLinkEditViewInfo*>(AViewInfo)->HyperLinkEdit =
      dynamic_cast<TcxCustomHyperLinkEdit*>(EditControl());
}

bool TcxHyperLinkEditViewInfo::SingleClick() {
  auto* props = dynamic_cast<TcxCustomHyperLinkEditProperties*>(Properties);
  // Returns false when Properties is not a hyperlink settings object.
  return props && props->SingleClick();
}

void TcxHyperLinkEditViewInfo::PrepareTextFont(TFont* AFont) {
  TcxCustomTextEditViewInfo::PrepareTextFont(AFont);
  // With an editor, TcxHyperLinkStyle already supplies the underline and link colour, so the font
  // is changed only when painting without one.
  if (HyperLinkEdit) return;
  AFont->SetStyle(AFont->GetStyle() + fsUnderline);
  auto* props = dynamic_cast<TcxCustomHyperLinkEditProperties*>(Properties);
  // Selected text keeps the selection TextColor so it stays readable on the highlight.
  AFont->SetColor(DrawTextAsSelected || !props ? TextColor : props->LinkColor());
}

bool TcxHyperLinkEditViewInfo::AnyButtonPressed() {
  // In single-click mode, every point counts as a button and a button counts as pressed, so any
  // click on the view acts like a button press.
  return TcxCustomTextEditViewInfo::AnyButtonPressed() || SingleClick();
}

bool TcxHyperLinkEditViewInfo::PointOnButton(const TPoint& P) {
  return TcxCustomTextEditViewInfo::PointOnButton(P) || SingleClick();
}

// --- the editor ---------------------------------------------------------------------------------------------

TcxCustomEditKind HyperLinkEditKind(TcxCustomEditPropertiesClass APropertiesClass) {
  // Starts from the text edit kind and replaces only the style and view info factories.
  TcxCustomEditKind kind = TextEditKind(APropertiesClass);
  kind.StyleClass = &CreateContainerStyle<TcxHyperLinkStyle>;
  kind.ViewInfoClass = &CreateContainerViewInfo<TcxHyperLinkEditViewInfo>;
  return kind;
}

// Delegates with a kind built on the base hyperlink settings class; TcxHyperLinkEdit passes
// TcxHyperLinkEditProperties instead.
TcxCustomHyperLinkEdit::TcxCustomHyperLinkEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomHyperLinkEdit(AOwner, AIsInplace,
                             HyperLinkEditKind(TcxCustomHyperLinkEditProperties::StaticClass())) {}

TcxCustomHyperLinkEdit::TcxCustomHyperLinkEdit(TComponent* AOwner, bool AIsInplace, const TcxCustomEditKind& AKind)
    : TcxCustomTextEdit(AOwner, AIsInplace, AKind) {}

bool TcxCustomHyperLinkEdit::FireStartClick() {
  bool handled = false;
  auto fire = [&](TcxCustomHyperLinkEditProperties* p) {
    // A settings object with no handler neither runs anything nor marks the start as handled.
    if (!p || !p->OnStartClick) return;
    handled = true;
    p->OnStartClick(this);
  };
  fire(OwnHyperLinkProperties());
  // When a repository item is set, its handler runs after the own one. handled is true if either
  // one ran.
  if (RepositoryItem()) fire(dynamic_cast<TcxCustomHyperLinkEditProperties*>(ActiveProperties()));
  return handled;
}

void TcxCustomHyperLinkEdit::StartLink() {
  if (FireStartClick()) return;
  std::string text;
  DisplayTextOfValue(text);
  // A blank value opens nothing and raises no error.
  if (Trim(text).empty()) return;
  // Uses the own settings' prefix, then trims again because AddPrefix returns the untrimmed text
  // when it adds nothing. Exceptions from OpenHyperLink reach the caller.
  OpenHyperLink(Trim(OwnHyperLinkProperties()->AddPrefix(text)));
}

void TcxCustomHyperLinkEdit::KeyDown(Word& Key, TShiftState Shift) {
  // A Key already cleared to 0 is skipped. A matching key is cleared so that the base and later
  // handlers treat it as consumed.
  if (Key != 0 && ShortCut(Key, Shift) == ActiveHyperLinkProperties()->StartKey()) {
    Key = 0;
    StartLink();
    return;
  }
  TcxCustomTextEdit::KeyDown(Key, Shift);
}

void TcxCustomHyperLinkEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomTextEdit::MouseDown(Button, Shift, X, Y);
  // The base runs first. A double click starts the link only inside the client area and only when
  // single-click mode is off.
  if (Button == mbLeft && Shift.Contains(ssDouble) && cxRectPtIn(ClientRect(), TPoint{X, Y}) &&
      !ActiveHyperLinkProperties()->SingleClick())
    StartLink();
}

void TcxCustomHyperLinkEdit::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomTextEdit::MouseUp(Button, Shift, X, Y);
  // Requiring an empty selection keeps a drag that selects text from opening the link.
  if (Button == mbLeft && cxRectPtIn(ClientRect(), TPoint{X, Y}) && ActiveHyperLinkProperties()->SingleClick() &&
      SelLength() == 0)
    StartLink();
}

void TcxCustomHyperLinkEdit::SetCursors(TCursor Value) {
  SetCursor(Value);
  // The inner edit control covers most of the editor, so it gets the same cursor to show the
  // cursor over the text as well.
  if (InnerEdit()) InnerEdit()->Control()->SetCursor(Value);
}

void TcxCustomHyperLinkEdit::ShowHandCursor() {
  // The guard keeps FSavedCursor from being overwritten with the hand cursor on a repeated call.
  if (Cursor() == crHandPoint) return;
  FSavedCursor = Cursor();
  SetCursors(crHandPoint);
}

void TcxCustomHyperLinkEdit::NotifyMouseEnter(TControl* AControl) {
  TcxCustomTextEdit::NotifyMouseEnter(AControl);
  if (ActiveHyperLinkProperties()->SingleClick()) ShowHandCursor();
}

void TcxCustomHyperLinkEdit::NotifyMouseLeave(TControl* AControl) {
  TcxCustomTextEdit::NotifyMouseLeave(AControl);
  // Restores the cursor saved by ShowHandCursor on entry.
  if (ActiveHyperLinkProperties()->SingleClick()) SetCursors(FSavedCursor);
}

void TcxCustomHyperLinkEdit::ActivateByMouse(TShiftState Shift, Integer X, Integer Y,
                                             std::unique_ptr<TcxCustomEditData>& AEditData) {
  if (IsInplace() && ActiveHyperLinkProperties()->SingleClick() && Cursor() != crHandPoint) {
    ShowHandCursor();
    // Sets the screen cursor at once rather than waiting for the next mouse move; this happens
    // before the base activation.
    win::SetCursor(Screen->Cursors(crHandPoint));
  }
  TcxCustomTextEdit::ActivateByMouse(Shift, X, Y, AEditData);
}

void TcxCustomHyperLinkEdit::SelectWholeText() {
  // In single-click mode, in-place selection would leave SelLength non-zero and make MouseUp skip
  // StartLink.
  if (IsInplace() && ActiveHyperLinkProperties()->SingleClick()) return;
  TcxCustomTextEdit::SelectWholeText();
}

void TcxCustomHyperLinkEdit::PropertiesChanged(TObject* Sender) {
  TcxCustomTextEdit::PropertiesChanged(Sender);
  // The style reads LinkColor from the active settings, so the control is synced with the style
  // after each settings change.
  SyncControlWithStyle(Style());
}

TcxHyperLinkEdit::TcxHyperLinkEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomHyperLinkEdit(AOwner, AIsInplace, HyperLinkEditKind(TcxHyperLinkEditProperties::StaticClass())) {}

void RegisterHyperLinkEditClasses() {
  RegisterClasses({TcxCustomHyperLinkEditProperties::StaticClass(), TcxHyperLinkEditProperties::StaticClass(),
                   TcxHyperLinkStyle::StaticClass(), TcxHyperLinkEditViewData::StaticClass(),
                   TcxCustomHyperLinkEdit::StaticClass(), TcxHyperLinkEdit::StaticClass(),
                   TcxEditRepositoryHyperLinkItem::StaticClass()});
  // Registers TcxHyperLinkEditProperties with the edit properties registry under the translated
  // repository item caption.
  GetRegisteredEditProperties()->Register(TcxHyperLinkEditProperties::StaticClass(),
                                          TranslateResourceString(scxSEditRepositoryHyperLinkItem));
}
