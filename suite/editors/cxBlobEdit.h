// The BLOB editor: shows a binary large value compactly (an icon, a marker
// text or the first line of a memo) and edits it in a drop-down - a memo
// for text, a picture editor for pictures - with OK and Cancel (or Close)
// buttons in the popup's bottom panel. OLE and other binary values are only
// shown. The popup's editor is made for the value's kind each time the popup
// opens, and the edited value is stored back when the popup is accepted.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/forms/ImgList.h"
#include "suite/editors/cxButtons.h"
#include "suite/editors/cxImage.h"
#include "suite/editors/cxMemo.h"
#include "suite/editors/cxPopupEdit.h"
#include "suite/editors/cxTextEditViewData.h"
#include "suite/editors/cxTextEditViewInfo.h"

class TcxCustomBlobEdit;

VXN_ENUM(TcxBlobEditKind, bekAuto, bekMemo, bekPict, bekOle, bekBlob)
VXN_ENUM(TcxBlobPaintStyle, bpsDefault, bpsIcon, bpsText)

class TcxCustomBlobEditProperties : public TcxCustomPopupEditProperties {
  VXN_DECLARE_CLASS(TcxCustomBlobEditProperties)

 public:
  explicit TcxCustomBlobEditProperties(TPersistent* AOwner);

  void Assign(TPersistent* Source) override;
  void DefineProperties(TFiler* Filer) override;
  Byte DisplayFormatOptions() override { return 0; }
  TcxCustomEditViewDataClass ViewDataClass() override;
  bool HasSeparateChangeEvents() override { return false; }
  TClass EditClass() override;
  TcxContainerViewInfoClass ViewInfoClass() override;
  bool EditValuesEqual(const Variant& A, const Variant& B) override;
  std::u16string DisplayTextOf(const Variant& Value, bool FullText) override;
  Cardinal SupportedOperations() override;
  bool IsEditValueValid(Variant&, bool) override { return true; }
  Integer EditValueSource(bool Focused) override;
  bool ClickOpensPopup() override { return true; }
  TcxEditPopupWindowClass PopupWindowClass() override;

  virtual TGraphicClass DefaultPictureGraphicClass() { return DefaultGraphicClassOfList(); }
  // bekAuto becomes the kind the data provider names (kept in the settings);
  // without a provider bekBlob.
  void ResolveAutoKind();
  // The text shown for Value: a memo's text (for editing or bpsText: its
  // first line), a marker with bpsDefault, nothing with bpsIcon.
  std::string BlobDisplayText(const Variant& Value, bool ForEditing);
  TGraphicClass GraphicClassFor(TObject* AItem, Integer ARecordIndex, bool APastingFromClipboard);

  bool AlwaysSaveData() const { return FAlwaysSaveData; }
  void SetAlwaysSaveData(bool Value) { Store(FAlwaysSaveData, Value); }
  TcxBlobEditKind BlobEditKind() const { return FBlobEditKind; }
  // Also gives button 0 its kind: down for memos and pictures, else an ellipsis.
  void SetBlobEditKind(TcxBlobEditKind Value);
  TcxBlobPaintStyle BlobPaintStyle() const { return FBlobPaintStyle; }
  void SetBlobPaintStyle(TcxBlobPaintStyle Value) { Store(FBlobPaintStyle, Value); }
  bool MemoAutoReplace() const { return FMemoAutoReplace; }
  void SetMemoAutoReplace(bool Value) { Store(FMemoAutoReplace, Value); }
  TEditCharCase MemoCharCase() const { return FMemoCharCase; }
  void SetMemoCharCase(TEditCharCase Value) { Store(FMemoCharCase, Value); }
  Integer MemoMaxLength() const { return FMemoMaxLength; }
  void SetMemoMaxLength(Integer Value) { Store(FMemoMaxLength, Value); }
  bool MemoOEMConvert() const { return FMemoOEMConvert; }
  void SetMemoOEMConvert(bool Value) { Store(FMemoOEMConvert, Value); }
  TScrollStyle MemoScrollBars() const { return FMemoScrollBars; }
  void SetMemoScrollBars(TScrollStyle Value) { Store(FMemoScrollBars, Value); }
  bool MemoWantReturns() const { return FMemoWantReturns; }
  void SetMemoWantReturns(bool Value) { Store(FMemoWantReturns, Value); }
  bool MemoWantTabs() const { return FMemoWantTabs; }
  void SetMemoWantTabs(bool Value) { Store(FMemoWantTabs, Value); }
  bool MemoWordWrap() const { return FMemoWordWrap; }
  void SetMemoWordWrap(bool Value) { Store(FMemoWordWrap, Value); }
  bool PictureAutoSize() const { return FPictureAutoSize; }
  void SetPictureAutoSize(bool Value) { Store(FPictureAutoSize, Value); }
  const std::string& PictureFilter() const { return FPictureFilter; }
  void SetPictureFilter(const std::string& Value) { Store(FPictureFilter, Value); }
  TGraphicClass PictureGraphicClass() const { return FPictureGraphicClass; }
  void SetPictureGraphicClass(TGraphicClass Value) { Store(FPictureGraphicClass, Value); }
  // The class by name: empty for none; an unknown name is ignored.
  std::string PictureGraphicClassName() const;
  void SetPictureGraphicClassName(const std::string& Value);
  bool IsPictureGraphicClassNameStored() { return FPictureGraphicClass != DefaultPictureGraphicClass(); }
  TcxImageTransparency PictureTransparency() const { return FPictureTransparency; }
  void SetPictureTransparency(TcxImageTransparency Value) { Store(FPictureTransparency, Value); }
  bool ShowExPopupItems() const { return FShowExPopupItems; }
  void SetShowExPopupItems(bool Value) { Store(FShowExPopupItems, Value); }
  bool ShowPicturePopup() const { return FShowPicturePopup; }
  void SetShowPicturePopup(bool Value) { Store(FShowPicturePopup, Value); }

  TcxImageAssignPictureEvent OnAssignPicture;
  TcxImageGraphicClassEvent OnGetGraphicClass;

 private:
  template <typename T>
  void Store(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    NotifyChanged();
  }

  bool FAlwaysSaveData = true;
  TcxBlobEditKind FBlobEditKind = bekAuto;
  TcxBlobPaintStyle FBlobPaintStyle = bpsIcon;
  bool FMemoAutoReplace = false;
  TEditCharCase FMemoCharCase = ecNormal;
  Integer FMemoMaxLength = 0;
  bool FMemoOEMConvert = false;
  TScrollStyle FMemoScrollBars = ssNone;
  bool FMemoWantReturns = true;
  bool FMemoWantTabs = true;
  bool FMemoWordWrap = true;
  bool FPictureAutoSize = true;
  std::string FPictureFilter;
  TGraphicClass FPictureGraphicClass = nullptr;
  TcxImageTransparency FPictureTransparency = gtDefault;
  bool FShowExPopupItems = true;
  bool FShowPicturePopup = true;
};

class TcxBlobEditProperties : public TcxCustomBlobEditProperties {
  VXN_DECLARE_CLASS(TcxBlobEditProperties)

 public:
  using TcxCustomBlobEditProperties::TcxCustomBlobEditProperties;
};

class TcxBlobEditViewInfo : public TcxCustomTextEditViewInfo {
  VXN_DECLARE_CLASS(TcxBlobEditViewInfo)

 public:
  void InternalPaint(TcxCanvas* ACanvas) override;

  TRect IconRect;
  // The icon of BlobImageList; -1: text instead.
  Integer ImageIndex = -1;
};

class TcxBlobEditViewData : public TcxCustomDropDownEditViewData {
  VXN_DECLARE_CLASS(TcxBlobEditViewData)

 public:
  void ComputeLayout(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, Integer AButton, TShiftState AShift,
                     TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void CalculateDisplayText(TcxCanvas* ACanvas, const Variant& AValue, TcxCustomEditViewInfo* AViewInfo) override;
  void PrepareDisplayText(const Variant& AValue, TcxCustomTextEditViewInfo* AViewInfo) override;
  TcxTextRowsFlags DrawTextFlags() override;
  // The icon needs its width besides the text.
  void CalculateEditSize(TcxCanvas* ACanvas, const Variant& AValue, const TcxEditSizeLimits& ALimits,
                         TSize& ASize) override;
  // The icon, or the text, that shows AValue.
  void ShowValue(const Variant& AValue, TcxBlobEditViewInfo* AViewInfo);

  TcxCustomBlobEditProperties* BlobProperties() const {
    return static_cast<TcxCustomBlobEditProperties*>(Properties);
  }
};

// The memo inside the BLOB editor's popup: its closing keys go first.
class TcxPopupMemo : public TcxMemo {
  VXN_DECLARE_CLASS(TcxPopupMemo)

 public:
  explicit TcxPopupMemo(TComponent* AOwner) : TcxMemo(AOwner) {}
  TcxCustomBlobEdit* BlobOwner = nullptr;

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
};

// The picture editor inside the BLOB editor's popup.
class TcxPopupImage : public TcxImage {
  VXN_DECLARE_CLASS(TcxPopupImage)

 public:
  explicit TcxPopupImage(TComponent* AOwner) : TcxImage(AOwner) {}
  TcxCustomBlobEdit* BlobOwner = nullptr;

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
};

// A character typed into the closed editor may replace the memo's text.
class TcxBlobEditPopupWindow : public TcxPopupEditPopupWindow {
  VXN_DECLARE_CLASS(TcxBlobEditPopupWindow)

 public:
  using TcxPopupEditPopupWindow::TcxPopupEditPopupWindow;
  void ForwardTypedChar(char32_t AChar) override;
};

class TcxCustomBlobEdit : public TcxCustomPopupEdit {
  VXN_DECLARE_CLASS(TcxCustomBlobEdit)

 public:
  explicit TcxCustomBlobEdit(TComponent* AOwner, bool AIsInplace = false);
  ~TcxCustomBlobEdit() override;

  TcxCustomBlobEditProperties* ActiveBlobProperties() {
    return static_cast<TcxCustomBlobEditProperties*>(ActiveProperties());
  }
  // The memo or picture editor of the open (or last) popup; nil for others.
  TcxCustomEdit* PopupEditor() const { return FPopupEditor.get(); }
  TcxButton* PopupOKButton() const { return FPopupOKButton.get(); }
  TcxButton* PopupCancelButton() const { return FPopupCancelButton.get(); }
  Integer PopupButtonWidth() const { return FPopupButtonWidth; }

  // Introduced here, in slot order.
  virtual void CreatePopupControls();
  virtual void DestroyPopupControls();
  virtual void PopupEditingAllowed(TObject* Sender, bool& CanEdit);

  // The popup editor's closing keys: true (and the popup given its result)
  // when the key closes it.
  bool PopupCloseKey(Word& Key, TShiftState Shift, bool EnterCloses);
  TGraphicClass GraphicClassFor(bool APastingFromClipboard);

  bool CanOpenPopup() override;
  void FireInitPopup() override;
  void ArrangePopupWindow() override;
  TSize PopupContentSize() override;
  TWinControl* PopupFocusTarget() override;
  void EditKeyPress(char32_t& Key) override;
  void PropertiesChanged(TObject* Sender) override;
  using TcxCustomPopupEdit::PropertiesChanged;
  void UpdateTextFromEditValue() override;
  void UpdateEditValueFromText() override {}
  bool InnerEditVisible() override { return false; }
  // The text is a memo's: the open popup memo's, else a string value; other
  // kinds have none (at design time, the value's text).
  std::string WindowText() override;
  bool ApplyWindowText(const std::string& Text) override;
  void SetTextIfEditable(const std::string& Text) override;

  // A graphic-class choice of the editor's own (outside a grid).
  TcxImageEditGraphicClassEvent OnGetGraphicClass;

 protected:
  TcxCustomBlobEdit(TComponent* AOwner, bool AIsInplace, const TcxCustomEditKind& AKind);

  void PopupWindowClosed(TObject* Sender) override;
  // The editor's colour goes on to an open popup memo, its font also to the
  // popup's buttons.
  void HandleColorChange() override;
  void CMFontChanged(TMessage& Message) override;

 private:
  void InitializeBlobEdit();
  bool IsMemoKind();
  // The popup memo while the popup shows; nil otherwise.
  TcxPopupMemo* ShownPopupMemo();
  void PreparePopupEditor(TClass AClass);
  void CreatePopupButtons();
  TcxButton* MakePopupButton(std::unique_ptr<TcxButton>& Button, const std::string& Caption);
  bool ReadOnlyOrNoData();
  void EnableOKButton(TObject* Sender);
  void StorePopupValue();
  void AssignPictureAfterStore();
  void PopupImageClosed(TObject* Sender, Integer AReason);
  void PopupImageGraphicClass(TObject* Sender, bool APasting, TGraphicClass& AClass);
  void PopupImagePropertiesGraphicClass(TObject* AItem, Integer ARecordIndex, bool APasting, TGraphicClass& AClass);

  Integer FPopupButtonWidth = 0;
  TGraphicClass FStoredGraphicClass = nullptr;
  std::unique_ptr<TcxButton> FPopupCancelButton;
  std::unique_ptr<TcxButton> FPopupOKButton;
  std::unique_ptr<TcxCustomEdit> FPopupEditor;
};

class TcxBlobEdit : public TcxCustomBlobEdit {
  VXN_DECLARE_CLASS(TcxBlobEdit)

 public:
  explicit TcxBlobEdit(TComponent* AOwner, bool AIsInplace = false);

  TcxCustomEditProperties* GetProperties() const { return Properties(); }
  void SetPropertiesObject(TcxCustomEditProperties* Value) { SetProperties(Value); }
  TcxCustomEditStyle* GetStyle() const { return static_cast<TcxCustomEditStyle*>(Style()); }
  void SetStyleObject(TcxCustomEditStyle* Value) { SetStyle(Value); }
};

class TcxEditRepositoryBlobItem : public TcxEditRepositoryItemOf<TcxBlobEditProperties> {
  VXN_DECLARE_CLASS(TcxEditRepositoryBlobItem)

 public:
  explicit TcxEditRepositoryBlobItem(TComponent* AOwner) : TcxEditRepositoryItemOf(AOwner) {}
};

// The eight icons: BLOB, memo, picture and OLE, each empty and with data.
TCustomImageList* BlobImageList();

void RegisterBlobEditClasses();
