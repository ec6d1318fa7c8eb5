/*
 * An image combo box: a combo box whose items each pair a Value with a description and an image
 * index. The edit value is an item's Value, and the box shows that item's description and image.
 * The items live in a collection owned by the properties. Every item edit, image-list change and
 * setter call ends in the properties' NotifyChanged. The view data reads the properties to lay out
 * an image rectangle and a text rectangle, then fills in the text and image index through
 * ItemDisplay. The list box owner-draws its rows with the large images when set, else the small
 * ones, and measures wrapped heights in multi-line mode. The lookup data and the editor turn the
 * list's current key (an item index) into a value, and find the key again from the edit value.
 */
#include "suite/editors/cxImageComboBox.h"

#include <algorithm>

#include "platform/forms/Forms.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Utf8.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiRegions.h"
#include "platform/win/GdiText.h"
#include "platform/win/Windows.h"
#include "suite/editors/EditorHelpers.h"
#include "suite/editors/cxContainerViewInfo.h"
#include "suite/editors/cxEditPainting.h"
#include "suite/editors/cxEditPublishing.h"
#include "suite/editors/PropertiesChangesScope.h"
#include "suite/foundation/cxClasses.h"
#include "suite/foundation/cxControlRoutines.h"
#include "suite/foundation/cxGraphics.h"
#include "suite/foundation/cxVariants.h"

using namespace win;

// Ties each class to its base in the class registry. The item collection and the view info are the
// only two registered without the creatable form.
VXN_IMPLEMENT_CREATABLE_CLASS(TcxImageComboBoxItem, TCollectionItem)
VXN_IMPLEMENT_CLASS(TcxImageComboBoxItems, TOwnedCollection)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomImageComboBoxProperties, TcxCustomComboBoxProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxImageComboBoxProperties, TcxCustomImageComboBoxProperties)
VXN_IMPLEMENT_CLASS(TcxImageComboBoxViewInfo, TcxCustomTextEditViewInfo)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxImageComboBoxViewData, TcxCustomDropDownEditViewData)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxImageComboBoxListBox, TcxComboBoxListBox)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxImageComboBoxLookupData, TcxComboBoxLookupData)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomImageComboBox, TcxCustomComboBox)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxImageComboBox, TcxCustomImageComboBox)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxEditRepositoryImageComboBoxItem, TcxEditRepositoryItem)

VXN_PUBLISH(TcxImageComboBoxItem) {
  using C = TcxImageComboBoxItem;
  P.Property("Description", &C::Description, &C::SetDescription);
  // ImageIndex is written only when it differs from -1. Tag and Value have no fixed default; their
  // Stored predicates decide whether each is written.
  P.Property("ImageIndex", &C::ImageIndex, &C::SetImageIndex).Default(-1);
  P.Property("Tag", &C::Tag, &C::SetTag).Stored(&C::IsTagStored);
  P.Property("Value", &C::Value, &C::SetValue).Stored(&C::IsValueStored);
}

// Settings come from this class (T). Events are taken from the drop-down base (D) or the edit base
// (B), where they are declared, and published under the same names.
VXN_PUBLISH(TcxImageComboBoxProperties) {
  using T = TcxImageComboBoxProperties;
  using D = TcxCustomDropDownEditProperties;
  using B = TcxCustomEditProperties;
  // Alignment and ReadOnly have no fixed default; their Stored predicates decide whether they are
  // written.
  P.Property("Alignment", &T::Alignment, &T::SetAlignment).Stored(&T::IsAlignmentStored);
  P.Property("AssignedValues", &T::AssignedValues, &T::SetAssignedValues);
  P.Property("ButtonGlyph", &T::ButtonGlyph, &T::SetButtonGlyph);
  P.Property("DefaultDescription", &T::DefaultDescription, &T::SetDefaultDescription);
  P.Property("DefaultImageIndex", &T::DefaultImageIndex, &T::SetDefaultImageIndex).Default(-1);
  P.Property("DropDownRows", &T::DropDownRows, &T::SetDropDownRows).Default(8);
  P.Property("ImageAlign", &T::ImageAlign, &T::SetImageAlign).Default(iaLeft);
  P.Property("Images", &T::Images, &T::SetImages);
  P.Property("ImmediateDropDown", &T::ImmediateDropDown, &T::SetImmediateDropDown).Default(true);
  P.Property("ImmediatePost", &T::ImmediatePost, &T::SetImmediatePost).Default(false);
  P.Property("ImmediateUpdateText", &T::ImmediateUpdateText, &T::SetImmediateUpdateText).Default(false);
  P.Property("Items", &T::Items, &T::SetItems);
  P.Property("LargeImages", &T::LargeImages, &T::SetLargeImages);
  P.Property("MultiLineText", &T::MultiLineText, &T::SetMultiLineText).Default(false);
  P.Property("PopupAlignment", &T::PopupAlignment, &T::SetPopupAlignment).Default(taLeftJustify);
  P.Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  P.Property("Revertable", &T::Revertable, &T::SetRevertable).Default(false);
  P.Property("ShowDescriptions", &T::ShowDescriptions, &T::SetShowDescriptions).Default(true);
  P.Property("ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(false);
  P.Property("OnButtonClick", &B::OnButtonClick, &B::OnButtonClick);
  P.Property("OnChange", &B::OnChange, &B::OnChange);
  P.Property("OnCloseQuery", &D::OnCloseQuery, &D::OnCloseQuery);
  P.Property("OnCloseUp", &D::OnCloseUp, &D::OnCloseUp);
  P.Property("OnEditValueChanged", &B::OnEditValueChanged, &B::OnEditValueChanged);
  P.Property("OnInitPopup", &D::OnInitPopup, &D::OnInitPopup);
  P.Property("OnPopup", &D::OnPopup, &D::OnPopup);
  P.Property("OnValidate", &B::OnValidate, &B::OnValidate);
}

// AutoSize defaults to true, and ParentColor and TabStop are redeclared with new defaults. The
// usual editor events are added in one call, chosen by the flags.
VXN_PUBLISH(TcxImageComboBox) {
  using C = TcxImageComboBox;
  P.Property("AutoSize", &C::AutoSize, &C::SetAutoSize).Default(true);
  P.Redeclare("ParentColor").Default(false);
  P.Redeclare("TabStop").Default(true);
  P.Property("Properties", &C::GetProperties, &C::SetPropertiesObject);
  P.Property("Style", &C::GetStyle, &C::SetStyleObject);
  P.Property("StyleDisabled", &C::StyleDisabled, &C::SetStyleDisabled);
  P.Property("StyleFocused", &C::StyleFocused, &C::SetStyleFocused);
  P.Property("StyleHot", &C::StyleHot, &C::SetStyleHot);
  PublishEditorEvents(P, cxpeEditing | cxpeDock | cxpeMouseEnter);
}

// --- items ------------------------------------------------------------------------------------------------

TcxImageComboBoxItem::TcxImageComboBoxItem(TCollection* Collection) : TCollectionItem(Collection) {
  // The collection may be some other kind, and then there are no settings to read. Example: with
  // three images, the item at index 2 (count 3) gets image 2. A fourth item (count 4) keeps its
  // default index.
  auto* items = dynamic_cast<TcxImageComboBoxItems*>(Collection);
  TcxCustomImageComboBoxProperties* props = items ? items->Properties() : nullptr;
  // A new item takes the image of its own position while the list has one.
  if (props && props->Images() && props->Images()->Count() >= Collection->Count()) FImageIndex = Index();
  // The collection's notice of the insertion came while the item was not
  // made yet; the settings hear of it now.
  if (Collection) Changed(true);
}

// An item source is copied through the setters, so each field that really changes sends its own
// notice. Any other source goes to the base Assign.
void TcxImageComboBoxItem::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxImageComboBoxItem*>(Source);
  if (!source) {
    TCollectionItem::Assign(Source);
    return;
  }
  SetDescription(source->Description());
  SetImageIndex(source->ImageIndex());
  SetTag(source->Tag());
  SetValue(source->Value());
}

// Equal values return without a notice. Changed(false) reports only this item to the collection,
// whose Update passes it on to the settings.
void TcxImageComboBoxItem::SetDescription(const std::string& Value) {
  if (Value == FDescription) return;
  FDescription = Value;
  Changed(false);
}

void TcxImageComboBoxItem::SetImageIndex(Integer Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  Changed(false);
}

void TcxImageComboBoxItem::SetValue(const Variant& Value) {
  // This uses VarEqualsSameType, whereas FindItemByValue matches items with VariantsAreEqual.
  if (VarEqualsSameType(FValue, Value)) return;
  FValue = Value;
  Changed(false);
}

// The owner is the settings object, and each new item is made as a TcxImageComboBoxItem.
TcxImageComboBoxItems::TcxImageComboBoxItems(TPersistent* AOwner)
    : TOwnedCollection(AOwner, TcxImageComboBoxItem::StaticClass()) {}

TcxCustomImageComboBoxProperties* TcxImageComboBoxItems::Properties() const {
  // The cast yields null when the owner is not an image combo box settings object. In that case
  // item changes reach no one.
  return dynamic_cast<TcxCustomImageComboBoxProperties*>(const_cast<TcxImageComboBoxItems*>(this)->GetOwner());
}

void TcxImageComboBoxItems::Update(TCollectionItem*) {
  // An item still being made is no image combo box item yet: its own
  // constructor announces it when done.
  for (Integer i = 0; i < Count(); ++i)
    if (!dynamic_cast<TcxImageComboBoxItem*>(TCollection::Items(i))) return;
  // Once every item is fully made, any item change, insertion or removal reaches the settings as
  // one NotifyChanged.
  if (TcxCustomImageComboBoxProperties* props = Properties()) props->NotifyChanged();
}

// --- properties -------------------------------------------------------------------------------------------

TcxCustomImageComboBoxProperties::TcxCustomImageComboBoxProperties(TPersistent* AOwner)
    : TcxCustomComboBoxProperties(AOwner),
      FImagesLink(std::make_unique<TChangeLink>()),
      FItems(std::make_unique<TcxImageComboBoxItems>(this)),
      FLargeImagesLink(std::make_unique<TChangeLink>()) {
  // The box starts as a fixed list. Both change links route image-list edits to the same handler,
  // so a change in either list notifies.
  SetDropDownListStyle(lsFixedList);
  FImagesLink->OnChange = TNotifyEvent(this, &TcxCustomImageComboBoxProperties::ImagesChanged);
  FLargeImagesLink->OnChange = TNotifyEvent(this, &TcxCustomImageComboBoxProperties::ImagesChanged);
}

TcxCustomImageComboBoxProperties::~TcxCustomImageComboBoxProperties() {
  // Both lists are unhooked while the change links still exist. If a list stayed registered, it
  // would keep a pointer to a link freed along with this object.
  SetImages(nullptr);
  SetLargeImages(nullptr);
}

// Any change inside a linked image list counts as a change of the settings.
void TcxCustomImageComboBoxProperties::ImagesChanged(TObject*) { NotifyChanged(); }

TClass TcxCustomImageComboBoxProperties::EditClass() { return TcxImageComboBox::StaticClass(); }

TcxCustomEditViewDataClass TcxCustomImageComboBoxProperties::ViewDataClass() {
  return EditViewDataClassOf<TcxImageComboBoxViewData>();
}

TcxContainerViewInfoClass TcxCustomImageComboBoxProperties::ViewInfoClass() {
  return &CreateContainerViewInfo<TcxImageComboBoxViewInfo>;
}

TClass TcxCustomImageComboBoxProperties::LookupDataClass() { return TcxImageComboBoxLookupData::StaticClass(); }

// This is shared by both image lists. The old list loses its change link and free notice before
// the new one gets them. Setting the same list again returns with no notice, and null simply
// unlinks.
void TcxCustomImageComboBoxProperties::Relink(TCustomImageList*& Field, TCustomImageList* Value, TChangeLink* Link) {
  if (Field == Value) return;
  if (Field) {
    Field->UnRegisterChanges(Link);
    FreeNotificator()->RemoveSender(Field);
  }
  Field = Value;
  if (Field) {
    Field->RegisterChanges(Link);
    FreeNotificator()->AddSender(Field);
  }
  NotifyChanged();
}

void TcxCustomImageComboBoxProperties::SetImages(TCustomImageList* Value) {
  Relink(FImages, Value, FImagesLink.get());
}

void TcxCustomImageComboBoxProperties::SetLargeImages(TCustomImageList* Value) {
  Relink(FLargeImages, Value, FLargeImagesLink.get());
}

void TcxCustomImageComboBoxProperties::ComponentFreed(TComponent* Component) {
  // The base clears its own references first. If one list serves as both Images and LargeImages,
  // both fields are cleared and two notices go out.
  TcxCustomComboBoxProperties::ComponentFreed(Component);
  // The list goes: no change link or notice is left to take back.
  if (Component == FImages) {
    FImages = nullptr;
    NotifyChanged();
  }
  if (Component == FLargeImages) {
    FLargeImages = nullptr;
    NotifyChanged();
  }
}

void TcxCustomImageComboBoxProperties::SetItems(TcxImageComboBoxItems* Value) {
  // The items are copied into this object's own collection, not shared. A notice follows even when
  // nothing changed.
  FItems->Assign(Value);
  NotifyChanged();
}

// Same pattern as the item setters: an equal value is ignored, and a new value is stored and then
// announced.
template <typename T>
static void SetAndNotify(TcxCustomImageComboBoxProperties* AProperties, T& AField, const T& AValue) {
  if (AField == AValue) return;
  AField = AValue;
  AProperties->NotifyChanged();
}

void TcxCustomImageComboBoxProperties::SetDefaultDescription(const std::string& Value) {
  SetAndNotify(this, FDefaultDescription, Value);
}
void TcxCustomImageComboBoxProperties::SetDefaultImageIndex(Integer Value) {
  SetAndNotify(this, FDefaultImageIndex, Value);
}
void TcxCustomImageComboBoxProperties::SetImageAlign(TcxImageAlign Value) { SetAndNotify(this, FImageAlign, Value); }
void TcxCustomImageComboBoxProperties::SetMultiLineText(bool Value) { SetAndNotify(this, FMultiLineText, Value); }
void TcxCustomImageComboBoxProperties::SetShowDescriptions(bool Value) {
  SetAndNotify(this, FShowDescriptions, Value);
}

void TcxCustomImageComboBoxProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomImageComboBoxProperties*>(Source);
  if (!source) {
    TcxCustomComboBoxProperties::Assign(Source);
    return;
  }
  // The base fields are copied first, then each image-combo field through its setter. The lists
  // are relinked with their change links, the items are copied, and every setter's notice falls
  // inside the changes scope.
  editors::PropertiesChangesScope changes(this);
  TcxCustomComboBoxProperties::Assign(Source);
  SetDefaultDescription(source->DefaultDescription());
  SetDefaultImageIndex(source->DefaultImageIndex());
  SetImageAlign(source->ImageAlign());
  SetImages(source->Images());
  SetItems(source->Items());
  SetLargeImages(source->LargeImages());
  SetMultiLineText(source->MultiLineText());
  SetShowDescriptions(source->ShowDescriptions());
  changes.Unlock();
}

// A linear search that returns the first item whose Value matches, so with duplicate values the
// earlier item wins. It returns null when nothing matches, including on an empty list.
TcxImageComboBoxItem* TcxCustomImageComboBoxProperties::FindItemByValue(const Variant& Value) {
  for (Integer i = 0; i < FItems->Count(); ++i)
    if (VariantsAreEqual(FItems->Items(i)->Value(), Value)) return FItems->Items(i);
  return nullptr;
}

TcxImageComboBoxItem* TcxCustomImageComboBoxProperties::FindItemByText(const std::string& Text) {
  // Descriptions can only be matched while they are shown. The match ignores case, and the first
  // match wins.
  if (!FShowDescriptions) return nullptr;
  for (Integer i = 0; i < FItems->Count(); ++i)
    if (AnsiSameText(FItems->Items(i)->Description(), Text)) return FItems->Items(i);
  return nullptr;
}

// A null item falls back to DefaultDescription and DefaultImageIndex. The text stays empty while
// descriptions are hidden, but the image index is always set.
void TcxCustomImageComboBoxProperties::ItemDisplay(TcxImageComboBoxItem* AItem, std::string& AText,
                                                   Integer& AImageIndex) {
  AText.clear();
  if (FShowDescriptions) AText = AItem ? AItem->Description() : FDefaultDescription;
  AImageIndex = AItem ? AItem->ImageIndex() : FDefaultImageIndex;
}

void TcxCustomImageComboBoxProperties::ItemDisplayOfValue(const Variant& Value, std::string& AText,
                                                          Integer& AImageIndex) {
  ItemDisplay(FindItemByValue(Value), AText, AImageIndex);
}

// Values are compared by what they show, not by their raw value. Example: values 5 and 7, neither
// in the items, both show the default description and default image, so they count as equal.
// Images are compared only when an image list is set.
bool TcxCustomImageComboBoxProperties::EditValuesEqual(const Variant& A, const Variant& B) {
  std::string textA, textB;
  Integer imageA = -1, imageB = -1;
  ItemDisplayOfValue(A, textA, imageA);
  ItemDisplayOfValue(B, textB, imageB);
  return textA == textB && (!FImages || imageA == imageB);
}

void TcxCustomImageComboBoxProperties::ConvertToEditValue(const Variant& Value, Variant& EditValue, bool) {
  TcxImageComboBoxItem* item = FindItemByValue(Value);
  // The edit value is the description even when ShowDescriptions is off, unlike ItemDisplay, which
  // then gives empty text.
  EditValue = Variant(item ? item->Description() : FDefaultDescription);
}

std::u16string TcxCustomImageComboBoxProperties::DisplayTextOf(const Variant& Value, bool) {
  Variant text;
  ConvertToEditValue(Value, text, false);
  // The description found for the value, turned into UTF-16 text.
  return Utf8ToUtf16(VarToStr(text));
}

Cardinal TcxCustomImageComboBoxProperties::SupportedOperations() {
  // One of two masks is chosen, depending on whether any button is visible. One more bit is added
  // while descriptions are shown.
  Cardinal result = Buttons()->VisibleCount() > 0 ? 0x183C : 0x181C;
  if (FShowDescriptions) result |= 0x40;
  return result;
}

// --- view info and view data --------------------------------------------------------------------------------

void TcxImageComboBoxViewInfo::OffsetBy(Integer DX, Integer DY) {
  // ImageRect belongs to this view info, so it is shifted here together with the base's
  // rectangles.
  TcxCustomTextEditViewInfo::OffsetBy(DX, DY);
  ImageRect = cxRectOffset(ImageRect, DX, DY);
}

void TcxImageComboBoxViewInfo::InternalPaint(TcxCanvas* ACanvas) {
  // The image is drawn only when the list has that index and the rectangle is not empty. Otherwise
  // only the base text painting runs.
  if (Images && ImageIndex >= 0 && ImageIndex < Images->Count() && WholeRect.Width() > 0 && WholeRect.Height() > 0) {
    HDC dc = ACanvas->Canvas->Handle();
    const int saved = SaveDC(dc);
    {
      // Restoring the DC undoes both clip cuts once the image is drawn, so the base's painting is
      // not confined to the image.
      ScopeExit restore([dc, saved] { RestoreDC(dc, saved); });
      const TRect border = InsideBorderRect;
      IntersectClipRect(dc, border.Left, border.Top, border.Right, border.Bottom);
      IntersectClipRect(dc, ImageRect.Left, ImageRect.Top, ImageRect.Right, ImageRect.Bottom);
      // A transparent box draws the glyph straight onto what is already there. An opaque one draws
      // it over FillColor.
      if (Transparent)
        Images->Draw(ACanvas->Canvas, ImageRect.Left, ImageRect.Top, ImageIndex, Enabled);
      else
        DrawImageListImage(ACanvas, Images, ImageIndex, nullptr, Enabled, FillColor, ImageRect);
    }
    // This runs after the restore, so the cut-out stays in force for the band fill and the base
    // painting, and neither paints over the opaque image.
    if (!Transparent) ExcludeClipRect(dc, ImageRect.Left, ImageRect.Top, ImageRect.Right, ImageRect.Bottom);
    // Mended: the band of the image beside the text area (the 2-pixel gaps
    // either side of the image, and above and below it) gets the box's
    // colour; a focused box fills only its highlighted text area, which left
    // that band as whatever the surface held, black on a fresh one.
    TRect band = InnerControlRect;
    // Worked example: inner rect 0..100 and 16-pixel images. With left alignment the image is at
    // 2..18 and the text starts at 20, so the band 0..20 less the image leaves the gaps. With
    // right alignment the image is at 82..98 and the band is 80..100. In place, InnerControlRect
    // keeps its full width, so the band is empty and nothing is filled.
    if (ImageAlign == iaRight) {
      band.Left = InnerControlRect.Right;
      band.Right = ImageRect.Right + 2;
    } else {
      band.Left = ImageRect.Left - 2;
      band.Right = InnerControlRect.Left;
    }
    if (!Transparent && ShowDescriptions && band.Left < band.Right) {
      ACanvas->Brush()->SetColor(FillColor);
      ACanvas->Canvas->FillRect(band);
    }
  }
  TcxCustomTextEditViewInfo::InternalPaint(ACanvas);
}

TcxCustomImageComboBoxProperties* TcxImageComboBoxViewData::ImageProperties() const {
  // Null when the view data carries some other kind of settings.
  return dynamic_cast<TcxCustomImageComboBoxProperties*>(Properties);
}

void TcxImageComboBoxViewData::ComputeLayout(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                             Integer AButton, TShiftState AShift,
                                             TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  // The base lays out first. This then carves the image out of the inner rectangle. Without image
  // settings the base layout is left as it is.
  TcxCustomDropDownEditViewData::ComputeLayout(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* vi = static_cast<TcxImageComboBoxViewInfo*>(AViewInfo);
  TcxCustomImageComboBoxProperties* props = ImageProperties();
  if (!props) return;
  TRect r = vi->InnerControlRect;
  vi->ImageAlign = props->ImageAlign();
  vi->Images = props->Images();
  vi->ShowDescriptions = props->ShowDescriptions();
  vi->ImageRect = TRect{};
  if (TCustomImageList* images = vi->Images) {
    const Integer w = images->Width(), h = images->Height();
    Integer left;
    // Without descriptions the image is centred, e.g. (100 - 16) / 2 = 42 in a 100-wide area, and
    // the text area keeps its full width.
    if (!vi->ShowDescriptions) {
      left = r.Left + (r.Width() - w) / 2;
    } else if (vi->ImageAlign == iaRight) {
      left = r.Right - 2 - w;
      r.Right = left - 2;
    } else {
      left = r.Left + 2;
      r.Left += w + 4;
    }
    // Vertically centred: a 21-high area and 16-high images give top = r.Top + 2.
    const Integer top = r.Top + (r.Height() - h) / 2;
    vi->ImageRect = TRect{left, top, left + w, top + h};
  }
  // In place, the inner rectangle keeps its full width; only the text rectangle loses the image
  // column.
  if (!IsInplace) vi->InnerControlRect = r;
  vi->TextRect = TRect{r.Left + 2, r.Top + 1, r.Right - 2, r.Bottom - 1};
  // Text set by the base is cleared when descriptions are hidden. RowsPrepared is reset because
  // the text rectangle may have moved.
  if (!vi->ShowDescriptions) vi->Text.clear();
  vi->RowsPrepared = false;
}

void TcxImageComboBoxViewData::CalculateDisplayText(TcxCanvas* ACanvas, const Variant& AValue,
                                                    TcxCustomEditViewInfo* AViewInfo) {
  // The base text is replaced by the item's description and image index for AValue, or by the
  // defaults when no item holds that value.
  TcxCustomDropDownEditViewData::CalculateDisplayText(ACanvas, AValue, AViewInfo);
  auto* vi = static_cast<TcxImageComboBoxViewInfo*>(AViewInfo);
  if (TcxCustomImageComboBoxProperties* props = ImageProperties())
    props->ItemDisplayOfValue(AValue, vi->Text, vi->ImageIndex);
}

void TcxImageComboBoxViewData::EditValueToDisplayText(const Variant& AValue, std::string& AText) {
  // The image index is worked out but dropped; only the text is wanted here. The text is empty
  // without image settings.
  Integer image = -1;
  if (TcxCustomImageComboBoxProperties* props = ImageProperties())
    props->ItemDisplayOfValue(AValue, AText, image);
  else
    AText.clear();
}

void TcxImageComboBoxViewData::PrepareDisplayText(const Variant& AValue, TcxCustomTextEditViewInfo* AViewInfo) {
  auto* edit = dynamic_cast<TcxCustomImageComboBox*>(EditControl());
  TcxCustomImageComboBoxProperties* props = ImageProperties();
  if (!edit || !props) {
    // Outside an image combo box editor, or without its settings, the base's display text is used.
    TcxCustomDropDownEditViewData::PrepareDisplayText(AValue, AViewInfo);
    return;
  }
  auto* vi = static_cast<TcxImageComboBoxViewInfo*>(AViewInfo);
  // The list's current key (the item being browsed) takes precedence. A key out of range falls
  // back to the item holding the edit value, which may be none.
  const Integer key = edit->LookupData() ? edit->LookupData()->CurrentKeyIndex() : -1;
  TcxImageComboBoxItem* item = key >= 0 && key < props->Items()->Count() ? props->Items()->Items(key)
                                                                         : props->FindItemByValue(edit->EditValue());
  props->ItemDisplay(item, vi->Text, vi->ImageIndex);
}

void TcxImageComboBoxViewData::MeasureFixedPart(TcxCanvas* ACanvas, bool AIsInplace, const TcxEditSizeLimits& ALimits,
                                                TSize& AExtraSize, TcxCustomEditViewInfo* AViewInfo,
                                                TSize& AFixedSize) {
  TcxCustomDropDownEditViewData::MeasureFixedPart(ACanvas, AIsInplace, ALimits, AExtraSize, AViewInfo, AFixedSize);
  TcxCustomImageComboBoxProperties* props = ImageProperties();
  // The content is at least as high as an image.
  if (props && props->Images()) AExtraSize.cy = std::max(AExtraSize.cy, props->Images()->Height());
}

// The width gains the image width plus 5, e.g. 21 for 16-pixel images, or 1 when there are no
// images.
void TcxImageComboBoxViewData::CalculateEditSize(TcxCanvas* ACanvas, const Variant& AValue,
                                                 const TcxEditSizeLimits& ALimits, TSize& ASize) {
  TcxCustomDropDownEditViewData::CalculateEditSize(ACanvas, AValue, ALimits, ASize);
  TcxCustomImageComboBoxProperties* props = ImageProperties();
  ASize.cx += props && props->Images() ? props->Images()->Width() + 5 : 1;
}

// --- list box -------------------------------------------------------------------------------------------------

TcxImageComboBoxListBox::TcxImageComboBoxListBox(TComponent* AOwner) : TcxComboBoxListBox(AOwner) {
  // No border. The variable owner-draw style lets each row have its own height.
  SetBorderStyle(bsNone);
  SetStyle(lbOwnerDrawVariable);
}

TcxCustomImageComboBoxProperties* TcxImageComboBoxListBox::ImageProperties() {
  // The settings of the editor the list belongs to. Null when the list has no editor.
  TcxCustomComboBox* edit = Edit();
  return edit ? dynamic_cast<TcxCustomImageComboBoxProperties*>(edit->ActiveProperties()) : nullptr;
}

TCustomImageList* TcxImageComboBoxListBox::ListImages() {
  TcxCustomImageComboBoxProperties* props = ImageProperties();
  if (!props) return nullptr;
  // The large images are used in the list when set; otherwise the box's own images are used.
  return props->LargeImages() ? props->LargeImages() : props->Images();
}

// The image column is the image width plus 4, on the side chosen by ImageAlign. Example: for a row
// 0..200 with 16-pixel images it is 0..20, or 180..200 when aligned right. It is an empty
// rectangle without images.
TRect TcxImageComboBoxListBox::ImageRectOf(const TRect& ARow) {
  TCustomImageList* images = ListImages();
  TcxCustomImageComboBoxProperties* props = ImageProperties();
  if (!images || !props) return TRect{};
  const Integer w = images->Width() + 4;
  TRect r = ARow;
  if (props->ImageAlign() == iaRight)
    r.Left = r.Right - w;
  else
    r.Right = r.Left + w;
  return r;
}

// The text width is the row width less 2 and less the image column. Example: with a 150-wide row
// and 16-pixel images the text gets 128. If the description wraps to two 13-pixel lines, the row
// is max(18, 26 + 2) = 28.
Integer TcxImageComboBoxListBox::RowHeight(Integer Index, Integer AWidth) {
  TcxCustomImageComboBoxProperties* props = ImageProperties();
  if (!props) return TcxComboBoxListBox::ItemHeightOf(Index);
  Integer w = AWidth - 2;
  Integer imageHeight = 0;
  if (TCustomImageList* images = ListImages()) {
    w -= images->Width() + 4;
    imageHeight = images->Height() + 2;
  }
  // Only multi-line text with a known positive width and a real item is measured wrapped. Anything
  // else gets the single-line height.
  if (props->MultiLineText() && AWidth > 0 && w > 0 && Index >= 0 && Index < props->Items()->Count()) {
    TScreenCanvas canvas;
    canvas.Font()->Assign(Font());
    const std::string text = props->Items()->Items(Index)->Description();
    RECT r{0, 0, w, 0};
    DrawText(canvas.Handle(), text.c_str(), static_cast<int>(text.size()), &r,
              DT_NOPREFIX | DT_CALCRECT | DT_EXPANDTABS | DT_WORDBREAK);
    return std::max<Integer>(imageHeight, (r.bottom - r.top) + 2);
  }
  // The base measures "Wg" in the list's font.
  return std::max(TcxCustomEditListBox::ItemHeightOf(-1) + 2, imageHeight);
}

Integer TcxImageComboBoxListBox::ItemHeightOf(Integer Index) {
  TcxCustomImageComboBoxProperties* props = ImageProperties();
  // A width of 0 is passed outside multi-line mode, which keeps RowHeight from measuring wrapped
  // text.
  const Integer width = props && props->MultiLineText() ? ClientWidth() : 0;
  return RowHeight(Index, width);
}

// Multi-line rows are measured against the popup width (PopupWidth, else the editor's width) less
// the popup frame. The sum is measured again, narrower by a scroll bar, when it exceeds AMaxHeight
// or when fewer rows than items are listed. A narrower text area can wrap into more lines.
Integer TcxImageComboBoxListBox::HeightForItemCount(Integer Count, Integer AMaxHeight) {
  TcxCustomImageComboBoxProperties* props = ImageProperties();
  Integer width = 0;
  auto* edit = dynamic_cast<TcxCustomDropDownEdit*>(Edit());
  if (props && props->MultiLineText() && edit && edit->PopupWindow()) {
    const TRect e = edit->PopupWindow()->PopupViewInfo()->ClientExtents();
    const Integer popupWidth = props->PopupWidth() > 0 ? props->PopupWidth() : edit->Width();
    width = popupWidth - e.Left - e.Right;
  }
  auto sum = [&](Integer w) {
    Integer height = 0;
    for (Integer i = 0; i < Count; ++i) height += RowHeight(i, w);
    return height;
  };
  Integer height = sum(width);
  if (width > 0 && ((AMaxHeight > 0 && height > AMaxHeight) || Count < props->Items()->Count()))
    height = sum(width - GetSystemScrollBarSize().cx);
  return height;
}

// Each item needs a lead (image width + 8, or 4 with no images) plus its text width. Example:
// 16-pixel images and 80-pixel text give 104. A scroll bar's width is added when there are more
// items than DropDownRows.
Integer TcxImageComboBoxListBox::ListWidth() {
  TcxCustomImageComboBoxProperties* props = ImageProperties();
  if (!props) return 0;
  TCustomImageList* images = ListImages();
  const Integer lead = images ? images->Width() + 8 : 4;
  Integer widest = 0;
  for (Integer i = 0; i < props->Items()->Count(); ++i)
    widest = std::max(widest, lead + TcxCustomEditListBox::ItemWidthOf(i));
  if (props->Items()->Count() > props->DropDownRows()) widest += GetSystemScrollBarSize().cx;
  return widest;
}

void TcxImageComboBoxListBox::ApplyListSettings() { TcxCustomComboBoxListBox::ApplyListSettings(); }

bool TcxImageComboBoxListBox::OwnerDrawsItem(Integer Index, const TRect& Rect, TOwnerDrawState State) {
  TcxCustomComboBox* edit = Edit();
  // A custom draw handler on the editor takes over drawing. Without settings, false is returned
  // and the row is left undrawn.
  if (edit && edit->HasCustomDrawItem()) return TcxComboBoxListBox::OwnerDrawsItem(Index, Rect, State);
  TcxCustomImageComboBoxProperties* props = ImageProperties();
  if (!props) return false;
  TCanvas* canvas = Canvas();
  canvas->FillRect(Rect);
  // The background is filled first, so an index outside the items leaves only the filled row.
  if (Index < 0 || Index >= props->Items()->Count()) return true;
  TcxImageComboBoxItem* item = props->Items()->Items(Index);
  const UINT direction = TextDirectionFlags(BiDiMode());
  UINT flags = props->MultiLineText() ? DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK
                                      : DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER;
  flags |= direction;
  TRect text = Rect;
  // The 2-pixel inset sits at the start of reading: the right edge for right-to-left text.
  if (direction & DT_RTLREADING)
    text.Right -= 2;
  else
    text.Left += 2;
  if (TCustomImageList* images = ListImages()) {
    const TRect area = ImageRectOf(Rect);
    // The image is drawn only when its index is within the list, vertically centred in the column.
    // The text is kept out of that column either way.
    if (item->ImageIndex() >= 0 && item->ImageIndex() < images->Count())
      images->Draw(canvas, area.Left + 1, area.Top + (area.Height() - images->Height()) / 2, item->ImageIndex(),
                   Enabled());
    if (props->ImageAlign() == iaRight)
      text.Right = std::min(text.Right, area.Left);
    else
      text.Left = std::max(text.Left, area.Right);
  }
  // Nothing is left for text once the image column takes the row.
  if (text.Right <= text.Left || text.Bottom <= text.Top) return true;
  // Transparent background mode lets the row fill show behind the text. The old mode is restored
  // afterwards.
  const int oldMode = SetBkMode(canvas->Handle(), TRANSPARENT);
  RECT r{text.Left, text.Top, text.Right, text.Bottom};
  const std::string description = item->Description();
  DrawText(canvas->Handle(), description.c_str(), static_cast<int>(description.size()), &r, flags);
  SetBkMode(canvas->Handle(), oldMode);
  return true;
}

// --- lookup data -----------------------------------------------------------------------------------------------

TcxCustomImageComboBoxProperties* TcxImageComboBoxLookupData::ImageProperties() const {
  // The settings of the owning editor. Null when they are of another kind.
  return dynamic_cast<TcxCustomImageComboBoxProperties*>(ActiveProperties());
}

// The popup list is made as the image list box.
TClass TcxImageComboBoxLookupData::ListBoxClass() { return TcxImageComboBoxListBox::StaticClass(); }

// Without image settings the list has no items.
Integer TcxImageComboBoxLookupData::ItemCount() {
  TcxCustomImageComboBoxProperties* props = ImageProperties();
  return props ? props->Items()->Count() : 0;
}

// The text is cleared first, so an index out of range, or missing settings, gives an empty string.
void TcxImageComboBoxLookupData::ItemText(Integer Index, std::string& Text) {
  TcxCustomImageComboBoxProperties* props = ImageProperties();
  Text.clear();
  if (props && Index >= 0 && Index < props->Items()->Count()) Text = props->Items()->Items(Index)->Description();
}

// The key is found from the editor's edit value, not from any typed text. It becomes -1 when no
// item holds that value.
void TcxImageComboBoxLookupData::SyncItemIndexWithText() {
  TcxCustomImageComboBoxProperties* props = ImageProperties();
  auto* edit = dynamic_cast<TcxCustomEdit*>(Owner());
  if (!props || !edit) return;
  TcxImageComboBoxItem* item = props->FindItemByValue(edit->EditValue());
  SetCurrentKey(item ? item->Index() : -1);
}

// Only the height changes, and only in multi-line mode. It becomes the sum of the wrapped heights
// of min(DropDownRows, item count) rows.
TSize TcxImageComboBoxLookupData::CalculateListSize(Integer AAvailableHeight, Integer AAvailableWidth) {
  TSize size = TcxComboBoxLookupData::CalculateListSize(AAvailableHeight, AAvailableWidth);
  auto* list = dynamic_cast<TcxImageComboBoxListBox*>(List());
  TcxCustomImageComboBoxProperties* props = ImageProperties();
  if (list && props && props->MultiLineText())
    size.cy = list->HeightForItemCount(std::min(props->DropDownRows(), ItemCount()), AAvailableHeight);
  return size;
}

// --- the editor -----------------------------------------------------------------------------------------------

TcxCustomEditKind ImageComboBoxKind(TcxCustomEditPropertiesClass APropertiesClass) {
  TcxCustomEditKind kind = ComboBoxKind(APropertiesClass);
  kind.ViewInfoClass = &CreateContainerViewInfo<TcxImageComboBoxViewInfo>;
  return kind;
}

// It builds its kind from the abstract settings class; TcxImageComboBox builds its own from the
// concrete one.
TcxCustomImageComboBox::TcxCustomImageComboBox(TComponent* AOwner, bool AIsInplace)
    : TcxCustomImageComboBox(AOwner, AIsInplace, ImageComboBoxKind(TcxCustomImageComboBoxProperties::StaticClass())) {}

TcxCustomImageComboBox::TcxCustomImageComboBox(TComponent* AOwner, bool AIsInplace, const TcxCustomEditKind& AKind)
    : TcxCustomComboBox(AOwner, AIsInplace, AKind) {}

// Typed characters search the list; the text itself is never edited.
bool TcxCustomImageComboBox::IsAcceptableChar(char32_t Ch) { return IsTextInputChar(Ch); }

// A multi-line list asks for no width of its own (cx 0), because its rows are measured against the
// popup or editor width. Otherwise the popup is at least as wide as the widest item with its
// image.
TSize TcxCustomImageComboBox::PopupContentSize() {
  TSize size = TcxCustomComboBox::PopupContentSize();
  if (ActiveImageProperties()->MultiLineText()) {
    size.cx = 0;
  } else if (auto* list = dynamic_cast<TcxImageComboBoxListBox*>(LookupListControl())) {
    size.cx = std::max(list->ListWidth(), size.cx);
  }
  return size;
}

// The key is an item index. Example: key 2 gives the third item's Value. Null is returned for a
// null key and for an index outside the items.
Variant TcxCustomImageComboBox::LookupValueOfIndex(const Variant& Key) {
  const Integer index = VarIsNull(Key) ? -1 : Key.AsInteger();
  TcxImageComboBoxItems* items = ActiveImageProperties()->Items();
  if (index < 0 || index >= items->Count()) return Null();
  return items->Items(index)->Value();
}

// The typed display value is ignored; the edit value is taken only from the list's current key.
void TcxCustomImageComboBox::DisplayValueToEditValue(const Variant&, Variant& AEditValue, bool) {
  AEditValue = LookupData() ? LookupValueOfIndex(Variant(LookupData()->CurrentKeyIndex())) : Null();
}

void TcxCustomImageComboBox::UpdateTextFromEditValue() {
  {
    // The modified state is saved and restored around the resync, and clicks are locked during it.
    // A click follows only if the resync moved the key.
    PushModifiedState();
    ScopeExit pop([this] { PopModifiedState(); });
    if (TcxCustomTextEditLookupData* data = LookupData()) {
      const Integer key = data->CurrentKeyIndex();
      {
        LockClick(true);
        ScopeExit unlock([this] { LockClick(false); });
        data->SyncItemIndexWithText();
      }
      if (key != data->CurrentKeyIndex()) MarkModifiedAndClick();
    }
  }
  // Selection and drawn text are refreshed even without lookup data.
  ResetSelectionHighlight();
  RefreshDrawnText();
}

void TcxCustomImageComboBox::RefreshDrawnText() {
  // The inner edit is given the text now drawn, which is the description or empty.
  TcxCustomComboBox::RefreshDrawnText();
  SetInnerEditValue(Variant(TextViewInfo()->Text));
}

// This version builds its kind from the concrete settings class, the one published and used by the
// repository item.
TcxImageComboBox::TcxImageComboBox(TComponent* AOwner, bool AIsInplace)
    : TcxCustomImageComboBox(AOwner, AIsInplace, ImageComboBoxKind(TcxImageComboBoxProperties::StaticClass())) {}

// Every class implemented here except the view info is registered by name. The settings class is
// also offered as an edit repository kind under a translated caption.
void RegisterImageComboBoxClasses() {
  RegisterClasses({TcxImageComboBoxItem::StaticClass(), TcxImageComboBoxItems::StaticClass(),
                   TcxCustomImageComboBoxProperties::StaticClass(), TcxImageComboBoxProperties::StaticClass(),
                   TcxImageComboBoxViewData::StaticClass(), TcxImageComboBoxListBox::StaticClass(),
                   TcxImageComboBoxLookupData::StaticClass(), TcxCustomImageComboBox::StaticClass(),
                   TcxImageComboBox::StaticClass(), TcxEditRepositoryImageComboBoxItem::StaticClass()});
  GetRegisteredEditProperties()->Register(TcxImageComboBoxProperties::StaticClass(),
                                          TranslateResourceString(scxSEditRepositoryImageComboBoxItem));
}
