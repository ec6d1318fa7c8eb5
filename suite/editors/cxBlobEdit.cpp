/*
 * Implements the BLOB editor. It shows a BLOB value as an icon, as a marker text or as the first
 * line of a memo, and it edits memo and picture values in a popup that holds a memo or image
 * control with OK and Cancel buttons. The properties object decides the kind and works out the
 * automatic kind from the data's default-values provider when it is needed. The view data turns a
 * value and that kind into an image index or a text, which the view info paints. The editor builds
 * its popup controls when the popup initializes, places the buttons when the window is arranged,
 * and on close stores the popup's value while change events are held back, posting it if asked.
 */
#include "suite/editors/cxBlobEdit.h"

#include <algorithm>

#include "platform/rtl/ComponentStreams.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/TypInfo.h"
#include "platform/rtl/Utf8.h"
#include "platform/win/Input.h"
#include "suite/editors/ChangeEventsScope.h"
#include "suite/editors/cxContainerStyles.h"
#include "suite/editors/cxCustomEditPopupWindow.h"
#include "suite/editors/cxEditDataBinding.h"
#include "suite/editors/cxEditPainting.h"
#include "suite/editors/cxEditPublishing.h"
#include "suite/editors/cxEditStyles.h"
#include "suite/editors/PropertiesChangesScope.h"
#include "suite/foundation/cxClasses.h"
#include "suite/foundation/cxControlRoutines.h"

using editors::ChangeEventsScope;

// The popup memo, popup image and popup window use the non-creatable macro; every other class here
// is registered as creatable.
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomBlobEditProperties, TcxCustomPopupEditProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxBlobEditProperties, TcxCustomBlobEditProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxBlobEditViewInfo, TcxCustomTextEditViewInfo)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxBlobEditViewData, TcxCustomDropDownEditViewData)
VXN_IMPLEMENT_CLASS(TcxPopupMemo, TcxMemo)
VXN_IMPLEMENT_CLASS(TcxPopupImage, TcxImage)
VXN_IMPLEMENT_CLASS(TcxBlobEditPopupWindow, TcxPopupEditPopupWindow)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomBlobEdit, TcxCustomPopupEdit)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxBlobEdit, TcxCustomBlobEdit)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxEditRepositoryBlobItem, TcxEditRepositoryItem)

// The marker texts: lower case for an empty value, capitals for one with data.
inline constexpr const char* scxSBlobMemo = "(MEMO)";
inline constexpr const char* scxSBlobMemoEmpty = "(memo)";
inline constexpr const char* scxSBlobPicture = "(PICTURE)";
inline constexpr const char* scxSBlobPictureEmpty = "(picture)";
// The & marks the accelerator letter. CreatePopupButtons removes it with RemoveAccelChars before
// measuring the width.
inline constexpr const char* scxSBlobButtonOK = "&OK";
inline constexpr const char* scxSBlobButtonCancel = "&Cancel";
inline constexpr const char* scxSBlobButtonClose = "&Close";

VXN_PUBLISH(TcxBlobEditProperties) {
  using T = TcxBlobEditProperties;
  using D = TcxCustomDropDownEditProperties;
  using B = TcxCustomEditProperties;
  // The defaults for ImmediatePopup, PopupWidth and PopupHeight (true, 250 and 200) match what the
  // TcxCustomBlobEditProperties constructor sets.
  P.Property("AlwaysSaveData", &T::AlwaysSaveData, &T::SetAlwaysSaveData).Default(true);
  P.Property("AssignedValues", &T::AssignedValues, &T::SetAssignedValues);
  P.Property("BlobEditKind", &T::BlobEditKind, &T::SetBlobEditKind).Default(bekAuto);
  P.Property("BlobPaintStyle", &T::BlobPaintStyle, &T::SetBlobPaintStyle).Default(bpsIcon);
  P.Property("ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  P.Property("ImeName", &T::ImeName, &T::SetImeName);
  P.Property("ImmediatePopup", &T::ImmediatePopup, &T::SetImmediatePopup).Default(true);
  P.Property("ImmediatePost", &T::ImmediatePost, &T::SetImmediatePost).Default(false);
  P.Property("MemoAutoReplace", &T::MemoAutoReplace, &T::SetMemoAutoReplace).Default(false);
  P.Property("MemoCharCase", &T::MemoCharCase, &T::SetMemoCharCase).Default(ecNormal);
  P.Property("MemoMaxLength", &T::MemoMaxLength, &T::SetMemoMaxLength).Default(0);
  P.Property("MemoOEMConvert", &T::MemoOEMConvert, &T::SetMemoOEMConvert).Default(false);
  P.Property("MemoScrollBars", &T::MemoScrollBars, &T::SetMemoScrollBars).Default(ssNone);
  P.Property("MemoWantReturns", &T::MemoWantReturns, &T::SetMemoWantReturns).Default(true);
  P.Property("MemoWantTabs", &T::MemoWantTabs, &T::SetMemoWantTabs).Default(true);
  P.Property("MemoWordWrap", &T::MemoWordWrap, &T::SetMemoWordWrap).Default(true);
  P.Property("PictureAutoSize", &T::PictureAutoSize, &T::SetPictureAutoSize).Default(true);
  P.Property("PictureFilter", &T::PictureFilter, &T::SetPictureFilter);
  // The graphic class is published by name. SetPictureGraphicClassName ignores an empty name, so
  // the null class is handled through DefineProperties instead.
  P.Property("PictureGraphicClassName", &T::PictureGraphicClassName, &T::SetPictureGraphicClassName)
      .Stored(&T::IsPictureGraphicClassNameStored);
  P.Property("PictureTransparency", &T::PictureTransparency, &T::SetPictureTransparency).Default(gtDefault);
  P.Property("PopupHeight", &T::PopupHeight, &T::SetPopupHeight).Default(200);
  P.Property("PopupWidth", &T::PopupWidth, &T::SetPopupWidth).Default(250);
  P.Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  P.Property("ShowExPopupItems", &T::ShowExPopupItems, &T::SetShowExPopupItems).Default(true);
  P.Property("ShowPicturePopup", &T::ShowPicturePopup, &T::SetShowPicturePopup).Default(true);
  P.Property("OnAssignPicture", &T::OnAssignPicture, &T::OnAssignPicture);
  P.Property("OnButtonClick", &B::OnButtonClick, &B::OnButtonClick);
  P.Property("OnChange", &B::OnChange, &B::OnChange);
  P.Property("OnCloseQuery", &D::OnCloseQuery, &D::OnCloseQuery);
  P.Property("OnCloseUp", &D::OnCloseUp, &D::OnCloseUp);
  P.Property("OnEditValueChanged", &B::OnEditValueChanged, &B::OnEditValueChanged);
  P.Property("OnGetGraphicClass", &T::OnGetGraphicClass, &T::OnGetGraphicClass);
  P.Property("OnInitPopup", &D::OnInitPopup, &D::OnInitPopup);
  P.Property("OnPopup", &D::OnPopup, &D::OnPopup);
  P.Property("OnValidate", &B::OnValidate, &B::OnValidate);
}

VXN_PUBLISH(TcxBlobEdit) {
  using C = TcxBlobEdit;
  // This is the same list that PublishMaskEditControl publishes for the masked editor, written out
  // again for the BLOB editor.
  P.Property("AutoSize", &C::AutoSize, &C::SetAutoSize).Default(true);
  P.Property("BeepOnEnter", &C::BeepOnEnter, &C::SetBeepOnEnter).Default(true);
  P.Redeclare("TabStop").Default(true);
  P.Property("Properties", &C::GetProperties, &C::SetPropertiesObject);
  P.Property("Style", &C::GetStyle, &C::SetStyleObject);
  P.Property("StyleDisabled", &C::StyleDisabled, &C::SetStyleDisabled);
  P.Property("StyleFocused", &C::StyleFocused, &C::SetStyleFocused);
  P.Property("StyleHot", &C::StyleHot, &C::SetStyleHot);
  P.Property("Text", &C::GetText, &C::SetText);
  PublishEditorEvents(P, cxpeEditing | cxpeDock | cxpeMouseEnter);
}

// --- icons --------------------------------------------------------------------------------------

TCustomImageList* BlobImageList() {
  // The list is built once, by a function-local static, on the first call. Every image has the
  // size of the first bitmap. Images are added in the order of names, so in each pair the even
  // index is the kind with no data and the odd index the same kind with data; ShowValue relies on
  // this.
  static TCustomImageList* list = [] {
    static const char* const names[] = {"CXBMBLOB_BLOB_NULL", "CXBMBLOB_BLOB", "CXBMBLOB_MEMO_NULL",
                                        "CXBMBLOB_MEMO",      "CXBMBLOB_PICT_NULL", "CXBMBLOB_PICT",
                                        "CXBMBLOB_OLE_NULL",  "CXBMBLOB_OLE"};
    TBitmap first;
    first.LoadFromResourceName(names[0]);
    auto* images = new TCustomImageList(first.Width(), first.Height());  // lives as long as the program
    for (const char* name : names) {
      TBitmap b;
      b.LoadFromResourceName(name);
      // Pixels of clOlive become the transparent mask colour.
      images->AddMasked(&b, clOlive);
    }
    return images;
  }();
  return list;
}

// --- properties ---------------------------------------------------------------------------------

TcxCustomBlobEditProperties::TcxCustomBlobEditProperties(TPersistent* AOwner)
    : TcxCustomPopupEditProperties(AOwner) {
  // The popup options and sizes are set first. The kind is set through SetBlobEditKind rather than
  // the field, so that the first button, if one exists yet, gets the matching kind.
  SetImmediatePopup(true);
  SetPopupMinWidth(160);
  SetPopupMinHeight(140);
  SetPopupWidth(250);
  SetPopupHeight(200);
  SetPopupSizeable(true);
  // DefaultPictureGraphicClass supplies the starting class. DefineProperties handles the case
  // where the class has later been set to null.
  FPictureGraphicClass = DefaultPictureGraphicClass();
  SetBlobEditKind(bekAuto);
}

void TcxCustomBlobEditProperties::Assign(TPersistent* Source) {
  // Any other kind of source goes to the base Assign alone, with no change lock taken.
  auto* s = dynamic_cast<TcxCustomBlobEditProperties*>(Source);
  if (!s) {
    TcxCustomPopupEditProperties::Assign(Source);
    return;
  }
  // Changes stay locked for the whole copy. Unlock, which is reached only if every step succeeds,
  // ends the lock and notifies once; an exception releases the lock without notifying.
  editors::PropertiesChangesScope changes(this);
  TcxCustomPopupEditProperties::Assign(Source);
  FAlwaysSaveData = s->FAlwaysSaveData;
  // The kind goes through its setter so that the first button's kind follows it. The remaining
  // fields, including both event handlers, are copied directly.
  SetBlobEditKind(s->FBlobEditKind);
  FBlobPaintStyle = s->FBlobPaintStyle;
  FMemoAutoReplace = s->FMemoAutoReplace;
  FMemoCharCase = s->FMemoCharCase;
  FMemoMaxLength = s->FMemoMaxLength;
  FMemoOEMConvert = s->FMemoOEMConvert;
  FMemoScrollBars = s->FMemoScrollBars;
  FMemoWantReturns = s->FMemoWantReturns;
  FMemoWantTabs = s->FMemoWantTabs;
  FMemoWordWrap = s->FMemoWordWrap;
  FPictureAutoSize = s->FPictureAutoSize;
  FPictureFilter = s->FPictureFilter;
  FPictureGraphicClass = s->FPictureGraphicClass;
  FPictureTransparency = s->FPictureTransparency;
  FShowExPopupItems = s->FShowExPopupItems;
  FShowPicturePopup = s->FShowPicturePopup;
  OnAssignPicture = s->OnAssignPicture;
  OnGetGraphicClass = s->OnGetGraphicClass;
  NotifyChanged();
  changes.Unlock();
}

void TcxCustomBlobEditProperties::DefineProperties(TFiler* Filer) {
  TcxCustomPopupEditProperties::DefineProperties(Filer);
  // The call receives whether the class is null and a callback that sets the class to null. This
  // covers the empty class, which SetPictureGraphicClassName cannot set from an empty name.
  DefineEmptyGraphicClassName(Filer, "IsPictureGraphicClassNameEmpty", FPictureGraphicClass == nullptr,
                              [this] { SetPictureGraphicClass(nullptr); });
}

TcxCustomEditViewDataClass TcxCustomBlobEditProperties::ViewDataClass() {
  return EditViewDataClassOf<TcxBlobEditViewData>();
}

TClass TcxCustomBlobEditProperties::EditClass() { return TcxBlobEdit::StaticClass(); }

TcxContainerViewInfoClass TcxCustomBlobEditProperties::ViewInfoClass() {
  return &CreateContainerViewInfo<TcxBlobEditViewInfo>;
}

TcxEditPopupWindowClass TcxCustomBlobEditProperties::PopupWindowClass() {
  return &CreateEditPopupWindow<TcxBlobEditPopupWindow>;
}

void TcxCustomBlobEditProperties::SetBlobEditKind(TcxBlobEditKind Value) {
  // The button kind is set even when the kind has not changed, but NotifyChanged runs only on a
  // real change. Memo and picture get a drop-down button; automatic, blob and OLE get an ellipsis.
  const bool changed = FBlobEditKind != Value;
  FBlobEditKind = Value;
  if (Buttons()->Count() > 0)
    Buttons()->Items(0)->SetKind(Value == bekMemo || Value == bekPict ? bkDown : bkEllipsis);
  if (changed) NotifyChanged();
}

void TcxCustomBlobEditProperties::ResolveAutoKind() {
  // Only the automatic kind is resolved. If a provider exists but has no data available, the kind
  // stays bekAuto; with no provider at all it becomes bekBlob.
  if (FBlobEditKind != bekAuto) return;
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  if (provider && !provider->IsDataAvailable()) return;
  TcxBlobEditKind kind = bekBlob;
  if (provider) {
    // The provider's answer maps as follows: 2 gives picture, 3 memo, 4 OLE, and any other value
    // blob.
    switch (provider->DefaultBlobKind()) {
      case 2: kind = bekPict; break;
      case 3: kind = bekMemo; break;
      case 4: kind = bekOle; break;
      default: kind = bekBlob; break;
    }
  }
  // The change lock is forced on around the setter, so setting the kind during display code runs
  // its NotifyChanged under the lock. ScopeExit then restores the lock state that was there
  // before.
  const bool locked = IsChangeLocked();
  SetChangeLock(true);
  ScopeExit unlock([this, locked] { SetChangeLock(locked); });
  SetBlobEditKind(kind);
}

std::string TcxCustomBlobEditProperties::BlobDisplayText(const Variant& Value, bool ForEditing) {
  ResolveAutoKind();
  // For editing, a memo value held as a string is returned whole, before any paint style applies.
  if (ForEditing && FBlobEditKind == bekMemo && VarIsStr(Value)) return VarToStr(Value);
  // Example: a memo value "ab\r\ncd" gives the translated "(MEMO)" under bpsDefault, "ab" under
  // bpsText and empty text under bpsIcon. A null memo gives "(memo)" under bpsDefault.
  switch (FBlobPaintStyle) {
    case bpsDefault:
      if (FBlobEditKind == bekMemo)
        return TranslateResourceString(VarIsNull(Value) ? scxSBlobMemoEmpty : scxSBlobMemo);
      if (FBlobEditKind == bekPict)
        return TranslateResourceString(VarIsNull(Value) ? scxSBlobPictureEmpty : scxSBlobPicture);
      return {};
    case bpsText:
      if (FBlobEditKind == bekMemo && VarIsStr(Value)) {
        const std::string text = VarToStr(Value);
        // When there is no line break, find_first_of returns npos and substr(0, npos) keeps the
        // whole text.
        return text.substr(0, text.find_first_of("\r\n"));
      }
      return {};
    case bpsIcon: return {};
  }
  return {};
}

std::u16string TcxCustomBlobEditProperties::DisplayTextOf(const Variant& Value, bool) {
  // A null value shows as empty text for every kind. A memo goes through BlobDisplayText with the
  // current paint style, so under bpsIcon it is empty as well.
  if (VarIsNull(Value)) return {};
  ResolveAutoKind();
  switch (FBlobEditKind) {
    case bekMemo: return Utf8ToUtf16(BlobDisplayText(Value, false));
    case bekPict: return Utf8ToUtf16(TranslateResourceString(scxSBlobPicture));
    case bekOle: return u"OLE";
    default: return u"BLOB";
  }
}

bool TcxCustomBlobEditProperties::EditValuesEqual(const Variant& A, const Variant& B) {
  // Only a memo painted as text compares by content. Every other combination reports the two
  // values as unequal, even when they are identical.
  return FBlobPaintStyle == bpsText && FBlobEditKind == bekMemo && VarIsStr(A) && VarIsStr(B) &&
         VarToStr(A) == VarToStr(B);
}

Cardinal TcxCustomBlobEditProperties::SupportedOperations() { return Buttons()->Count() > 0 ? 4u | 32u : 4u; }

Integer TcxCustomBlobEditProperties::EditValueSource(bool) {
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  // It gives 1 for a memo whose provider does not report BLOB data, or that has no provider, and 0
  // otherwise.
  return FBlobEditKind == bekMemo && !(provider && provider->IsBlobData()) ? 1 : 0;
}

TGraphicClass TcxCustomBlobEditProperties::GraphicClassFor(TObject* AItem, Integer ARecordIndex,
                                                           bool APastingFromClipboard) {
  // The properties' hook is given cls last, after the default class has been chosen, and cls is
  // then returned.
  TGraphicClass cls = GraphicClassOrPastedBitmap(FPictureGraphicClass, APastingFromClipboard);
  if (OnGetGraphicClass) OnGetGraphicClass(AItem, ARecordIndex, APastingFromClipboard, cls);
  return cls;
}

std::string TcxCustomBlobEditProperties::PictureGraphicClassName() const {
  return GraphicClassNameOf(FPictureGraphicClass);
}

void TcxCustomBlobEditProperties::SetPictureGraphicClassName(const std::string& Value) {
  // An empty name, or a name that FindGraphicClass does not know, leaves the class as it was.
  if (Value.empty()) return;
  if (TGraphicClass cls = FindGraphicClass(Value)) SetPictureGraphicClass(cls);
}

// --- view data and view info -------------------------------------------------------------------------

void TcxBlobEditViewData::ShowValue(const Variant& AValue, TcxBlobEditViewInfo* AViewInfo) {
  TcxCustomBlobEditProperties* props = BlobProperties();
  props->ResolveAutoKind();
  // Any paint style other than bpsIcon sets the image index to -1, which makes InternalPaint draw
  // text instead of an icon.
  if (props->BlobPaintStyle() != bpsIcon) {
    AViewInfo->ImageIndex = -1;
    AViewInfo->Text = props->BlobDisplayText(AValue, false);
    return;
  }
  AViewInfo->Text.clear();
  Integer index = 0;
  switch (props->BlobEditKind()) {
    case bekMemo: index = 2; break;
    case bekPict: index = 4; break;
    case bekOle: index = 6; break;
    default: index = 0; break;
  }
  // Example: a picture that has a value gives 4 + 1 = 5. A null memo, or a memo holding an empty
  // string, stays at 2.
  if (!VarIsNull(AValue) && !(VarIsStr(AValue) && VarToStr(AValue).empty())) ++index;
  AViewInfo->ImageIndex = index;
}

void TcxBlobEditViewData::CalculateDisplayText(TcxCanvas* ACanvas, const Variant& AValue,
                                               TcxCustomEditViewInfo* AViewInfo) {
  TcxCustomDropDownEditViewData::CalculateDisplayText(ACanvas, AValue, AViewInfo);
  // The base computes the text first, and ShowValue then replaces Text and ImageIndex for the BLOB
  // kind.
  ShowValue(AValue, static_cast<TcxBlobEditViewInfo*>(AViewInfo));
}

// The editor's drawn text is its value's, whatever its window holds.
void TcxBlobEditViewData::PrepareDisplayText(const Variant& AValue, TcxCustomTextEditViewInfo* AViewInfo) {
  auto* edit = dynamic_cast<TcxCustomEdit*>(EditControl());
  // When the view data belongs to a live editor, that editor's EditValue is used instead of
  // AValue.
  ShowValue(edit ? edit->EditValue() : AValue, static_cast<TcxBlobEditViewInfo*>(AViewInfo));
}

TcxTextRowsFlags TcxBlobEditViewData::DrawTextFlags() {
  TcxTextRowsFlags flags = 0x210;
  // The 0x800 flag is added only outside in-place use, or when the paint options ask for an end
  // ellipsis.
  if (!IsInplace || (PaintOptions & cxepoShowEndEllipsis)) flags |= 0x800;
  return flags;
}

void TcxBlobEditViewData::CalculateEditSize(TcxCanvas* ACanvas, const Variant& AValue,
                                            const TcxEditSizeLimits& ALimits, TSize& ASize) {
  TcxCustomDropDownEditViewData::CalculateEditSize(ACanvas, AValue, ALimits, ASize);
  // With the icon style, the width grows by the width of one image.
  if (BlobProperties()->BlobPaintStyle() == bpsIcon) ASize.cx += BlobImageList()->Width();
}

void TcxBlobEditViewData::ComputeLayout(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, Integer AButton,
                                        TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  TcxCustomDropDownEditViewData::ComputeLayout(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* vi = static_cast<TcxBlobEditViewInfo*>(AViewInfo);
  // The kind and image index are refreshed from the editor's value before TextRect and IconRect
  // are used.
  if (auto* edit = dynamic_cast<TcxCustomEdit*>(EditControl())) ShowValue(edit->EditValue(), vi);
  TCustomImageList* images = BlobImageList();
  // Mended: text shown in place of the icon starts right of the focus
  // frame, which runs one pixel inside the text area; on the same column the
  // frame went through the first letter.
  if (!IsInplace && vi->ImageIndex < 0)
    vi->TextRect.Left = std::max(vi->TextRect.Left, vi->InnerControlRect.Left + 3);
  const TRect& client = vi->ClientRect;
  // The icon is centred in the client area. Example: a client 100 wide starting at 10, with
  // 16-pixel images, gives left = 10 + 42 = 52.
  const Integer left = client.Left + (client.Width() - images->Width()) / 2;
  const Integer top = client.Top + (client.Height() - images->Height()) / 2;
  vi->IconRect = TRect{left, top, left + images->Width(), top + images->Height()};
}

void TcxBlobEditViewInfo::InternalPaint(TcxCanvas* ACanvas) {
  // A negative image index means text mode, so the ordinary text editor painting runs.
  if (ImageIndex < 0) {
    TcxCustomTextEditViewInfo::InternalPaint(ACanvas);
    return;
  }
  {
    TcxClipRegionScope clip(ACanvas);
    // The icon is clipped to both IconRect and ClientRect, so an icon larger than the client area
    // is cut off.
    ACanvas->IntersectClip(IconRect);
    ACanvas->IntersectClip(ClientRect);
    // A transparent editor draws the icon straight onto the canvas. An opaque one draws it with
    // its fill colour and enabled state.
    if (Transparent)
      BlobImageList()->Draw(ACanvas->Canvas, IconRect.Left, IconRect.Top, ImageIndex);
    else
      DrawImageListImage(ACanvas, BlobImageList(), ImageIndex, nullptr, Enabled, FillColor, IconRect);
  }
  {
    TcxClipRegionScope clip(ACanvas);
    // When opaque, the icon's area is left out of the clip so that the background fill does not
    // paint over the icon just drawn.
    if (!Transparent) ACanvas->ExcludeFromClip(IconRect);
    DrawEditBackgroundAndButtons(ACanvas, this, !Transparent, NativeContentByTheme);
  }
  // Only a focused standalone editor draws the focus rectangle, inset one pixel from the client
  // area on each side.
  if (Focused && !IsInplace) {
    ACanvas->Canvas->Font()->SetColor(clWindowText);
    ACanvas->SetBrushColor(FillColor);
    const TRect& c = ClientRect;
    ACanvas->Canvas->DrawFocusRect(TRect{c.Left + 1, c.Top + 1, c.Right - 1, c.Bottom - 1});
  }
}

// --- popup editors and window ---------------------------------------------------------------------------

void TcxPopupMemo::KeyDown(Word& Key, TShiftState Shift) {
  // In the memo, plain Enter closes the popup only when the memo does not want returns; otherwise
  // Ctrl+Enter is needed, as PopupCloseKey checks. A key that closes the popup is used up and
  // never reaches the memo.
  if (BlobOwner && BlobOwner->PopupCloseKey(Key, Shift, !BlobOwner->ActiveBlobProperties()->MemoWantReturns())) return;
  TcxMemo::KeyDown(Key, Shift);
}

void TcxPopupImage::KeyDown(Word& Key, TShiftState Shift) {
  // In the image, plain Enter always closes the popup.
  if (BlobOwner && BlobOwner->PopupCloseKey(Key, Shift, true)) return;
  TcxImage::KeyDown(Key, Shift);
}

void TcxBlobEditPopupWindow::ForwardTypedChar(char32_t AChar) {
  auto* blob = dynamic_cast<TcxCustomBlobEdit*>(OwnerEdit());
  auto* memo = blob ? dynamic_cast<TcxPopupMemo*>(blob->PopupEditor()) : nullptr;
  // With MemoAutoReplace on an editable memo, the typed character replaces the whole memo text and
  // the caret goes after it. Example: typing x leaves the text "x" with SelStart 1. The modified
  // mark is set while the user-changing flag is on, and the flag is cleared afterwards.
  if (memo && !memo->ActiveProperties()->ReadOnly() && blob->ActiveBlobProperties()->MemoAutoReplace()) {
    const std::string text = Utf8Encode(AChar);
    memo->SetText(text);
    memo->SetSelStart(1);
    memo->SetUserChanging(true);
    ScopeExit restore([memo] { memo->SetUserChanging(false); });
    memo->SetEditingModified(true);
    return;
  }
  // In every other case the base popup window handles the character.
  TcxPopupEditPopupWindow::ForwardTypedChar(AChar);
}

// --- the editor ---------------------------------------------------------------------------------------

namespace {

TcxCustomEditKind BlobEditKindOf(TcxCustomEditPropertiesClass APropertiesClass) {
  // The drop-down editor's kind is reused, and only its view info factory is replaced.
  TcxCustomEditKind kind = DropDownEditKind(APropertiesClass);
  kind.ViewInfoClass = &CreateContainerViewInfo<TcxBlobEditViewInfo>;
  return kind;
}

}  // namespace

TcxCustomBlobEdit::TcxCustomBlobEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomBlobEdit(AOwner, AIsInplace, BlobEditKindOf(TcxCustomBlobEditProperties::StaticClass())) {}

TcxCustomBlobEdit::TcxCustomBlobEdit(TComponent* AOwner, bool AIsInplace, const TcxCustomEditKind& AKind)
    : TcxCustomPopupEdit(AOwner, AIsInplace, AKind) {
  InitializeBlobEdit();
}

// The popup editor and the buttons are held in unique_ptrs. DestroyPopupControls also detaches the
// popup editor from the properties before freeing it.
TcxCustomBlobEdit::~TcxCustomBlobEdit() { DestroyPopupControls(); }

void TcxCustomBlobEdit::InitializeBlobEdit() {
  ControlStyle -= csSetCaption;
  SetTabStop(true);
}

bool TcxCustomBlobEdit::ReadOnlyOrNoData() {
  // Having no data counts the same as read-only for the popup editor and the buttons.
  return ActiveBlobProperties()->ReadOnly() || !DataBinding()->IsDataAvailable();
}

TGraphicClass TcxCustomBlobEdit::GraphicClassFor(bool APastingFromClipboard) {
  if (IsInplace()) return ActiveBlobProperties()->GraphicClassFor(nullptr, -1, APastingFromClipboard);
  // In-place editors use the properties' hook, passing no item and record -1. Standalone editors
  // use their own OnGetGraphicClass.
  TGraphicClass cls =
      GraphicClassOrPastedBitmap(ActiveBlobProperties()->PictureGraphicClass(), APastingFromClipboard);
  if (OnGetGraphicClass) OnGetGraphicClass(this, APastingFromClipboard, cls);
  return cls;
}

void TcxCustomBlobEdit::PopupImageGraphicClass(TObject*, bool APasting, TGraphicClass& AClass) {
  AClass = GraphicClassFor(APasting);
}

void TcxCustomBlobEdit::PopupImagePropertiesGraphicClass(TObject*, Integer, bool APasting, TGraphicClass& AClass) {
  AClass = GraphicClassFor(APasting);
}

// The popup editor may edit only when the owning editor's QueryEditing allows it.
void TcxCustomBlobEdit::PopupEditingAllowed(TObject*, bool& CanEdit) { CanEdit = QueryEditing(); }

void TcxCustomBlobEdit::EnableOKButton(TObject*) {
  // This runs on every change of the popup editor's properties. The first change enables OK and
  // makes it the default button; later changes return early.
  if (!FPopupOKButton || FPopupOKButton->Enabled()) return;
  FPopupOKButton->SetEnabled(true);
  FPopupOKButton->SetDefault(true);
}

bool TcxCustomBlobEdit::CanOpenPopup() {
  ActiveBlobProperties()->ResolveAutoKind();
  const TcxBlobEditKind kind = ActiveBlobProperties()->BlobEditKind();
  // Only the memo and picture kinds have a popup. The automatic kind is resolved first, so that
  // its real kind decides.
  return (kind == bekMemo || kind == bekPict) && TcxCustomPopupEdit::CanOpenPopup();
}

void TcxCustomBlobEdit::FireInitPopup() {
  // The controls are built before the base fires its initialization, so the memo or image is
  // already in place by then.
  CreatePopupControls();
  TcxCustomPopupEdit::FireInitPopup();
}

void TcxCustomBlobEdit::PreparePopupEditor(TClass AClass) {
  // A popup editor of the wrong class is destroyed together with both buttons and then created
  // again. One of the right class is reused, and only its read-only state, popup control and
  // parent are refreshed.
  if (FPopupEditor && FPopupEditor->ClassType() != AClass) DestroyPopupControls();
  if (!FPopupEditor) {
    if (AClass == TcxPopupMemo::StaticClass()) {
      // The popup editors are created with no owner component, and FPopupEditor holds them.
      auto memo = std::make_unique<TcxPopupMemo>(nullptr);
      memo->BlobOwner = this;
      FPopupEditor = std::move(memo);
    } else {
      auto image = std::make_unique<TcxPopupImage>(nullptr);
      image->BlobOwner = this;
      FPopupEditor = std::move(image);
    }
    FPopupEditor->OnEditing = TcxEditEditingEvent(this, &TcxCustomBlobEdit::PopupEditingAllowed);
    FPopupEditor->Style()->SetBorderStyle(cbsNone);
    // This handler is how EnableOKButton turns on OK at the first edit.
    FPopupEditor->Properties()->OnChange = TNotifyEvent(this, &TcxCustomBlobEdit::EnableOKButton);
  }
  // The read-only state is refreshed on every call, not only when the editor is created.
  FPopupEditor->Properties()->SetReadOnly(ReadOnlyOrNoData());
  ActiveBlobProperties()->SetPopupControl(FPopupEditor.get());
  ActiveBlobProperties()->SetPopupSysPanelStyle(true);
  FPopupEditor->SetParent(PopupWindow());
}

void TcxCustomBlobEdit::CreatePopupControls() {
  TcxCustomBlobEditProperties* props = ActiveBlobProperties();
  props->ResolveAutoKind();
  switch (props->BlobEditKind()) {
    case bekMemo: {
      PreparePopupEditor(TcxPopupMemo::StaticClass());
      auto* memo = static_cast<TcxPopupMemo*>(FPopupEditor.get());
      // The memo settings are copied from the BLOB properties each time the popup initializes.
      auto* m = static_cast<TcxCustomMemoProperties*>(memo->Properties());
      m->SetCharCase(props->MemoCharCase());
      m->SetImeMode(props->ImeMode());
      m->SetImeName(props->ImeName());
      m->SetMaxLength(props->MemoMaxLength());
      m->SetOEMConvert(props->MemoOEMConvert());
      m->SetScrollBars(props->MemoScrollBars());
      m->SetWantReturns(props->MemoWantReturns());
      m->SetWantTabs(props->MemoWantTabs());
      m->SetWordWrap(props->MemoWordWrap());
      // Memos never size the popup to their content, while pictures follow PictureAutoSize.
      props->SetPopupAutoSize(false);
      memo->SetEditValue(EditValue());
      memo->Style()->LookAndFeel()->SetMasterLookAndFeel(PopupControlsLookAndFeel());
      memo->Style()->SetFont(ActiveStyle()->EffectiveFont());
      memo->Style()->SetColor(ActiveStyle()->Color());
      CreatePopupButtons();
      break;
    }
    case bekPict: {
      PreparePopupEditor(TcxPopupImage::StaticClass());
      auto* image = static_cast<TcxPopupImage*>(FPopupEditor.get());
      auto* p = static_cast<TcxCustomImageProperties*>(image->Properties());
      p->SetShowFocusRect(false);
      p->SetStretch(true);
      p->SetCustomFilter(props->PictureFilter());
      p->SetGraphicTransparency(props->PictureTransparency());
      p->SetGraphicClass(props->PictureGraphicClass());
      p->OnClosePopup = TcxEditClosePopupEvent(this, &TcxCustomBlobEdit::PopupImageClosed);
      // With ShowPicturePopup off the image gets no menu items. With only ShowExPopupItems off it
      // gets the defaults without Load and Save.
      TcxPopupMenuItems items = cxDefaultPopupMenuItems;
      if (!props->ShowPicturePopup())
        items = {};
      else if (!props->ShowExPopupItems())
        items = items - pmiLoad - pmiSave;
      p->PopupMenuLayout()->SetMenuItems(items);
      image->OnGetGraphicClass = TcxImageEditGraphicClassEvent(this, &TcxCustomBlobEdit::PopupImageGraphicClass);
      p->OnGetGraphicClass =
          TcxImageGraphicClassEvent(this, &TcxCustomBlobEdit::PopupImagePropertiesGraphicClass);
      // Change events are locked while the value is loaded and released without firing them, and
      // the modified state is then cleared. Loading the value therefore raises no change event and
      // does not count as an edit.
      image->LockChangeEvents(true);
      {
        ScopeExit unlock([image] { image->LockChangeEvents(false, false); });
        // A value whose picture cannot be read stays the image's value until
        // the picture is really changed, so accepting keeps its bytes.
        image->SetEditValue(EditValue());
      }
      image->SetModifiedState(false);
      image->Style()->LookAndFeel()->SetMasterLookAndFeel(PopupControlsLookAndFeel());
      props->SetPopupAutoSize(props->PictureAutoSize());
      CreatePopupButtons();
      break;
    }
    default:
      // For any other kind, the popup controls are destroyed and the properties lose their popup
      // control.
      DestroyPopupControls();
      props->SetPopupControl(nullptr);
      break;
  }
}

TcxButton* TcxCustomBlobEdit::MakePopupButton(std::unique_ptr<TcxButton>& Button, const std::string& Caption) {
  // Each button is created once and reused. Its caption, font and look and feel are refreshed on
  // every call.
  if (!Button) Button = std::make_unique<TcxButton>(nullptr);
  Button->SetCaption(Caption);
  Button->Font()->Assign(ActiveStyle()->EffectiveFont());
  Button->LookAndFeel()->SetMasterLookAndFeel(PopupControlsLookAndFeel());
  return Button.get();
}

void TcxCustomBlobEdit::CreatePopupButtons() {
  // Example: a read-only editor, or one without data, gets only a Close button; otherwise it gets
  // OK and Cancel.
  const bool readOnly = ReadOnlyOrNoData();
  const std::string cancel = TranslateResourceString(readOnly ? scxSBlobButtonClose : scxSBlobButtonCancel);
  const std::string ok = TranslateResourceString(scxSBlobButtonOK);
  TBitmap measure;
  measure.Canvas()->Font()->Assign(ActiveStyle()->EffectiveFont());
  // Both buttons get the width of the wider caption, without its accelerator, plus the width of
  // "00".
  FPopupButtonWidth =
      std::max(measure.Canvas()->TextWidth(RemoveAccelChars(ok) + "00"), measure.Canvas()->TextWidth(RemoveAccelChars(cancel) + "00"));
  // The button height is the text height scaled by 20/13, so a text height of 13 for "Wg" gives
  // 20.
  const Integer h = MulDiv(measure.Canvas()->TextHeight("Wg"), 20, 13);
  // Cancel is handled before OK. In read-only mode an existing OK button is destroyed rather than
  // hidden.
  for (std::unique_ptr<TcxButton>* b : {&FPopupCancelButton, &FPopupOKButton}) {
    if (b == &FPopupOKButton && readOnly) {
      FPopupOKButton.reset();
      continue;
    }
    TcxButton* button = MakePopupButton(*b, b == &FPopupOKButton ? ok : cancel);
    button->SetBounds(0, 0, FPopupButtonWidth, h);
    button->SetParent(PopupWindow());
  }
  FPopupCancelButton->SetModalResult(mrCancel);
  FPopupCancelButton->SetCancel(true);
  if (FPopupOKButton) {
    FPopupOKButton->SetModalResult(mrOk);
    // OK starts enabled only if the popup editor is already modified; otherwise EnableOKButton
    // enables it at the first change.
    FPopupOKButton->SetEnabled(FPopupEditor && FPopupEditor->ModifiedAfterEnter());
  }
  // Example with h = 20 and a button width of 60: the panel's minimum height is 20 + 6 = 26, and
  // with two buttons the minimum popup width is the scroll bar width + (6 + 60) * 2 + 10.
  if (PopupWindow()) PopupWindow()->SetSysPanelMinHeight(h + h / 3);
  const Integer buttons = FPopupOKButton ? 2 : 1;
  ActiveBlobProperties()->SetPopupMinWidth(GetSystemScrollBarSize().cx + (h / 3 + FPopupButtonWidth) * buttons + h / 2);
}

void TcxCustomBlobEdit::ArrangePopupWindow() {
  // Without buttons, or without a popup window, the base layout is used unchanged.
  if (!FPopupCancelButton || !PopupWindow()) {
    TcxCustomPopupEdit::ArrangePopupWindow();
    return;
  }
  // The popup closes through its own buttons: no close button beside them.
  if (auto* style = dynamic_cast<TcxCustomEditStyle*>(Style())) style->AssignMasterPopupOption(false);
  TcxCustomPopupEdit::ArrangePopupWindow();
  TcxCustomEditPopupWindowViewInfo* vi = PopupWindow()->PopupViewInfo();
  const Integer h = FPopupCancelButton->Height(), p = FPopupButtonWidth, w = PopupWindow()->Width();
  const Integer m = PopupWindow()->SysPanelMinHeight();
  const TRect& g = vi->SizeGripRect;
  // Example with the grip on the right, w = 250, p = 60, h = 20 and g.Left = 230: Cancel starts at
  // 230 - 3 - 60 = 167, and OK at 167 - 6 - 60 = 101.
  const Integer left = vi->GripAtLeft() ? w - p - std::max(2 * (h / 6), static_cast<Integer>(g.Left))
                                        : g.Left - h / 6 - p;
  const bool atTop = vi->GripAtTop();
  // The buttons are centred in the system panel height m and moved 2 pixels toward the grip's
  // edge. They are anchored to that edge and to the right, so they follow resizing.
  const Integer top = atTop ? g.Top + (m - h) / 2 - 2 : g.Bottom - h - (m - h) / 2 + 2;
  const TAnchors anchors = atTop ? TAnchors{akRight, akTop} : TAnchors{akRight, akBottom};
  FPopupCancelButton->SetBounds(left, top, p, h);
  FPopupCancelButton->SetAnchors(anchors);
  FPopupCancelButton->Show();
  if (FPopupOKButton) {
    FPopupOKButton->SetBounds(left - h / 3 - p, top, p, h);
    FPopupOKButton->SetAnchors(anchors);
    FPopupOKButton->Show();
  }
}

TSize TcxCustomBlobEdit::PopupContentSize() {
  auto* image = dynamic_cast<TcxPopupImage*>(FPopupEditor.get());
  if (ActiveBlobProperties()->BlobEditKind() == bekPict && ActiveBlobProperties()->PictureAutoSize() && image)
    return {image->Picture()->Width() + 4, image->Picture()->Height() + 4};
  return TcxCustomPopupEdit::PopupContentSize();
}

TWinControl* TcxCustomBlobEdit::PopupFocusTarget() {
  // Focus goes to the popup memo or image whenever one exists.
  if (FPopupEditor) return FPopupEditor.get();
  return TcxCustomPopupEdit::PopupFocusTarget();
}

bool TcxCustomBlobEdit::PopupCloseKey(Word& Key, TShiftState Shift, bool EnterCloses) {
  TModalResult result = mrNone;
  const bool alt = Shift.Contains(ssAlt);
  // F4 without Alt, Escape, and Alt+Up or Alt+Down all close the popup. They accept only when
  // AlwaysSaveData is on and the key is not Escape, so Escape always cancels. Enter accepts when
  // EnterCloses is set or Ctrl is held.
  if ((Key == win::VK_F4 && !alt) || Key == win::VK_ESCAPE || ((Key == win::VK_UP || Key == win::VK_DOWN) && alt)) {
    result = ActiveBlobProperties()->AlwaysSaveData() && Key != win::VK_ESCAPE ? mrOk : mrCancel;
  } else if (Key == win::VK_RETURN && (EnterCloses || Shift.Contains(ssCtrl))) {
    result = mrOk;
  }
  if (result == mrNone || !PopupWindow()) return false;
  PopupWindow()->SetModalResult(result);
  // The key is set to 0 so that the popup editor does not act on it as well.
  Key = 0;
  return true;
}

// The call names the drop-down editor's EditKeyPress directly, by its qualified name.
void TcxCustomBlobEdit::EditKeyPress(char32_t& Key) { TcxCustomDropDownEdit::EditKeyPress(Key); }

void TcxCustomBlobEdit::PropertiesChanged(TObject* Sender) {
  // Property changes are ignored while the editor is being destroyed.
  if (IsEditDestroying()) return;
  TcxCustomPopupEdit::PropertiesChanged(Sender);
  RecalculateAtCursor();
  // A shown popup editor is updated in place: the image gets the new graphic class and the memo
  // the IME settings. Other memo settings are applied at the next popup.
  if (!IsPopupShown() || !FPopupEditor) return;
  if (auto* image = dynamic_cast<TcxPopupImage*>(FPopupEditor.get()))
    static_cast<TcxCustomImageProperties*>(image->Properties())
        ->SetGraphicClass(ActiveBlobProperties()->PictureGraphicClass());
  if (auto* memo = dynamic_cast<TcxPopupMemo*>(FPopupEditor.get())) {
    auto* m = static_cast<TcxCustomTextEditProperties*>(memo->Properties());
    m->SetImeMode(ActiveBlobProperties()->ImeMode());
    m->SetImeName(ActiveBlobProperties()->ImeName());
  }
}

void TcxCustomBlobEdit::UpdateTextFromEditValue() { RecalculateAtCursor(); }

bool TcxCustomBlobEdit::IsMemoKind() {
  ActiveBlobProperties()->ResolveAutoKind();
  return ActiveBlobProperties()->BlobEditKind() == bekMemo;
}

TcxPopupMemo* TcxCustomBlobEdit::ShownPopupMemo() {
  return IsPopupShown() ? dynamic_cast<TcxPopupMemo*>(FPopupEditor.get()) : nullptr;
}

std::string TcxCustomBlobEdit::WindowText() {
  const Variant value = EditValue();
  // At design time the value's text is returned for every kind.
  if (IsDesigning()) return VarIsNull(value) ? std::string() : VarToStr(value);
  if (!IsMemoKind()) return {};
  // While the memo popup is shown, its own text is returned.
  if (TcxPopupMemo* memo = ShownPopupMemo()) return memo->GetText();
  return VarIsStr(value) ? VarToStr(value) : std::string();
}

bool TcxCustomBlobEdit::ApplyWindowText(const std::string& Text) {
  if (IsDesigning()) {
    SetEditValue(Variant(Text));
    return true;
  }
  // It returns false for kinds other than memo, and the text is then not applied.
  if (!IsMemoKind()) return false;
  if (TcxPopupMemo* memo = ShownPopupMemo())
    memo->SetText(Text);
  else
    SetEditValue(Variant(Text));
  return true;
}

void TcxCustomBlobEdit::SetTextIfEditable(const std::string& Text) {
  // Kinds other than memo ignore the text.
  if (IsMemoKind()) TcxCustomPopupEdit::SetTextIfEditable(Text);
}

void TcxCustomBlobEdit::HandleColorChange() {
  TcxCustomPopupEdit::HandleColorChange();
  if (TcxPopupMemo* memo = ShownPopupMemo()) memo->Style()->SetColor(ActiveStyle()->Color());
}

void TcxCustomBlobEdit::CMFontChanged(TMessage& Message) {
  TcxCustomPopupEdit::CMFontChanged(Message);
  TFont* font = ActiveStyle()->EffectiveFont();
  if (TcxPopupMemo* memo = ShownPopupMemo()) memo->Style()->SetFont(font);
  // The buttons follow font changes whether the popup is shown or not.
  for (TcxButton* button : {FPopupOKButton.get(), FPopupCancelButton.get()})
    if (button) button->Font()->Assign(font);
}

void TcxCustomBlobEdit::StorePopupValue() {
  Variant value;
  if (auto* memo = dynamic_cast<TcxPopupMemo*>(FPopupEditor.get())) {
    value = Variant(memo->GetText());
  } else if (auto* image = dynamic_cast<TcxPopupImage*>(FPopupEditor.get())) {
    // The class of the picture's graphic is stored, or null when the picture has no graphic.
    FStoredGraphicClass = image->Picture()->Graphic() ? image->Picture()->Graphic()->ClassType() : nullptr;
    value = image->EditValue();
  } else {
    return;
  }
  // The stored value is assigned and the editor is marked as modified.
  AssignEditValueAndClick(value);
  SetEditingModified(true);
}

void TcxCustomBlobEdit::AssignPictureAfterStore() {
  auto* image = dynamic_cast<TcxPopupImage*>(FPopupEditor.get());
  if (!image) return;
  {
    // OnAssignPicture is fired through FireOwnThenItem while edit value changes are locked.
    // ScopeExit releases the lock even if a handler throws.
    LockEditValueChanging(true);
    ScopeExit unlock([this] { LockEditValueChanging(false); });
    FireOwnThenItem<TcxCustomBlobEditProperties>([this, image](TcxCustomBlobEditProperties* p) {
      if (p->OnAssignPicture) p->OnAssignPicture(this, image->Picture());
    });
  }
  // QueryEditing runs with the modified state cleared, and the saved state is put back afterwards.
  PushModifiedState();
  ScopeExit restore([this] { PopModifiedState(); });
  SetModifiedState(false);
  QueryEditing();
}

void TcxCustomBlobEdit::PopupWindowClosed(TObject* Sender) {
  {
    // Mended: the held-back change events fire after the store, not in a
    // clean-up step, so an event that raises reaches the caller.
    ChangeEventsScope held(*this);
    // Example: a result of mrNone counts as accepted when AlwaysSaveData is on, while mrCancel is
    // never accepted.
    const TModalResult result = PopupWindow() ? PopupWindow()->ModalResult() : mrNone;
    const bool modified = FPopupEditor && (FPopupEditor->Modified() || FPopupEditor->ModifiedAfterEnter());
    const bool accepted = result == mrOk || (result != mrCancel && ActiveBlobProperties()->AlwaysSaveData());
    // A value is stored only when the popup editor was changed, the close accepts it, there is
    // data, it is not read-only and editing is allowed.
    if (modified && accepted && !ReadOnlyOrNoData() && QueryEditing()) {
      StorePopupValue();
      AssignPictureAfterStore();
      // With ImmediatePost on, the value is posted only if it can be posted and its display text
      // passes validation.
      if (ActiveProperties()->ImmediatePost() && CanPostEditValue() && ValidateDisplayText(true))
        PostEditValue(false);
    }
    held.Unlock(true);
  }
  // The base close handling and the recalculation run after the held-back change events have
  // fired.
  TcxCustomPopupEdit::PopupWindowClosed(Sender);
  RecalculateAtCursor();
}

// The popup image's load dialog ended. While the popup shows, the popup's
// own closing stores the picture.
void TcxCustomBlobEdit::PopupImageClosed(TObject*, Integer AReason) {
  if (IsPopupShown()) return;
  // Only reason 4 stores the value, and every reason is still passed on to NotifyPopupClosed.
  if (AReason == 4) StorePopupValue();
  NotifyPopupClosed(AReason);
}

void TcxCustomBlobEdit::DestroyPopupControls() {
  // The properties' popup control is cleared only when it is this editor's popup editor.
  if (auto* props = dynamic_cast<TcxCustomBlobEditProperties*>(Properties());
      props && props->PopupControl() == FPopupEditor.get())
    props->SetPopupControl(nullptr);
  // The buttons are freed before the popup editor.
  FPopupOKButton.reset();
  FPopupCancelButton.reset();
  FPopupEditor.reset();
}

TcxBlobEdit::TcxBlobEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomBlobEdit(AOwner, AIsInplace, BlobEditKindOf(TcxBlobEditProperties::StaticClass())) {}

void RegisterBlobEditClasses() {
  RegisterClasses({TcxCustomBlobEditProperties::StaticClass(), TcxBlobEditProperties::StaticClass(),
                   TcxBlobEditViewInfo::StaticClass(), TcxBlobEditViewData::StaticClass(),
                   TcxCustomBlobEdit::StaticClass(), TcxBlobEdit::StaticClass(),
                   TcxEditRepositoryBlobItem::StaticClass()});
  // The BLOB properties are added to the registered editor properties under the translated name of
  // the repository item.
  GetRegisteredEditProperties()->Register(TcxBlobEditProperties::StaticClass(),
                                          TranslateResourceString(scxSEditRepositoryBlobItem));
}
