// The summaries of a data controller: footer items computed over the whole
// record list, group items computed per data group (with summary groups that
// give some grouping columns items of their own), the texts they show, and
// the calculation phases the view's recalculation pass runs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Components.h"
#include "platform/rtl/Delegates.h"
#include "platform/rtl/Sets.h"
#include "platform/rtl/TypInfo.h"
#include "platform/rtl/Variants.h"

class TcxCustomDataController;
class TcxCustomDataField;
class TcxDataSummary;
class TcxDataSummaryItem;
class TcxDataSummaryItems;
class TcxDataSummaryGroup;

VXN_ENUM(TcxSummaryKind, skNone, skSum, skMin, skMax, skCount, skAverage)
VXN_ENUM(TcxSummaryPosition, spGroup, spFooter)
VXN_ENUM(TcxSummaryOption, soNullIgnore, soSelectedRecords)
using TcxSummaryOptions = TSet<TcxSummaryOption>;

using TcxDataSummaryItemGetTextEvent =
    TDelegate<void(TcxDataSummaryItem* Sender, const Variant& AValue, bool AIsFooter, std::string& AText)>;

struct TcxSummaryEventArguments {
  Integer RecordIndex;
  TcxDataSummaryItem* SummaryItem;
};
struct TcxSummaryEventOutArguments {
  Variant Value;         // the record's value for the item
  Variant SummaryValue;  // the running value
  Integer CountValue;    // the running count
  bool Done;             // the record is handled: nothing more is added or counted
};
using TcxSummaryEvent = TDelegate<void(TcxDataSummaryItems* ASender, const TcxSummaryEventArguments& Arguments,
                                       TcxSummaryEventOutArguments& OutArguments)>;
using TcxAfterSummaryEvent = TDelegate<void(TcxDataSummary* ASender)>;

// A running value per item and a running count per item.
using TcxDataSummaryValues = std::vector<Variant>;
using TcxDataSummaryCountValues = std::vector<Integer>;

// An item linked to one data field (through the view's item that owns it).
class TcxCustomDataSummaryItem : public TCollectionItem {
  VXN_DECLARE_CLASS(TcxCustomDataSummaryItem)

 public:
  using TCollectionItem::TCollectionItem;
  void Assign(TPersistent* Source) override;

  virtual TcxCustomDataController* DataController();
  // Called with the new field before it is stored.
  virtual void FieldChanging(TcxCustomDataField* AField) { (void)AField; }
  // The view's item whose field this item summarises (nil for none).
  TObject* Item() const;
  // Links the item's field (nil unlinks); the whole collection changes.
  void AssignItem(TObject* AItem);
  void SetItem(TObject* AItem) { AssignItem(AItem); }
  TcxCustomDataField* LinkedField() const { return FField; }
  // Unlinks without change notices (a field that goes).
  void DetachField() { FField = nullptr; }

 private:
  TcxCustomDataField* FField = nullptr;
};

class TcxDataSummaryItem : public TcxCustomDataSummaryItem {
  VXN_DECLARE_CLASS(TcxDataSummaryItem)

 public:
  using TcxCustomDataSummaryItem::TcxCustomDataSummaryItem;
  ~TcxDataSummaryItem() override;
  void Assign(TPersistent* Source) override;
  TcxCustomDataController* DataController() override;

  virtual bool IsCurrencyType(TVarType AVarType);
  // A field to read, or a group count that needs none.
  virtual bool CanCalculate();
  virtual bool IsPositionStored();
  virtual TcxCustomDataField* Field() { return LinkedField(); }
  // The text of a computed value: the format (or the default one for the
  // value's kind, the summary kind and the place), then OnGetText.
  virtual std::string FormatValue(const Variant& AValue, bool AIsFooter);
  // 0 number, 1 currency, 2 date.
  Integer ValueKind(TVarType AVarType);

  const std::string& Format() const { return FFormat; }
  void SetFormat(const std::string& Value);
  TcxSummaryKind Kind() const { return FKind; }
  void SetKind(TcxSummaryKind Value);
  // The effective position (a footer collection's items are footer items).
  TcxSummaryPosition Position();
  void SetPosition(TcxSummaryPosition Value);
  TcxSummaryPosition StoredPosition() const { return FPosition; }
  TcxDataSummaryItems* SummaryItems() const;

  TcxDataSummaryItemGetTextEvent OnGetText;

 private:
  std::string FFormat;
  TcxSummaryKind FKind = skNone;
  TcxSummaryPosition FPosition = spGroup;
};

class TcxDataSummaryItems : public TCollection {
  VXN_DECLARE_CLASS(TcxDataSummaryItems)

 public:
  TcxDataSummaryItems(TcxDataSummary* ASummary, TClass AItemClass);
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;

  virtual TcxSummaryPosition ItemPosition(TcxDataSummaryItem* AItem);
  virtual bool IsItemPositionStored(TcxDataSummaryItem* AItem);
  // "ItemIndex out of range" for a bad item index; the first item of the
  // item's field at the position, nil when none.
  virtual TcxDataSummaryItem* ItemOfItemIndex(Integer AItemIndex, TcxSummaryPosition APosition);
  virtual bool CheckSummaryFlags(Byte AFlags, TObject* AObject, bool AFlag);
  virtual void CopyEvents(TcxDataSummaryItems* ASource);
  virtual std::string GetDefaultFormat(Integer AValueKind, TcxSummaryKind AKind, bool AIsFooter);
  // Empty here; a group collection joins its items' texts.
  virtual std::string GetGroupSummaryText(const Variant& AValues);

  // The change is announced once the item is whole.
  TcxDataSummaryItem* Add();
  TcxDataSummaryItem* Items(Integer AIndex) const {
    return static_cast<TcxDataSummaryItem*>(TCollection::Items(AIndex));
  }
  Integer IndexOfField(TcxCustomDataField* AField) const;
  TcxDataSummaryItem* FindByField(TcxCustomDataField* AField) const;
  // A redraw-only notice when the collection has items.
  void TextChanged();
  TcxDataSummary* Summary() const { return FSummary; }

  TcxSummaryEvent OnSummary;

 protected:
  void Update(TCollectionItem* AItem) override;

 private:
  TcxDataSummary* FSummary;
};

class TcxDataFooterSummaryItems : public TcxDataSummaryItems {
  VXN_DECLARE_CLASS(TcxDataFooterSummaryItems)

 public:
  using TcxDataSummaryItems::TcxDataSummaryItems;
  TcxSummaryPosition ItemPosition(TcxDataSummaryItem*) override { return spFooter; }
  bool IsItemPositionStored(TcxDataSummaryItem*) override { return false; }
};

class TcxDataGroupSummaryItems : public TcxDataSummaryItems {
  VXN_DECLARE_CLASS(TcxDataGroupSummaryItems)

 public:
  TcxDataGroupSummaryItems(TcxDataSummary* ASummary, TClass AItemClass, TcxDataSummaryGroup* AOwnerGroup = nullptr)
      : TcxDataSummaryItems(ASummary, AItemClass), FOwnerGroup(AOwnerGroup) {}
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;
  // The group items' texts in collection order, joined by the separator and
  // a blank, within the begin and end texts: "(SUM=12.00, COUNT=3)".
  std::string GetGroupSummaryText(const Variant& AValues) override;

  bool IsBeginTextStored() { return FBeginText != "("; }
  bool IsEndTextStored() { return FEndText != ")"; }
  bool IsSeparatorStored() { return FSeparator != ","; }
  const std::string& BeginText() const { return FBeginText; }
  void SetBeginText(const std::string& Value);
  const std::string& EndText() const { return FEndText; }
  void SetEndText(const std::string& Value);
  const std::string& Separator() const { return FSeparator; }
  void SetSeparator(const std::string& Value);

 private:
  std::string FBeginText = "(";
  std::string FEndText = ")";
  std::string FSeparator = ",";
  TcxDataSummaryGroup* FOwnerGroup;
};

// Links a view's item to a summary group: an item belongs to one group.
class TcxDataSummaryGroupItemLink : public TcxCustomDataSummaryItem {
  VXN_DECLARE_CLASS(TcxDataSummaryGroupItemLink)

 public:
  using TcxCustomDataSummaryItem::TcxCustomDataSummaryItem;
  TcxCustomDataController* DataController() override;
  // Unlinks the field from every link of the summary's groups first.
  void FieldChanging(TcxCustomDataField* AField) override;
  TcxDataSummaryGroup* Group() const;
};

class TcxDataSummaryGroupItemLinks : public TCollection {
  VXN_DECLARE_CLASS(TcxDataSummaryGroupItemLinks)

 public:
  TcxDataSummaryGroupItemLinks(TcxDataSummaryGroup* AGroup, TClass AItemClass)
      : TCollection(AItemClass), FGroup(AGroup) {}
  TPersistent* GetOwner() override;
  TcxDataSummaryGroupItemLink* Add();
  TcxDataSummaryGroupItemLink* Items(Integer AIndex) const {
    return static_cast<TcxDataSummaryGroupItemLink*>(TCollection::Items(AIndex));
  }
  Integer IndexOfField(TcxCustomDataField* AField) const;
  TcxDataSummaryGroupItemLink* FindByField(TcxCustomDataField* AField) const;
  Integer IndexOfItem(TObject* AItem) const;
  TcxDataSummaryGroup* Group() const { return FGroup; }

 protected:
  void Update(TCollectionItem* AItem) override;

 private:
  TcxDataSummaryGroup* FGroup;
};

class TcxDataSummaryGroup : public TCollectionItem {
  VXN_DECLARE_CLASS(TcxDataSummaryGroup)

 public:
  explicit TcxDataSummaryGroup(TCollection* ACollection);
  ~TcxDataSummaryGroup() override;
  void Assign(TPersistent* Source) override;
  // Created on first use.
  TcxDataSummaryGroupItemLinks* Links();
  void SetLinks(TcxDataSummaryGroupItemLinks* Value) { Links()->Assign(Value); }
  bool HasLinks() const { return FLinks != nullptr; }
  TcxDataGroupSummaryItems* SummaryItems() const { return FSummaryItems.get(); }
  void SetSummaryItems(TcxDataGroupSummaryItems* Value) { FSummaryItems->Assign(Value); }
  TcxDataSummary* Summary() const;

 private:
  std::unique_ptr<TcxDataSummaryGroupItemLinks> FLinks;
  std::unique_ptr<TcxDataGroupSummaryItems> FSummaryItems;
};

class TcxDataSummaryGroups : public TCollection {
  VXN_DECLARE_CLASS(TcxDataSummaryGroups)

 public:
  explicit TcxDataSummaryGroups(TcxDataSummary* ASummary);
  TPersistent* GetOwner() override;
  TcxDataSummaryGroup* Add();
  TcxDataSummaryGroup* Items(Integer AIndex) const {
    return static_cast<TcxDataSummaryGroup*>(TCollection::Items(AIndex));
  }
  // The first group whose links hold the item.
  TcxDataSummaryGroup* FindByItemLink(TObject* AItem) const;
  TcxDataSummary* Summary() const { return FSummary; }

 protected:
  void Update(TCollectionItem* AItem) override;

 private:
  TcxDataSummary* FSummary;
};

class TcxDataSummary : public TPersistent {
  VXN_DECLARE_CLASS(TcxDataSummary)

 public:
  using TOwnerClass = TcxCustomDataController;
  explicit TcxDataSummary(TcxCustomDataController* AController);
  ~TcxDataSummary() override;

  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;
  // Items, group items, links and summary groups forget the field.
  virtual void FieldRemoved(TcxCustomDataField* AField) { DetachField(AField); }
  void DetachField(TcxCustomDataField* AField);
  // Whether the summaries count only the selected records.
  virtual bool SelectedRecordsOnly() const { return FOptions.Contains(soSelectedRecords); }

  // The phases the recalculation pass runs.
  virtual void CalculateFooterPhase() { CalculateFooterSummary(); }
  virtual void CalculateGroupPhase();
  virtual void RunCalculation();
  virtual void CalculateFooterSummary();
  virtual void CalculateGroupSummaries();
  // The group items of a grouping level (nil outside the levels).
  TcxDataSummaryItems* GroupItemsForLevel(Integer ALevel);

  virtual void PrepareValues(TcxDataSummaryItems* AItems, TcxDataSummaryCountValues& ACounts,
                             TcxDataSummaryValues& AValues);
  virtual void CalculateRange(TcxDataSummaryItems* AItems, Integer AFirst, Integer ALast,
                              TcxDataSummaryValues& AValues, TcxDataSummaryCountValues& ACounts);
  virtual void AccumulateRecord(TcxDataSummaryItem* AItem, Integer ARecordIndex, Variant& ASummaryValue,
                                Integer& ACount);
  virtual void FinishItem(TcxDataSummaryItem* AItem, Variant& ASummaryValue, Integer ACount);
  virtual void FinishItems(TcxDataSummaryItems* AItems, const TcxDataSummaryCountValues& ACounts, Variant& AResult,
                           TcxDataSummaryValues& AValues);
  // The record at a record-list position; -1 when it is not counted.
  virtual Integer GetRecordIndex(Integer APosition);
  virtual void DoAfterSummary();
  virtual bool IsValidValueIndex(const Variant& AValues, Integer AIndex);
  virtual void Changed(bool ARedrawOnly);
  virtual void Update(bool ARedrawOnly);
  virtual TClass GetItemClass();
  virtual TClass GetItemLinkClass();
  virtual void CopyEvents(TcxDataSummary* ASource) { OnAfterSummary = ASource->OnAfterSummary; }

  void LockUpdates();
  void UnlockUpdates();
  void UnlockUpdatesQuiet();
  // Ends the lock without a change notice or a pass: for a scope left by an error.
  void UnlockUpdatesOnError();

  TcxDataGroupSummaryItems* DefaultGroupSummaryItems() const { return FDefaultGroupSummaryItems.get(); }
  void SetDefaultGroupSummaryItems(TcxDataGroupSummaryItems* Value) { FDefaultGroupSummaryItems->Assign(Value); }
  TcxDataFooterSummaryItems* FooterSummaryItems() const { return FFooterSummaryItems.get(); }
  void SetFooterSummaryItems(TcxDataFooterSummaryItems* Value) { FFooterSummaryItems->Assign(Value); }
  TcxDataSummaryGroups* SummaryGroups() const { return FSummaryGroups.get(); }
  void SetSummaryGroups(TcxDataSummaryGroups* Value) { FSummaryGroups->Assign(Value); }
  // The footer values (one per footer item), Null without footer items.
  const Variant& FooterSummaryValues() const { return FFooterSummaryValues; }
  Variant FooterSummaryValue(Integer AIndex);
  std::string FooterSummaryText(Integer AIndex);
  TcxSummaryOptions Options() const { return FOptions; }
  void SetOptions(TcxSummaryOptions Value);
  Integer LockCount() const { return FLockCount; }
  bool IsDestroying() const { return FDestroying; }

  TcxCustomDataController* DataController() const { return FController; }
  TcxAfterSummaryEvent OnAfterSummary;

 private:
  TcxCustomDataController* FController;
  std::unique_ptr<TcxDataGroupSummaryItems> FDefaultGroupSummaryItems;
  bool FDestroying = false;
  std::unique_ptr<TcxDataFooterSummaryItems> FFooterSummaryItems;
  Variant FFooterSummaryValues;
  bool FInAfterSummary = false;
  Integer FLockCount = 0;
  TcxSummaryOptions FOptions;
  std::unique_ptr<TcxDataSummaryGroups> FSummaryGroups;
};
