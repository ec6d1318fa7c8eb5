// The picture editor: one picture shown centred, fitted or scrollable, a
// caption while it is empty, a focus frame, a context menu (cut, copy,
// paste, delete, load, save and one custom item), clipboard keys and the
// picture dialogs. Its edit value is the picture's file as a string (Null
// when empty). The same settings let a host draw pictures without an
// editor window.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/forms/Graphics.h"
#include "platform/forms/ImgList.h"
#include "platform/forms/Menus.h"
#include "platform/rtl/Sets.h"
#include "suite/editors/cxEdit.h"
#include "suite/editors/cxEditRepository.h"
#include "suite/editors/cxEditViewData.h"
#include "suite/editors/cxEditViewInfo.h"
#include "suite/editors/cxPictureValue.h"

class TcxCustomImage;

VXN_ENUM(TcxImageTransparency, gtDefault, gtOpaque, gtTransparent)
VXN_ENUM(TcxPopupMenuItem, pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave, pmiCustom)
using TcxPopupMenuItems = TSet<TcxPopupMenuItem>;

inline const TcxPopupMenuItems cxDefaultPopupMenuItems{pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave};

using TcxImageAssignPictureEvent = TDelegate<void(TObject* Sender, TPicture* Picture)>;

// The image editor's context menu contents.
class TcxPopupMenuLayout : public TPersistent {
  VXN_DECLARE_CLASS(TcxPopupMenuLayout)

 public:
  TcxPopupMenuLayout() = default;
  ~TcxPopupMenuLayout() override;
  void Assign(TPersistent* Source) override;

  TcxPopupMenuItems MenuItems() const { return FMenuItems; }
  void SetMenuItems(TcxPopupMenuItems Value);
  const std::string& CustomMenuItemCaption() const { return FCustomMenuItemCaption; }
  void SetCustomMenuItemCaption(const std::string& Value);
  // Made empty on first read; setting nil frees it, a bitmap is copied.
  TBitmap* CustomMenuItemGlyph();
  void SetCustomMenuItemGlyph(TBitmap* Value);
  bool HasCustomMenuItemGlyph() const { return FCustomMenuItemGlyph && !FCustomMenuItemGlyph->Empty(); }

  TNotifyEvent OnChange;

 private:
  void Changed();

  TcxPopupMenuItems FMenuItems = cxDefaultPopupMenuItems;
  std::string FCustomMenuItemCaption;
  std::unique_ptr<TBitmap> FCustomMenuItemGlyph;
};

class TcxCustomImageProperties : public TcxCustomEditProperties {
  VXN_DECLARE_CLASS(TcxCustomImageProperties)

 public:
  explicit TcxCustomImageProperties(TPersistent* AOwner);
  ~TcxCustomImageProperties() override;

  void Assign(TPersistent* Source) override;
  void DefineProperties(TFiler* Filer) override;
  bool ValidatesDisplayValue() override { return true; }
  TClass EditClass() override;
  TcxCustomEditViewDataClass ViewDataClass() override;
  TcxContainerViewInfoClass ViewInfoClass() override;
  std::u16string DisplayTextOf(const Variant& Value, bool FullText) override;
  Cardinal SupportedOperations() override;
  bool IsResettable() override { return true; }
  void ValidateDisplayValue(Variant& Value, std::string& ErrorText, bool& Error,
                            IcxEditPropertiesEditor* Edit) override;
  Integer EditValueSource(bool) override { return 0; }

  virtual TGraphicClass DefaultGraphicClass() { return DefaultGraphicClassOfList(); }
  // The class a value is read with: the graphic class, else a bitmap when
  // pasting; OnGetGraphicClass may replace it.
  TGraphicClass GraphicClassFor(TObject* AItem, Integer ARecordIndex, bool APastingFromClipboard);

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  const std::string& CustomFilter() const { return FCustomFilter; }
  void SetCustomFilter(const std::string& Value);
  Integer EmptyValueHeight() const { return FEmptyValueHeight; }
  void SetEmptyValueHeight(Integer Value);
  TGraphicClass GraphicClass() const { return FGraphicClass; }
  void SetGraphicClass(TGraphicClass Value);
  // The graphic class by name: empty for none; an unknown name is ignored.
  std::string GraphicClassName() const;
  void SetGraphicClassName(const std::string& Value);
  bool IsGraphicClassNameStored() { return FGraphicClass != DefaultGraphicClass(); }
  TcxImageTransparency GraphicTransparency() const { return FGraphicTransparency; }
  void SetGraphicTransparency(TcxImageTransparency Value);
  TcxPopupMenuLayout* PopupMenuLayout() const { return FPopupMenuLayout.get(); }
  void SetPopupMenuLayout(TcxPopupMenuLayout* Value) { FPopupMenuLayout->Assign(Value); }
  bool ShowFocusRect() const { return FShowFocusRect; }
  void SetShowFocusRect(bool Value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);

  TcxImageAssignPictureEvent OnAssignPicture;
  TNotifyEvent OnCustomClick;
  TcxImageGraphicClassEvent OnGetGraphicClass;

 private:
  void LayoutChanged(TObject* Sender);
  template <typename T>
  void Store(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Changed();
  }
  void Changed();

  std::string FCaption;
  bool FCenter = true;
  std::string FCustomFilter;
  Integer FEmptyValueHeight = 15;
  TGraphicClass FGraphicClass = nullptr;
  TcxImageTransparency FGraphicTransparency = gtDefault;
  std::unique_ptr<TcxPopupMenuLayout> FPopupMenuLayout;
  bool FShowFocusRect = true;
  bool FStretch = false;
};

class TcxImageProperties : public TcxCustomImageProperties {
  VXN_DECLARE_CLASS(TcxImageProperties)

 public:
  using TcxCustomImageProperties::TcxCustomImageProperties;
};

// The place the picture takes in R: fitted proportionally (R itself when R
// or the picture is empty).
TRect FitPictureProportionally(const TRect& R, Integer PictureWidth, Integer PictureHeight);

class TcxImageViewInfo : public TcxCustomEditViewInfo {
  VXN_DECLARE_CLASS(TcxImageViewInfo)

 public:
  TcxImageViewInfo();
  ~TcxImageViewInfo() override;

  void InternalPaint(TcxCanvas* ACanvas) override;
  bool DrawsText() override;
  // The picture drawn: the editor's, or the view info's own.
  TPicture* Picture() const { return FOwnsPicture ? FOwnPicture.get() : FPicture; }
  void SetEditorPicture(TPicture* Value) { FPicture = Value; }
  // Made and owned on first need (drawing without an editor).
  TPicture* OwnPicture();
  // Where the picture is drawn in R (the client rectangle).
  TRect PictureRect(const TRect& R);

  // The client area less the editor's scroll bars: where the picture shows.
  TRect PictureArea;
  bool ShowsFocusRect = false;
  Integer ScrollOffsetX = 0;
  Integer ScrollOffsetY = 0;
  std::string CaptionText;
  bool CenterPicture = true;
  bool StretchPicture = false;

 private:
  void DrawGraphic(TcxCanvas* ACanvas, const TRect& P, const TRect& R);

  bool FOwnsPicture = false;
  TPicture* FPicture = nullptr;  // the editor's
  std::unique_ptr<TPicture> FOwnPicture;
  std::unique_ptr<TBitmap> FCacheBitmap;
};

class TcxImageViewData : public TcxCustomEditViewData {
  VXN_DECLARE_CLASS(TcxImageViewData)

 public:
  void ComputeLayout(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, Integer AButton, TShiftState AShift,
                     TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void CalculateDisplayText(TcxCanvas* ACanvas, const Variant& AValue, TcxCustomEditViewInfo* AViewInfo) override;
  void ContentSize(TcxCanvas* ACanvas, const Variant& AValue, const TcxEditSizeLimits& ALimits,
                   TSize& ASize) override;

  TcxCustomImageProperties* ImageProperties() const { return static_cast<TcxCustomImageProperties*>(Properties); }
};

class TcxCustomImage : public TcxCustomEdit {
  VXN_DECLARE_CLASS(TcxCustomImage)

 public:
  explicit TcxCustomImage(TComponent* AOwner, bool AIsInplace = false);
  ~TcxCustomImage() override;

  TcxCustomImageProperties* ActiveImageProperties() {
    return static_cast<TcxCustomImageProperties*>(ActiveProperties());
  }
  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
  win::UINT ClipboardFormat() const { return FClipboardFormat; }
  bool DialogShown() const { return FDialogShown; }
  // The context menu, once it was asked for.
  TPopupMenu* ContextMenu() const { return FContextMenu.get(); }
  // Builds (once) and refreshes the context menu's items.
  void PrepareMenu();

  Variant EditValue() override;
  void ApplyEditValue(const Variant& Value) override;
  void ClearEditValue() override;
  void CopySelectionToClipboard() override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  void PropertiesChanged(TObject* Sender) override;
  using TcxCustomEdit::PropertiesChanged;
  bool AutoSizeEnabled() override;
  bool HasAutoWidthButtons() override { return true; }
  bool HasOwnScrollBars() const override { return true; }
  TRect GetClientBounds() override;
  bool IsEditFocused() override { return FDialogShown || Focused(); }

  virtual bool CanPasteFromClipboard();
  virtual void FireCustomClick();
  virtual TGraphicClass GraphicClassFor(bool APastingFromClipboard);
  // Asks for a file and loads it (only when the value may change).
  void LoadPictureFromFile();
  // Asks for a file name and saves the picture there.
  void SavePictureToFile();
  // OnAssignPicture of the own settings, then of a linked item's.
  void FireAssignPicture();

  // The editor's own graphic class choice, outside a grid.
  TcxImageEditGraphicClassEvent OnGetGraphicClass;

 protected:
  TcxCustomImage(TComponent* AOwner, bool AIsInplace, const TcxCustomEditKind& AKind);

  void InitScrollBarsParameters() override;
  void ScrollContent(TScrollBarKind AKind, TScrollCode ACode, Integer& APosition) override;
  void RecalcScrollBars() override;
  void DoContextPopup(TPoint MousePos, bool& Handled) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Loaded() override;

 private:
  void InitializeImage();
  void PictureObjectChanged(TObject* Sender);
  void PictureChanged(TObject* Sender);
  void UpdateScrollOffsets();
  void ResetScrollPositions();
  void MenuItemClicked(TObject* Sender);
  // Runs Action as the user's change.
  template <typename F>
  void AsUserChange(F Action);

  win::UINT FClipboardFormat = 0;
  std::unique_ptr<TPopupMenu> FContextMenu;
  bool FApplyingValue = false;
  bool FDialogShown = false;
  std::unique_ptr<TPicture> FPicture;
  // Mended: the bytes of a value whose picture could not be read, given
  // back as the edit value until the user changes the picture.
  std::optional<std::string> FKeptValue;
};

class TcxImage : public TcxCustomImage {
  VXN_DECLARE_CLASS(TcxImage)

 public:
  explicit TcxImage(TComponent* AOwner, bool AIsInplace = false);

  TcxCustomEditProperties* GetProperties() const { return Properties(); }
  void SetPropertiesObject(TcxCustomEditProperties* Value) { SetProperties(Value); }
  TcxCustomEditStyle* GetStyle() const { return static_cast<TcxCustomEditStyle*>(Style()); }
  void SetStyleObject(TcxCustomEditStyle* Value) { SetStyle(Value); }
};

class TcxEditRepositoryImageItem : public TcxEditRepositoryItemOf<TcxImageProperties> {
  VXN_DECLARE_CLASS(TcxEditRepositoryImageItem)

 public:
  explicit TcxEditRepositoryImageItem(TComponent* AOwner) : TcxEditRepositoryItemOf(AOwner) {}
};

// The six menu images (cut, copy, paste, delete, load, save), made from the
// program's bitmaps on first use.
TCustomImageList* MenuImageList();

void RegisterImageClasses();
