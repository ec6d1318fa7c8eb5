/*
 * Implements the property editors. The base keeps the edited objects in one list and their
 * property descriptions in a parallel list, and keeps a values list as well. It reads the first
 * object's value and writes a new value to every object through the type-info accessors.
 * Subclasses change only four things: how a value becomes text and back (GetValue and SetValue),
 * which texts the drop-down offers (GetValues), how rows are painted, and what Edit does. Edit
 * opens a dialog for colours and fonts and otherwise steps through the values list. Named-integer
 * editors take their names from type-info tables, and RegisterStandardPropertyEditors binds each
 * editor to a property type.
 */
#include "report/frxPropertyEditors.h"

#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/NamedInts.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Input.h"
#include "report/frxRegistries.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TfrxPropertyEditor, TObject)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxStringProperty, TfrxPropertyEditor)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxClassProperty, TfrxPropertyEditor)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxNameProperty, TfrxStringProperty)
VXN_IMPLEMENT_CLASS(TfrxNamedIntegerProperty, TfrxPropertyEditor)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxColorProperty, TfrxNamedIntegerProperty)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxFontProperty, TfrxClassProperty)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxFontNameProperty, TfrxStringProperty)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxFontCharsetProperty, TfrxNamedIntegerProperty)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxModalResultProperty, TfrxNamedIntegerProperty)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxShortCutProperty, TfrxPropertyEditor)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxCursorProperty, TfrxNamedIntegerProperty)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxDateTimeProperty, TfrxPropertyEditor)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxDateProperty, TfrxDateTimeProperty)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxTimeProperty, TfrxDateTimeProperty)

namespace {

// This is the pen colour that every DrawListItem and DrawValue leaves on the canvas after
// painting.
constexpr TColor kListPenColor = 8421504;

}  // namespace

// ---------------------------------------------------------------------------
// The base

TfrxPropertyEditor::TfrxPropertyEditor() : Values_(new TStringList) {}
TfrxPropertyEditor::~TfrxPropertyEditor() = default;

void TfrxPropertyEditor::Construct(TObject* ADesigner) { Designer_ = ADesigner; }

// Objects_ and Props_ grow together, so index i of one always matches index i of the other; the
// setters rely on this.
void TfrxPropertyEditor::AddObject(TPersistent* Object, const TPropInfo* Prop) {
  Objects_.push_back(Object);
  Props_.push_back(Prop);
}

Integer TfrxPropertyEditor::GetAttributes() { return paMultiSelect; }

// The name is empty until an object has been added.
std::string TfrxPropertyEditor::GetName() { return PropInfo() ? PropInfo()->Name : std::string(); }

Integer TfrxPropertyEditor::GetExtraListWidth() { return ExtraWidth + 2; }

std::string TfrxPropertyEditor::GetValue() { return "(Unknown)"; }

void TfrxPropertyEditor::GetValues() {
  Values_->Clear();
  // The sorted flag follows paSortList before descendants add their names, so those names come out
  // ordered. The colour editor leaves out paSortList, so colours keep their table order.
  Values_->SetSorted((GetAttributes() & paSortList) != 0);
}

void TfrxPropertyEditor::SetValue(const std::string&) {}

// Edit cycles through the list. Example: with A, B and C and a current value of B, at is 1 and C
// is set. With C, at+1 is 3, which is not below the count of 3, so A is set. An unknown text gives
// -1 and also sets A. An empty list sets nothing and returns false.
bool TfrxPropertyEditor::Edit() {
  GetValues();
  const Integer count = Values_->Count();
  if (count == 0) return false;
  const Integer at = Values_->IndexOf(GetValue());
  SetValue(Values_->Strings(at < 0 || at + 1 >= count ? 0 : at + 1));
  return true;
}

void TfrxPropertyEditor::DrawListItem(TCustomListBox* List, Integer Index, const TRect& ARect) {
  TCanvas* canvas = List->Canvas();
  canvas->FillRect(ARect);
  // The text starts 4 pixels past ExtraWidth, which leaves room at the left for a swatch.
  canvas->TextOut(ARect.Left + ExtraWidth + 4, ARect.Top + 1, List->Items()->Strings(Index));
  canvas->Pen()->SetColor(kListPenColor);
}

void TfrxPropertyEditor::DrawValue(TCanvas* Canvas, const TRect& ARect) {
  Canvas->TextOut(ARect.Left + ExtraWidth - 2, ARect.Top, GetValue());
  Canvas->Pen()->SetColor(kListPenColor);
}

// These reads use only the first object, so they need at least one object added through AddObject.
double TfrxPropertyEditor::GetFloatValue() { return ::GetFloatProp(Objects_.front(), *Props_.front()); }
int64_t TfrxPropertyEditor::GetOrdValue() { return ::GetOrdProp(Objects_.front(), *Props_.front()); }
std::string TfrxPropertyEditor::GetStrValue() { return ::GetStrProp(Objects_.front(), *Props_.front()); }

void TfrxPropertyEditor::SetFloatValue(double Value) {
  // Each object is written with the property description that was added alongside it.
  for (size_t i = 0; i < Objects_.size(); ++i) ::SetFloatProp(Objects_[i], *Props_[i], Value);
}

void TfrxPropertyEditor::SetOrdValue(int64_t Value) {
  for (size_t i = 0; i < Objects_.size(); ++i) ::SetOrdProp(Objects_[i], *Props_[i], Value);
}

void TfrxPropertyEditor::SetStrValue(const std::string& Value) {
  for (size_t i = 0; i < Objects_.size(); ++i) ::SetStrProp(Objects_[i], *Props_[i], Value);
}

// ---------------------------------------------------------------------------
// Strings, names and objects

std::string TfrxStringProperty::GetValue() { return GetStrValue(); }
void TfrxStringProperty::SetValue(const std::string& Value) { SetStrValue(Value); }

Integer TfrxClassProperty::GetAttributes() { return paMultiSelect | paSubProperties | paReadOnly; }
// The result is the type name in parentheses, or "()" when there is no description or type.
std::string TfrxClassProperty::GetValue() {
  return "(" + (PropInfo() && PropInfo()->PropType ? PropInfo()->PropType->Name : std::string()) + ")";
}

// Unlike the other editors here, this one does not answer paMultiSelect.
Integer TfrxNameProperty::GetAttributes() { return 0; }

// ---------------------------------------------------------------------------
// Named integers

Integer TfrxNamedIntegerProperty::GetAttributes() { return paMultiSelect | paValueList | paSortList; }

// The first table entry with a matching value gives the name. A value missing from the table, for
// example 5, shows as "5".
std::string TfrxNamedIntegerProperty::GetValue() {
  const int64_t value = GetOrdValue();
  for (const TIdentMapEntry& entry : Names())
    if (entry.Value == value) return entry.Name;
  return Format("%d", {value});
}

void TfrxNamedIntegerProperty::GetValues() {
  TfrxPropertyEditor::GetValues();
  // The base call has already cleared the list and set its sorting before the names are added.
  for (const TIdentMapEntry& entry : Names()) Values()->Add(entry.Name);
}

void TfrxNamedIntegerProperty::SetValue(const std::string& Value) {
  // Names are matched ignoring letter case; any other text is read as a number by StrToInt.
  for (const TIdentMapEntry& entry : Names())
    if (SameText(entry.Name, Value)) return SetOrdValue(entry.Value);
  SetOrdValue(StrToInt(Value));
}

const std::vector<TIdentMapEntry>& TfrxColorProperty::Names() const { return TypeInfoColor()->Idents; }

// 16 pixels hold the swatch, which spans Left+2 to Left+14, so list text starts at Left+20.
TfrxColorProperty::TfrxColorProperty() { ExtraWidth = 16; }

Integer TfrxColorProperty::GetAttributes() { return paMultiSelect | paValueList | paOwnerDraw; }

std::string TfrxColorProperty::GetValue() { return ColorToString(static_cast<TColor>(GetOrdValue())); }

// Cancelling the dialog changes nothing and returns false; a chosen colour is written to every
// edited object.
bool TfrxColorProperty::Edit() {
  TColorDialog dialog(nullptr);
  dialog.SetColor(static_cast<TColor>(GetOrdValue()));
  if (!dialog.Execute()) return false;
  SetOrdValue(dialog.Color());
  return true;
}

namespace {

// A swatch of Color at the left of ARect, framed in black.
void DrawSwatch(TCanvas* Canvas, const TRect& ARect, TColor Color) {
  Canvas->Brush()->SetColor(Color);
  Canvas->Pen()->SetColor(clBlack);
  // The swatch is 12 pixels wide, inset 2 pixels from the top and the bottom of the row.
  Canvas->Rectangle(ARect.Left + 2, ARect.Top + 2, ARect.Left + 14, ARect.Bottom - 2);
}

}  // namespace

void TfrxColorProperty::DrawListItem(TCustomListBox* List, Integer Index, const TRect& ARect) {
  TfrxPropertyEditor::DrawListItem(List, Index, ARect);
  // The brush is saved and restored because the swatch changes it, and later rows fill their
  // background with the list's brush.
  const TColor saved = List->Canvas()->Brush()->GetColor();
  // The swatch colour comes from parsing the row's own text back into a colour.
  DrawSwatch(List->Canvas(), ARect, StringToColor(List->Items()->Strings(Index)));
  List->Canvas()->Brush()->SetColor(saved);
}

void TfrxColorProperty::DrawValue(TCanvas* Canvas, const TRect& ARect) {
  TfrxPropertyEditor::DrawValue(Canvas, ARect);
  const TColor saved = Canvas->Brush()->GetColor();
  DrawSwatch(Canvas, ARect, static_cast<TColor>(GetOrdValue()));
  Canvas->Brush()->SetColor(saved);
}

const std::vector<TIdentMapEntry>& TfrxFontCharsetProperty::Names() const { return TypeInfoFontCharset()->Idents; }
Integer TfrxFontCharsetProperty::GetAttributes() { return paMultiSelect | paValueList | paSortList; }

const std::vector<TIdentMapEntry>& TfrxModalResultProperty::Names() const { return TypeInfoModalResult()->Idents; }
Integer TfrxModalResultProperty::GetAttributes() { return paMultiSelect | paValueList; }

void TfrxModalResultProperty::SetValue(const std::string& Value) {
  // An empty text sets 0 and never reaches the name lookup or StrToInt.
  if (Value.empty()) return SetOrdValue(0);
  TfrxNamedIntegerProperty::SetValue(Value);
}

const std::vector<TIdentMapEntry>& TfrxCursorProperty::Names() const { return TypeInfoCursor()->Idents; }
Integer TfrxCursorProperty::GetAttributes() { return paMultiSelect | paValueList | paSortList; }

// ---------------------------------------------------------------------------
// Fonts

Integer TfrxFontProperty::GetAttributes() { return paMultiSelect | paSubProperties | paReadOnly | paDialog; }

bool TfrxFontProperty::Edit() {
  // The ordinal value of an object property holds the object's pointer. dynamic_cast gives null
  // when it is not a font, and the dialog then keeps its own starting font.
  auto* font = dynamic_cast<TFont*>(reinterpret_cast<TObject*>(GetOrdValue()));
  TFontDialog dialog(nullptr);
  if (font) dialog.SetFont(font);
  if (!dialog.Execute()) return false;
  // Each edited object's own font receives a copy of the dialog's font through Assign. Objects
  // whose property holds no font are skipped.
  for (Integer i = 0; i < Count(); ++i)
    if (auto* target = dynamic_cast<TFont*>(reinterpret_cast<TObject*>(::GetOrdProp(Objects(i), *PropInfo()))))
      target->Assign(dialog.Font());
  return true;
}

Integer TfrxFontNameProperty::GetAttributes() { return paMultiSelect | paValueList | paSortList; }

void TfrxFontNameProperty::GetValues() {
  TfrxPropertyEditor::GetValues();
  // Without a Screen object the list stays empty.
  if (Screen) Values()->AddStrings(*Screen->Fonts());
}

// ---------------------------------------------------------------------------
// Shortcuts

Integer TfrxShortCutProperty::GetAttributes() { return paMultiSelect | paValueList; }

std::string TfrxShortCutProperty::GetValue() {
  const auto value = static_cast<TShortCut>(GetOrdValue());
  return value == scNone ? std::string(srNone) : ShortCutToText(value);
}

void TfrxShortCutProperty::GetValues() {
  TfrxPropertyEditor::GetValues();
  TStringList* values = Values();
  // The list count is 1 for none, 26 Ctrl letters, 26 Ctrl+Alt letters, 48 function keys, 6
  // Insert/Delete and 2 Backspace, which makes 109 entries.
  values->Add(srNone);
  auto add = [values](Word Key, TShiftState Shift) { values->Add(ShortCutToText(ShortCut(Key, Shift))); };
  for (char c = 'A'; c <= 'Z'; ++c) add(static_cast<Word>(c), TShiftState{ssCtrl});
  for (char c = 'A'; c <= 'Z'; ++c) add(static_cast<Word>(c), TShiftState{ssCtrl, ssAlt});
  for (const TShiftState shift : {TShiftState{}, TShiftState{ssCtrl}, TShiftState{ssShift}, TShiftState{ssShift, ssCtrl}})
    for (Word key = win::VK_F1; key < win::VK_F1 + 12; ++key) add(key, shift);
  add(win::VK_INSERT, TShiftState{});
  add(win::VK_INSERT, TShiftState{ssShift});
  add(win::VK_INSERT, TShiftState{ssCtrl});
  add(win::VK_DELETE, TShiftState{});
  add(win::VK_DELETE, TShiftState{ssShift});
  add(win::VK_DELETE, TShiftState{ssCtrl});
  add(win::VK_BACK, TShiftState{ssAlt});
  add(win::VK_BACK, TShiftState{ssShift, ssAlt});
}

void TfrxShortCutProperty::SetValue(const std::string& Value) {
  // The none text is compared ignoring letter case; any other text goes to TextToShortCut.
  SetOrdValue(SameText(Value, srNone) ? scNone : TextToShortCut(Value));
}

// ---------------------------------------------------------------------------
// Dates and times

Integer TfrxDateTimeProperty::GetAttributes() { return paMultiSelect; }

std::string TfrxDateTimeProperty::GetValue() {
  const double value = GetFloatValue();
  // A value of exactly 0 shows as an empty text.
  return value == 0 ? std::string() : ToText(value);
}

// An empty text stores 0, which mirrors GetValue.
void TfrxDateTimeProperty::SetValue(const std::string& Value) { SetFloatValue(Value.empty() ? 0 : FromText(Value)); }

// Subclasses replace only this pair, which gives date-only and time-only texts while GetValue and
// SetValue stay shared.
std::string TfrxDateTimeProperty::ToText(double Value) { return DateTimeToStr(Value); }
double TfrxDateTimeProperty::FromText(const std::string& Text) { return StrToDateTime(Text); }
std::string TfrxDateProperty::ToText(double Value) { return DateToStr(Value); }
double TfrxDateProperty::FromText(const std::string& Text) { return StrToDate(Text); }
std::string TfrxTimeProperty::ToText(double Value) { return TimeToStr(Value); }
double TfrxTimeProperty::FromText(const std::string& Text) { return StrToTime(Text); }

// ---------------------------------------------------------------------------

void RegisterStandardPropertyEditors() {
  // The types the class library's publisher gives TFont, string and
  // Integer properties.
  using vxn_typinfo_detail::Traits;
  // Component-name properties are registered with the name Name and no class.
  RegisterPropertyEditor(TypeInfoComponentName(), nullptr, "Name", TfrxNameProperty::StaticClass());
  RegisterPropertyEditor(TypeInfoColor(), nullptr, "", TfrxColorProperty::StaticClass());
  RegisterPropertyEditor(Traits<TFont*>::Type(), nullptr, "", TfrxFontProperty::StaticClass());
  // String properties are registered with TFont's class and the name Name, and integer properties
  // likewise with Charset.
  RegisterPropertyEditor(Traits<std::string>::Type(), TFont::StaticClass(), "Name",
                         TfrxFontNameProperty::StaticClass());
  RegisterPropertyEditor(Traits<Integer>::Type(), TFont::StaticClass(), "Charset",
                         TfrxFontCharsetProperty::StaticClass());
  RegisterPropertyEditor(TypeInfoModalResult(), nullptr, "", TfrxModalResultProperty::StaticClass());
  RegisterPropertyEditor(TypeInfoShortCut(), nullptr, "", TfrxShortCutProperty::StaticClass());
  RegisterPropertyEditor(TypeInfoCursor(), nullptr, "", TfrxCursorProperty::StaticClass());
  RegisterPropertyEditor(TypeInfoDateTime(), nullptr, "", TfrxDateTimeProperty::StaticClass());
  RegisterPropertyEditor(TypeInfoDate(), nullptr, "", TfrxDateProperty::StaticClass());
  RegisterPropertyEditor(TypeInfoTime(), nullptr, "", TfrxTimeProperty::StaticClass());
}
