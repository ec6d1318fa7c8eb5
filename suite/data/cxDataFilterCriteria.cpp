/*
 * Binds the generic filter criteria to a data controller. Conditions link to data fields, and a
 * control item passed as a link is first mapped to its field. Conditions read record values
 * through the controller, and when streamed they refer to items by controller IDs. A change notice
 * posts pending edits when the provider is inactive and then refilters, unless the criteria are in
 * the controller's filter list or the controller is loading or being destroyed. The value list
 * offers an item's choices, and the filter list holds extra criteria that take themselves out when
 * freed.
 */
#include "suite/data/cxDataFilterCriteria.h"

#include <algorithm>

#include "platform/rtl/ComponentStreams.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Streams.h"
#include "suite/data/cxCustomDataController.h"
#include "suite/data/cxDataField.h"
#include "suite/data/cxDataProvider.h"
#include "suite/data/cxFilterConsts.h"

VXN_IMPLEMENT_CLASS(TcxDataFilterCriteriaItem, TcxFilterCriteriaItem)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxDataFilterCriteria, TcxFilterCriteria)
VXN_IMPLEMENT_CLASS(TcxDataFilterValueList, TcxFilterValueList)
VXN_IMPLEMENT_CLASS(TcxDataFilterList, TObject)

VXN_PUBLISH(TcxDataFilterCriteria) {
  P.Property("Active", &TcxDataFilterCriteria::Active, &TcxDataFilterCriteria::SetActive).Default(false);
  P.Event("OnGetValueList", &TcxDataFilterCriteria::OnGetValueList);
}

// --- conditions ---------------------------------------------------------------

TcxCustomDataField* TcxDataFilterCriteriaItem::Field() const {
  TObject* link = LinkObject();
  // No link answers null, but a link that is not a data field raises EInvalidCast.
  if (!link) return nullptr;
  auto* field = dynamic_cast<TcxCustomDataField*>(link);
  if (!field) throw EInvalidCast("Invalid class typecast");
  return field;
}

TcxCustomDataController* TcxDataFilterCriteriaItem::DataController() const {
  // The owning criteria must be data criteria; any other kind raises EInvalidCast.
  auto* criteria = dynamic_cast<TcxDataFilterCriteria*>(OwnerCriteria());
  if (!criteria) throw EInvalidCast("Invalid class typecast");
  return criteria->DataController();
}

Variant TcxDataFilterCriteriaItem::RecordValueOf(Integer ARecordIndex) {
  auto* field = dynamic_cast<TcxCustomDataField*>(LinkObject());
  // Unlike Field, a non-field link answers Null here instead of raising.
  if (!field) return Null();
  return DataController()->GetFilterValue(ARecordIndex, field);
}

std::string TcxDataFilterCriteriaItem::LinkCaption() {
  TcxCustomDataField* field = Field();
  // Empty text when there is no field or the field has no item; otherwise the controller names the
  // item.
  if (!field || !field->Item()) return {};
  return DataController()->GetItemDisplayName(field->Item());
}

std::string TcxDataFilterCriteriaItem::LinkFieldName() {
  TcxCustomDataField* field = Field();
  if (!field || !field->Item()) return {};
  return DataController()->GetItemFieldName(field->Item());
}

TObject* TcxDataFilterCriteriaItem::ItemLink() const {
  TcxCustomDataField* field = Field();
  return field ? field->Item() : nullptr;
}

// --- criteria -----------------------------------------------------------------

TcxDataFilterCriteria::TcxDataFilterCriteria(TcxCustomDataController* ADataController)
    : FDataController(ADataController) {}

TcxDataFilterCriteria::~TcxDataFilterCriteria() {
  // The flag makes DoChanged return during the deactivation below. Leaving the controller's filter
  // list means a list that is kept never holds the freed criteria.
  FDestroying = true;
  if (FDataController && FDataController->FilterList()) FDataController->FilterList()->Remove(this);
  SetActive(false);
}

void TcxDataFilterCriteria::DefineProperties(TFiler* Filer) {
  TcxFilterCriteria::DefineProperties(Filer);
  // The conditions are written as the binary Criteria property, only when HasContent answers true.
  Filer->DefineBinaryProperty(
      "Criteria", [this](TStream& AStream) { ReadCriteria(&AStream); },
      [this](TStream& AStream) { WriteCriteria(&AStream); }, HasContent());
}

void TcxDataFilterCriteria::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxDataFilterCriteria*>(Source);
  // Other sources get only the base copy, without the Active switch.
  if (!source) {
    TcxFilterCriteria::Assign(Source);
    return;
  }
  // One change notice for the copy and the switch; a copy that fails drops
  // the bracket without a notice.
  BeginCriteriaUpdate();
  {
    // If the copy or the switch throws, the guard cancels the bracket without a notice and the
    // exception goes on; otherwise Dismiss leaves it open for EndCriteriaUpdate.
    ScopeExit cancel([this] { CancelCriteriaUpdate(); });
    TcxFilterCriteria::Assign(Source);
    SetActive(source->Active());
    cancel.Dismiss();
  }
  EndCriteriaUpdate();
}

Integer TcxDataFilterCriteria::ItemLinkID(TObject* AItemLink) { return FDataController->GetItemID(AItemLink); }

TObject* TcxDataFilterCriteria::ItemLinkByID(Integer AID) {
  // A condition whose ID matches no item of the controller raises EReadError, which stops reading
  // the stream.
  TObject* item = FDataController->FindItemByID(AID);
  if (!item) throw EReadError(Format("Filter condition refers to unknown item %d", {AID}));
  return item;
}

TcxFilterCriteriaItem* TcxDataFilterCriteria::CreateCriteriaItem(TcxFilterCriteriaItemList* AParent,
                                                                 const std::string& ADisplayValue,
                                                                 const Variant& AValue,
                                                                 TcxFilterOperatorKind AOperatorKind,
                                                                 TObject* AItemLink) {
  // The base class builds conditions through this method, so they get the field and controller
  // lookups above.
  return new TcxDataFilterCriteriaItem(AParent, ADisplayValue, AValue, AOperatorKind, AItemLink);
}

TClass TcxDataFilterCriteria::ValueListClass() const { return TcxDataFilterValueList::StaticClass(); }

std::unique_ptr<TcxFilterValueList> TcxDataFilterCriteria::CreateValueList() {
  return std::make_unique<TcxDataFilterValueList>(this);
}

void TcxDataFilterCriteria::DoChanged() {
  TcxCustomDataController* controller = FDataController;
  if (!controller) return;
  // Criteria in the controller's filter list never notify, nor do criteria being destroyed or
  // criteria whose owner is loading or being destroyed.
  if (controller->FilterList() && controller->FilterList()->Contains(this)) return;
  if (FDestroying || controller->IsOwnerDestroying() || controller->IsOwnerLoading()) return;
  // Pending edits are posted only when the provider is inactive; then the controller refilters and
  // OnChanged fires.
  if (!controller->Provider()->IsActive()) controller->Post();
  controller->FilterChanged();
  if (OnChanged) OnChanged(this);
}

void TcxDataFilterCriteria::AssignEvents(TPersistent* Source) {
  TcxFilterCriteria::AssignEvents(Source);
  if (auto* source = dynamic_cast<TcxDataFilterCriteria*>(Source)) OnGetValueList = source->OnGetValueList;
}

TObject* TcxDataFilterCriteria::FieldOfLink(TObject* AItemLink) const {
  // A field link stays as it is. A control item is mapped to the field that serves it, and is null
  // when no field does.
  if (dynamic_cast<TcxCustomDataField*>(AItemLink)) return AItemLink;
  return FDataController->Fields()->FieldByItem(AItemLink);
}

TcxFilterCriteriaItem* TcxDataFilterCriteria::AddCriteriaItem(TcxFilterCriteriaItemList* AParent, TObject* AItemLink,
                                                              TcxFilterOperatorKind AOperatorKind,
                                                              const Variant& AValue,
                                                              const std::string& ADisplayValue) {
  // Callers may pass a control item or a field, and the condition is stored with the field.
  return TcxFilterCriteria::AddCriteriaItem(AParent, FieldOfLink(AItemLink), AOperatorKind, AValue, ADisplayValue);
}

TcxFilterCriteriaItem* TcxDataFilterCriteria::FindItemByLink(TObject* AItemLink) {
  return TcxFilterCriteria::FindItemByLink(FieldOfLink(AItemLink));
}

// In grid mode active, non-empty criteria still answer false.
bool TcxDataFilterCriteria::IsFiltering() { return FActive && !IsEmpty() && !FDataController->IsGridMode(); }

void TcxDataFilterCriteria::RemoveFieldConditions(TcxCustomDataField* AField) { RemoveItemsByLink(AField); }

void TcxDataFilterCriteria::SetActive(bool Value) {
  // Only a real switch reports a change.
  if (FActive == Value) return;
  FActive = Value;
  CriteriaChanged();
}

// --- value list ---------------------------------------------------------------

TcxDataFilterCriteria* TcxDataFilterValueList::DataCriteria() const {
  auto* criteria = dynamic_cast<TcxDataFilterCriteria*>(Criteria());
  if (!criteria) throw EInvalidCast("Invalid class typecast");
  return criteria;
}

void TcxDataFilterValueList::LoadValues(Integer AItemIndex) {
  TcxDataFilterCriteria* criteria = DataCriteria();
  TcxCustomDataController* controller = criteria->DataController();
  ClearEntries();
  // Entries sort by display text when the controller compares that item as text.
  SetSortByDisplayText(controller->ItemComparesAsText(AItemIndex));
  AddEntry(fviAll, Null(), false, FilterResourceText(cxSFilterBoxAllCaption));
  AddEntry(fviCustom, Null(), false, FilterResourceText(cxSFilterBoxCustomCaption));
  bool blanks = false;
  // In grid mode no records are scanned; only the blanks pair is offered beside All and Custom.
  if (controller->IsGridMode()) {
    blanks = true;
  } else {
    TcxCustomDataField* field = controller->GetItemField(AItemIndex);
    const Integer count = controller->GetRecordCount();
    // One entry for each record whose value is not null; a null value only marks that blanks
    // exist. Records holding 1, null and 2 give entries 1 and 2 plus Blanks and NonBlanks.
    for (Integer record = 0; record < count; ++record) {
      const Variant value = controller->GetFilterValue(record, field);
      if (criteria->CriteriaValueIsNull(value)) {
        blanks = true;
      } else {
        AddEntry(fviValue, value, false, controller->GetFilterDisplayText(record, AItemIndex));
      }
    }
  }
  if (blanks) {
    AddEntry(fviBlanks, Null(), false, FilterResourceText(cxSFilterBoxBlanksCaption));
    AddEntry(fviNonBlanks, Null(), false, FilterResourceText(cxSFilterBoxNonBlanksCaption));
  }
  // The handler runs last and sees the complete list.
  if (criteria->OnGetValueList) criteria->OnGetValueList(criteria, AItemIndex, this);
}

// --- extra criteria -----------------------------------------------------------

TcxDataFilterList::~TcxDataFilterList() { Clear(); }

void TcxDataFilterList::Clear() {
  while (!FItems.empty()) {
    // The criteria take themselves out of the list as they go.
    TcxDataFilterCriteria* last = FItems.back();
    FItems.pop_back();
    last->Free();
  }
}

// Add keeps duplicates, and Remove erases every copy.
void TcxDataFilterList::Add(TcxDataFilterCriteria* ACriteria) { FItems.push_back(ACriteria); }

void TcxDataFilterList::Remove(TcxDataFilterCriteria* ACriteria) { std::erase(FItems, ACriteria); }

bool TcxDataFilterList::Contains(const TcxDataFilterCriteria* ACriteria) const {
  return std::find(FItems.begin(), FItems.end(), ACriteria) != FItems.end();
}

TcxDataFilterCriteria* TcxDataFilterList::CriteriaAt(Integer AIndex) const {
  // An index outside 0 .. Count-1 raises EListError.
  if (AIndex < 0 || AIndex >= Count()) throw EListError(Format(SListIndexError, {AIndex}));
  return FItems[static_cast<size_t>(AIndex)];
}

void TcxDataFilterList::RemoveFieldConditions(TcxCustomDataField* AField) {
  // Called when a field goes, so that no extra criteria keeps a condition on it.
  for (TcxDataFilterCriteria* criteria : FItems) criteria->RemoveFieldConditions(AField);
}
