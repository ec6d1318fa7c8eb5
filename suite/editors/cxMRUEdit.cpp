/*
 * Implements the most-recently-used edit: its published properties, its settings and the editor
 * that keeps the history. The settings' constructor appends an ellipsis button after the combo
 * box's first button, and ShowEllipsis and PropertiesChanged keep its visibility, its kind and the
 * glyph button index in step. Three commit paths in the editor feed AddItem: Enter in the edit, a
 * list pick and an applied validated value. AddItem reorders or inserts into LookupItems, then
 * calls TrimItems to cut the list to MaxItemCount.
 */
#include "suite/editors/cxMRUEdit.h"

#include "platform/rtl/TypInfo.h"
#include "platform/win/Input.h"
#include "suite/editors/cxEditPublishing.h"
#include "suite/editors/PropertiesChangesScope.h"
#include "suite/foundation/cxClasses.h"

using namespace win;

VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomMRUEditProperties, TcxCustomComboBoxProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxMRUEditProperties, TcxCustomMRUEditProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomMRUEdit, TcxCustomComboBox)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxMRUEdit, TcxCustomMRUEdit)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxEditRepositoryMRUItem, TcxEditRepositoryItem)

VXN_PUBLISH(TcxMRUEditProperties) {
  using T = TcxMRUEditProperties;
  using D = TcxCustomDropDownEditProperties;
  using B = TcxCustomEditProperties;
  P.Property("Alignment", &T::Alignment, &T::SetAlignment).Stored(&T::IsAlignmentStored);
  P.Property("AssignedValues", &T::AssignedValues, &T::SetAssignedValues);
  P.Property("AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  P.Property("BeepOnError", &T::BeepOnError, &T::SetBeepOnError).Default(false);
  P.Property("ButtonGlyph", &T::ButtonGlyph, &T::SetButtonGlyph);
  P.Property("CaseInsensitive", &T::CaseInsensitive, &T::SetCaseInsensitive).Default(true);
  P.Property("CharCase", &T::CharCase, &T::SetCharCase).Default(ecNormal);
  P.Property("ClickKey", &T::ClickKey, &T::SetClickKey).Default(cxEditDefaultClickKey);
  P.Property("DropDownAutoWidth", &T::DropDownAutoWidth, &T::SetDropDownAutoWidth).Default(true);
  P.Property("DropDownRows", &T::DropDownRows, &T::SetDropDownRows).Default(8);
  P.Property("DropDownSizeable", &T::DropDownSizeable, &T::SetDropDownSizeable).Default(false);
  P.Property("DropDownWidth", &T::DropDownWidth, &T::SetDropDownWidth).Default(0);
  P.Property("HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  P.Property("ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  P.Property("ImeName", &T::ImeName, &T::SetImeName);
  P.Property("ImmediateDropDown", &T::ImmediateDropDown, &T::SetImmediateDropDown).Default(true);
  P.Property("ImmediatePost", &T::ImmediatePost, &T::SetImmediatePost).Default(false);
  P.Property("IncrementalSearch", &T::IncrementalSearch, &T::SetIncrementalSearch).Default(true);
  P.Property("ItemHeight", &T::ItemHeight, &T::SetItemHeight).Default(0);
  P.Property("LookupItems", &T::LookupItems, &T::SetLookupItems);
  P.Property("MaskKind", &T::MaskKind, &T::SetMaskKind).Default(emkStandard);
  // Published as EditMask, but read through OwnEditMask and written only when IsEditMaskStored
  // allows.
  P.Property("EditMask", &T::OwnEditMask, &T::SetEditMask).Stored(&T::IsEditMaskStored);
  P.Property("MaxItemCount", &T::MaxItemCount, &T::SetMaxItemCount).Default(0);
  P.Property("MaxLength", &T::MaxLength, &T::SetMaxLength).Stored(&T::IsMaxLengthStored);
  P.Property("OEMConvert", &T::OEMConvert, &T::SetOEMConvert).Default(false);
  P.Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  P.Property("Revertable", &T::Revertable, &T::SetRevertable).Default(false);
  P.Property("ShowEllipsis", &T::ShowEllipsis, &T::SetShowEllipsis).Default(true);
  P.Property("UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing)
      .Stored(&T::IsUseLeftAlignmentOnEditingStored);
  P.Property("ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(true);
  // Each event uses the same field to read and write it; OnButtonClick belongs to this class,
  // while the others come from the drop-down base (D) or the edit base (B).
  P.Property("OnButtonClick", &T::OnButtonClick, &T::OnButtonClick);
  P.Property("OnChange", &B::OnChange, &B::OnChange);
  P.Property("OnCloseUp", &D::OnCloseUp, &D::OnCloseUp);
  P.Property("OnDrawItem", &T::OnDrawItem, &T::OnDrawItem);
  P.Property("OnEditValueChanged", &B::OnEditValueChanged, &B::OnEditValueChanged);
  P.Property("OnInitPopup", &D::OnInitPopup, &D::OnInitPopup);
  P.Property("OnMeasureItem", &T::OnMeasureItem, &T::OnMeasureItem);
  P.Property("OnNewLookupDisplayText", &T::OnNewLookupDisplayText, &T::OnNewLookupDisplayText);
  P.Property("OnPopup", &D::OnPopup, &D::OnPopup);
  P.Property("OnValidate", &B::OnValidate, &B::OnValidate);
}

VXN_PUBLISH(TcxMRUEdit) {
  using C = TcxMRUEdit;
  P.Property("AutoSize", &C::AutoSize, &C::SetAutoSize).Default(true);
  P.Property("BeepOnEnter", &C::BeepOnEnter, &C::SetBeepOnEnter).Default(true);
  // Redeclare only changes the default of an inherited property; its getter and setter stay as
  // they are.
  P.Redeclare("ParentColor").Default(false);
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

// The ellipsis button's index in Buttons. Index 0 is the other button, which PropertiesChanged
// sets to bkDown when the ellipsis is hidden.
constexpr Integer kEllipsisButton = 1;

}  // namespace

// --- properties -------------------------------------------------------------------------------------------

TcxCustomMRUEditProperties::TcxCustomMRUEditProperties(TPersistent* AOwner)
    : TcxCustomComboBoxProperties(AOwner) {
  // The new button must land at kEllipsisButton. The glyph button index then points at it, so a
  // ButtonGlyph appears on the ellipsis rather than on button 0.
  TcxEditButton* ellipsis = Buttons()->Add();
  SetGlyphButtonIndex(kEllipsisButton);
  ellipsis->SetKind(bkEllipsis);
  ellipsis->SetDefault(true);
  SetDropDownListStyle(lsEditList);
  SetMRULookup(true);
}

TClass TcxCustomMRUEditProperties::EditClass() { return TcxMRUEdit::StaticClass(); }

void TcxCustomMRUEditProperties::TrimItems() {
  // Zero means no limit; SetMaxItemCount never stores a negative. Entries are deleted from the end
  // because AddItem puts new ones at the front. With a limit of 3, the list [d, b, a, c] loses c.
  if (FMaxItemCount <= 0) return;
  TStrings* items = LookupItems();
  while (items->Count() > FMaxItemCount) items->Delete(items->Count() - 1);
}

void TcxCustomMRUEditProperties::SetMaxItemCount(Integer Value) {
  // A negative value is clamped to 0, meaning no limit. The list is trimmed before NotifyChanged
  // runs, so listeners already see the shortened history.
  if (Value < 0) Value = 0;
  if (Value == FMaxItemCount) return;
  FMaxItemCount = Value;
  TrimItems();
  NotifyChanged();
}

void TcxCustomMRUEditProperties::SetShowEllipsis(bool Value) {
  if (Value == FShowEllipsis) return;
  editors::PropertiesChangesScope changes(this);
  FShowEllipsis = Value;
  // The button is touched only if it exists. When it is hidden, the glyph index moves to button 0,
  // so a ButtonGlyph still shows on the remaining button.
  if (Buttons()->Count() > kEllipsisButton) Buttons()->Items(kEllipsisButton)->SetVisible(Value);
  SetGlyphButtonIndex(Value ? kEllipsisButton : 0);
  changes.Unlock();
}

void TcxCustomMRUEditProperties::Assign(TPersistent* Source) {
  // A source of another class gets only the base assignment. An MRU source also passes
  // MaxItemCount (whose setter trims), ShowEllipsis and the handler, all inside one changes scope.
  // ShowEllipsis is set after the base copy so that it acts on the buttons that copy left.
  auto* source = dynamic_cast<TcxCustomMRUEditProperties*>(Source);
  if (!source) {
    TcxCustomComboBoxProperties::Assign(Source);
    return;
  }
  editors::PropertiesChangesScope changes(this);
  TcxCustomComboBoxProperties::Assign(Source);
  SetMaxItemCount(source->MaxItemCount());
  SetShowEllipsis(source->ShowEllipsis());
  OnButtonClick = source->OnButtonClick;
  changes.Unlock();
}

void TcxCustomMRUEditProperties::CopyExtraDataTo(TcxCustomEditProperties* Properties) {
  // Only the history's contents are copied, and only into MRU settings; any other target is left
  // untouched.
  if (auto* target = dynamic_cast<TcxCustomMRUEditProperties*>(Properties))
    target->LookupItems()->Assign(LookupItems());
}

// --- the editor ---------------------------------------------------------------------------------------------

TcxCustomEditKind MRUEditKind(TcxCustomEditPropertiesClass APropertiesClass) {
  // The same classes as the plain combo box; only the properties class differs.
  return ComboBoxKind(APropertiesClass);
}

TcxCustomMRUEdit::TcxCustomMRUEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomMRUEdit(AOwner, AIsInplace, MRUEditKind(TcxCustomMRUEditProperties::StaticClass())) {}

TcxCustomMRUEdit::TcxCustomMRUEdit(TComponent* AOwner, bool AIsInplace, const TcxCustomEditKind& AKind)
    : TcxCustomComboBox(AOwner, AIsInplace, AKind) {}

void TcxCustomMRUEdit::AddItem(const std::string& Text) {
  if (Text.empty()) return;
  TcxCustomMRUEditProperties* props = ActiveMRUProperties();
  TStrings* items = props->LookupItems();
  const Integer index = items->IndexOf(Text);
  // If the text is already at the top there is nothing to do, and QueryEditing is not even called.
  // If editing is refused, the history stays as it is.
  if (index == 0 || !QueryEditing()) return;
  // Example with MaxItemCount 3: starting from [b, a, c], "a" (index 1) moves to give [a, b, c].
  // Starting again from [b, a, c], "d" (index -1) is inserted to give [d, b, a, c], which is then
  // trimmed to [d, b, a].
  if (index == -1) {
    items->Insert(0, Text);
    props->TrimItems();
  } else {
    items->Move(index, 0);
  }
}

void TcxCustomMRUEdit::FireButtonClick(Integer AIndex) {
  TcxCustomEditViewInfo* vi = EditViewInfo();
  // A position among the view info's buttons is mapped to its index in Buttons. An out-of-range
  // AIndex is passed on unchanged, and it is compared only with the ellipsis index.
  const Integer index = AIndex >= 0 && AIndex < vi->ButtonCount() ? vi->Button(AIndex)->ButtonIndex : AIndex;
  if (index != kEllipsisButton) return;
  // The edit's own settings' handler runs first. When a repository item is attached, the active
  // settings' handler also runs, so both can fire on one click.
  if (auto* own = static_cast<TcxCustomMRUEditProperties*>(Properties()); own->OnButtonClick)
    own->OnButtonClick(this);
  if (RepositoryItem())
    if (TcxCustomMRUEditProperties* active = ActiveMRUProperties(); active->OnButtonClick) active->OnButtonClick(this);
}

void TcxCustomMRUEdit::EditKeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_RETURN && !Shift.Contains(ssAlt)) {
    // The typed text is added before the base handler runs, except when the popup is open with an
    // item highlighted.
    const bool pickedInList = IsPopupShown() && LookupData() && LookupData()->ItemIndex() != -1;
    if (!pickedInList) AddItem(GetText());
  }
  TcxCustomComboBox::EditKeyDown(Key, Shift);
}

void TcxCustomMRUEdit::LookupItemSelected(TObject* Sender) {
  TcxCustomComboBox::LookupItemSelected(Sender);
  // No entry is added while LookupNavigating reports true, only on a selection made outside
  // navigation.
  if (!LookupNavigating()) AddItem(GetText());
}

void TcxCustomMRUEdit::ApplyValidatedDisplayValue(const Variant& Value) {
  TcxCustomComboBox::ApplyValidatedDisplayValue(Value);
  // This path can repeat a text that Enter has just added. AddItem then finds it at index 0 and
  // returns, so no duplicate appears.
  AddItem(GetText());
}

void TcxCustomMRUEdit::PropertiesChanged(TObject* Sender) {
  TcxCustomMRUEditProperties* props = ActiveMRUProperties();
  // The visible button gets its kind before the base handler runs. A non-empty ButtonGlyph
  // overrides it with bkGlyph, on the same button that SetShowEllipsis chose as the glyph button.
  const Integer index = props->ShowEllipsis() ? kEllipsisButton : 0;
  if (index < props->Buttons()->Count()) {
    TcxEditButtonKind kind = props->ShowEllipsis() ? bkEllipsis : bkDown;
    if (!props->ButtonGlyph()->Empty()) kind = bkGlyph;
    props->Buttons()->Items(index)->SetKind(kind);
  }
  TcxCustomComboBox::PropertiesChanged(Sender);
}

TcxMRUEdit::TcxMRUEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomMRUEdit(AOwner, AIsInplace, MRUEditKind(TcxMRUEditProperties::StaticClass())) {}

void RegisterMRUEditClasses() {
  RegisterClasses({TcxCustomMRUEditProperties::StaticClass(), TcxMRUEditProperties::StaticClass(),
                   TcxCustomMRUEdit::StaticClass(), TcxMRUEdit::StaticClass(),
                   TcxEditRepositoryMRUItem::StaticClass()});
  // The settings class is listed under its translated name, in addition to the name registration
  // above.
  GetRegisteredEditProperties()->Register(TcxMRUEditProperties::StaticClass(),
                                          TranslateResourceString(scxSEditRepositoryMRUItem));
}
