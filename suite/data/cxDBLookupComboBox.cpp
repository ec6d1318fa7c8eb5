/*
 * Implements the lookup combo box. Its properties object owns a lookup grid that serves as the
 * drop-down list, and most list methods forward to that grid. The publication tables declare which
 * properties and events are streamed, with their defaults and storage conditions. While the list
 * is defined by a data-set lookup field, the list source reads as nil and may not be set. A filter
 * helper adapts the editor for filter rows, and two start-up routines register the classes, a
 * default repository item and the helper.
 */
#include "suite/data/cxDBLookupComboBox.h"

#include "platform/rtl/LockScope.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/TypInfo.h"
#include "platform/win/Input.h"
#include "platform/win/WinUser.h"
#include "suite/editors/cxEditPublishing.h"
#include "suite/editors/cxEditRegisteredRepositoryItems.h"
#include "suite/editors/cxFilterEditsController.h"
#include "platform/rtl/Utf8.h"
#include "suite/foundation/cxClasses.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TcxLookupComboBoxProperties, TcxCustomDBLookupEditProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomLookupComboBox, TcxCustomDBLookupEdit)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxLookupComboBox, TcxCustomLookupComboBox)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxEditRepositoryLookupComboBoxItem, TcxEditRepositoryItem)
VXN_IMPLEMENT_FILTER_EDIT_HELPER(TcxFilterLookupComboBoxHelper, TcxFilterComboBoxHelper)

VXN_PUBLISH(TcxLookupComboBoxProperties) {
  using T = TcxLookupComboBoxProperties;
  using D = TcxCustomDropDownEditProperties;
  using B = TcxCustomEditProperties;
  // Stored takes a predicate for properties whose storage depends on other settings, while Default
  // names a fixed default value.
  P.Property("Alignment", &T::Alignment, &T::SetAlignment).Stored(&T::IsAlignmentStored);
  P.Property("AssignedValues", &T::AssignedValues, &T::SetAssignedValues);
  P.Property("AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  P.Property("ButtonGlyph", &T::ButtonGlyph, &T::SetButtonGlyph);
  P.Property("CharCase", &T::CharCase, &T::SetCharCase).Default(ecNormal);
  P.Property("ClearKey", &T::ClearKey, &T::SetClearKey).Default(0);
  P.Property("DropDownAutoSize", &T::DropDownAutoSize, &T::SetDropDownAutoSize).Default(false);
  P.Property("DropDownHeight", &T::DropDownHeight, &T::SetDropDownHeight).Default(0);
  P.Property("DropDownListStyle", &T::DropDownListStyle, &T::SetDropDownListStyle).Default(lsEditFixedList);
  P.Property("DropDownRows", &T::DropDownRows, &T::SetDropDownRows).Default(8);
  P.Property("DropDownSizeable", &T::DropDownSizeable, &T::SetDropDownSizeable).Default(false);
  P.Property("DropDownWidth", &T::DropDownWidth, &T::SetDropDownWidth).Default(0);
  P.Property("GridMode", &T::GridMode, &T::SetGridMode).Default(false);
  P.Property("HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  P.Property("ImmediateDropDown", &T::ImmediateDropDown, &T::SetImmediateDropDown).Default(true);
  P.Property("ImmediatePost", &T::ImmediatePost, &T::SetImmediatePost).Default(false);
  P.Property("IncrementalFiltering", &T::IncrementalFiltering, &T::SetIncrementalFiltering).Default(true);
  P.Property("KeyFieldNames", &T::KeyFieldNames, &T::SetKeyFieldNames);
  P.Property("ListColumns", &T::ListColumns, &T::SetListColumns);
  // ListFieldNames is published but never stored.
  P.Property("ListFieldNames", &T::ListFieldNames, &T::SetListFieldNames).Stored(false);
  // ListFieldIndex is read through StoredListFieldIndex and written through SetListFieldIndex.
  P.Property("ListFieldIndex", &T::StoredListFieldIndex, &T::SetListFieldIndex).Default(0);
  P.Property("ListOptions", &T::ListOptions, &T::SetListOptions);
  P.Property("ListSource", &T::ListSource, &T::SetListSource);
  P.Property("MaxLength", &T::MaxLength, &T::SetMaxLength).Stored(&T::IsMaxLengthStored);
  P.Property("OEMConvert", &T::OEMConvert, &T::SetOEMConvert).Default(false);
  P.Property("PopupAlignment", &T::PopupAlignment, &T::SetPopupAlignment).Default(taLeftJustify);
  P.Property("PostPopupValueOnTab", &T::PostPopupValueOnTab, &T::SetPostPopupValueOnTab).Default(false);
  P.Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  P.Property("Revertable", &T::Revertable, &T::SetRevertable).Default(false);
  P.Property("UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing)
      .Stored(&T::IsUseLeftAlignmentOnEditingStored);
  P.Property("ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(true);
  // Events declared by the base classes are reached through the aliases B and D, reading and
  // writing the same handler member.
  P.Property("OnChange", &B::OnChange, &B::OnChange);
  P.Property("OnCloseUp", &D::OnCloseUp, &D::OnCloseUp);
  P.Property("OnEditValueChanged", &B::OnEditValueChanged, &B::OnEditValueChanged);
  P.Property("OnInitPopup", &D::OnInitPopup, &D::OnInitPopup);
  P.Property("OnNewLookupDisplayText", &T::OnNewLookupDisplayText, &T::OnNewLookupDisplayText);
  P.Property("OnPopup", &D::OnPopup, &D::OnPopup);
  // OnSortingChanged is the only event published here that goes through a setter of its own.
  P.Property("OnSortingChanged", &T::OnSortingChanged, &T::SetOnSortingChanged);
  P.Property("OnValidate", &B::OnValidate, &B::OnValidate);
}

VXN_PUBLISH(TcxLookupComboBox) {
  using C = TcxLookupComboBox;
  P.Property("AutoSize", &C::AutoSize, &C::SetAutoSize).Default(true);
  P.Property("BeepOnEnter", &C::BeepOnEnter, &C::SetBeepOnEnter).Default(true);
  // Inherited properties are redeclared only to change their defaults: ParentColor off, TabStop
  // on.
  P.Redeclare("ParentColor").Default(false);
  P.Redeclare("TabStop").Default(true);
  P.Property("Properties", &C::GetProperties, &C::SetPropertiesObject);
  // The edit value is written only when MustStoreEditValue answers true.
  P.Property("EditValue", &C::EditValue, &C::SetEditValue).Stored(&C::MustStoreEditValue);
  P.Property("Style", &C::GetStyle, &C::SetStyleObject);
  P.Property("StyleDisabled", &C::StyleDisabled, &C::SetStyleDisabled);
  P.Property("StyleFocused", &C::StyleFocused, &C::SetStyleFocused);
  P.Property("StyleHot", &C::StyleHot, &C::SetStyleHot);
  // The editing events common to editors are added by the shared publishing routine.
  PublishEditorEvents(P, cxpeEditing);
}

// --- properties -------------------------------------------------------------------------------------

TcxLookupComboBoxProperties::TcxLookupComboBoxProperties(TPersistent* AOwner)
    : TcxCustomDBLookupEditProperties(AOwner), FGrid(std::make_unique<TcxLookupDBGrid>(nullptr)) {
  // The grid is made without an owner and held by FGrid, so the properties object decides when it
  // is freed.
  FGrid->SetPopupMode(true);
  // Changes to the grid's list options reach this object's change notification through
  // ListOptionsChanged.
  FGrid->Options()->OnOptionsChanged = TNotifyEvent(this, &TcxLookupComboBoxProperties::ListOptionsChanged);
  // Attaching comes last, after the grid exists and its options handler is wired.
  AttachToListData();
}

TcxLookupComboBoxProperties::~TcxLookupComboBoxProperties() {
  // Teardown mirrors construction: detach from the list data, then drop the options handler so
  // freeing the grid cannot call back into this object, then free the grid.
  DetachFromListData();
  FGrid->Options()->OnOptionsChanged = nullptr;
  FGrid.reset();
}

void TcxLookupComboBoxProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxLookupComboBoxProperties*>(Source);
  // Any other kind of source is left wholly to the base Assign.
  if (!source) {
    TcxCustomDBLookupEditProperties::Assign(Source);
    return;
  }
  // Changes stay locked for the whole copy; Close at the end ends the lock, and leaving earlier
  // ends it through the scope instead.
  LockChanges();
  // Mended: the properties-changed handler that the end of the lock runs may
  // raise; the lock ends after the copy so that its error reaches the caller.
  LockScope unlock([this] { UnlockChanges(true); }, [this] { UnlockChanges(false); });
  SetGridMode(source->GridMode());
  SetListOptions(source->ListOptions());
  // SetListSource refuses while the list is defined by a lookup field, so source and columns are
  // copied before the base Assign only otherwise.
  if (!DefinedByLookupField()) {
    SetListSource(source->ListSource());
    SetListColumns(source->ListColumns());
  }
  SetOnSortingChanged(source->OnSortingChanged());
  TcxCustomDBLookupEditProperties::Assign(Source);
  // DefinedByLookupField is asked again after the base Assign; if it holds now, the columns are
  // copied here instead.
  if (DefinedByLookupField()) SetListColumns(source->ListColumns());
  unlock.Close();
}

TClass TcxLookupComboBoxProperties::EditClass() { return TcxLookupComboBox::StaticClass(); }

// Without a grid the count is 0, which also makes the column loops and index checks below do
// nothing.
Integer TcxLookupComboBoxProperties::ListColumnCount() { return FGrid ? FGrid->Columns()->Count() : 0; }

TcxCustomDataController* TcxLookupComboBoxProperties::ListDataController() {
  return FGrid ? FGrid->DataController() : nullptr;
}

Integer TcxLookupComboBoxProperties::ListColumnsWidth() {
  Integer width = 0;
  // Sums the column widths: columns of 64, 100 and 50 give 214.
  for (Integer i = 0; i < ListColumnCount(); ++i) width += FGrid->Columns()->Items(i)->Width();
  return width;
}

Integer TcxLookupComboBoxProperties::FitListHeight(Integer AHeight) { return FGrid->HeightForRows(AHeight); }

Integer TcxLookupComboBoxProperties::ListHeightForRows(Integer ARowCount) { return FGrid->RowsHeight(ARowCount); }

bool TcxLookupComboBoxProperties::IsPointOnListRow(const TPoint& P) { return FGrid->IsPointOnRow(P); }

void TcxLookupComboBoxProperties::BindListEvents(const TNotifyEvent& AClick, const TNotifyEvent& AHook,
                                                 const TcxListItemChosenEvent& AChosen) {
  // The three handlers replace any the grid held before.
  FGrid->OnGridClick = AClick;
  FGrid->OnGridHook = AHook;
  FGrid->OnItemChosen = AChosen;
}

void TcxLookupComboBoxProperties::ApplyListStyle(TcxLookAndFeel* ALookAndFeel, TColor AColor, TFont* AFont) {
  // The grid follows the given look-and-feel as its master and takes the colour and the font's
  // settings.
  FGrid->LookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
  FGrid->SetColor(AColor);
  FGrid->Font()->Assign(AFont);
}

void TcxLookupComboBoxProperties::SuppressListMouseMove() {
  // Mouse moves stay suppressed until ReleaseListMouse turns them back on.
  FGrid->SuppressMouseMoves(true);
  FGrid->RememberPointer();
}

void TcxLookupComboBoxProperties::ShowListFocusedRow() { FGrid->MakeFocusedRowVisible(); }

void TcxLookupComboBoxProperties::ReleaseListMouse() {
  // Capture is released only when the grid holds it, leaving capture held by any other window
  // alone.
  if (FGrid->HandleAllocated() && win::GetCapture() == FGrid->Handle()) win::ReleaseCapture();
  FGrid->SuppressMouseMoves(false);
}

void TcxLookupComboBoxProperties::BeginListColumnsUpdate() { FGrid->LockChanges(); }

void TcxLookupComboBoxProperties::EndListColumnsUpdate() { FGrid->UnlockChanges(); }

// The cancel path ends the grid's lock through UnlockChangesQuiet rather than UnlockChanges.
void TcxLookupComboBoxProperties::CancelListColumnsUpdate() { FGrid->UnlockChangesQuiet(); }

void TcxLookupComboBoxProperties::AddListColumn(const std::string& AFieldName) {
  // Empty names and names already shown are ignored, so no field gets two columns.
  if (AFieldName.empty() || ListColumns()->ColumnByFieldName(AFieldName)) return;
  TcxLookupDBGridColumn* column = ListColumns()->AddColumn();
  column->SetFieldName(AFieldName);
  // The new column moves to the front: adding Id to columns Name, City gives Id, Name, City.
  column->SetIndex(0);
}

void TcxLookupComboBoxProperties::CreateListColumns(const std::string& AFieldNames) {
  FGrid->SetColumnsFromFieldNames(AFieldNames);
}

TField* TcxLookupComboBoxProperties::ListColumnField(Integer AIndex) {
  // Out-of-range indexes, and any index when there is no grid, answer nullptr.
  if (AIndex < 0 || AIndex >= ListColumnCount()) return nullptr;
  return ListColumns()->Columns(AIndex)->Field();
}

std::string TcxLookupComboBoxProperties::ListColumnFieldName(Integer AIndex) {
  if (AIndex < 0 || AIndex >= ListColumnCount()) return {};
  return ListColumns()->Columns(AIndex)->FieldName();
}

Integer TcxLookupComboBoxProperties::ListColumnIndexOf(const std::string& AFieldName) {
  TcxLookupDBGridColumn* column = ListColumns()->ColumnByFieldName(AFieldName);
  // Answers -1 when no column shows that field.
  return column ? column->Index() : -1;
}

TcxDBDataController* TcxLookupComboBoxProperties::ListDBDataController() {
  return FGrid ? FGrid->DBDataController() : nullptr;
}

void TcxLookupComboBoxProperties::ListOptionsChanged(TObject*) { NotifyChanged(); }

void TcxLookupComboBoxProperties::SetListColumns(TcxLookupDBGridColumns* Value) {
  FGrid->SetColumns(Value);
  // After the columns are replaced, the lookup result column is ensured and the list field index
  // is kept within the new column range.
  EnsureLookupResultColumn();
  ClampListFieldIndex();
}

TDataSource* TcxLookupComboBoxProperties::ListSource() {
  // Reads as nil while the list is defined by a lookup field, whatever source the grid holds.
  return DefinedByLookupField() ? nullptr : FGrid->DataSource();
}

void TcxLookupComboBoxProperties::SetListSource(TDataSource* Value) {
  // Both checks run before the grid changes, so a failing check leaves the source as it was; nil
  // skips the circular-link check.
  CheckNotDefinedByLookupField();
  if (Value) CheckCircularLink(Value);
  FGrid->SetDataSource(Value);
  NotifyChanged();
}

// --- the editors ---------------------------------------------------------------------------------------

TcxCustomLookupComboBox::TcxCustomLookupComboBox(TComponent* AOwner, bool AIsInplace)
    : TcxCustomLookupComboBox(AOwner, AIsInplace, DBLookupEditKind(TcxLookupComboBoxProperties::StaticClass())) {}

// Takes the edit kind from the caller; the two-argument constructors pass the kind built for the
// lookup combo-box properties class.
TcxCustomLookupComboBox::TcxCustomLookupComboBox(TComponent* AOwner, bool AIsInplace, const TcxCustomEditKind& AKind)
    : TcxCustomDBLookupEdit(AOwner, AIsInplace, AKind) {}

TcxLookupComboBox::TcxLookupComboBox(TComponent* AOwner, bool AIsInplace)
    : TcxCustomLookupComboBox(AOwner, AIsInplace, DBLookupEditKind(TcxLookupComboBoxProperties::StaticClass())) {}

// --- the filter helper ---------------------------------------------------------------------------------

TClass TcxFilterLookupComboBoxHelper::FilterEditClass() const { return TcxLookupComboBox::StaticClass(); }

void TcxFilterLookupComboBoxHelper::GetFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties*, Variant& AValue,
                                                   std::u16string& ADisplayText) const {
  // The filter value is the edit's value as is; the display text is the lookup data's text for
  // that key, converted from UTF-8.
  AValue = AEdit->EditValue();
  auto* edit = dynamic_cast<TcxCustomTextEdit*>(AEdit);
  IcxTextEditLookupData* lookup = edit ? edit->ILookupData() : nullptr;
  // Without a text edit or its lookup data the display text is empty.
  ADisplayText = Utf8ToUtf16(lookup ? lookup->DisplayTextOfKey(AValue) : std::string());
}

TcxFilterOperatorSet TcxFilterLookupComboBoxHelper::SupportedOperators(TcxCustomEditProperties*, const TObject*,
                                                                       bool) const {
  // Only equality, inequality and the blank and non-blank tests are offered.
  return fosEqual | fosNotEqual | fosBlanks | fosNonBlanks;
}

void TcxFilterLookupComboBoxHelper::InitializeProperties(TcxCustomEditProperties* ADest,
                                                         TcxCustomEditProperties* ASource, bool AKeepButtons) const {
  // The base helper runs first; a destination of another properties class keeps just that setup.
  TcxFilterComboBoxHelper::InitializeProperties(ADest, ASource, AKeepButtons);
  auto* dest = dynamic_cast<TcxLookupComboBoxProperties*>(ADest);
  if (!dest) return;
  // The filter-row list sizes itself, can be resized, uses the fixed-list style and filters as the
  // user types.
  dest->SetDropDownAutoSize(true);
  dest->SetDropDownListStyle(lsFixedList);
  dest->SetDropDownSizeable(true);
  dest->SetIncrementalFiltering(true);
}

bool TcxFilterLookupComboBoxHelper::KeepsProviderLink(TcxCustomEditProperties* ASourceProperties) const {
  auto* source = dynamic_cast<TcxCustomDBLookupEditProperties*>(ASourceProperties);
  // True only for database lookup properties whose list is defined by a lookup field.
  return source && source->DefinedByLookupField();
}

// --- registration --------------------------------------------------------------------------------------

void RegisterLookupComboBoxRepositoryItem() {
  // A new item is built only while the registry's lookup item is still its first default item.
  TcxEditDBRegisteredRepositoryItems* registry = GetDefaultEditDBRepositoryItems();
  // Run again, the start-up adds nothing.
  if (registry->LookupItem() != registry->FirstDefaultItem()) return;
  TcxEditRepositoryItem* item =
      DefaultEditRepository()->NewRepositoryItem(TcxEditRepositoryLookupComboBoxItem::StaticClass());
  auto* properties = static_cast<TcxLookupComboBoxProperties*>(item->Properties());
  // The default item shows no grid lines and no header, and uses the edit-fixed-list style.
  properties->ListOptions()->SetGridLines(glNone);
  properties->SetDropDownListStyle(lsEditFixedList);
  properties->ListOptions()->SetShowHeader(false);
  registry->RegisterLookupItem(-1, item);
}

void RegisterDBLookupComboBoxClasses() {
  // Registers the four classes, then the properties class under its translated repository caption.
  RegisterClasses({TcxLookupComboBoxProperties::StaticClass(), TcxCustomLookupComboBox::StaticClass(),
                   TcxLookupComboBox::StaticClass(), TcxEditRepositoryLookupComboBoxItem::StaticClass()});
  GetRegisteredEditProperties()->Register(TcxLookupComboBoxProperties::StaticClass(),
                                          TranslateResourceString(scxSEditRepositoryLookupComboBoxItem));
  // Without a filter-edits controller the helper is not registered, while the classes and edit
  // properties still are.
  if (TcxFilterEditsController* controller = FilterEditsController())
    controller->Register(TcxLookupComboBoxProperties::StaticClass(), TcxFilterLookupComboBoxHelper::Class());
}
