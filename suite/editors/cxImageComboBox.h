// The image combo box: picks one of a fixed list of items, each a value with
// an image and a description. The edit value is the chosen item's value; the
// editor shows the item's image and description, and the drop-down list
// draws every item with its image and, when asked, a word-wrapped
// description in rows as high as it needs.
#pragma once

#include <memory>
#include <string>

#include "platform/forms/ImgList.h"
#include "suite/editors/cxComboBox.h"
#include "suite/editors/cxEditRepository.h"

class TcxCustomImageComboBoxProperties;

VXN_ENUM(TcxImageAlign, iaLeft, iaRight)

class TcxImageComboBoxItem : public TCollectionItem {
  VXN_DECLARE_CLASS(TcxImageComboBoxItem)

 public:
  explicit TcxImageComboBoxItem(TCollection* Collection);
  void Assign(TPersistent* Source) override;

  const std::string& Description() const { return FDescription; }
  void SetDescription(const std::string& Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  Integer Tag() const { return FTag; }
  void SetTag(Integer Value) { FTag = Value; }
  bool IsTagStored() const { return FTag != 0; }
  const Variant& Value() const { return FValue; }
  void SetValue(const Variant& Value);
  bool IsValueStored() const { return !VarIsNull(FValue); }

 private:
  std::string FDescription;
  Integer FImageIndex = -1;
  Integer FTag = 0;
  Variant FValue = Null();
};

class TcxImageComboBoxItems : public TOwnedCollection {
  VXN_DECLARE_CLASS(TcxImageComboBoxItems)

 public:
  explicit TcxImageComboBoxItems(TPersistent* AOwner);

  TcxImageComboBoxItem* Items(Integer Index) const {
    return static_cast<TcxImageComboBoxItem*>(TCollection::Items(Index));
  }
  TcxImageComboBoxItem* Add() { return static_cast<TcxImageComboBoxItem*>(TCollection::Add()); }
  TcxCustomImageComboBoxProperties* Properties() const;

 protected:
  void Update(TCollectionItem* Item) override;
};

class TcxCustomImageComboBoxProperties : public TcxCustomComboBoxProperties {
  VXN_DECLARE_CLASS(TcxCustomImageComboBoxProperties)

 public:
  explicit TcxCustomImageComboBoxProperties(TPersistent* AOwner);
  ~TcxCustomImageComboBoxProperties() override;

  void Assign(TPersistent* Source) override;
  void ComponentFreed(TComponent* Component) override;
  Byte DisplayFormatOptions() override { return 0; }
  TClass EditClass() override;
  TcxCustomEditViewDataClass ViewDataClass() override;
  TcxContainerViewInfoClass ViewInfoClass() override;
  TClass LookupDataClass() override;
  bool IsEditValueValid(Variant&, bool) override { return true; }
  Integer EditValueSource(bool) override { return 0; }
  bool IsLookupItem(const std::string& Text) override { return FindItemByText(Text) != nullptr; }
  // The same text and, with Images, the same image.
  bool EditValuesEqual(const Variant& A, const Variant& B) override;
  // The description of the value's item, else DefaultDescription.
  void ConvertToEditValue(const Variant& Value, Variant& EditValue, bool Focused) override;
  std::u16string DisplayTextOf(const Variant& Value, bool FullText) override;
  Cardinal SupportedOperations() override;

  // The first item whose value equals Value; nil when none.
  TcxImageComboBoxItem* FindItemByValue(const Variant& Value);
  // With descriptions shown, the first item whose description is Text
  // ignoring case; nil when none (always without descriptions).
  TcxImageComboBoxItem* FindItemByText(const std::string& Text);
  // What the editor shows for AItem (nil: the defaults).
  void ItemDisplay(TcxImageComboBoxItem* AItem, std::string& AText, Integer& AImageIndex);
  void ItemDisplayOfValue(const Variant& Value, std::string& AText, Integer& AImageIndex);

  const std::string& DefaultDescription() const { return FDefaultDescription; }
  void SetDefaultDescription(const std::string& Value);
  Integer DefaultImageIndex() const { return FDefaultImageIndex; }
  void SetDefaultImageIndex(Integer Value);
  TcxImageAlign ImageAlign() const { return FImageAlign; }
  void SetImageAlign(TcxImageAlign Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TcxImageComboBoxItems* Items() const { return FItems.get(); }
  void SetItems(TcxImageComboBoxItems* Value);
  TCustomImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(TCustomImageList* Value);
  bool MultiLineText() const { return FMultiLineText; }
  void SetMultiLineText(bool Value);
  bool ShowDescriptions() const { return FShowDescriptions; }
  void SetShowDescriptions(bool Value);

 private:
  void ImagesChanged(TObject* Sender);
  void Relink(TCustomImageList*& Field, TCustomImageList* Value, TChangeLink* Link);

  std::string FDefaultDescription;
  Integer FDefaultImageIndex = -1;
  TcxImageAlign FImageAlign = iaLeft;
  TCustomImageList* FImages = nullptr;
  std::unique_ptr<TChangeLink> FImagesLink;
  std::unique_ptr<TcxImageComboBoxItems> FItems;
  TCustomImageList* FLargeImages = nullptr;
  std::unique_ptr<TChangeLink> FLargeImagesLink;
  bool FMultiLineText = false;
  bool FShowDescriptions = true;
};

class TcxImageComboBoxProperties : public TcxCustomImageComboBoxProperties {
  VXN_DECLARE_CLASS(TcxImageComboBoxProperties)

 public:
  using TcxCustomImageComboBoxProperties::TcxCustomImageComboBoxProperties;
};

class TcxImageComboBoxViewInfo : public TcxCustomTextEditViewInfo {
  VXN_DECLARE_CLASS(TcxImageComboBoxViewInfo)

 public:
  void InternalPaint(TcxCanvas* ACanvas) override;
  void OffsetBy(Integer DX, Integer DY) override;

  TRect ImageRect;
  bool ShowDescriptions = true;
  TcxImageAlign ImageAlign = iaLeft;
  Integer ImageIndex = -1;
  TCustomImageList* Images = nullptr;
};

class TcxImageComboBoxViewData : public TcxCustomDropDownEditViewData {
  VXN_DECLARE_CLASS(TcxImageComboBoxViewData)

 public:
  void ComputeLayout(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, Integer AButton,
                     TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void CalculateDisplayText(TcxCanvas* ACanvas, const Variant& AValue, TcxCustomEditViewInfo* AViewInfo) override;
  void EditValueToDisplayText(const Variant& AValue, std::string& AText) override;
  void PrepareDisplayText(const Variant& AValue, TcxCustomTextEditViewInfo* AViewInfo) override;
  void MeasureFixedPart(TcxCanvas* ACanvas, bool AIsInplace, const TcxEditSizeLimits& ALimits, TSize& AExtraSize,
                        TcxCustomEditViewInfo* AViewInfo, TSize& AFixedSize) override;
  void CalculateEditSize(TcxCanvas* ACanvas, const Variant& AValue, const TcxEditSizeLimits& ALimits,
                         TSize& ASize) override;

 private:
  TcxCustomImageComboBoxProperties* ImageProperties() const;
};

// The drop-down list: owner-drawn rows of variable height with the items'
// images and descriptions.
class TcxImageComboBoxListBox : public TcxComboBoxListBox {
  VXN_DECLARE_CLASS(TcxImageComboBoxListBox)

 public:
  explicit TcxImageComboBoxListBox(TComponent* AOwner);

  // LargeImages when assigned, else Images.
  TCustomImageList* ListImages();
  // The width the widest row needs, with a scroll bar when not every item
  // shows.
  virtual Integer ListWidth();
  // The image area of a row.
  TRect ImageRectOf(const TRect& ARow);
  // The height of row Index whose text may take AWidth (single-line rows
  // when AWidth is not positive).
  Integer RowHeight(Integer Index, Integer AWidth);
  // The height of the first Count rows, within AMaxHeight (0: no bound).
  Integer HeightForItemCount(Integer Count, Integer AMaxHeight);

  Integer ItemHeightOf(Integer Index) override;
  bool OwnerDrawsItem(Integer Index, const TRect& Rect, TOwnerDrawState State) override;
  void ApplyListSettings() override;
  Integer HeightForItemCount(Integer Count) override { return HeightForItemCount(Count, 0); }

 private:
  TcxCustomImageComboBoxProperties* ImageProperties();
};

class TcxImageComboBoxLookupData : public TcxComboBoxLookupData {
  VXN_DECLARE_CLASS(TcxImageComboBoxLookupData)

 public:
  using TcxComboBoxLookupData::TcxComboBoxLookupData;

  TClass ListBoxClass() override;
  Integer ItemCount() override;
  void ItemText(Integer Index, std::string& Text) override;
  void SyncItemIndexWithText() override;
  TSize CalculateListSize(Integer AAvailableHeight, Integer AAvailableWidth) override;
  using TcxComboBoxLookupData::CalculateListSize;

 private:
  TcxCustomImageComboBoxProperties* ImageProperties() const;
};

// The classes of an image combo box kind whose settings are APropertiesClass.
TcxCustomEditKind ImageComboBoxKind(TcxCustomEditPropertiesClass APropertiesClass);

class TcxCustomImageComboBox : public TcxCustomComboBox {
  VXN_DECLARE_CLASS(TcxCustomImageComboBox)

 public:
  explicit TcxCustomImageComboBox(TComponent* AOwner, bool AIsInplace = false);

  TcxCustomImageComboBoxProperties* ActiveImageProperties() {
    return static_cast<TcxCustomImageComboBoxProperties*>(ActiveProperties());
  }

  bool IsAcceptableChar(char32_t Ch) override;
  TSize PopupContentSize() override;
  Variant LookupValueOfIndex(const Variant& Key) override;
  void DisplayValueToEditValue(const Variant& DisplayValue, Variant& AEditValue, bool AEditFocused) override;
  void UpdateTextFromEditValue() override;
  void RefreshDrawnText() override;

 protected:
  TcxCustomImageComboBox(TComponent* AOwner, bool AIsInplace, const TcxCustomEditKind& AKind);
};

class TcxImageComboBox : public TcxCustomImageComboBox {
  VXN_DECLARE_CLASS(TcxImageComboBox)

 public:
  explicit TcxImageComboBox(TComponent* AOwner, bool AIsInplace = false);

  TcxCustomEditProperties* GetProperties() const { return Properties(); }
  void SetPropertiesObject(TcxCustomEditProperties* Value) { SetProperties(Value); }
  TcxCustomEditStyle* GetStyle() const { return static_cast<TcxCustomEditStyle*>(Style()); }
  void SetStyleObject(TcxCustomEditStyle* Value) { SetStyle(Value); }
};

// Its settings let go of Images and LargeImages when those image lists go
// away.
class TcxEditRepositoryImageComboBoxItem : public TcxEditRepositoryItemOf<TcxImageComboBoxProperties> {
  VXN_DECLARE_CLASS(TcxEditRepositoryImageComboBoxItem)

 public:
  explicit TcxEditRepositoryImageComboBoxItem(TComponent* AOwner) : TcxEditRepositoryItemOf(AOwner) {}
};

void RegisterImageComboBoxClasses();
