/*
 * Implements an image editor: a popup-menu layout object, the image editor's properties, a view
 * info that paints the picture, a view data that lays it out and measures it, and the editor
 * control with clipboard, scrolling, context menu and file dialogs. A string edit value is loaded
 * into the editor's TPicture. The picture's OnChange runs PictureObjectChanged and then
 * PictureChanged, which reapplies transparency, notifies, may post the value and recalculates
 * scroll bars. ComputeLayout hands the picture and the properties' flags to TcxImageViewInfo,
 * which InternalPaint then uses. FApplyingValue separates value loads from user edits, and
 * FKeptValue holds a string that could not be loaded.
 */
#include "suite/editors/cxImage.h"

#include <algorithm>
#include <new>

#include "platform/forms/Clipbrd.h"
#include "platform/forms/ExtDlgs.h"
#include "platform/forms/Jpeg.h"
#include "platform/forms/Metafile.h"
#include "platform/rtl/ComponentStreams.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/TypInfo.h"
#include "platform/rtl/Utf8.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Input.h"
#include "suite/editors/ChangeEventsScope.h"
#include "suite/editors/cxEditPainting.h"
#include "suite/editors/cxEditPublishing.h"
#include "suite/editors/PropertiesChangesScope.h"
#include "suite/foundation/cxClasses.h"

using editors::ChangeEventsScope;

// Each line pairs a class with its base class for the framework's creatable-class support.
VXN_IMPLEMENT_CREATABLE_CLASS(TcxPopupMenuLayout, TPersistent)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomImageProperties, TcxCustomEditProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxImageProperties, TcxCustomImageProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxImageViewInfo, TcxCustomEditViewInfo)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxImageViewData, TcxCustomEditViewData)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomImage, TcxCustomEdit)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxImage, TcxCustomImage)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxEditRepositoryImageItem, TcxEditRepositoryItem)

VXN_PUBLISH(TcxPopupMenuLayout) {
  using T = TcxPopupMenuLayout;
  // The default is the bit set of cxDefaultPopupMenuItems, widened to int64_t.
  P.Property("MenuItems", &T::MenuItems, &T::SetMenuItems).Default(static_cast<int64_t>(cxDefaultPopupMenuItems.Bits()));
  P.Property("CustomMenuItemCaption", &T::CustomMenuItemCaption, &T::SetCustomMenuItemCaption);
  // The glyph getter creates an empty bitmap on first read, so storage is decided by
  // HasCustomMenuItemGlyph rather than by reading the glyph.
  P.Property("CustomMenuItemGlyph", &T::CustomMenuItemGlyph, &T::SetCustomMenuItemGlyph)
      .Stored(&T::HasCustomMenuItemGlyph);
}

VXN_PUBLISH(TcxImageProperties) {
  using T = TcxImageProperties;
  using B = TcxCustomEditProperties;
  P.Property("AssignedValues", &T::AssignedValues, &T::SetAssignedValues);
  P.Property("Caption", &T::Caption, &T::SetCaption);
  P.Property("Center", &T::Center, &T::SetCenter).Default(true);
  P.Property("CustomFilter", &T::CustomFilter, &T::SetCustomFilter);
  // A null graphic class is not written here; DefineProperties streams it as a separate flag.
  P.Property("GraphicClassName", &T::GraphicClassName, &T::SetGraphicClassName)
      .Stored(&T::IsGraphicClassNameStored);
  P.Property("GraphicTransparency", &T::GraphicTransparency, &T::SetGraphicTransparency).Default(gtDefault);
  P.Property("ImmediatePost", &T::ImmediatePost, &T::SetImmediatePost).Default(false);
  P.Property("PopupMenuLayout", &T::PopupMenuLayout, &T::SetPopupMenuLayout);
  P.Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  P.Property("ShowFocusRect", &T::ShowFocusRect, &T::SetShowFocusRect).Default(true);
  P.Property("Stretch", &T::Stretch, &T::SetStretch).Default(false);
  // Event properties use the same member for reading and writing.
  P.Property("OnAssignPicture", &T::OnAssignPicture, &T::OnAssignPicture);
  // OnChange and OnEditValueChanged belong to the base edit properties, so they are published
  // through B.
  P.Property("OnChange", &B::OnChange, &B::OnChange);
  P.Property("OnCustomClick", &T::OnCustomClick, &T::OnCustomClick);
  P.Property("OnEditValueChanged", &B::OnEditValueChanged, &B::OnEditValueChanged);
  P.Property("OnGetGraphicClass", &T::OnGetGraphicClass, &T::OnGetGraphicClass);
}

VXN_PUBLISH(TcxImage) {
  using C = TcxImage;
  P.Property("AutoSize", &C::AutoSize, &C::SetAutoSize).Default(false);
  P.Property("Picture", &C::Picture, &C::SetPicture);
  P.Property("Properties", &C::GetProperties, &C::SetPropertiesObject);
  P.Property("Style", &C::GetStyle, &C::SetStyleObject);
  P.Property("StyleDisabled", &C::StyleDisabled, &C::SetStyleDisabled);
  P.Property("StyleFocused", &C::StyleFocused, &C::SetStyleFocused);
  P.Property("StyleHot", &C::StyleHot, &C::SetStyleHot);
  P.Property("OnGetGraphicClass", &C::OnGetGraphicClass, &C::OnGetGraphicClass);
  // The flags select which standard editor event groups are published alongside the image-specific
  // ones.
  PublishEditorEvents(P, cxpeEditing | cxpeDock | cxpeMouseEnter);
}

// --- menu layout ---------------------------------------------------------------------------

TcxPopupMenuLayout::~TcxPopupMenuLayout() = default;

// The properties constructor hooks OnChange to LayoutChanged, so every layout change reaches the
// owning properties' NotifyChanged.
void TcxPopupMenuLayout::Changed() { OnChange(this); }

// A source that is not a layout goes to TPersistent::Assign. The glyph is copied through
// SetCustomMenuItemGlyph, so a source without a glyph frees ours and a source with one is copied
// into our own bitmap. That setter also calls Changed, so OnChange fires twice per Assign.
void TcxPopupMenuLayout::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxPopupMenuLayout*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  FMenuItems = source->FMenuItems;
  FCustomMenuItemCaption = source->FCustomMenuItemCaption;
  SetCustomMenuItemGlyph(source->FCustomMenuItemGlyph.get());
  Changed();
}

// An equal value returns early, with no OnChange.
void TcxPopupMenuLayout::SetMenuItems(TcxPopupMenuItems Value) {
  if (FMenuItems == Value) return;
  FMenuItems = Value;
  Changed();
}

void TcxPopupMenuLayout::SetCustomMenuItemCaption(const std::string& Value) {
  if (FCustomMenuItemCaption == Value) return;
  FCustomMenuItemCaption = Value;
  Changed();
}

// The bitmap is created lazily, so this getter never returns null.
TBitmap* TcxPopupMenuLayout::CustomMenuItemGlyph() {
  if (!FCustomMenuItemGlyph) FCustomMenuItemGlyph = std::make_unique<TBitmap>();
  return FCustomMenuItemGlyph.get();
}

// A null Value frees the glyph. Otherwise its contents are copied into the owned bitmap, and the
// caller keeps Value. Changed fires in both cases, even when nothing differed.
void TcxPopupMenuLayout::SetCustomMenuItemGlyph(TBitmap* Value) {
  if (!Value) {
    FCustomMenuItemGlyph.reset();
  } else {
    CustomMenuItemGlyph()->Assign(Value);
  }
  Changed();
}

// --- properties ------------------------------------------------------------------------------

TcxCustomImageProperties::TcxCustomImageProperties(TPersistent* AOwner)
    : TcxCustomEditProperties(AOwner), FPopupMenuLayout(std::make_unique<TcxPopupMenuLayout>()) {
  FGraphicClass = DefaultGraphicClass();
  // Routes layout changes into this object's change notification.
  FPopupMenuLayout->OnChange = TNotifyEvent(this, &TcxCustomImageProperties::LayoutChanged);
}

TcxCustomImageProperties::~TcxCustomImageProperties() = default;

void TcxCustomImageProperties::Changed() { NotifyChanged(); }
void TcxCustomImageProperties::LayoutChanged(TObject*) { Changed(); }

// Only another TcxCustomImageProperties takes the field-by-field path. The copy runs inside a
// PropertiesChangesScope, which is unlocked explicitly after the final Changed(). The layout's own
// Assign also fires LayoutChanged during the copy.
void TcxCustomImageProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomImageProperties*>(Source);
  if (!source) {
    TcxCustomEditProperties::Assign(Source);
    return;
  }
  editors::PropertiesChangesScope changes(this);
  TcxCustomEditProperties::Assign(Source);
  FCaption = source->FCaption;
  FCenter = source->FCenter;
  FCustomFilter = source->FCustomFilter;
  FEmptyValueHeight = source->FEmptyValueHeight;
  FGraphicClass = source->FGraphicClass;
  FGraphicTransparency = source->FGraphicTransparency;
  FPopupMenuLayout->Assign(source->FPopupMenuLayout.get());
  FShowFocusRect = source->FShowFocusRect;
  FStretch = source->FStretch;
  OnAssignPicture = source->OnAssignPicture;
  OnCustomClick = source->OnCustomClick;
  OnGetGraphicClass = source->OnGetGraphicClass;
  Changed();
  changes.Unlock();
}

// GraphicClassName cannot express null, because SetGraphicClassName ignores an empty name. An
// extra IsGraphicClassNameEmpty property is therefore written when FGraphicClass is null, and
// reading it sets the class back to null.
void TcxCustomImageProperties::DefineProperties(TFiler* Filer) {
  TcxCustomEditProperties::DefineProperties(Filer);
  DefineEmptyGraphicClassName(Filer, "IsGraphicClassNameEmpty", FGraphicClass == nullptr,
                              [this] { SetGraphicClass(nullptr); });
}

TClass TcxCustomImageProperties::EditClass() { return TcxImage::StaticClass(); }

TcxCustomEditViewDataClass TcxCustomImageProperties::ViewDataClass() { return EditViewDataClassOf<TcxImageViewData>(); }

TcxContainerViewInfoClass TcxCustomImageProperties::ViewInfoClass() { return &CreateContainerViewInfo<TcxImageViewInfo>; }

// The display text does not depend on the picture: any non-null value shows the Caption, and a
// null value shows nothing.
std::u16string TcxCustomImageProperties::DisplayTextOf(const Variant& Value, bool) {
  if (VarIsNull(Value)) return {};
  return Utf8ToUtf16(FCaption);
}

// Adds bits 2 and 4 to whatever operations the base reports.
Cardinal TcxCustomImageProperties::SupportedOperations() {
  return TcxCustomEditProperties::SupportedOperations() | 2u | 4u;
}

// The value arguments are ignored, and only TcxCustomImage editors take part. OnAssignPicture
// fires while edit-value changing is locked; the ScopeExit unlocks it even if a handler throws.
// The modified state is then saved, cleared for QueryEditing and restored on exit.
void TcxCustomImageProperties::ValidateDisplayValue(Variant&, std::string&, bool&, IcxEditPropertiesEditor* Edit) {
  auto* image = dynamic_cast<TcxCustomImage*>(Edit);
  if (!image) return;
  {
    image->LockEditValueChanging(true);
    ScopeExit unlock([image] { image->LockEditValueChanging(false); });
    image->FireAssignPicture();
  }
  image->PushModifiedState();
  ScopeExit restore([image] { image->PopModifiedState(); });
  image->SetModifiedState(false);
  image->QueryEditing();
}

// The class comes from FGraphicClass, possibly replaced when pasting, and the OnGetGraphicClass
// handler may overwrite it through its reference argument.
TGraphicClass TcxCustomImageProperties::GraphicClassFor(TObject* AItem, Integer ARecordIndex,
                                                        bool APastingFromClipboard) {
  TGraphicClass cls = GraphicClassOrPastedBitmap(FGraphicClass, APastingFromClipboard);
  if (OnGetGraphicClass) OnGetGraphicClass(AItem, ARecordIndex, APastingFromClipboard, cls);
  return cls;
}

void TcxCustomImageProperties::SetCaption(const std::string& Value) { Store(FCaption, Value); }
void TcxCustomImageProperties::SetCenter(bool Value) { Store(FCenter, Value); }
void TcxCustomImageProperties::SetCustomFilter(const std::string& Value) { Store(FCustomFilter, Value); }
void TcxCustomImageProperties::SetEmptyValueHeight(Integer Value) { Store(FEmptyValueHeight, Value); }
void TcxCustomImageProperties::SetGraphicClass(TGraphicClass Value) { Store(FGraphicClass, Value); }
void TcxCustomImageProperties::SetGraphicTransparency(TcxImageTransparency Value) {
  Store(FGraphicTransparency, Value);
}
void TcxCustomImageProperties::SetShowFocusRect(bool Value) { Store(FShowFocusRect, Value); }
void TcxCustomImageProperties::SetStretch(bool Value) { Store(FStretch, Value); }

std::string TcxCustomImageProperties::GraphicClassName() const { return GraphicClassNameOf(FGraphicClass); }

// An empty name, or one FindGraphicClass does not know, leaves the current class unchanged.
void TcxCustomImageProperties::SetGraphicClassName(const std::string& Value) {
  if (Value.empty()) return;
  if (TGraphicClass cls = FindGraphicClass(Value)) SetGraphicClass(cls);
}

// --- fitting and painting ------------------------------------------------------------------------

TRect FitPictureProportionally(const TRect& R, Integer PictureWidth, Integer PictureHeight) {
  // Mended: an empty area or picture gives the area itself instead of a
  // division by zero.
  if (R.Width() <= 0 || R.Height() <= 0 || PictureWidth <= 0 || PictureHeight <= 0) return R;
  // The aspect ratios are compared by cross-multiplying in 64 bits, and the result keeps R's
  // top-left corner. For area 200x100 and picture 50x50: 200*50 >= 100*50, so the width becomes
  // 100*50/50 = 100, giving 100x100. For area 100x200: 5000 < 10000, so the height becomes 100.
  // Pictures smaller than the area are scaled up as well.
  TRect p = R;
  if (int64_t{R.Width()} * PictureHeight >= int64_t{R.Height()} * PictureWidth) {
    p.Right = p.Left + static_cast<Integer>(int64_t{R.Height()} * PictureWidth / PictureHeight);
  } else {
    p.Bottom = p.Top + static_cast<Integer>(int64_t{R.Width()} * PictureHeight / PictureWidth);
  }
  return p;
}

namespace {

// Shifts all four edges by the same offsets, so the size is kept.
TRect Moved(const TRect& R, Integer DX, Integer DY) { return {R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY}; }

}  // namespace

TcxImageViewInfo::TcxImageViewInfo() = default;
TcxImageViewInfo::~TcxImageViewInfo() = default;

// Used when there is no edit control. The view info then paints its own lazily created picture
// instead of the editor's, and FOwnsPicture records that.
TPicture* TcxImageViewInfo::OwnPicture() {
  if (!FOwnPicture) FOwnPicture = std::make_unique<TPicture>();
  FOwnsPicture = true;
  return FOwnPicture.get();
}

// True only when the picture is blank and a caption is set.
bool TcxImageViewInfo::DrawsText() { return PictureIsBlank(Picture()) && !CaptionText.empty(); }

// Stretch fits the picture to R and then optionally centres it. For R 0,0,200,100 and a 50x50
// picture, the fit is 100x100, and centring moves it by (200-100)/2 = 50, giving 50,0,150,100.
// Without stretch the picture keeps its natural size. Centring a 300x50 picture in 200x100 gives
// offsets -50,25, so the rect can start outside R and is clipped by the caller. Scroll offsets
// apply only when the picture is not centred.
TRect TcxImageViewInfo::PictureRect(const TRect& R) {
  TPicture* picture = Picture();
  const Integer w = picture->Width(), h = picture->Height();
  TRect p;
  if (StretchPicture) {
    p = FitPictureProportionally(R, w, h);
    if (CenterPicture) p = Moved(p, (R.Width() - p.Width()) / 2, (R.Height() - p.Height()) / 2);
    return p;
  }
  p = TRect{R.Left, R.Top, R.Left + w, R.Top + h};
  if (CenterPicture) return Moved(p, (R.Width() - w) / 2, (R.Height() - h) / 2);
  return Moved(p, -ScrollOffsetX, -ScrollOffsetY);
}

// When the view is transparent or the graphic is opaque, the graphic is stretched straight onto
// the canvas. Otherwise it is composed on FCacheBitmap over FillColor and copied in one Draw. The
// cache bitmap is reused across paints and resized each time. If allocation throws bad_alloc, R is
// filled and the graphic is drawn directly.
void TcxImageViewInfo::DrawGraphic(TcxCanvas* ACanvas, const TRect& P, const TRect& R) {
  TGraphic* graphic = Picture()->Graphic();
  if (Transparent || !graphic->Transparent()) {
    ACanvas->Canvas->StretchDraw(P, graphic);
    return;
  }
  // A transparent graphic over the background colour, composed off screen.
  try {
    if (!FCacheBitmap) FCacheBitmap = std::make_unique<TBitmap>();
    FCacheBitmap->SetSize(P.Width(), P.Height());
    FCacheBitmap->Canvas()->Brush()->SetColor(FillColor);
    FCacheBitmap->Canvas()->FillRect(TRect{0, 0, P.Width(), P.Height()});
    FCacheBitmap->Canvas()->StretchDraw(TRect{0, 0, P.Width(), P.Height()}, graphic);
    ACanvas->Canvas->Draw(P.Left, P.Top, FCacheBitmap.get());
  } catch (const std::bad_alloc&) {
    ACanvas->SetBrushColor(FillColor);
    ACanvas->Canvas->FillRect(R);
    ACanvas->Canvas->StretchDraw(P, graphic);
  }
}

// PictureArea is the client rect minus the scroll bars, as set by ComputeLayout.
void TcxImageViewInfo::InternalPaint(TcxCanvas* ACanvas) {
  const TRect r = PictureArea;
  // Draws the focus outline with a clear brush and then restores the solid brush that later fills
  // expect.
  auto drawFocus = [&] {
    if (!ShowsFocusRect) return;
    ACanvas->Canvas->Brush()->SetStyle(bsClear);
    ACanvas->Canvas->Rectangle(r);
    ACanvas->Canvas->Brush()->SetStyle(bsSolid);
  };
  // With no picture, the base paints the content and the caption is centred on a single line
  // inside the area.
  if (PictureIsBlank(Picture())) {
    TcxCustomEditViewInfo::InternalPaint(ACanvas);
    if (!CaptionText.empty()) {
      ACanvas->Canvas->Brush()->SetStyle(bsClear);
      if (Font) ACanvas->AssignFont(Font);
      ACanvas->Canvas->Font()->SetColor(TextColor);
      ACanvas->DrawAlignedText(CaptionText, r, TextHCenter | TextVCenter | TextSingleLine, true);
      ACanvas->Canvas->Brush()->SetStyle(bsSolid);
    }
    drawFocus();
    return;
  }
  const TRect p = PictureRect(r);
  {
    // Background and buttons are painted with the picture area excluded, so they never overdraw
    // the picture. The clip scope restores the clip when the block ends.
    TcxClipRegionScope clip(ACanvas);
    ACanvas->ExcludeFromClip(r);
    DrawEditBackgroundAndButtons(ACanvas, this, false, NativeContentByMargins);
  }
  TRect inside = r;
  drawFocus();
  // The focus rectangle takes a one-pixel border, so the picture is clipped one pixel inside it.
  if (ShowsFocusRect) inside = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  TcxClipRegionScope clip(ACanvas);
  ACanvas->IntersectClip(inside);
  DrawGraphic(ACanvas, p, inside);
  // A transparent view leaves the area around the picture unpainted. Otherwise that area is filled
  // with FillColor, with the picture's rect excluded.
  if (Transparent) return;
  ACanvas->ExcludeFromClip(p);
  ACanvas->SetBrushColor(FillColor);
  ACanvas->Canvas->FillRect(inside);
}

// --- view data -------------------------------------------------------------------------------------

void TcxImageViewData::ComputeLayout(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, Integer AButton,
                                     TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  // When the edit control is a TcxCustomImage, its picture is handed to the view info. Cells
  // without a control get their picture in CalculateDisplayText instead.
  TcxCustomEditViewData::ComputeLayout(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* vi = static_cast<TcxImageViewInfo*>(AViewInfo);
  auto* image = dynamic_cast<TcxCustomImage*>(EditControl());
  if (image) vi->SetEditorPicture(image->Picture());
  // The editor's scroll bars stand inside the client area, over its edges.
  vi->PictureArea = vi->ClientRect;
  if (HScrollBar) vi->PictureArea.Bottom -= HScrollBar->Height();
  if (VScrollBar) vi->PictureArea.Right -= VScrollBar->Width();
  // With empty bounds, the caption, centring, stretch and focus fields keep their previous values.
  if (ABounds.Width() <= 0 || ABounds.Height() <= 0) return;
  TcxCustomImageProperties* props = ImageProperties();
  vi->CaptionText = props->Caption();
  vi->CenterPicture = props->Center();
  vi->StretchPicture = props->Stretch();
  // The focus rectangle shows only in a focused editor that is not in-place.
  vi->ShowsFocusRect = props->ShowFocusRect() && Focused && !IsInplace;
  // Centred or stretched pictures never scroll, which matches InitScrollBarsParameters disabling
  // the scroll bars in those cases.
  if (props->Center() || props->Stretch()) vi->ScrollOffsetX = vi->ScrollOffsetY = 0;
}

// Runs only for cells without an edit control. A non-empty string value is loaded into the view
// info's own picture, using the properties' graphic class with no item, record -1 and no pasting.
// A transparency other than gtDefault is then applied. Any other value clears the graphic.
void TcxImageViewData::CalculateDisplayText(TcxCanvas*, const Variant& AValue, TcxCustomEditViewInfo* AViewInfo) {
  if (EditControl()) return;
  auto* vi = static_cast<TcxImageViewInfo*>(AViewInfo);
  TPicture* picture = vi->OwnPicture();
  TcxCustomImageProperties* props = ImageProperties();
  if (VarIsStr(AValue) && !VarToStr(AValue).empty()) {
    LoadPictureFromValue(picture, props->GraphicClassFor(nullptr, -1, false), AValue);
    if (props->GraphicTransparency() != gtDefault && !PictureIsBlank(picture))
      picture->Graphic()->SetTransparent(props->GraphicTransparency() == gtTransparent);
  } else {
    picture->SetGraphic(nullptr);
  }
}

// There are three cases. An in-place editor with a control reports the control's size minus its
// borders. An in-place cell without a control measures its value. Otherwise the size is the editor
// picture's natural size, or 0x0 without an editor.
void TcxImageViewData::ContentSize(TcxCanvas* ACanvas, const Variant& AValue, const TcxEditSizeLimits& ALimits,
                                   TSize& ASize) {
  auto* image = dynamic_cast<TcxCustomImage*>(EditControl());
  TcxCustomImageProperties* props = ImageProperties();
  if (IsInplace && image) {
    const TRect border = image->GetBorderExtents();
    ASize = {image->Width() - border.Left - border.Right, image->Height() - border.Top - border.Bottom};
    return;
  }
  if (IsInplace) {
    // A value that is neither a string nor captioned keeps this width 0 and the EmptyValueHeight.
    ASize = {0, props->EmptyValueHeight()};
    if (VarIsStr(AValue)) {
      TPicture picture;
      LoadPictureFromValue(&picture, props->GraphicClassFor(nullptr, -1, false), AValue);
      ASize = {picture.Width(), picture.Height()};
      // Stretch scales the height to the width limit, rounding half up. A 3x1 picture limited to
      // width 5 gives (1*5+1)/3 = 2, where plain 5/3 would give 1.
      if (props->Stretch() && ALimits.Width > 0 && picture.Width() > 0)
        ASize = {ALimits.Width,
                 static_cast<Integer>((int64_t{picture.Height()} * ALimits.Width + picture.Width() / 2) /
                                      picture.Width())};
    } else if (!props->Caption().empty()) {
      if (Style && Style->EffectiveFont()) ACanvas->AssignFont(Style->EffectiveFont());
      // A captioned non-string value is sized by the caption's text extent in the style's font.
      ASize = ACanvas->MeasureText(props->Caption());
    }
    return;
  }
  ASize = image ? TSize{image->Picture()->Width(), image->Picture()->Height()} : TSize{0, 0};
}

// --- the editor --------------------------------------------------------------------------------------

namespace {

// Pairs a properties class with the TcxImageViewInfo factory for the TcxCustomEdit constructor.
TcxCustomEditKind ImageKind(TcxCustomEditPropertiesClass APropertiesClass) {
  TcxCustomEditKind kind;
  kind.PropertiesClass = APropertiesClass;
  kind.ViewInfoClass = &CreateContainerViewInfo<TcxImageViewInfo>;
  return kind;
}

// The pixels moved per scroll line. It is also passed to SetScrollBarInfo as the bars' small step.
constexpr Integer kScrollStep = 8;

}  // namespace

TcxCustomImage::TcxCustomImage(TComponent* AOwner, bool AIsInplace)
    : TcxCustomImage(AOwner, AIsInplace, ImageKind(TcxCustomImageProperties::StaticClass())) {}

TcxCustomImage::TcxCustomImage(TComponent* AOwner, bool AIsInplace, const TcxCustomEditKind& AKind)
    : TcxCustomEdit(AOwner, AIsInplace, AKind) {
  InitializeImage();
}

// Detaches the picture's OnChange first, so no change notification reaches this editor while
// FPicture is being destroyed.
TcxCustomImage::~TcxCustomImage() {
  if (FPicture) FPicture->OnChange = nullptr;
}

// The constructing flag covers the whole setup, and the ScopeExit clears it even if a step throws.
// The default size is 140x100 and both scroll bars are enabled. The view info is handed the
// editor's picture.
void TcxCustomImage::InitializeImage() {
  SetConstructing(true);
  ScopeExit constructed([this] { SetConstructing(false); });
  FPicture = std::make_unique<TPicture>();
  FPicture->OnChange = TNotifyEvent(this, &TcxCustomImage::PictureObjectChanged);
  SetAutoSize(false);
  SetBounds(Left(), Top(), 140, 100);
  FClipboardFormat = CF_PICTURE();
  SetScrollBars(ssBoth);
  if (auto* vi = dynamic_cast<TcxImageViewInfo*>(EditViewInfo())) vi->SetEditorPicture(FPicture.get());
}

// Marks the changes made inside Action as user changes, so PictureChanged sets the
// editing-modified flag. The previous flag is restored afterwards, which keeps nested calls
// correct.
template <typename F>
void TcxCustomImage::AsUserChange(F Action) {
  const bool saved = UserChanging();
  SetUserChanging(true);
  ScopeExit restore([this, saved] { SetUserChanging(saved); });
  Action();
}

Variant TcxCustomImage::EditValue() {
  // A string that failed to load is returned exactly as applied, so the value survives a round
  // trip without being re-encoded.
  if (FKeptValue) return Variant(*FKeptValue);
  if (PictureIsBlank(FPicture.get())) return Null();
  return Variant(SavePictureToValue(FPicture.get()));
}

// FApplyingValue is set only while the picture is loaded. PictureObjectChanged then keeps
// FKeptValue, and PictureChanged skips the user-change notifications. A string that cannot be
// loaded is kept verbatim, and any non-string value clears both the kept bytes and the graphic.
void TcxCustomImage::ApplyEditValue(const Variant& Value) {
  {
    auto applying = SetForScope(FApplyingValue, true);
    if (VarIsStr(Value)) {
      if (LoadPictureFromValue(FPicture.get(), GraphicClassFor(false), Value))
        FKeptValue.reset();
      else
        FKeptValue = VarToStr(Value);
    } else {
      FKeptValue.reset();
      FPicture->SetGraphic(nullptr);
    }
  }
  // Runs after FApplyingValue has been restored, so the new value starts unmodified.
  SetModifiedState(false);
}

void TcxCustomImage::PictureObjectChanged(TObject* Sender) {
  // Any change of the picture but the value's own is the user's: the bytes
  // kept of an unreadable value give way to it.
  if (!FApplyingValue) FKeptValue.reset();
  PictureChanged(Sender);
}

void TcxCustomImage::PictureChanged(TObject*) {
  // Mended: the held-back change events fire at the end, not in a clean-up
  // step, so an event that raises reaches the caller.
  ChangeEventsScope held(*this);
  // The graphic's transparency is forced unless it is gtDefault. OnChange is detached meanwhile so
  // that setting it does not re-enter PictureChanged; the ScopeExit reattaches the handler even if
  // the setter throws.
  TcxCustomImageProperties* props = ActiveImageProperties();
  if (props->GraphicTransparency() != gtDefault && !PictureIsBlank(FPicture.get())) {
    TNotifyEvent saved = FPicture->OnChange;
    FPicture->OnChange = nullptr;
    ScopeExit reattach([this, saved] { FPicture->OnChange = saved; });
    FPicture->Graphic()->SetTransparent(props->GraphicTransparency() == gtTransparent);
  }
  // While the component is being streamed in, scroll reset and alignment are skipped; Loaded
  // recalculates the scroll bars afterwards.
  if (!ComponentState().Contains(csLoading)) {
    ResetScrollPositions();
    AlignInnerControl();
  }
  // Loads of the edit value are neither reported as changes nor marked as user edits.
  if (!FApplyingValue) {
    if (UserChanging()) SetEditingModified(true);
    NotifyChange();
    RecalculateAtCursor();
  }
  // With ImmediatePost, each change is posted at once, provided posting is allowed and the display
  // text validates.
  if (props->ImmediatePost() && CanPostEditValue() && ValidateDisplayText(true)) PostEditValue(false);
  RecalcScrollBars();
  held.Unlock(true);
}

// A properties change re-runs PictureChanged, so transparency and scroll state follow the new
// settings. It is skipped while an inner edit is pending, or before InitializeImage has created
// FPicture.
void TcxCustomImage::PropertiesChanged(TObject* Sender) {
  if (!InnerEditPending() && FPicture) PictureChanged(nullptr);
  TcxCustomEdit::PropertiesChanged(Sender);
}

void TcxCustomImage::Loaded() {
  TcxCustomEdit::Loaded();
  RecalcScrollBars();
}

// Auto-sizing needs a picture, since a blank picture has no size to fit.
bool TcxCustomImage::AutoSizeEnabled() { return TcxCustomEdit::AutoSizeEnabled() && !PictureIsBlank(FPicture.get()); }

void TcxCustomImage::ClearEditValue() {
  // Clearing goes through QueryEditing, and the resulting OnChange drives PictureChanged.
  if (QueryEditing()) FPicture->SetGraphic(nullptr);
}

void TcxCustomImage::CopySelectionToClipboard() {
  if (FPicture->Graphic()) Clipboard()->Assign(FPicture.get());
}

void TcxCustomImage::CutToClipboard() {
  // The picture is copied even when the clear that follows is refused.
  CopySelectionToClipboard();
  ClearEditValue();
}

// The required clipboard format depends on the graphic class. Bitmap and JPEG need CF_BITMAP,
// metafiles need CF_METAFILEPICT and icons are never pasted. Any other class needs
// FClipboardFormat.
bool TcxCustomImage::CanPasteFromClipboard() {
  TGraphicClass cls = GraphicClassFor(true);
  if (cls == TBitmap::StaticClass() || cls == TJPEGImage::StaticClass()) return Clipboard()->HasFormat(win::CF_BITMAP);
  if (cls == TIcon::StaticClass()) return false;
  if (cls == TMetafile::StaticClass()) return Clipboard()->HasFormat(win::CF_METAFILEPICT);
  return Clipboard()->HasFormat(FClipboardFormat);
}

// Without CF_BITMAP, the clipboard fills the picture in its own format. A JPEG target takes the
// clipboard bitmap into a TJPEGImage and compresses it. Otherwise a plain bitmap is used. If
// GetBitmap fails, the picture is left untouched.
void TcxCustomImage::PasteFromClipboard() {
  if (!CanPasteFromClipboard() || !QueryEditing()) return;
  if (!Clipboard()->HasFormat(win::CF_BITMAP)) {
    Clipboard()->GetPicture(FPicture.get());
    return;
  }
  if (GraphicClassFor(true) == TJPEGImage::StaticClass()) {
    TJPEGImage jpeg;
    if (!Clipboard()->GetBitmap(jpeg.Bitmap())) return;
    jpeg.Compress();
    FPicture->SetGraphic(&jpeg);
    return;
  }
  TBitmap bitmap;
  if (Clipboard()->GetBitmap(&bitmap)) FPicture->SetGraphic(&bitmap);
}

TGraphicClass TcxCustomImage::GraphicClassFor(bool APastingFromClipboard) {
  // In-place editors ask the properties, whose handler receives an item and a record index. A
  // standalone editor fires its own OnGetGraphicClass with itself as the sender.
  if (IsInplace()) return ActiveImageProperties()->GraphicClassFor(nullptr, -1, APastingFromClipboard);
  TGraphicClass cls = GraphicClassOrPastedBitmap(ActiveImageProperties()->GraphicClass(), APastingFromClipboard);
  if (OnGetGraphicClass) OnGetGraphicClass(this, APastingFromClipboard, cls);
  return cls;
}

// The editor's own properties' handler fires first. With a repository item, the active properties'
// handler fires as well.
void TcxCustomImage::FireCustomClick() {
  if (TNotifyEvent e = static_cast<TcxCustomImageProperties*>(Properties())->OnCustomClick) e(this);
  if (RepositoryItem())
    if (TNotifyEvent e = ActiveImageProperties()->OnCustomClick) e(this);
}

void TcxCustomImage::FireAssignPicture() {
  if (TcxImageAssignPictureEvent e = static_cast<TcxCustomImageProperties*>(Properties())->OnAssignPicture)
    e(this, FPicture.get());
  if (RepositoryItem())
    if (TcxImageAssignPictureEvent e = ActiveImageProperties()->OnAssignPicture) e(this, FPicture.get());
}

// --- scrolling ---------------------------------------------------------------------------------------

void TcxCustomImage::InitScrollBarsParameters() {
  if (!FPicture) return;
  TcxCustomImageProperties* props = ActiveImageProperties();
  const TRect client = GetClientBounds();
  const bool scrolls = !IsInplace() && !AutoSize() && client.Width() > 0 && client.Height() > 0 &&
                       !PictureIsBlank(FPicture.get()) && !props->Center() && !props->Stretch();
  auto* vi = static_cast<TcxImageViewInfo*>(EditViewInfo());
  SetScrollBarInfo(sbHorizontal, 0, FPicture->Width() - 1, kScrollStep, client.Width(), vi->ScrollOffsetX, scrolls,
                   true);
  SetScrollBarInfo(sbVertical, 0, FPicture->Height() - 1, kScrollStep, client.Height(), vi->ScrollOffsetY, scrolls,
                   true);
}

// The view info's client rect minus the scroll bars that are currently visible.
TRect TcxCustomImage::GetClientBounds() {
  TRect r = EditViewInfo()->ClientRect;
  if (IsHScrollBarVisible()) r.Bottom -= HScrollBar()->Height();
  if (IsVScrollBarVisible()) r.Right -= VScrollBar()->Width();
  return r;
}

// Line codes move by kScrollStep from the bar's position, and other codes keep the caller's
// APosition. The result is clamped to [0, size-page]. Width 500, page 200 and position 296 with
// scLineDown give 304, which is clamped to 300. A picture smaller than the page clamps to 0. The
// position is read back from the bar afterwards.
void TcxCustomImage::ScrollContent(TScrollBarKind AKind, TScrollCode ACode, Integer& APosition) {
  if (!FPicture) return;
  TcxControlScrollBar* bar = AKind == sbHorizontal ? HScrollBar() : VScrollBar();
  if (!bar) return;
  if (ACode == scLineUp) APosition = bar->Position() - kScrollStep;
  if (ACode == scLineDown) APosition = bar->Position() + kScrollStep;
  const Integer size = AKind == sbHorizontal ? FPicture->Width() : FPicture->Height();
  APosition = std::max(0, std::min(APosition, size - bar->PageSize()));
  bar->SetPosition(APosition);
  APosition = bar->Position();
  UpdateScrollOffsets();
}

void TcxCustomImage::RecalcScrollBars() {
  TcxCustomEdit::RecalcScrollBars();
  UpdateScrollOffsets();
}

// Offsets follow the visible bars' positions and are 0 otherwise. The view is recalculated and
// repainted only when a window handle exists.
void TcxCustomImage::UpdateScrollOffsets() {
  auto* vi = dynamic_cast<TcxImageViewInfo*>(EditViewInfo());
  if (!vi) return;
  vi->ScrollOffsetX = HScrollBar() && IsHScrollBarVisible() ? HScrollBar()->Position() : 0;
  vi->ScrollOffsetY = VScrollBar() && IsVScrollBarVisible() ? VScrollBar()->Position() : 0;
  if (!HandleAllocated()) return;
  CalculateViewInfoAtCursor();
  InvalidateArea(EditViewInfo()->ClientRect, false);
}

void TcxCustomImage::ResetScrollPositions() {
  if (HScrollBar()) HScrollBar()->SetPosition(0);
  if (VScrollBar()) VScrollBar()->SetPosition(0);
  UpdateScrollOffsets();
}

// --- menu, keys and dialogs ----------------------------------------------------------------------------

TCustomImageList* MenuImageList() {
  static TCustomImageList* list = [] {
    static const char* const names[] = {"CXMENUIMAGE_CUT",    "CXMENUIMAGE_COPY", "CXMENUIMAGE_PASTE",
                                        "CXMENUIMAGE_DELETE", "CXMENUIMAGE_LOAD", "CXMENUIMAGE_SAVE"};
    TBitmap first;
    first.LoadFromResourceName(names[0]);
    auto* images = new TCustomImageList(first.Width(), first.Height());  // lives as long as the program
    for (const char* name : names) {
      TBitmap b;
      b.LoadFromResourceName(name);
      images->AddMasked(&b, b.TransparentColor());
    }
    return images;
  }();
  return list;
}

namespace {

// Tag selects the action in MenuItemClicked and the image index. It is -1 for separators, which
// get no click handler, and 6 for the custom item, whose caption comes from the layout.
struct MenuEntry {
  const char* Caption;
  Integer Tag;
};

// Positions 0 to 8 of the context menu.
constexpr MenuEntry kMenuEntries[] = {{"Cu&t", 0},      {"&Copy", 1},         {"&Paste", 2},
                                      {"&Delete", 3},   {"-", -1},            {"&Load...", 4},
                                      {"Save &As...", 5}, {"-", -1},          {"", 6}};

}  // namespace

// The menu and its items are created once; each item is created with the menu as owner and added
// to its items. The states table must follow kMenuEntries' order. The first separator shows when
// Load or Save is shown, and the last separator and the custom item show with pmiCustom. Icons
// cannot be cut or copied.
void TcxCustomImage::PrepareMenu() {
  if (!FContextMenu) {
    FContextMenu = std::make_unique<TPopupMenu>(nullptr);
    FContextMenu->SetImages(MenuImageList());
    for (const MenuEntry& e : kMenuEntries) {
      auto* item = new TMenuItem(FContextMenu.get());
      item->SetCaption(e.Caption);
      item->Tag = e.Tag;
      if (e.Tag >= 0) item->OnClick = TNotifyEvent(this, &TcxCustomImage::MenuItemClicked);
      FContextMenu->Items()->Add(item);
    }
  }
  TcxPopupMenuLayout* layout = ActiveImageProperties()->PopupMenuLayout();
  const TcxPopupMenuItems shown = layout->MenuItems();
  const bool modifiable = CanModifyValue();
  const bool present = !PictureIsBlank(FPicture.get());
  const bool icon = GraphicClassFor(false) == TIcon::StaticClass();
  struct State {
    bool Visible, Enabled;
  } states[] = {
      {shown.Contains(pmiCut), modifiable && present && !icon},
      {shown.Contains(pmiCopy), present && !icon},
      {shown.Contains(pmiPaste), modifiable && CanPasteFromClipboard()},
      {shown.Contains(pmiDelete), modifiable && present},
      {shown.Contains(pmiLoad) || shown.Contains(pmiSave), true},
      {shown.Contains(pmiLoad), modifiable},
      {shown.Contains(pmiSave), present},
      {shown.Contains(pmiCustom), true},
      {shown.Contains(pmiCustom), true},
  };
  for (Integer i = 0; i < 9; ++i) {
    TMenuItem* item = FContextMenu->Items()->Items(i);
    item->SetVisible(states[i].Visible);
    item->SetEnabled(states[i].Enabled);
    // The custom item takes its caption and optional glyph from the layout and uses no list image.
    if (i == 8) {
      item->SetCaption(layout->CustomMenuItemCaption());
      if (layout->HasCustomMenuItemGlyph()) {
        item->SetBitmap(layout->CustomMenuItemGlyph());
        item->Bitmap()->SetTransparent(true);
      } else {
        item->SetBitmap(nullptr);
      }
      item->SetImageIndex(-1);
    } else if (kMenuEntries[i].Tag >= 0) {
      item->SetCaption(TranslateResourceString(kMenuEntries[i].Caption));
      item->SetImageIndex(kMenuEntries[i].Tag);
    }
  }
}

// Dispatches on the item's Tag inside AsUserChange, so the resulting picture changes count as user
// edits.
void TcxCustomImage::MenuItemClicked(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item) return;
  AsUserChange([&] {
    switch (item->Tag) {
      case 0: CutToClipboard(); break;
      case 1: CopySelectionToClipboard(); break;
      case 2: PasteFromClipboard(); break;
      case 3: ClearEditValue(); break;
      case 4: LoadPictureFromFile(); break;
      case 5: SavePictureToFile(); break;
      case 6: FireCustomClick(); break;
      default: break;
    }
  });
}

void TcxCustomImage::DoContextPopup(TPoint MousePos, bool& Handled) {
  // An assigned popup menu, or a layout with no items, leaves the context menu to the base editor.
  if (GetPopupMenu() || ActiveImageProperties()->PopupMenuLayout()->MenuItems().Empty()) {
    TcxCustomEdit::DoContextPopup(MousePos, Handled);
    return;
  }
  Handled = true;
  // A position of (-1,-1) is replaced with the client point (10,10) before it is converted to
  // screen coordinates.
  if (MousePos.X == -1 && MousePos.Y == -1) MousePos = {10, 10};
  PrepareMenu();
  const TPoint at = ClientToScreen(MousePos);
  FContextMenu->SetPopupComponent(this);
  FContextMenu->Popup(at.X, at.Y);
}

void TcxCustomImage::KeyDown(Word& Key, TShiftState Shift) {
  TcxCustomEdit::KeyDown(Key, Shift);
  // The base may consume a key by zeroing it, and then no clipboard shortcut runs.
  if (Key == 0) return;
  const bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift);
  AsUserChange([&] {
    // Shift+Insert pastes even with Ctrl held.
    if (ctrl && (Key == 'C' || (Key == win::VK_INSERT && !shift))) {
      CopySelectionToClipboard();
    } else if ((ctrl && Key == 'V') || (shift && Key == win::VK_INSERT)) {
      PasteFromClipboard();
    } else if ((ctrl && Key == 'X') || (shift && Key == win::VK_DELETE)) {
      CutToClipboard();
    }
  });
}

// A custom filter takes precedence. Otherwise the filter comes from the graphic class, or from
// TGraphic when there is none. FDialogShown is true only while the dialog runs. The file is loaded
// only when the dialog is confirmed and QueryEditing allows it, and NotifyPopupClosed gets a
// different code for the two outcomes.
void TcxCustomImage::LoadPictureFromFile() {
  if (!CanModifyValue()) return;
  TOpenPictureDialog dialog(nullptr);
  const std::string& custom = ActiveImageProperties()->CustomFilter();
  TGraphicClass cls = GraphicClassFor(false);
  dialog.SetFilter(!custom.empty() ? custom : GraphicFilter(cls ? cls : TGraphic::StaticClass()));
  bool confirmed;
  {
    auto shown = SetForScope(FDialogShown, true);
    confirmed = dialog.Execute();
  }
  if (confirmed && QueryEditing()) {
    FPicture->LoadFromFile(dialog.FileName());
    NotifyPopupClosed(4);
  } else {
    NotifyPopupClosed(3);
  }
}

// The filter, unless a custom one is set, and the default extension follow the class of the
// graphic actually held.
void TcxCustomImage::SavePictureToFile() {
  TGraphic* graphic = FPicture->Graphic();
  if (!graphic) return;
  TSavePictureDialog dialog(nullptr);
  const std::string& custom = ActiveImageProperties()->CustomFilter();
  dialog.SetFilter(!custom.empty() ? custom : GraphicFilter(graphic->ClassType()));
  dialog.SetDefaultExt(GraphicExtension(graphic->ClassType()));
  bool confirmed;
  {
    auto shown = SetForScope(FDialogShown, true);
    confirmed = dialog.Execute();
  }
  if (confirmed) FPicture->SaveToFile(dialog.FileName());
}

TcxImage::TcxImage(TComponent* AOwner, bool AIsInplace)
    : TcxCustomImage(AOwner, AIsInplace, ImageKind(TcxImageProperties::StaticClass())) {}

// Registers the eight classes by their class objects, and registers TcxImageProperties under the
// translated repository-item caption.
void RegisterImageClasses() {
  RegisterClasses({TcxPopupMenuLayout::StaticClass(), TcxCustomImageProperties::StaticClass(),
                   TcxImageProperties::StaticClass(), TcxImageViewInfo::StaticClass(),
                   TcxImageViewData::StaticClass(), TcxCustomImage::StaticClass(), TcxImage::StaticClass(),
                   TcxEditRepositoryImageItem::StaticClass()});
  GetRegisteredEditProperties()->Register(TcxImageProperties::StaticClass(),
                                          TranslateResourceString(scxSEditRepositoryImageItem));
}
