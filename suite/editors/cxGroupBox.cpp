/*
 * Implements a group box editor and a button group editor built on it. Each properties class names
 * the view data and view info classes for its editor. The view data works out the caption
 * rectangle and the border and content extents from the caption alignment and the caption font's
 * height, then fills a view info that paints the frame and composes the caption in a bitmap of its
 * own. The group box control builds fresh view data whenever it lays out, adjusts its client
 * rectangle or repaints, and keeps a caption text and a rotated log font for captions on the left
 * or right. The button group adds an item collection whose added and deleted notices let the
 * control create or free exactly one child button window, and lays those buttons out column by
 * column inside the content.
 */
#include "suite/editors/cxGroupBox.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

#include "platform/forms/StaticCtrls.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/UpdateBracket.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiBlit.h"
#include "platform/win/GdiText.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"
#include "platform/win/ThemeSchema.h"
#include "suite/editors/cxEditPainting.h"
#include "suite/editors/cxEditPublishing.h"
#include "suite/editors/PropertiesChangesScope.h"
#include "suite/foundation/dxThemeManager.h"
#include "suite/foundation/dxUxTheme.h"

using namespace win;

VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomGroupBoxProperties, TcxCustomEditProperties)
VXN_IMPLEMENT_CLASS(TcxGroupBoxButtonViewInfo, TcxEditButtonViewInfo)
VXN_IMPLEMENT_CLASS(TcxGroupBoxViewInfo, TcxCustomTextEditViewInfo)
VXN_IMPLEMENT_CLASS(TcxGroupBoxViewData, TcxCustomEditViewData)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomGroupBox, TcxCustomEdit)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxGroupBox, TcxCustomGroupBox)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxButtonGroupItem, TCollectionItem)
VXN_IMPLEMENT_CLASS(TcxButtonGroupItems, TOwnedCollection)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomButtonGroupProperties, TcxCustomGroupBoxProperties)
VXN_IMPLEMENT_CLASS(TcxButtonGroupViewInfo, TcxGroupBoxViewInfo)
VXN_IMPLEMENT_CLASS(TcxButtonGroupViewData, TcxGroupBoxViewData)
VXN_IMPLEMENT_CLASS(TcxCustomButtonGroup, TcxCustomGroupBox)

VXN_PUBLISH(TcxButtonGroupItem) {
  using C = TcxButtonGroupItem;
  P.Property("Caption", &C::Caption, &C::SetCaption);
  P.Property("Tag", &C::Tag, &C::SetTag).Default(0);
}

VXN_PUBLISH(TcxGroupBox) {
  using C = TcxGroupBox;
  P.Property("Alignment", &C::Alignment, &C::SetAlignment).Default(alTopLeft);
  // These four read and write through style accessors, while Style and the state styles below are
  // published, so the values themselves are not stored.
  P.Property("CaptionBkColor", &C::CaptionBkColor, &C::SetCaptionBkColor).Type(TypeInfoColor()).Stored(false);
  P.Property("Color", &C::StyleColor, &C::SetStyleColor).Type(TypeInfoColor()).Stored(false);
  P.Property("Font", &C::StyleFont, &C::SetStyleFont).Stored(false);
  P.Property("LookAndFeel", &C::StyleLookAndFeel, &C::SetStyleLookAndFeel);
  // These defaults match what the constructor sets (ParentBackground and TabStop) and what
  // GroupBoxKind asks for (DefaultParentColor), so a fresh box stores none of them.
  P.Redeclare("ParentBackground").Default(true);
  P.Redeclare("ParentColor").Default(true);
  P.Redeclare("TabStop").Default(false);
  P.Property("Style", &C::GetStyle, &C::SetStyleObject);
  P.Property("StyleDisabled", &C::StyleDisabled, &C::SetStyleDisabled);
  P.Property("StyleFocused", &C::StyleFocused, &C::SetStyleFocused);
  P.Property("StyleHot", &C::StyleHot, &C::SetStyleHot);
  P.Property("Transparent", &C::Transparent, &C::SetTransparentLook).Default(false);
  PublishEditorEvents(P, cxpeDock);
}

namespace {

// The faces of the old raster fonts: they cannot be rotated. The platform
// maps them to scalable families, so their name tells as much as the
// metrics do.
bool IsRasterFace(const std::string& AName) {
  static const char* const faces[] = {"MS Sans Serif", "MS Serif", "System", "Terminal", "Small Fonts", "Courier",
                                      "Fixedsys"};
  // The whole face name must match, so a name with any suffix is not counted as one of these.
  for (const char* face : faces)
    if (EqualStrings(AName, face, false)) return true;
  return false;
}

TRect Offset(const TRect& R, Integer DX, Integer DY) { return cxRectOffset(R, DX, DY); }

void FillWith(TcxCanvas* ACanvas, const TRect& R, TColor AColor) {
  // An empty rectangle returns before the brush colour is touched.
  if (cxRectIsEmpty(R)) return;
  ACanvas->SetBrushColor(AColor);
  ACanvas->Canvas->FillRect(R);
}

// Bands of AWidth along the sides in AEdges, each taken out of the clip
// once drawn, so that the next frame keeps inside them.
void FillBorderBands(TcxCanvas* ACanvas, const TRect& R, TColor AColor, Integer AWidth, TcxBorders AEdges) {
  // Left and right bands run the full height and top and bottom bands the full width, so each
  // corner lies in two bands; since a band leaves the clip once filled, a corner keeps the colour
  // of the first band that covered it.
  const TRect bands[] = {{R.Left, R.Top, R.Left + AWidth, R.Bottom},
                         {R.Left, R.Top, R.Right, R.Top + AWidth},
                         {R.Right - AWidth, R.Top, R.Right, R.Bottom},
                         {R.Left, R.Bottom - AWidth, R.Right, R.Bottom}};
  const TcxBorder sides[] = {bLeft, bTop, bRight, bBottom};
  for (size_t i = 0; i < 4; ++i) {
    if (!AEdges.Contains(sides[i])) continue;
    FillWith(ACanvas, bands[i], AColor);
    ACanvas->ExcludeFromClip(bands[i]);
  }
}

// Only the sides in AEdges move in, matching the bands FillBorderBands drew, so the next frame in
// a multi-line border starts just inside the last one.
TRect DeflateOnEdges(const TRect& R, Integer AWidth, TcxBorders AEdges) {
  return {R.Left + (AEdges.Contains(bLeft) ? AWidth : 0), R.Top + (AEdges.Contains(bTop) ? AWidth : 0),
          R.Right - (AEdges.Contains(bRight) ? AWidth : 0), R.Bottom - (AEdges.Contains(bBottom) ? AWidth : 0)};
}

}  // namespace

// Each top, bottom, left or right alignment maps to its side; any other value, alCenterCenter
// among them, maps to Centre, which every caller treats as no side needing room or a cut in the
// frame.
TcxCaptionSide CaptionSideOf(TcxCaptionAlignment AAlignment) {
  switch (AAlignment) {
    case alTopLeft:
    case alTopCenter:
    case alTopRight: return TcxCaptionSide::Top;
    case alBottomLeft:
    case alBottomCenter:
    case alBottomRight: return TcxCaptionSide::Bottom;
    case alLeftTop:
    case alLeftCenter:
    case alLeftBottom: return TcxCaptionSide::Left;
    case alRightTop:
    case alRightCenter:
    case alRightBottom: return TcxCaptionSide::Right;
    default: return TcxCaptionSide::Centre;
  }
}

// --- properties ----------------------------------------------------------------------------

TClass TcxCustomGroupBoxProperties::EditClass() { return TcxCustomGroupBox::StaticClass(); }
TcxCustomEditViewDataClass TcxCustomGroupBoxProperties::ViewDataClass() {
  return EditViewDataClassOf<TcxGroupBoxViewData>();
}
TcxContainerViewInfoClass TcxCustomGroupBoxProperties::ViewInfoClass() {
  return &CreateContainerViewInfo<TcxGroupBoxViewInfo>;
}

// --- view data -----------------------------------------------------------------------------

bool TcxGroupBoxViewData::IsNativeLookAndFeel(TcxLookAndFeel* ALookAndFeel) {
  // An Office11 look is treated here as if native style were asked for; the result then also
  // depends on whether the edit theme class is in effect.
  return ALookAndFeel &&
         NativeThemeInEffect(ALookAndFeel->NativeStyle() || ALookAndFeel->Kind() == lfOffice11, ThemeClassEdit);
}

TcxCaptionSide TcxGroupBoxViewData::SideWithRoom() {
  // Inplace editors and view data with no box get Centre, so no extent is changed for a caption.
  if (IsInplace || !GroupBox) return TcxCaptionSide::Centre;
  return CaptionSideOf(GroupBox->Alignment());
}

// The height measured for a sample string is the single figure every caption sum below works from;
// without a box the style's font is measured instead of the caption font.
Integer TcxGroupBoxViewData::CaptionTextHeight() {
  TcxCanvas* canvas = ContainerScreenCanvas();
  canvas->AssignFont(GroupBox ? GroupBox->CaptionFont() : Style->Font());
  return canvas->MeasureTextHeight("Qq");
}

// The point, button and shift arguments are ignored: a group box has only a normal and a disabled
// state, never hot or pressed.
TcxContainerStateFlags TcxGroupBoxViewData::CalculateContainerState(const TRect&, const TPoint&, Integer, TShiftState,
                                                                     bool) {
  return Enabled ? csNormal : csDisabled;
}

// Only the ultra flat and Office11 border styles get a derived colour; when disabled both use
// clBtnShadow.
TColor TcxGroupBoxViewData::CalculateBorderColor() {
  const TcxEditBorderStyle style = Style->EditBorderStyle();
  if (style != ebsUltraFlat && style != ebsOffice11) return Style->BorderColor();
  return Enabled ? HighlightedBorderColor(style == ebsOffice11) : clBtnShadow;
}

// The caption side's extent is replaced, not added to, so the frame line runs through the middle
// of the caption: with a text height of 13 the top extent becomes 7, while a left extent becomes
// 6.
void TcxGroupBoxViewData::BorderExtent(TRect& R) {
  TcxCustomEditViewData::BorderExtent(R);
  const TcxCaptionSide side = SideWithRoom();
  if (side == TcxCaptionSide::Centre) return;
  const Integer th = CaptionTextHeight();
  switch (side) {
    case TcxCaptionSide::Top: R.Top = th / 2 + 1; break;
    case TcxCaptionSide::Bottom: R.Bottom = th / 2 + 1; break;
    case TcxCaptionSide::Left: R.Left = th / 2; break;
    default: R.Right = th / 2; break;
  }
}

// The room on the caption side replaces the base value: a 13 pixel caption gives 16, which
// AdjustClientRect turns into the top of the client area for a top caption.
void TcxGroupBoxViewData::ContentExtent(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, TRect& R) {
  TcxCustomEditViewData::ContentExtent(ACanvas, AViewInfo, R);
  const TcxCaptionSide side = SideWithRoom();
  if (side == TcxCaptionSide::Centre) return;
  const Integer room = CaptionTextHeight() + 3;
  switch (side) {
    case TcxCaptionSide::Top: R.Top = room; break;
    case TcxCaptionSide::Bottom: R.Bottom = room; break;
    case TcxCaptionSide::Left: R.Left = room; break;
    default: R.Right = room; break;
  }
}

// Returns an empty rectangle when there is no caption to show. The text is measured once,
// horizontally; for left and right captions its width tw becomes the rectangle's height. Example
// for 185 by 105 with no shadow and tw of 40: alLeftCenter gives bottom 105 - 32 = 73, so y runs
// 33 to 73; alTopCenter shifts left by 64 to 72..112; alTopRight shifts to 137..177.
TRect TcxGroupBoxViewData::CalculateCaptionRect(const TRect& ABounds) {
  if (IsInplace || !GroupBox || GroupBox->CaptionText().empty()) return {};
  const Integer w = ABounds.Width(), h = ABounds.Height();
  TcxCanvas* canvas = ContainerScreenCanvas();
  canvas->AssignFont(GroupBox->CaptionFont());
  const Integer th = canvas->MeasureTextHeight("Qq");
  // The measured rectangle starts 8 pixels in with zero width, so with DT_CALCRECT its width grows
  // to the single-line text width.
  RECT measured{8, 0, 8, th};
  // The canvas is brought to a state where its device context holds the assigned font before the
  // raw DrawText call reads it.
  canvas->Canvas->RequiredState();
  const std::string& text = GroupBox->CaptionText();
  DrawText(canvas->DeviceContext(), text.c_str(), static_cast<int>(text.size()), &measured,
           GroupBox->CaptionDrawFlags() | DT_CALCRECT);
  const Integer tw = measured.right - measured.left;
  // The shadow width is taken off the room for centred and far-aligned captions on the top, bottom
  // and left; the right-side cases use the full height.
  const Integer s = Style->Shadow() ? cxContainerShadowWidth : 0;
  const TcxCaptionAlignment alignment = GroupBox->Alignment();
  switch (alignment) {
    case alLeftTop: return {-1, 8, th - 1, 8 + tw};
    case alLeftCenter: {
      const Integer bottom = h - s - (h - s - tw) / 2;
      return {-1, bottom - tw, th - 1, bottom};
    }
    case alLeftBottom: return {-1, h - s - 8 - tw, th - 1, h - s - 8};
    case alRightTop: return {w - th + 1, 8, w + 1, 8 + tw};
    case alRightCenter: {
      const Integer top = (h - tw) / 2;
      return {w - th + 1, top, w + 1, top + tw};
    }
    case alRightBottom: return {w - th + 1, h - 8 - tw, w + 1, h - 8};
    default: break;
  }
  TRect r{8, 0, 8 + tw, th};
  if (alignment == alTopCenter || alignment == alBottomCenter || alignment == alCenterCenter)
    r = Offset(r, (w - s - tw) / 2 - r.Left, 0);
  else if (alignment == alTopRight || alignment == alBottomRight)
    r = Offset(r, w - 8 - s - r.Right, 0);
  // Bottom captions keep their horizontal position and sit 2 pixels above the bottom edge;
  // alCenterCenter is also centred vertically.
  if (CaptionSideOf(alignment) == TcxCaptionSide::Bottom)
    r = {r.Left, h - th - 2, r.Right, h - 2};
  else if (alignment == alCenterCenter)
    r = Offset(r, 0, (h - s - th) / 2);
  return r;
}

void TcxGroupBoxViewData::ComputeLayout(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, Integer AButton,
                                        TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  TcxCustomEditViewData::ComputeLayout(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  // The view info must be a TcxGroupBoxViewInfo, as the properties' ViewInfoClass supplies.
  auto& vi = static_cast<TcxGroupBoxViewInfo&>(*AViewInfo);
  vi.GroupBox = GroupBox;
  vi.Alignment = GroupBox ? GroupBox->Alignment() : alTopLeft;
  // NativeDrawing is false for bottom and right captions even with native style, so those always
  // take DrawClassicFrame.
  const TcxCaptionSide side = CaptionSideOf(vi.Alignment);
  // Bottom and right captions always get the classic frame.
  vi.NativeDrawing = NativeStyle && side != TcxCaptionSide::Bottom && side != TcxCaptionSide::Right;
  // CaptionHeight is set even with no caption text, because both frame painters use it to place
  // the caption-side line.
  vi.CaptionHeight = CaptionTextHeight();
  vi.Text = GroupBox ? GroupBox->CaptionText() : std::string();
  vi.CaptionRect = CalculateCaptionRect(ABounds);
  // The caption bitmap follows the caption rectangle each layout; an empty rectangle gives a
  // bitmap of zero size rather than a negative one.
  vi.CaptionBitmap->SetSize(std::max(0, vi.CaptionRect.Width()), std::max(0, vi.CaptionRect.Height()));
  vi.UsesParentBackground = GroupBox && GroupBox->UsesParentBackground();
  vi.NeedsParentBackground = GroupBox && GroupBox->NeedsParentBackground();
  vi.Transparent = GroupBox && GroupBox->IsTransparent();
  if (GroupBox) {
    vi.Edit = GroupBox;
    vi.BackgroundControl = GroupBox->Parent();
    // The background control is the box's parent, and the offset is the box's position within it.
    vi.BackgroundOffset = {GroupBox->Left(), GroupBox->Top()};
  }
}

// --- view info -----------------------------------------------------------------------------

TcxGroupBoxViewInfo::TcxGroupBoxViewInfo()
    : CaptionBitmap(std::make_unique<TBitmap>()), CaptionCanvas(std::make_unique<TcxCanvas>(CaptionBitmap->Canvas())) {
  // The caption bitmap is kept at 32 bits per pixel.
  CaptionBitmap->SetPixelFormat(pf32bit);
}

TcxGroupBoxViewInfo::~TcxGroupBoxViewInfo() = default;

TcxEditButtonViewInfoClass TcxGroupBoxViewInfo::ButtonViewInfoClass() {
  return &CreateEditButtonViewInfo<TcxGroupBoxButtonViewInfo>;
}

void TcxGroupBoxViewInfo::OffsetBy(Integer DX, Integer DY) {
  TcxCustomTextEditViewInfo::OffsetBy(DX, DY);
  // The caption rectangle moves with the rest of the view info, so painting after an offset still
  // lines the caption up with its frame.
  CaptionRect = Offset(CaptionRect, DX, DY);
}

// Inplace editors fill or defer to the text editor and draw no caption. Without a caption the
// frame is drawn whole; otherwise the frame is drawn with the caption area clipped out, and the
// caption area is composed in the bitmap and copied over it.
void TcxGroupBoxViewInfo::InternalPaint(TcxCanvas* ACanvas) {
  if (IsInplace) {
    if (GroupBox)
      FillWith(ACanvas, WholeRect, FillColor);
    else
      TcxCustomTextEditViewInfo::InternalPaint(ACanvas);
    return;
  }
  if (Text.empty() || cxRectIsEmpty(CaptionRect)) {
    DrawFrame(ACanvas, false);
    return;
  }
  {
    // The clip scope ends before the copy below, so the caption area is back in the clip when
    // BitBlt writes to it.
    TcxClipRegionScope clip(ACanvas);
    ACanvas->ExcludeFromClip(CaptionRect);
    DrawFrame(ACanvas, false);
  }
  // The caption is composed in its own bitmap, in the control's
  // coordinates, and copied in one piece.
  CaptionCanvas->SetDCWindowOrigin({CaptionRect.Left, CaptionRect.Top});
  DrawFrame(CaptionCanvas.get(), true);
  DrawCaption(CaptionCanvas.get());
  CaptionCanvas->SetDCWindowOrigin({0, 0});
  BitBlt(ACanvas->DeviceContext(), CaptionRect.Left, CaptionRect.Top, CaptionRect.Width(), CaptionRect.Height(),
         CaptionBitmap->Canvas()->Handle(), 0, 0, SRCCOPY);
  // Buttons are painted by the view info only when painting a copy of the control.
  if (PaintingCopy)
    for (Integer i = 0; i < ButtonCount(); ++i) PaintButton(ACanvas, i);
}

// AIntoCaption draws only the background under the caption, so the caption bitmap never receives
// frame lines.
void TcxGroupBoxViewInfo::DrawFrame(TcxCanvas* ACanvas, bool AIntoCaption) {
  if (AIntoCaption) {
    // Only what lies under the caption: the parent's image or the colour.
    if (Transparent)
      DrawTransparentBackground(this, ACanvas, CaptionRect);
    else
      FillWith(ACanvas, CaptionRect, FillColor);
    return;
  }
  if (NativeDrawing)
    DrawThemedFrame(ACanvas);
  else
    DrawClassicFrame(ACanvas, Transparent);
}

// The background is the parent's image when transparent; the theme's parent background when the
// box uses its parent's background, has a window and the themed part is partly transparent; and
// the fill colour otherwise.
void TcxGroupBoxViewInfo::DrawThemedFrame(TcxCanvas* ACanvas) {
  HTHEME theme = OpenThemeByIndex(ThemeClassButton);
  const Integer state = Enabled ? GBS_NORMAL : GBS_DISABLED;
  TRect f = WholeRect;
  if (Transparent) {
    DrawTransparentBackground(this, ACanvas, f);
  } else if (UsesParentBackground && WindowHandle &&
             UxIsThemeBackgroundPartiallyTransparent(theme, BP_GROUPBOX, state)) {
    const RECT r{f.Left, f.Top, f.Right, f.Bottom};
    UxDrawThemeParentBackground(WindowHandle, ACanvas->DeviceContext(), &r);
  } else {
    FillWith(ACanvas, f, FillColor);
  }
  // With no border only the background is drawn.
  if (EditBorderStyle == ebsNone) return;
  TcxClipRegionScope clip(ACanvas);
  const Integer half = CaptionHeight / 2;
  // The frame edge on the caption side moves in by half the caption height so the line passes
  // behind the caption's middle; through DrawFrame only top, left and centre captions reach here,
  // since NativeDrawing excludes the other two.
  switch (CaptionSideOf(Alignment)) {
    case TcxCaptionSide::Top: f.Top = half; break;
    case TcxCaptionSide::Bottom: f.Bottom -= half; break;
    case TcxCaptionSide::Left: f.Left = half; break;
    case TcxCaptionSide::Right: f.Right -= half; break;
    default: break;
  }
  // The caption is cut out of the clip so the themed frame line does not run through the text.
  if (CaptionSideOf(Alignment) != TcxCaptionSide::Centre && !cxRectIsEmpty(CaptionRect))
    ACanvas->ExcludeFromClip(CaptionRect);
  UxDrawThemeBackground(theme, ACanvas->DeviceContext(), BP_GROUPBOX, state, f);
}

// Works from the inside border rectangle outward. The caption side's inset is first made equal to
// a neighbour's, the rectangle is grown by the border width to get the outer frame o, and the
// caption side of the working rectangle is then moved to b. Each border style draws bands and
// shrinks r past them, and the interior is filled last.
void TcxGroupBoxViewInfo::DrawClassicFrame(TcxCanvas* ACanvas, bool AClearBrush) {
  const Integer w = WholeRect.Width(), h = WholeRect.Height();
  if (AClearBrush)
    DrawTransparentBackground(this, ACanvas, WholeRect);
  else
    FillWith(ACanvas, WholeRect, FillColor);
  TcxClipRegionScope clip(ACanvas);
  const TcxCaptionSide side = CaptionSideOf(Alignment);
  // The caption side's inset is made equal to a neighbour's.
  TRect r = InsideBorderRect;
  switch (side) {
    case TcxCaptionSide::Top: r.Top = r.Left; break;
    case TcxCaptionSide::Bottom: r.Bottom = h - (w - r.Right); break;
    case TcxCaptionSide::Left: r.Left = r.Top; break;
    case TcxCaptionSide::Right: r.Right = w - (h - r.Bottom); break;
    default: break;
  }
  const Integer bw = ContainerBorderWidth(BorderStyle);
  r = cxRectInflate(r, bw, bw);
  TRect o = r;
  // The frame passes through the middle of the caption.
  const Integer b = side == TcxCaptionSide::Centre ? bw : CaptionHeight / 2 - bw + 1;
  switch (side) {
    case TcxCaptionSide::Top: r.Top = b; break;
    case TcxCaptionSide::Bottom: r.Bottom = h - b; break;
    case TcxCaptionSide::Left: r.Left = b - 1; break;
    case TcxCaptionSide::Right: r.Right = w - b + 1; break;
    default: break;
  }
  // Every style that draws bands shrinks r by the same widths, so the final interior fill starts
  // just inside the innermost band.
  switch (BorderStyle) {
    case cbsSingle:
      FillBorderBands(ACanvas, r, BorderColor, 1, Edges);
      r = DeflateOnEdges(r, 1, Edges);
      break;
    case cbsThick:
      FillBorderBands(ACanvas, r, BorderColor, 2, Edges);
      r = DeflateOnEdges(r, 2, Edges);
      break;
    case cbsFlat:
      FillBorderBands(ACanvas, r, clBtnShadow, 1, Edges);
      r = DeflateOnEdges(r, 1, Edges);
      FillBorderBands(ACanvas, r, clBtnHighlight, 1, Edges);
      r = DeflateOnEdges(r, 1, Edges);
      break;
    case cbs3D:
      // With Ctl3D off the 3D frame is a window-frame line with a line of fill colour inside it.
      if (GroupBox && !GroupBox->Ctl3D()) {
        FillBorderBands(ACanvas, r, clWindowFrame, 1, Edges);
        r = DeflateOnEdges(r, 1, Edges);
        FillBorderBands(ACanvas, r, FillColor, 1, Edges);
        r = DeflateOnEdges(r, 1, Edges);
      } else {
        // Etched: a highlight frame one pixel in, a shadow frame over it
        // one pixel back, which leaves two corner pixels to the background.
        const TRect highlight{r.Left + 1, r.Top + 1, r.Right, r.Bottom};
        FillBorderBands(ACanvas, highlight, clBtnHighlight, 1, Edges);
        const TRect shadow{r.Left, r.Top, r.Right - 1, r.Bottom - 1};
        FillBorderBands(ACanvas, shadow, clBtnShadow, 1, Edges);
        if (!AClearBrush) {
          // These two pixels are covered by neither frame, so they get the fill colour; over a
          // transparent background they are left showing it.
          ACanvas->PlotPixel(shadow.Left, shadow.Bottom, FillColor);
          ACanvas->PlotPixel(shadow.Right, shadow.Top, FillColor);
        }
        r = DeflateOnEdges(r, 2, Edges);
      }
      break;
    default:
      // With no frame but a shadow, a small patch in the parent's colour is painted, at the top
      // right for a top caption and near the bottom left otherwise.
      if (ShadowOn && !AClearBrush) {
        const TColor parent = GroupBox && GroupBox->Parent() ? GroupBox->Parent()->Color() : FillColor;
        FillWith(ACanvas, side == TcxCaptionSide::Top ? TRect{r.Right, 3, r.Right + 3, 5} : TRect{3, h - 5, 5, h - 2},
                 parent);
      }
      break;
  }
  if (ShadowOn && !AClearBrush) {
    // The shadow falls on the parent outside the frame (whose bands are out
    // of the clip by now): what it leaves free shows the parent's colour.
    // It starts where the frame does.
    const TColor parent = GroupBox && GroupBox->Parent() ? GroupBox->Parent()->Color() : FillColor;
    FillWith(ACanvas, {o.Right, 0, w, h}, parent);
    FillWith(ACanvas, {0, o.Bottom, w, h}, parent);
    TRect casting = o;
    // The shadow is cast from the outer frame but starts on the caption side where the frame line
    // does, not at the control edge.
    if (side == TcxCaptionSide::Top) casting.Top = b;
    if (side == TcxCaptionSide::Left) casting.Left = b - 1;
    DrawContainerShadow(ACanvas, casting);
  }
  // The interior fill comes after every band has left the clip, so it cannot paint over the frame.
  if (!AClearBrush) FillWith(ACanvas, r, FillColor);
}

// The clear brush and transparent mode let the background drawn into the caption bitmap show
// around the text.
void TcxGroupBoxViewInfo::DrawCaption(TcxCanvas* ACanvas) {
  if (!GroupBox) return;
  GroupBox->SelectCaptionFont(ACanvas, NativeDrawing);
  ACanvas->Brush()->SetStyle(bsClear);
  ACanvas->Canvas->RequiredState();
  const HDC dc = ACanvas->DeviceContext();
  SetBkMode(dc, TRANSPARENT);
  const RECT clip{CaptionRect.Left, CaptionRect.Top, CaptionRect.Right, CaptionRect.Bottom};
  const UINT count = static_cast<UINT>(Text.size());
  switch (CaptionSideOf(Alignment)) {
    // A left caption reads upward (escapement 900), so the text starts at the bottom-left; a right
    // caption reads downward (2700) and starts at the top-right. Both are clipped to the caption
    // rectangle.
    case TcxCaptionSide::Left:
      ExtTextOut(dc, CaptionRect.Left, CaptionRect.Bottom - 1, ETO_CLIPPED, &clip, Text.c_str(), count, nullptr);
      break;
    case TcxCaptionSide::Right:
      ExtTextOut(dc, CaptionRect.Right, CaptionRect.Top + 1, ETO_CLIPPED, &clip, Text.c_str(), count, nullptr);
      break;
    // Horizontal captions go through DrawText with the box's flags, so prefixes and right-to-left
    // reading apply.
    default: {
      RECT r = clip;
      DrawText(dc, Text.c_str(), static_cast<int>(count), &r, GroupBox->CaptionDrawFlags());
      break;
    }
  }
  // The brush style is set back to solid so later fills on this canvas are not left clear.
  ACanvas->Brush()->SetStyle(bsSolid);
}

// --- the group box -------------------------------------------------------------------------

namespace {

TcxCustomEditKind GroupBoxKind() {
  TcxCustomEditKind kind;
  kind.PropertiesClass = TcxCustomGroupBoxProperties::StaticClass();
  kind.ViewInfoClass = &CreateContainerViewInfo<TcxGroupBoxViewInfo>;
  // The parent-colour default here matches the ParentColor default published above.
  kind.DefaultParentColor = true;
  return kind;
}

}  // namespace

TcxCustomGroupBox::TcxCustomGroupBox(TComponent* AOwner, bool AIsInplace)
    : TcxCustomGroupBox(AOwner, AIsInplace, GroupBoxKind()) {}

TcxCustomGroupBox::TcxCustomGroupBox(TComponent* AOwner, bool AIsInplace, const TcxCustomEditKind& AKind)
    : TcxCustomEdit(AOwner, AIsInplace, AKind) {
  // The constructing flag stays set through the whole body and is cleared by the scope guard even
  // if a step throws; the button group skips UpdateButtons while it is set.
  SetConstructing(true);
  ScopeExit constructed([this] { SetConstructing(false); });
  ControlStyle += csAcceptsControls;
  ControlStyle += csCaptureMouse;
  ControlStyle += csClickEvents;
  SetParentBackground(true);
  // A new box is 185 by 105 wherever it is placed.
  SetBounds(Left(), Top(), 185, 105);
  SetAutoSize(false);
  // Until this font exists UpdateCaptionFont returns at once, so style calls made earlier in
  // construction do nothing to the caption.
  FCaptionFont = std::make_unique<TFont>();
  UpdateCaptionFont();
  SetTabStop(false);
}

TcxCustomGroupBox::~TcxCustomGroupBox() = default;

bool TcxCustomGroupBox::IsVerticalCaption() const {
  const TcxCaptionSide side = CaptionSideOf(FAlignment);
  return side == TcxCaptionSide::Left || side == TcxCaptionSide::Right;
}

// The font is updated before the text because both depend on whether the caption is vertical;
// Realign then refits children to the new client rectangle.
void TcxCustomGroupBox::SetAlignment(TcxCaptionAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  UpdateCaptionFont();
  UpdateCaptionText();
  RecalculateAtCursor(false);
  Realign();
}

void TcxCustomGroupBox::SetTransparentLook(bool Value) {
  if (Value == Transparent()) return;
  SetTransparent(Value);
  RecalculateAtCursor(false);
  Invalidate();
}

// Vertical captions add DT_NOPREFIX, and their text has already lost its accelerator marks in
// UpdateCaptionText; horizontal captions keep prefixes.
UINT TcxCustomGroupBox::CaptionDrawFlags() const {
  UINT flags = DT_SINGLELINE;
  if (BiDiMode() != bdLeftToRight) flags |= DT_RTLREADING;
  if (IsVerticalCaption()) flags |= DT_NOPREFIX;
  return flags;
}

void TcxCustomGroupBox::UpdateCaptionText() {
  FCaptionText = IsVerticalCaption() ? RemoveAccelChars(Caption()) : Caption();
}

// Copies the active style's effective font and clears the log font, so a horizontal caption uses
// the plain font (SelectCaptionFont checks a non-zero escapement). For a vertical caption the face
// is checked on the screen canvas and replaced when it is not TrueType or is a raster face;
// without a screen canvas that check is skipped. The log font then gets an escapement and
// orientation in tenths of a degree: 900 for left, 2700 for right.
void TcxCustomGroupBox::UpdateCaptionFont() {
  if (IsInplace() || !FCaptionFont) return;
  FCaptionFont->Assign(ActiveStyle()->EffectiveFont());
  FCaptionLogFont = LOGFONT{};
  if (!IsVerticalCaption()) return;
  TcxCanvas* screen = ContainerScreenCanvas();
  if (screen) {
    screen->AssignFont(FCaptionFont.get());
    screen->Canvas->RequiredState();
    TEXTMETRIC tm{};
    GetTextMetrics(screen->DeviceContext(), &tm);
    // A face that cannot turn is drawn in Arial.
    if (!(tm.tmPitchAndFamily & TMPF_TRUETYPE) || IsRasterFace(FCaptionFont->GetName())) FCaptionFont->SetName("Arial");
  }
  LOGFONT lf{};
  GetObject(FCaptionFont->Handle(), sizeof(lf), &lf);
  lf.lfEscapement = lf.lfOrientation = CaptionSideOf(FAlignment) == TcxCaptionSide::Left ? 900 : 2700;
  lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  FCaptionLogFont = lf;
}

void TcxCustomGroupBox::SelectCaptionFont(TcxCanvas* ACanvas, bool ANative) {
  ACanvas->AssignFont(FCaptionFont.get());
  if (IsVerticalCaption() && FCaptionLogFont.lfEscapement != 0) {
    // The colour is kept because setting the font from the log font replaces the canvas font along
    // with its colour.
    const TColor color = FCaptionFont->GetColor();
    SetCanvasFontFromLogFont(ACanvas, FCaptionLogFont);
    ACanvas->Font()->SetColor(color);
  }
  // For native drawing, the theme's group box text colour overrides the font colour, but only when
  // the theme call succeeds.
  if (!ANative) return;
  COLORREF color = 0;
  if (UxGetThemeColor(OpenThemeByIndex(ThemeClassButton), BP_GROUPBOX, Enabled() ? GBS_NORMAL : GBS_DISABLED,
                      TMT_TEXTCOLOR, color) == S_OK)
    ACanvas->Font()->SetColor(static_cast<TColor>(color));
}

TcxContainerStyle* TcxCustomGroupBox::GetActiveStyle() {
  // The active style follows the view info's state flags, which CalculateViewInfo may change.
  return (ViewInfo()->StateFlags & csDisabled) ? StyleDisabled() : Style();
}

bool TcxCustomGroupBox::UsesParentBackground() {
  // Only a native button theme with ParentBackground, outside inplace use and not transparent,
  // counts as using the parent's background.
  return NativeThemeInEffect(Style()->LookAndFeel()->NativeStyle(), ThemeClassButton) && ParentBackground() &&
         !IsInplace() && !Transparent();
}

// The caption side is extended to the control's edge, so the half of the caption outside the frame
// counts as visible.
TRect TcxCustomGroupBox::GetVisibleBounds() {
  TRect r = TcxCustomEdit::GetVisibleBounds();
  switch (CaptionSideOf(FAlignment)) {
    case TcxCaptionSide::Top: r.Top = 0; break;
    case TcxCaptionSide::Bottom: r.Bottom = Height(); break;
    case TcxCaptionSide::Left: r.Left = 0; break;
    case TcxCaptionSide::Right: r.Right = Width(); break;
    default: break;
  }
  return r;
}

void TcxCustomGroupBox::SyncControlWithStyle(TObject* Sender) {
  // The caption font is refreshed before the base sync, so any layout the base triggers measures
  // the new caption font.
  UpdateCaptionFont();
  TcxCustomEdit::SyncControlWithStyle(Sender);
}

// The result of CreateViewData is downcast, so the active properties must make
// TcxGroupBoxViewData. The caller owns the view data; Focused is always false because the box
// itself shows no focus.
std::unique_ptr<TcxGroupBoxViewData> TcxCustomGroupBox::CreateLayoutViewData() {
  std::unique_ptr<TcxCustomEditViewData> made =
      ActiveProperties()->CreateViewData(static_cast<TcxCustomEditStyle*>(ActiveStyle()), IsInplace());
  std::unique_ptr<TcxGroupBoxViewData> viewData(static_cast<TcxGroupBoxViewData*>(made.release()));
  viewData->GroupBox = this;
  viewData->Enabled = Enabled();
  viewData->Focused = false;
  viewData->IsDesigning = IsDesigning();
  viewData->WindowHandle = HandleAllocated() ? Handle() : nullptr;
  return viewData;
}

// Laying out can change the state flags, and with them the active style, for example on becoming
// disabled; if the style changed, one more pass runs with the new style, and at most two are made.
void TcxCustomGroupBox::CalculateViewInfo(const TPoint& P, bool AIsMouseEvent) {
  for (Integer pass = 0; pass < 2; ++pass) {
    TcxContainerStyle* style = ActiveStyle();
    CreateLayoutViewData()->ComputeLayout(ContainerScreenCanvas(), {0, 0, Width(), Height()}, P, cxmbNone,
                                          TShiftState{}, static_cast<TcxCustomEditViewInfo*>(ViewInfo()),
                                          AIsMouseEvent);
    if (ActiveStyle() == style) break;
  }
}

// Skipped while being destroyed or without a screen canvas. A scratch view info takes the
// measuring, and the content extents become margins: a top caption of height 13 gives a client top
// of 16.
void TcxCustomGroupBox::AdjustClientRect(TRect& Rect) {
  if (IsBeingDestroyed() || ComponentState().Contains(csDestroying) || !ContainerScreenCanvas()) return;
  std::unique_ptr<TcxGroupBoxViewData> viewData = CreateLayoutViewData();
  TcxGroupBoxViewInfo scratch;
  TRect content;
  viewData->ContentExtent(ContainerScreenCanvas(), &scratch, content);
  Rect = {content.Left, content.Top, Width() - content.Right, Height() - content.Bottom};
}

void TcxCustomGroupBox::CMDialogChar(TMessage& Message) {
  // The caption's accelerator moves focus to the first child rather than the box; FSelectingFirst
  // is set only while SelectFirst runs and is cleared even on throw.
  if (IsAccel(Message.WParam, Caption()) && CanFocus()) {
    FSelectingFirst = true;
    ScopeExit selected([this] { FSelectingFirst = false; });
    SelectFirst();
    Message.Result = 1;
    return;
  }
  TcxCustomEdit::CMDialogChar(Message);
}

void TcxCustomGroupBox::CMTextChanged(TMessage& Message) {
  TcxCustomEdit::CMTextChanged(Message);
  // The stored caption text is refreshed so vertical captions lose their accelerator marks again.
  UpdateCaptionText();
  RecalculateAtCursor(false);
}

void TcxCustomGroupBox::CMFontChanged(TMessage& Message) {
  TcxCustomEdit::CMFontChanged(Message);
  UpdateCaptionFont();
  Realign();
}

// For WM_PRINTCLIENT, WParam is the device context to draw into; the temporary canvas is detached
// by the guard so it never keeps or releases a DC it does not own.
void TcxCustomGroupBox::WndProc(TMessage& Message) {
  if (Message.Msg != WM_PRINTCLIENT) {
    TcxCustomEdit::WndProc(Message);
    return;
  }
  // A child that shows its parent's background (a native radio button)
  // asks for the box's picture under it.
  TCanvas canvas;
  canvas.SetHandle(reinterpret_cast<HDC>(Message.WParam));
  ScopeExit released([&canvas] { canvas.SetHandle(nullptr); });
  TcxCanvas painter(&canvas);
  ViewInfo()->DrawTo(&painter);
  Message.Result = 0;
}

// --- button group items ---------------------------------------------------------------------

// The item joins its collection inside an update, so that the owner hears
// of it once, by the added notice (which names the item).
TcxButtonGroupItem::TcxButtonGroupItem(TCollection* Collection) : TCollectionItem(nullptr) {
  // Without a collection the item joins none and sends no notice.
  if (!Collection) return;
  // Mended: the update ends after the item joined, not in a clean-up step,
  // so a change notice that raises reaches the caller.
  InUpdate(*Collection, [&] {
    SetCollection(Collection);
    FEnabled = true;
    if (auto* items = GroupItems()) items->NotifyItem(bgicAdded, Index());
  });
}

// Mended: the item leaves its list quietly and leaves the deleted notice
// with it; the list sends the notice from Update once the item is gone
// (Delete, Clear), where a handler that raises reaches the caller.
TcxButtonGroupItem::~TcxButtonGroupItem() {
  // The index is taken while the item is still in its list, before it leaves.
  if (auto* items = GroupItems()) items->HoldDeletedNotice(Index());
  LeaveCollectionQuietly();
}

// Null when the item has no collection or the collection is of another kind, so notices are then
// skipped.
TcxButtonGroupItems* TcxButtonGroupItem::GroupItems() const { return dynamic_cast<TcxButtonGroupItems*>(Collection()); }

void TcxButtonGroupItem::NotifyItemChanged() {
  if (auto* items = GroupItems()) items->NotifyItem(bgicChanged, Index());
}

void TcxButtonGroupItem::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TcxButtonGroupItem*>(Source);
  if (!other) {
    TCollectionItem::Assign(Source);
    return;
  }
  // Each setter notifies only on a real change, so assigning an equal item sends nothing.
  SetCaption(other->Caption());
  SetEnabled(other->Enabled());
  SetTag(other->Tag());
}

void TcxButtonGroupItem::SetCaption(const std::string& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  NotifyItemChanged();
}

void TcxButtonGroupItem::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  NotifyItemChanged();
}

TcxButtonGroupItems::TcxButtonGroupItems(TPersistent* AOwner, TClass AItemClass)
    : TOwnedCollection(AOwner, AItemClass) {}

// The items go while this collection can still take their notices, which
// it does not send: a list that goes runs no handler.
TcxButtonGroupItems::~TcxButtonGroupItems() {
  // The update is never ended, so the held deleted notices are never sent.
  BeginUpdate();
  Clear();
}

void TcxButtonGroupItems::NotifyOwner() {
  // An owner that is not edit properties hears nothing.
  if (auto* properties = dynamic_cast<TcxCustomEditProperties*>(GetOwner())) properties->NotifyChanged();
}

// The pending fields describe the notice only while NotifyOwner runs; SyncButtonCount reads them
// then through NoticePending, and the guard clears the flag even if a handler throws.
void TcxButtonGroupItems::NotifyItem(TcxButtonGroupItemChange AChange, Integer AIndex) {
  FNoticeIndex = AIndex;
  FNoticeChange = AChange;
  FNoticePending = true;
  ScopeExit cleared([this] { FNoticePending = false; });
  NotifyOwner();
}

// Only the last index is kept; the count tells Update whether that index names the one item gone.
void TcxButtonGroupItems::HoldDeletedNotice(Integer AIndex) {
  FHeldDeletedIndex = AIndex;
  ++FHeldDeletedCount;
}

void TcxButtonGroupItems::Update(TCollectionItem*) {
  // One item gone names its index; after several the owner evens the counts.
  const Integer deleted = std::exchange(FHeldDeletedCount, 0);
  if (deleted == 1)
    NotifyItem(bgicDeleted, FHeldDeletedIndex);
  else
    NotifyOwner();
}

// --- button group properties ----------------------------------------------------------------

TcxCustomButtonGroupProperties::TcxCustomButtonGroupProperties(TPersistent* AOwner)
    : TcxCustomGroupBoxProperties(AOwner), FItems(CreateItems()) {}

TcxCustomButtonGroupProperties::~TcxCustomButtonGroupProperties() {
  // The items are destroyed with changes locked, so their notices reach no handler while the
  // properties go.
  LockChanges();
  FItems.reset();
  UnlockChanges(false);
}

void TcxCustomButtonGroupProperties::RecreateItems() {
  LockChanges();
  ScopeExit unlocked([this] { UnlockChanges(false); });
  // The old collection is destroyed when replaced, inside the same lock.
  FItems = CreateItems();
}

std::unique_ptr<TcxButtonGroupItems> TcxCustomButtonGroupProperties::CreateItems() {
  return std::make_unique<TcxButtonGroupItems>(this, TcxButtonGroupItem::StaticClass());
}

void TcxCustomButtonGroupProperties::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TcxCustomButtonGroupProperties*>(Source);
  if (!other) {
    TcxCustomGroupBoxProperties::Assign(Source);
    return;
  }
  // The scope bundles the change notices of every step below into the single unlock at the end.
  editors::PropertiesChangesScope changes(this);
  TcxCustomGroupBoxProperties::Assign(Source);
  // Columns go through the setter, so the copied value is clamped at 1 again.
  SetColumns(other->Columns());
  FItems->Assign(other->Items());
  SetWordWrap(other->WordWrap());
  changes.Unlock();
}

TClass TcxCustomButtonGroupProperties::EditClass() { return TcxCustomButtonGroup::StaticClass(); }

// Creating view data from this class throws EAbstractError; only the native look check works here,
// so a descendant has to supply its own view data class.
TcxCustomEditViewDataClass TcxCustomButtonGroupProperties::ViewDataClass() {
  // The layout needs a kind of button: only a descendant can make one.
  static const TcxCustomEditViewDataClassInfo info{
      []() -> std::unique_ptr<TcxCustomEditViewData> { throw EAbstractError("Abstract Error"); },
      &TcxButtonGroupViewData::IsNativeLookAndFeel};
  return &info;
}

TcxContainerViewInfoClass TcxCustomButtonGroupProperties::ViewInfoClass() {
  return &CreateContainerViewInfo<TcxButtonGroupViewInfo>;
}

std::unique_ptr<TcxCustomEditProperties> TcxCustomButtonGroupProperties::CreateOfSameClass() {
  // The sample made for previewing gets three items in three columns.
  std::unique_ptr<TcxCustomEditProperties> made = TcxCustomGroupBoxProperties::CreateOfSameClass();
  if (auto* sample = dynamic_cast<TcxCustomButtonGroupProperties*>(made.get())) {
    for (const char* caption : {"A", "B", "C"}) sample->Items()->Add()->SetCaption(caption);
    sample->SetColumns(3);
  }
  return made;
}

Cardinal TcxCustomButtonGroupProperties::SupportedOperations() {
  // The result depends only on whether any item exists.
  return FItems && FItems->Count() > 0 ? 0x8AF : 0x88F;
}

void TcxCustomButtonGroupProperties::SetColumns(Integer Value) {
  // Values below 1 are stored as 1.
  Value = std::max(Value, Integer{1});
  if (Value == FColumns) return;
  FColumns = Value;
  NotifyChanged();
}

void TcxCustomButtonGroupProperties::SetWordWrap(bool Value) {
  if (Value == FWordWrap) return;
  FWordWrap = Value;
  NotifyChanged();
}

// As few columns as hold the items in the rows that the wanted columns
// need: 5 items in 4 columns take 2 rows, and so 3 columns.
Integer TcxCustomButtonGroupProperties::ColumnCount() {
  const Integer n = FItems->Count();
  Integer c = std::min(FColumns, n);
  if (n <= 0) return c;
  if (c == 0) c = 1;
  const Integer rows = (n + c - 1) / c;
  return (n + rows - 1) / rows;
}

Integer TcxCustomButtonGroupProperties::RowCount() {
  // A column count of 0 is raised to 1 for the division, so no items give 0 rows.
  const Integer columns = std::max(ColumnCount(), Integer{1});
  return (FItems->Count() + columns - 1) / columns;
}

// --- button group view data -----------------------------------------------------------------

bool TcxButtonGroupViewData::IsButtonNativeStyle(TcxLookAndFeel* ALookAndFeel) {
  return ALookAndFeel && NativeThemeInEffect(ALookAndFeel->NativeStyle(), ThemeClassButton);
}

void TcxButtonGroupViewData::ComputeLayout(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                           Integer AButton, TShiftState AShift, TcxCustomEditViewInfo* AViewInfo,
                                           bool AIsMouseEvent) {
  TcxGroupBoxViewData::ComputeLayout(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  // The button text flags are copied after the base layout, while Measuring is as the caller left
  // it.
  static_cast<TcxButtonGroupViewInfo*>(AViewInfo)->ButtonTextFlags = ButtonTextFlags();
}

void TcxButtonGroupViewData::ContentExtent(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, TRect& R) {
  // The group's buttons stand inside its content, not beside it as an
  // editor's buttons do: the extent is measured without them.
  std::vector<std::unique_ptr<TcxEditButtonViewInfo>> buttons;
  // The buttons are swapped out for the base call and back in by the guard, even on throw.
  buttons.swap(AViewInfo->Buttons);
  ScopeExit restored([&] { buttons.swap(AViewInfo->Buttons); });
  TcxGroupBoxViewData::ContentExtent(ACanvas, AViewInfo, R);
}

void TcxButtonGroupViewData::CalculateButtons(TcxCanvas*, const TRect&, const TPoint& P, Integer AButton,
                                              TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool) {
  auto* vi = static_cast<TcxButtonGroupViewInfo*>(AViewInfo);
  // The hot and pressed indices are reset before states are worked out; with no items the method
  // returns before any arranging.
  vi->SetButtonCount(GroupProperties()->Items()->Count());
  vi->PressedButton = vi->HotButton = -1;
  if (vi->ButtonCount() == 0) return;
  // Initialising must come first: it sets the column and row that ArrangeButtons places by.
  InitButtonViewInfos(vi);
  ArrangeButtons(vi);
  CalculateButtonStates(vi, P, AButton, AShift);
}

void TcxButtonGroupViewData::InitButtonViewInfos(TcxButtonGroupViewInfo* AViewInfo) {
  const Integer rows = GroupProperties()->RowCount();
  const TcxEditButtonStyle style = ButtonStyle();
  for (Integer i = 0; i < AViewInfo->ButtonCount(); ++i) {
    TcxGroupBoxButtonViewInfo* b = AViewInfo->GroupButton(i);
    b->EraseBackground = AViewInfo->EraseBackground;
    b->Style = style;
    b->Caption = GroupProperties()->Items()->Items(i)->Caption();
    // Buttons fill columns top to bottom: with 5 items in 2 rows, items 0 and 1 form column 0, 2
    // and 3 column 1, and item 4 heads column 2.
    b->Column = i / rows;
    b->Row = i % rows;
  }
}

TcxTextFlags TcxButtonGroupViewData::ButtonTextFlags() {
  // Word wrapping applies only while ContentSize measures; painting always uses a single line.
  if (Measuring && GroupProperties()->WordWrap())
    return TextLeft | TextVCenter | TextShowPrefix | TextWordBreak | TextNoClip;
  return TextLeft | TextVCenter | TextSingleLine | TextShowPrefix;
}

TcxEditButtonStyle TcxButtonGroupViewData::ButtonStyle() {
  // Inplace buttons follow the look and feel kind; standalone ones follow the border style, with
  // ultra flat and Office11 taking priority.
  if (IsInplace) {
    switch (Style->LookAndFeel()->Kind()) {
      case lfFlat: return btsFlat;
      case lfUltraFlat: return btsUltraFlat;
      case lfOffice11: return btsOffice11;
      default: return bts3D;
    }
  }
  const TcxEditBorderStyle border = Style->EditBorderStyle();
  if (border == ebsUltraFlat) return btsUltraFlat;
  if (border == ebsOffice11) return btsOffice11;
  switch (EffectiveBorderStyle()) {
    case ebsSingle:
    case ebsThick:
    case ebsFlat: return btsFlat;
    default: return bts3D;
  }
}

void TcxButtonGroupViewData::ArrangeButtons(TcxButtonGroupViewInfo* AViewInfo) {
  TcxButtonGroupMetrics m;
  ButtonMetrics(false, nullptr, m);
  TRect e;
  ContentExtent(ContainerScreenCanvas(), AViewInfo, e);
  const TRect& b = Bounds();
  const Integer columns = std::max(GroupProperties()->ColumnCount(), Integer{1});
  const Integer rows = std::max(GroupProperties()->RowCount(), Integer{1});
  // Example: 185 wide, 4 pixels of side extents, no adjust, 4 pixels of spacing and 3 columns give
  // (185 - 4 - 8) / 3 = 57 per column.
  const Integer w =
      (b.Right - b.Left - e.Left - e.Right + m.ArrangeWidthAdjust - (columns - 1) * m.ColumnSpacing) / columns;
  const Integer h = b.Bottom - b.Top - e.Top - e.Bottom;
  const Integer rowHeight = h / rows;
  // What the rows leave over is split, the larger half below.
  const Integer top = b.Top + e.Top + (h % rows) / 2;
  for (Integer i = 0; i < AViewInfo->ButtonCount(); ++i) {
    TcxGroupBoxButtonViewInfo* button = AViewInfo->GroupButton(i);
    TRect r;
    r.Left = b.Left + e.Left + (w + m.ColumnSpacing) * button->Column + m.ButtonLeftOffset;
    r.Top = top + rowHeight * button->Row;
    r.Right = r.Left + w;
    r.Bottom = r.Top + rowHeight;
    button->Bounds = button->VisibleBounds = r;
  }
}

void TcxButtonGroupViewData::CalculateButtonStates(TcxButtonGroupViewInfo* AViewInfo, const TPoint& P,
                                                   Integer AButton, TShiftState AShift) {
  const TcxEditButtonTransparency transparency = Style->ButtonTransparency();
  const bool native = IsButtonNativeStyle(Style->LookAndFeel());
  for (Integer i = 0; i < AViewInfo->ButtonCount(); ++i) {
    TcxGroupBoxButtonViewInfo* b = AViewInfo->GroupButton(i);
    b->ButtonIndex = i;
    b->NativeStyle = native;
    // Buttons are transparent always under ebtAlways, and under ebtInactive only while the group
    // is not focused.
    b->Transparent = transparency == ebtAlways || (transparency == ebtInactive && !Focused);
    b->BackgroundColor = AViewInfo->FillColor;
    // In design mode no button is hovered or held. A disabled group wins over everything, then a
    // forced or held press, then hover, which needs no shift keys and no mouse button.
    const bool over = !IsDesigning && cxRectPtIn(b->Bounds, P);
    const bool held = over && (AShift.Contains(ssLeft) || AButton == cxmbLeft);
    if (!Enabled) {
      b->State = ebbsDisabled;
    } else if (IsButtonForcedPressed(i) || held) {
      b->State = ebbsPressed;
      AViewInfo->PressedButton = i;
    } else if (over && AShift.Empty() && AButton == cxmbNone) {
      b->State = ebbsHot;
      AViewInfo->HotButton = i;
    } else {
      b->State = ebbsNormal;
    }
    SetButtonThemeState(AViewInfo, b);
  }
}

// With no items the size is one text line, as wide as the limit when there is one. Without a width
// limit the widest caption sets each column; with one the limit is shared out and only the row
// height is measured.
void TcxButtonGroupViewData::ContentSize(TcxCanvas* ACanvas, const Variant&, const TcxEditSizeLimits& ALimits,
                                         TSize& ASize) {
  ACanvas->AssignFont(Style->Font());
  const TRect& o = ContentParams.Offsets;
  const Integer textHeight = ACanvas->MeasureTextHeight("Zg") + o.Top;
  const bool limited = ALimits.Width >= 0;
  TcxButtonGroupMetrics m;
  ButtonMetrics(limited, ACanvas, m);
  TcxButtonGroupItems* items = GroupProperties()->Items();
  const Integer n = items->Count();
  if (n == 0) {
    ASize = {limited ? ALimits.Width : 0, textHeight};
    return;
  }
  const Integer columns = std::max(GroupProperties()->ColumnCount(), Integer{1});
  const Integer rows = std::max(GroupProperties()->RowCount(), Integer{1});
  if (!limited) {
    Integer widest = 0;
    for (Integer i = 0; i < n; ++i) {
      TRect r{0, 0, 0, 0};
      ACanvas->CalcTextRect(items->Items(i)->Caption(), r, ButtonTextFlags());
      widest = std::max(widest, r.Width());
    }
    ASize.cx = (widest + m.FreeTextGap + m.ImageSize.cx) * columns + (columns - 1) * m.ColumnSpacing +
               m.FreeWidthAdjust;
    ASize.cy = std::max(m.ImageSize.cy, textHeight) * rows;
    return;
  }
  // The text width per column never falls below 1, so a narrow limit still measures something.
  const Integer textWidth = std::max(
      (ALimits.Width + m.MeasureWidthAdjust - o.Left - o.Right - (columns - 1) * m.ColumnSpacing) / columns -
          m.ImageSize.cx - m.MeasureTextGap,
      Integer{1});
  // Measuring is on only inside this call, so ButtonTextFlags gives the word-wrap flags here.
  Measuring = true;
  ScopeExit measured([this] { Measuring = false; });
  const TcxTextFlags flags = static_cast<TcxTextFlags>((ButtonTextFlags() & ~TextVCenter) | TextTop);
  Integer rowHeight = textHeight;
  if (GroupProperties()->WordWrap()) {
    for (Integer i = 0; i < n; ++i) {
      const std::string& caption = items->Items(i)->Caption();
      // Empty captions are skipped; the row height never falls below one line of text.
      if (caption.empty()) continue;
      TRect r{0, 0, textWidth, INT_MAX};
      ACanvas->CalcTextRect(caption, r, flags);
      rowHeight = std::max(rowHeight, r.Height() + o.Top);
    }
  }
  ASize = {ALimits.Width, rowHeight * rows};
}

// --- the button group -----------------------------------------------------------------------

TcxCustomButtonGroup::TcxCustomButtonGroup(TComponent* AOwner, bool AIsInplace, const TcxCustomEditKind& AKind)
    : TcxCustomGroupBox(AOwner, AIsInplace, AKind) {
  // Unlike a plain group box, a button group is a tab stop.
  SetTabStop(true);
}

// While being destroyed, SyncButtonCount reads no items and frees every button from the end.
TcxCustomButtonGroup::~TcxCustomButtonGroup() { SyncButtonCount(0); }

void TcxCustomButtonGroup::AddButton(TWinControl* AButton) {
  // A button already listed is not added twice.
  if (std::find(FButtons.begin(), FButtons.end(), AButton) == FButtons.end()) FButtons.push_back(AButton);
}

void TcxCustomButtonGroup::RemoveButton(TWinControl* AButton) {
  FButtons.erase(std::remove(FButtons.begin(), FButtons.end(), AButton), FButtons.end());
}

void TcxCustomButtonGroup::FreeButton(Integer AIndex) {
  TWinControl* button = FButtons[static_cast<size_t>(AIndex)];
  // The button leaves the list before it is freed, so the list never holds a freed window.
  FButtons.erase(FButtons.begin() + AIndex);
  button->Free();
}

void TcxCustomButtonGroup::AppendButton() {
  TWinControl* button = CreateButton();
  AddButton(button);
  // The button is listed before InitButton parents it to the group.
  InitButton(button);
}

// While an item notice is pending: an added item appends one button at the end if there are fewer
// buttons than items; a deleted item frees the button at its index if that index is valid and
// there are more buttons than items; any other change returns with the buttons as they are.
// Otherwise, or if the notice does not fit, buttons are freed from the end and appended until the
// counts match.
void TcxCustomButtonGroup::SyncButtonCount(Integer ACount) {
  TcxButtonGroupItems* items = IsBeingDestroyed() ? nullptr : ActiveGroupProperties()->Items();
  if (items && items->NoticePending()) {
    // The notice names the item, so that exactly its button goes; a notice
    // that does not fit the buttons (they were not kept in step meanwhile)
    // falls back to evening the counts.
    const Integer index = items->NoticeIndex();
    switch (items->NoticeChange()) {
      case bgicAdded:
        if (ButtonCount() < ACount) {
          AppendButton();
          return;
        }
        break;
      case bgicDeleted:
        if (index >= 0 && index < ButtonCount() && ButtonCount() > ACount) {
          FreeButton(index);
          return;
        }
        break;
      default:
        return;
    }
  }
  while (ButtonCount() > ACount) FreeButton(ButtonCount() - 1);
  while (ButtonCount() < ACount) AppendButton();
}

void TcxCustomButtonGroup::InitButton(TWinControl* AButton) {
  // Every mouse, key and drag event of the button is routed to the group's handlers below.
  AButton->SetParentShowHint(false);
  AButton->SetParent(this);
  AButton->OnDragDrop = TDragDropEvent(this, &TcxCustomButtonGroup::ButtonDragDrop);
  AButton->OnDragOver = TDragOverEvent(this, &TcxCustomButtonGroup::ButtonDragOver);
  AButton->OnKeyDown = TKeyEvent(this, &TcxCustomButtonGroup::ButtonKeyDown);
  AButton->OnKeyPress = TKeyPressEvent(this, &TcxCustomButtonGroup::ButtonKeyPress);
  AButton->OnKeyUp = TKeyEvent(this, &TcxCustomButtonGroup::ButtonKeyUp);
  AButton->OnMouseDown = TMouseEvent(this, &TcxCustomButtonGroup::ButtonMouseDown);
  AButton->OnMouseMove = TMouseMoveEvent(this, &TcxCustomButtonGroup::ButtonMouseMove);
  AButton->OnMouseUp = TMouseEvent(this, &TcxCustomButtonGroup::ButtonMouseUp);
  AButton->OnMouseWheel = TMouseWheelEvent(this, &TcxCustomButtonGroup::ButtonMouseWheel);
}

void TcxCustomButtonGroup::ButtonMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X,
                                           Integer Y) {
  auto* button = static_cast<TControl*>(Sender);
  // A click on a button focuses the button, not the group.
  ForwardedMouseDown = true;
  ScopeExit forwarded([this] { ForwardedMouseDown = false; });
  // Coordinates are moved from the button into the group: a click at 5,5 on a button at 10,20
  // reaches the group as 15,25.
  MouseDown(Button, Shift, X + button->Left(), Y + button->Top());
}

void TcxCustomButtonGroup::ButtonMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y) {
  auto* button = static_cast<TControl*>(Sender);
  MouseMove(Shift, X + button->Left(), Y + button->Top());
}

void TcxCustomButtonGroup::ButtonMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X,
                                         Integer Y) {
  auto* button = static_cast<TControl*>(Sender);
  MouseUp(Button, Shift, X + button->Left(), Y + button->Top());
}

void TcxCustomButtonGroup::ButtonMouseWheel(TObject*, TShiftState, Integer, TPoint, bool& Handled) {
  // Handled is left false, so the wheel gets its default handling.
  Handled = false;
}

void TcxCustomButtonGroup::ButtonDragDrop(TObject* Sender, TObject* Source, Integer X, Integer Y) {
  auto* button = static_cast<TControl*>(Sender);
  DragDrop(Source, X + button->Left(), Y + button->Top());
}

void TcxCustomButtonGroup::ButtonDragOver(TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState State,
                                          bool& Accept) {
  auto* button = static_cast<TControl*>(Sender);
  DragOver(Source, X + button->Left(), Y + button->Top(), State, Accept);
}

void TcxCustomButtonGroup::PlaceButtons() {
  TcxButtonGroupViewInfo* vi = GroupViewInfo();
  // Only as many buttons are placed as both the window list and the layout hold.
  const Integer count = std::min(ButtonCount(), vi->ButtonCount());
  for (Integer i = 0; i < count; ++i) {
    const TRect& r = vi->Button(i)->Bounds;
    Buttons(i)->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  }
}

// The font comes from the normal style, but its colour and the button colour come from the active
// style, so a disabled group shows its disabled colours.
void TcxCustomButtonGroup::SyncButtonsStyle() {
  TcxContainerStyle* active = ActiveStyle();
  TFont font;
  font.Assign(Style()->Font());
  font.SetColor(active->TextColor());
  for (TWinControl* button : FButtons) {
    button->SetColor(active->Color());
    button->SetFont(&font);
  }
}

void TcxCustomButtonGroup::UpdateButtons() {
  TcxButtonGroupItems* items = ActiveGroupProperties()->Items();
  SyncButtonCount(items->Count());
  const Integer count = std::min(ButtonCount(), items->Count());
  // A button is enabled only when both the group and its item are.
  for (Integer i = 0; i < count; ++i) Buttons(i)->SetEnabled(Enabled() && items->Items(i)->Enabled());
  RecalculateAtCursor(false);
  for (TWinControl* button : FButtons) button->SetCursor(Cursor());
}

Integer TcxCustomButtonGroup::ButtonAt(const TPoint& P) {
  TcxButtonGroupViewInfo* vi = GroupViewInfo();
  // The first button whose bounds hold the point wins; -1 means none.
  for (Integer i = 0; i < vi->ButtonCount(); ++i)
    if (cxRectPtIn(vi->Button(i)->Bounds, P)) return i;
  return -1;
}

Integer TcxCustomButtonGroup::FocusedButtonIndex() {
  for (Integer i = 0; i < ButtonCount(); ++i)
    if (Buttons(i)->Focused()) return i;
  return -1;
}

bool TcxCustomButtonGroup::IsButtonNativeStyle() {
  return TcxButtonGroupViewData::IsButtonNativeStyle(Style()->LookAndFeel());
}

// The group counts as focused while any of its buttons has focus.
bool TcxCustomButtonGroup::Focused() { return TcxCustomGroupBox::Focused() || FocusedButtonIndex() >= 0; }

void TcxCustomButtonGroup::GetTabOrderList(std::vector<TWinControl*>& List) {
  // The buttons are not listed: the group decides which one tabbing meets.
  if (IsInplace() && Visible()) List.erase(std::remove(List.begin(), List.end(), Parent()), List.end());
}

void TcxCustomButtonGroup::PropertiesChanged(TObject* Sender) {
  // Buttons are not synced while reading; ReadState does that once reading ends.
  if (!ComponentState().Contains(csReading)) UpdateButtons();
  TcxCustomGroupBox::PropertiesChanged(Sender);
}

void TcxCustomButtonGroup::SyncControlWithStyle(TObject* Sender) {
  TcxCustomGroupBox::SyncControlWithStyle(Sender);
  // Skipped during construction, where the buttons are not yet wanted.
  if (!IsConstructing()) UpdateButtons();
}

bool TcxCustomButtonGroup::RefreshState(const TPoint& P, Integer AButton, TShiftState Shift, bool AFlag) {
  const bool result = TcxCustomGroupBox::RefreshState(P, AButton, Shift, AFlag);
  // After each refresh the windows are moved to the new layout and restyled.
  PlaceButtons();
  SyncButtonsStyle();
  return result;
}

void TcxCustomButtonGroup::CursorChanged() {
  TcxCustomGroupBox::CursorChanged();
  UpdateButtons();
}

void TcxCustomButtonGroup::CMEnabledChanged(TMessage& Message) {
  TcxCustomGroupBox::CMEnabledChanged(Message);
  UpdateButtons();
}

void TcxCustomButtonGroup::ReadState(TReader& Reader) {
  TcxCustomGroupBox::ReadState(Reader);
  UpdateButtons();
  // The button windows exist before the text is taken from the edit value.
  UpdateTextFromEditValue();
}

void TcxCustomButtonGroup::CreateHandle() {
  TcxCustomGroupBox::CreateHandle();
  UpdateButtons();
  UpdateTextFromEditValue();
}

// Keys reach the group from its buttons; without a focused button there is
// nothing to act on.
void TcxCustomButtonGroup::EditKeyDown(Word& Key, TShiftState Shift) {
  // Without a focused button, no arrow handling and no base key handling take place.
  if (FocusedButtonIndex() < 0) return;
  if (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN) MoveFocusByArrow(Key);
  TcxCustomGroupBox::EditKeyDown(Key, Shift);
}

void TcxCustomButtonGroup::ActivateByMouse(TShiftState Shift, Integer X, Integer Y,
                                           std::unique_ptr<TcxCustomEditData>& AEditData) {
  ActivateEditing(AEditData);
  TPoint p{X, Y};
  // X and Y arrive in the parent's coordinates and are turned into the group's before the hit
  // test.
  if (Parent()) p = ScreenToClient(Parent()->ClientToScreen(p));
  const Integer index = ButtonAt(p);
  if (index < 0 || index >= ButtonCount() || !Buttons(index)->HandleAllocated()) return;
  const TRect& r = GroupViewInfo()->Button(index)->Bounds;
  // The message goes to the button's centre: a 60 by 20 button gets 30,10.
  const LPARAM centre = MAKELPARAM(static_cast<WORD>(r.Width() / 2), static_cast<WORD>(r.Height() / 2));
  SendMessage(Buttons(index)->Handle(), Shift.Contains(ssLeft) ? WM_LBUTTONDOWN : WM_LBUTTONUP,
              ShiftStateToMouseKeys(Shift), centre);
}

// Moves focus in the column-major layout. With 5 items in 2 rows, item 4 (column 2, row 0) has one
// button in its column, so down does nothing, left goes to 2 and right finds no button. Key is
// zeroed only when focus moves, so otherwise the key goes on to default handling.
void TcxCustomButtonGroup::MoveFocusByArrow(Word& Key) {
  const Integer i = FocusedButtonIndex();
  TcxCustomButtonGroupProperties* properties = ActiveGroupProperties();
  const Integer n = properties->Items()->Count();
  if (i < 0 || n <= 0) return;
  const Integer rows = properties->RowCount();
  const Integer column = i / rows, row = i % rows;
  // A last column that is not full holds fewer rows.
  const Integer inColumn = std::min(rows, n - (i - row));
  Integer target = -1;
  switch (Key) {
    case VK_LEFT: if (column > 0) target = i - rows; break;
    case VK_UP: if (row > 0) target = i - 1; break;
    case VK_RIGHT: if (i + rows < ButtonCount()) target = i + rows; break;
    case VK_DOWN: if (row < inColumn - 1) target = i + 1; break;
    default: break;
  }
  if (target < 0 || target >= ButtonCount()) return;
  Buttons(target)->SetFocus();
  Key = 0;
}

void TcxCustomButtonGroup::WndProc(TMessage& Message) {
  TcxCustomGroupBox::WndProc(Message);
  // After a move or resize, a box that needs its parent's background repaints itself and every
  // child, so their backgrounds match the new position.
  if (Message.Msg == WM_WINDOWPOSCHANGED && !IsBeingDestroyed() && !ComponentState().Contains(csDestroying) &&
      NeedsParentBackground() && HandleAllocated())
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void RegisterGroupBoxClasses() {
  // Only these three classes are registered here.
  RegisterClasses({TcxCustomGroupBoxProperties::StaticClass(), TcxGroupBox::StaticClass(),
                   TcxButtonGroupItem::StaticClass()});
}

