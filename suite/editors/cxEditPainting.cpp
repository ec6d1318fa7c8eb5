/*
 * Draws an editor's background, border and buttons, and supplies the geometry and colour helpers
 * that this drawing uses. DrawEditBackgroundAndButtons first paints the background, with opaque
 * buttons clipped out, using either visual-style calls or classic frames, and then has the view
 * info paint each button. The view info's PaintButton, DrawButtonByStyle, DrawButtonContent and
 * FillButtonArea are called between the stages, which first draw a style's frame and then the
 * arrow, ellipsis, glyph or text inside it. Button widths, native theme parts and arrow sizes are
 * worked out for layout ahead of painting. Transparent editors get their backdrop by having their
 * parent controls repaint into the canvas. One flag, set by InitializeEditPainting, decides
 * whether the system hot-light colour is read.
 */
#include "suite/editors/cxEditPainting.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/SysUtils.h"
#include "platform/win/GdiBlit.h"
#include "platform/win/GdiFrames.h"
#include "platform/win/GdiRegions.h"
#include "platform/win/GdiScopes.h"
#include "platform/win/GdiShapes.h"
#include "platform/win/GdiText.h"
#include "platform/win/SysColors.h"
#include "platform/win/SysParams.h"
#include "platform/win/ThemeSchema.h"
#include "platform/win/Windows.h"
#include "suite/editors/cxSolidBrushCache.h"
#include "suite/foundation/dxOffice11.h"
#include "suite/foundation/dxThemeManager.h"
#include "suite/foundation/dxUxTheme.h"

using namespace win;

namespace {

bool& HotLightAvailable() {
  // This function-local static stays false until InitializeEditPainting sets it;
  // SystemHotTrackColor reads it.
  static bool available = false;
  return available;
}

RECT ToWinRect(const TRect& R) { return {R.Left, R.Top, R.Right, R.Bottom}; }

// A one-pixel frame in a colour, through the brush cache.
void FrameWithColor(TcxCanvas* ACanvas, const TRect& R, TColor AColor) {
  // An empty rect draws nothing; otherwise four one-pixel strips are filled, top and bottom at
  // full width and left and right at full height, so the corners are filled twice in the same
  // colour.
  if (cxRectIsEmpty(R)) return;
  FillRectWithColor(ACanvas, {R.Left, R.Top, R.Right, R.Top + 1}, AColor);
  FillRectWithColor(ACanvas, {R.Left, R.Bottom - 1, R.Right, R.Bottom}, AColor);
  FillRectWithColor(ACanvas, {R.Left, R.Top, R.Left + 1, R.Bottom}, AColor);
  FillRectWithColor(ACanvas, {R.Right - 1, R.Top, R.Right, R.Bottom}, AColor);
}

// Left and top in one colour, right and bottom in the other; the rect
// shrinks by one.
void TwoColorFrame(TcxCanvas* ACanvas, TRect& R, TColor ALeftTop, TColor ARightBottom) {
  ACanvas->DrawTwoColorFrame(R, ALeftTop, ARightBottom, cxBordersAll, 1);
  R = cxRectInflate(R, -1, -1);
}

TRect Shrunk(const TRect& R, Integer D) { return cxRectInflate(R, -D, -D); }

bool IsPressedOrHot(TcxEditButtonState AState) { return AState == ebbsPressed || AState == ebbsHot; }

// Edit border styles and container border styles run in the same order.
Integer EditBorderWidth(TcxEditBorderStyle AStyle) {
  return ContainerBorderWidth(static_cast<TcxContainerBorderStyle>(AStyle));
}

// AThickness is used only by the flat-colour styles. Flat and 3D draw a 3D edge on the view info's
// Edges plus an inner one-pixel frame, and any other style draws nothing.
void DrawEditBorder(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, const TRect& R, Integer AThickness) {
  switch (AViewInfo->EditBorderStyle) {
    case ebsSingle:
    case ebsThick:
    case ebsUltraFlat:
    case ebsOffice11:
      ACanvas->FillBorders(R, AViewInfo->BorderColor, AThickness, cxBordersAll);
      break;
    case ebsFlat:
      ACanvas->Draw3DEdge(R, true, true, AViewInfo->Edges);
      ACanvas->DrawTwoColorFrame(Shrunk(R, 1), clBtnFace, clBtnFace, cxBordersAll, 1);
      break;
    case ebs3D:
      ACanvas->Draw3DEdge(R, true, true, AViewInfo->Edges);
      ACanvas->DrawTwoColorFrame(Shrunk(R, 1), cl3DDkShadow, cl3DLight, AViewInfo->Edges, 1);
      break;
    default:
      break;
  }
}

void DrawNativeBackground(TcxCanvas* ACanvas, TcxCustomEditViewInfo* vi, bool AFillInterior, Integer AMode) {
  // Editors shown in place or without a border get only a flat fill, and that fill is skipped when
  // the editor is transparent.
  if (vi->IsInplace || vi->BorderStyle == cbsNone) {
    if (!vi->Transparent) FillRectWithColor(ACanvas, vi->WholeRect, vi->FillColor);
    return;
  }
  const HTHEME theme = OpenThemeByIndex(ThemeClassEdit);
  const HDC dc = ACanvas->DeviceContext();
  TRect content;
  // AMode chooses the content rect in one of three ways: from the theme, three pixels in from the
  // whole rect with its right side at the inner control's right minus one, or as the inner control
  // rect itself.
  switch (AMode) {
    case NativeContentByTheme:
      content = UxGetThemeBackgroundContentRect(theme, dc, 1, vi->ThemeState, vi->WholeRect);
      break;
    case NativeContentByMargins:
      content = Shrunk(vi->WholeRect, 3);
      content.Right = vi->InnerControlRect.Right - 1;
      break;
    default:
      content = vi->InnerControlRect;
      break;
  }
  {
    // SavedDc brackets the clip change, so the excluded content is clipped only while the themed
    // border is drawn and the interior fill below is not clipped.
    SavedDc saved(dc);
    ExcludeClipRect(dc, content.Left, content.Top, content.Right, content.Bottom);
    UxDrawThemeBackground(theme, dc, 1, vi->ThemeState, vi->WholeRect);
  }
  if (vi->Transparent) return;
  if (!AFillInterior) {
    // Without a full fill, only the ring between the content rect and InsideBorderRect is painted,
    // and the inner-rect mode skips even that.
    if (AMode != NativeContentInnerRect) FillRectFrame(ACanvas, content, vi->InsideBorderRect, vi->FillColor);
  } else {
    FillRectWithColor(ACanvas, content, vi->FillColor);
  }
}

void DrawClassicBackground(TcxCanvas* ACanvas, TcxCustomEditViewInfo* vi, bool AFillInterior) {
  // w is the border thickness for the editor's border style; it moves the left and top sides out
  // by w.
  const Integer w = EditBorderWidth(vi->EditBorderStyle);
  // The frame of an absent edge lies one border width further out, outside
  // the control or under the shadow's excluded strips.
  TRect r = vi->InsideBorderRect;
  r.Left -= w;
  r.Top -= w;
  if (vi->Edges.Contains(bRight)) r.Right += w;
  if (vi->Edges.Contains(bBottom)) r.Bottom += w;
  // The shadow uses the rect widened only on the right and bottom edges that are present; absent
  // edges are pushed out afterwards, for the border alone.
  if (vi->ShadowOn) DrawContainerShadow(ACanvas, r);
  if (!vi->Edges.Contains(bRight)) r.Right += w;
  if (!vi->Edges.Contains(bBottom)) r.Bottom += w;
  DrawEditBorder(ACanvas, vi, r, w);
  if (vi->Transparent) return;
  // An in-place editor fills the whole rect, or, when it has margins, only the ring outside
  // InsideBorderRect. A standalone editor fills just the inside, and only when asked.
  if (vi->IsInplace) {
    if (AFillInterior)
      FillRectWithColor(ACanvas, vi->WholeRect, vi->FillColor);
    else if (vi->HasInplaceMargins)
      FillRectFrame(ACanvas, vi->WholeRect, vi->InsideBorderRect, vi->FillColor);
  } else if (AFillInterior) {
    FillRectWithColor(ACanvas, vi->InsideBorderRect, vi->FillColor);
  }
}

// A native state of zero, which SetButtonNativePart sets when no theme opens, means classic
// drawing.
bool ButtonIsNative(TcxEditButtonViewInfo* b) { return b->NativeState != 0; }

HTHEME ButtonTheme(TcxEditButtonViewInfo* b) {
  // Single drop-down buttons use the combo box theme class, and every other button uses the button
  // class.
  return OpenThemeByIndex(b->SingleDropDown ? ThemeClassComboBox : ThemeClassButton);
}

// The content margins of a visual-style part, measured on a 100 x 100 rect.
TRect ThemeContentMargins(HTHEME ATheme) {
  const TRect box{0, 0, 100, 100};
  // A null DC is passed because only geometry is asked for. For example, a content rect of
  // 3,3,97,97 gives margins of 3,3,3,3.
  const TRect content = UxGetThemeBackgroundContentRect(ATheme, nullptr, 1, 1, box);
  return {content.Left, content.Top, box.Right - content.Right, box.Bottom - content.Bottom};
}

// A glyph cut to at most ASize, or the glyph itself when it fits.
TBitmap* CutGlyph(TBitmap* AGlyph, const TSize& ASize, std::unique_ptr<TBitmap>& AHolder) {
  // A copy is made only when the glyph is larger in some dimension; it holds the glyph's top-left
  // part, clipped to the smaller size on each axis. AHolder owns that copy, so the returned
  // pointer stays valid only while the caller's holder lives.
  if (AGlyph->Width() <= ASize.cx && AGlyph->Height() <= ASize.cy) return AGlyph;
  AHolder = std::make_unique<TBitmap>();
  AHolder->SetSize(std::min(AGlyph->Width(), ASize.cx), std::min(AGlyph->Height(), ASize.cy));
  BitBlt(AHolder->DC(), 0, 0, AHolder->Width(), AHolder->Height(), AGlyph->DC(), 0, 0, SRCCOPY);
  AHolder->SetTransparentColor(AGlyph->TransparentColor());
  return AHolder.get();
}

void DrawEllipsis(TcxCanvas* ACanvas, TcxEditButtonViewInfo* b, const TRect& R, TColor AColor) {
  // Rects wider than 11 pixels use two-pixel dots. For example, a width of 12 gives a group
  // 3*2+2*2 = 10 wide and 2 high, and a width of 11 gives 7 by 1.
  const Integer dot = R.Width() > 11 ? 2 : 1;
  constexpr Integer gap = 2;
  const TSize group{3 * dot + 2 * gap, dot};
  const TPoint p = CenterSizeInRect(R, group, b->State == ebbsPressed);
  auto dots = [&](Integer x, Integer y, TColor color) {
    for (Integer i = 0; i < 3; ++i) {
      const Integer left = x + i * (dot + gap);
      FillRectWithColor(ACanvas, {left, y, left + dot, y + dot}, color);
    }
  };
  // When disabled, a highlight copy offset by one pixel lies under a shadow copy, and AColor is
  // not used.
  if (b->State == ebbsDisabled) {
    dots(p.X + 1, p.Y + 1, clBtnHighlight);
    dots(p.X, p.Y, clBtnShadow);
  } else {
    dots(p.X, p.Y, AColor);
  }
}

// Centres an arrow rect on the button's bounds along one axis: an odd
// difference leaves the extra pixel on the far side when pressed, on the
// near side otherwise.
void CenterAlong(Integer& ALow, Integer& AHigh, Integer AContentLow, Integer AContentHigh, bool APressed) {
  // For example, bounds 17 wide and content 10 wide differ by 7, which is odd, so a pressed button
  // moves Left in by one and an unpressed one moves Right in by one, leaving a width of 16. An
  // even difference leaves both edges alone.
  if (((AHigh - ALow) - (AContentHigh - AContentLow)) % 2 == 0) return;
  if (APressed)
    ++ALow;
  else
    --AHigh;
}

void DrawDropDownArrow(TcxCanvas* ACanvas, TcxEditButtonViewInfo* b, const TRect& AContent, TColor AColor) {
  const bool pressed = b->State == ebbsPressed;
  // Horizontally the arrow rect spans the button's bounds; vertically it keeps the content rect,
  // except in place, where it spans the bounds as well.
  TRect r{b->Bounds.Left, AContent.Top, b->Bounds.Right, AContent.Bottom};
  // Parity is read before CenterAlong changes the width; with an odd difference, the pressed shift
  // adds no extra horizontal pixel, because CenterAlong has already moved Left by one.
  const bool odd = ((r.Width() - AContent.Width()) % 2) != 0;
  CenterAlong(r.Left, r.Right, AContent.Left, AContent.Right, pressed);
  if (b->IsInplace) {
    r.Top = b->Bounds.Top;
    r.Bottom = b->Bounds.Bottom;
    CenterAlong(r.Top, r.Bottom, AContent.Top, AContent.Bottom, pressed);
  }
  if (pressed) r = cxRectOffset(r, odd ? 0 : 1, 1);
  // Arrows always come from the standard painter, whatever the editor's look and feel.
  TcxCustomLookAndFeelPainterClass painter = TcxStandardLookAndFeelPainter::Instance();
  if (b->State == ebbsDisabled) {
    painter->DrawFilledArrow(ACanvas, cxRectOffset(r, 1, 1), ArrowDown, clBtnHighlight);
    painter->DrawFilledArrow(ACanvas, r, ArrowDown, clBtnShadow);
  } else {
    painter->DrawFilledArrow(ACanvas, r, ArrowDown, AColor);
  }
}

void DrawGlyphContent(TcxCanvas* ACanvas, TcxCustomEditViewInfo* vi, Integer AIndex, const TRect& AContent,
                      const TRect& AArea, TColor AFaceColor) {
  TcxEditButtonViewInfo* b = vi->Button(AIndex);
  std::unique_ptr<TBitmap> cut;
  // cut owns any cropped copy and must outlive glyph, which may point into it.
  TBitmap* glyph = CutGlyph(b->Glyph, {AContent.Width(), AContent.Height()}, cut);
  // The position is found in canvas coordinates and then shifted by AArea's origin into buffer
  // coordinates.
  const TPoint at = CenterSizeInRect(AContent, {glyph->Width(), glyph->Height()}, b->State == ebbsPressed);
  // Composed off screen and copied once.
  TBitmap buffer;
  buffer.SetSize(AArea.Width(), AArea.Height());
  TcxCanvas bufferCanvas(buffer.Canvas());
  // Native buttons redraw the themed button background into the buffer at the button's bounds
  // relative to the area; other buttons have the area filled with the face colour by the view
  // info.
  if (ButtonIsNative(b)) {
    const TRect bounds = cxRectOffset(b->Bounds, -AArea.Left, -AArea.Top);
    UxDrawThemeBackground(OpenThemeByIndex(ThemeClassButton), buffer.Canvas()->Handle(), 1, b->NativeState, bounds);
  } else {
    vi->FillButtonArea(&bufferCanvas, AIndex, {0, 0, AArea.Width(), AArea.Height()}, AFaceColor);
  }
  // With a null buffer and clNone, an enabled glyph is drawn by transparent blit, and a disabled
  // one goes through an image list.
  PaintGlyphBitmap(&bufferCanvas, at.X - AArea.Left, at.Y - AArea.Top, nullptr, clNone, b->State != ebbsDisabled,
                   glyph);
  BitBlt(ACanvas->DeviceContext(), AArea.Left, AArea.Top, AArea.Width(), AArea.Height(), buffer.Canvas()->Handle(), 0,
         0, SRCCOPY);
}

void DrawTextContent(TcxCanvas* ACanvas, TcxCustomEditViewInfo* vi, TcxEditButtonViewInfo* b, const TRect& AContent,
                     TColor AContentColor) {
  TColor color;
  // A pressed or hot hot-flat button uses the colour its style chose. Otherwise the button's own
  // text colour is used, or the editor's when the button's is clDefault.
  if (b->Style == btsHotFlat && IsPressedOrHot(b->State))
    color = AContentColor;
  else
    color = b->TextColor == clDefault ? vi->TextColor : b->TextColor;
  TRect r = AContent;
  r.Left += 1;
  r.Right -= 1;
  // The text is inset one pixel on each side, and one more pixel at the top and bottom only for
  // standalone editors.
  if (!vi->IsInplace) {
    r.Top += 1;
    r.Bottom -= 1;
  }
  if (vi->Font) ACanvas->AssignFont(vi->Font);
  const HDC dc = ACanvas->DeviceContext();
  const TBrushStyle brushStyle = ACanvas->Brush()->GetStyle();
  // A clear brush together with the transparent background mode keeps DrawText from painting a box
  // behind the text; the earlier brush style is restored at the end.
  ACanvas->Brush()->SetStyle(bsClear);
  constexpr UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
  auto draw = [&](const TRect& at, TColor c) {
    ACanvas->Font()->SetColor(c);
    ACanvas->Canvas->RequiredState();
    SetBkMode(dc, TRANSPARENT);
    RECT rc = ToWinRect(at);
    // The caption is passed as it is, without DT_NOPREFIX, so DrawText treats each & as an
    // underline prefix.
    DrawText(dc, b->Caption.c_str(), static_cast<int>(b->Caption.size()), &rc, format);
  };
  // Disabled text is etched in the same way as the ellipsis; pressed text moves one pixel right
  // and down.
  if (b->State == ebbsDisabled) {
    draw(cxRectOffset(r, 1, 1), clBtnHighlight);
    draw(r, clBtnShadow);
  } else {
    draw(b->State == ebbsPressed ? cxRectOffset(r, 1, 1) : r, color);
  }
  ACanvas->Brush()->SetStyle(brushStyle);
}

// Paints one control (and the windowed children under the editor) into
// the canvas with its origin at AOrigin of the canvas.
void PaintControlCopy(TWinControl* AControl, TWinControl* AEdit, TcxCanvas* ACanvas, const TPoint& AOrigin,
                      const TRect& AArea) {
  // A control without a window handle, or whose window region is empty, paints nothing.
  if (!AControl->HandleAllocated()) return;
  TcxRegion windowRegion;
  const int regionKind = GetWindowRgn(AControl->Handle(), windowRegion.Handle);
  if (regionKind == NULLREGION) return;
  const HDC dc = ACanvas->DeviceContext();
  SavedDc saved(dc);
  POINT oldOrigin{};
  GetWindowOrgEx(dc, &oldOrigin);
  // The window origin moves so that the control's point 0,0 lands at AOrigin on the canvas; for
  // example, AOrigin 10,5 with an old origin of 0,0 sets the origin to -10,-5.
  SetWindowOrgEx(dc, oldOrigin.x - AOrigin.X, oldOrigin.y - AOrigin.Y, nullptr);
  // The area, in the control's coordinates.
  const TRect area = cxRectOffset(AArea, -AOrigin.X, -AOrigin.Y);
  IntersectClipRect(dc, area.Left, area.Top, area.Right, area.Bottom);
  // A window region, when the control has one, narrows the clip further; when GetWindowRgn reports
  // an error, the control's own rectangle is used instead.
  if (regionKind != ERROR)
    ACanvas->ApplyClipRegion(windowRegion, RegionIntersection);
  else
    IntersectClipRect(dc, 0, 0, AControl->Width(), AControl->Height());
  // csPaintCopy stays set for the rest of the call, children included, and Unmark removes it on
  // every exit, an exception among them.
  AControl->ControlState += csPaintCopy;
  struct Unmark {
    TWinControl* c;
    ~Unmark() { c->ControlState -= csPaintCopy; }
  } unmark{AControl};
  TPoint client{0, 0};
  // Controls other than the editor draw their own non-client edge here, since WM_PAINT covers only
  // the client area. BF_ADJUST shrinks frame to the client part, and the origin and clip then move
  // inside it.
  if (AControl != AEdit) {
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtr(AControl->Handle(), GWL_EXSTYLE));
    const auto style = static_cast<DWORD>(GetWindowLongPtr(AControl->Handle(), GWL_STYLE));
    RECT frame{0, 0, AControl->Width(), AControl->Height()};
    if (exStyle & WS_EX_CLIENTEDGE)
      DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    else if (style & WS_BORDER)
      DrawEdge(dc, &frame, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST | BF_FLAT | BF_MONO);
    if (frame.left || frame.top) {
      client = {frame.left, frame.top};
      SetWindowOrgEx(dc, oldOrigin.x - AOrigin.X - frame.left, oldOrigin.y - AOrigin.Y - frame.top, nullptr);
      IntersectClipRect(dc, 0, 0, frame.right - frame.left, frame.bottom - frame.top);
    }
  }
  {
    // The canvas is locked while the control paints into its DC through the two messages, and
    // Unlock releases it even if a handler raises.
    ACanvas->Canvas->Lock();
    struct Unlock {
      TCanvas* c;
      ~Unlock() { c->Unlock(); }
    } unlock{ACanvas->Canvas};
    AControl->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dc));
    AControl->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  }
  // Windowed children are visited in list order. Reaching the editor stops the walk, so neither it
  // nor any later child is painted, and children that lie outside AArea are skipped.
  for (Integer i = 0; i < AControl->ControlCount(); ++i) {
    auto* child = dynamic_cast<TWinControl*>(AControl->Controls(i));
    if (!child) continue;
    if (child == AEdit) break;
    if (!child->Visible()) continue;
    // childOrigin maps the child's top-left corner into canvas coordinates through this control's
    // origin, its client offset and the child's position.
    const TPoint childOrigin{AOrigin.X + client.X + child->Left(), AOrigin.Y + client.Y + child->Top()};
    const TRect childRect{childOrigin.X, childOrigin.Y, childOrigin.X + child->Width(),
                          childOrigin.Y + child->Height()};
    if (childRect.Right <= AArea.Left || childRect.Left >= AArea.Right || childRect.Bottom <= AArea.Top ||
        childRect.Top >= AArea.Bottom)
      continue;
    // Each child paints with the clip its own parent had.
    SetWindowOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
    PaintControlCopy(child, AEdit, ACanvas, childOrigin, AArea);
  }
}

}  // namespace

// --- background and buttons -----------------------------------------------------

void DrawEditBackgroundAndButtons(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, bool AFillInterior,
                                  Integer ANativeContentMode) {
  TcxCustomEditViewInfo* vi = AViewInfo;
  const HDC dc = ACanvas->DeviceContext();
  {
    // Opaque buttons are left out of the background.
    std::unique_ptr<SavedDc> saved;
    // The first button's NativePartiallyTransparent flag decides for all of them. When it is
    // false, every button's visible bounds are clipped out so the background is not painted under
    // them; with no buttons, nothing is excluded.
    if (vi->ButtonCount() > 0 && !vi->Button(0)->NativePartiallyTransparent) {
      saved = std::make_unique<SavedDc>(dc);
      for (const auto& b : vi->Buttons)
        ExcludeClipRect(dc, b->VisibleBounds.Left, b->VisibleBounds.Top, b->VisibleBounds.Right,
                        b->VisibleBounds.Bottom);
    }
    // A view info that draws its own background skips both built-in paths.
    if (!vi->DrawCustomBackground(ACanvas)) {
      if (vi->NativeDrawing)
        DrawNativeBackground(ACanvas, vi, AFillInterior, ANativeContentMode);
      else
        DrawClassicBackground(ACanvas, vi, AFillInterior);
    }
  }
  for (Integer i = 0; i < vi->ButtonCount(); ++i) {
    TcxEditButtonViewInfo* b = vi->Button(i);
    // Each button takes the editor's fill colour as its background before the emptiness check, so
    // hidden buttons hold that colour too.
    b->BackgroundColor = vi->FillColor;
    if (cxRectIsEmpty(b->VisibleBounds)) continue;
    std::unique_ptr<SavedDc> saved;
    const TRect inside = vi->InsideBorderRect;
    // A button that reaches outside InsideBorderRect is clipped to its visible bounds, and saved
    // restores the DC at the end of this loop pass.
    if (b->Bounds.Left < inside.Left || b->Bounds.Top < inside.Top || b->Bounds.Right > inside.Right ||
        b->Bounds.Bottom > inside.Bottom) {
      saved = std::make_unique<SavedDc>(dc);
      IntersectClipRect(dc, b->VisibleBounds.Left, b->VisibleBounds.Top, b->VisibleBounds.Right,
                        b->VisibleBounds.Bottom);
    }
    vi->PaintButton(ACanvas, i);
  }
}

void PaintEditButton(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, Integer AIndex) {
  TcxEditButtonViewInfo* b = AViewInfo->Button(AIndex);
  TcxEditButtonStyle style = b->Style;
  // Non-native simple buttons that are pressed or hot are drawn in the flat style.
  if (!ButtonIsNative(b) && IsPressedOrHot(b->State) && style == btsSimple) style = btsFlat;
  AViewInfo->DrawButtonByStyle(ACanvas, AIndex, style, b->Bounds);
}

void DrawEditButtonByStyle(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, Integer AIndex,
                           TcxEditButtonStyle AStyle, const TRect& R) {
  TcxCustomEditViewInfo* vi = AViewInfo;
  TcxEditButtonViewInfo* b = vi->Button(AIndex);
  const HDC dc = ACanvas->DeviceContext();
  // Native buttons draw the themed part. Single drop-downs stop there, and the others draw their
  // content in the theme's content rect with fixed text and face colours.
  if (ButtonIsNative(b)) {
    const HTHEME theme = ButtonTheme(b);
    UxDrawThemeBackground(theme, dc, b->NativePart, b->NativeState, R);
    if (b->SingleDropDown) return;
    const TRect content = UxGetThemeBackgroundContentRect(theme, dc, b->NativePart, b->NativeState, R);
    vi->DrawButtonContent(ACanvas, AIndex, content, content, clBtnText, clBlack);
    return;
  }
  const bool pressed = b->State == ebbsPressed;
  // A transparent button uses as its face the fill colour that DrawEditBackgroundAndButtons stored
  // in BackgroundColor.
  TColor face = b->Transparent ? b->BackgroundColor : clBtnFace;
  TColor contentColor = clBtnText;
  TRect r = R;
  TRect content;
  switch (AStyle) {
    case bts3D:
      // Pressed: a shadow frame and then a face frame, with the content two pixels in. Raised: two
      // two-colour frames, each shrinking r by one, so the content is also two pixels in.
      if (pressed) {
        FrameWithColor(ACanvas, r, clBtnShadow);
        FrameWithColor(ACanvas, Shrunk(r, 1), face);
        r = Shrunk(r, 2);
      } else {
        TwoColorFrame(ACanvas, r, cl3DLight, cl3DDkShadow);
        TwoColorFrame(ACanvas, r, clBtnHighlight, clBtnShadow);
      }
      content = r;
      break;
    case btsFlat:
      // DrawRectEdges shrinks r by the two face lines before the two-colour frame is drawn, so the
      // frame lies inside them.
      DrawRectEdges(ACanvas, r, {bLeft, bRight}, face);
      if (pressed)
        TwoColorFrame(ACanvas, r, clBtnShadow, clBtnHighlight);
      else
        TwoColorFrame(ACanvas, r, clBtnHighlight, clBtnShadow);
      content = r;
      break;
    case btsHotFlat: {
      if (!b->Transparent) {
        static constexpr TColor faces[] = {clBtnFace, clBtnFace, clBtnText, clBtnShadow};
        // States index this table in the order given in SetButtonNativePart: disabled and normal
        // keep the face, pressed uses the text colour and hot the shadow colour. States out of
        // range are clamped.
        face = faces[std::clamp<Integer>(b->State, ebbsDisabled, ebbsHot)];
      }
      // The outermost button on its side, the last one when left aligned and the first otherwise,
      // gets a full shadow frame. The others draw shadow on the outer side, top and bottom, and
      // face colour on the inner side.
      if ((b->LeftAlignment && b->LastEdge) || (!b->LeftAlignment && b->FirstEdge)) {
        FrameWithColor(ACanvas, r, clBtnShadow);
        r = Shrunk(r, 1);
      } else {
        const TcxBorder outer = b->LeftAlignment ? bLeft : bRight;
        const TcxBorder inner = b->LeftAlignment ? bRight : bLeft;
        DrawRectEdges(ACanvas, r, TcxBorders{outer, bTop, bBottom}, clBtnShadow);
        DrawRectEdges(ACanvas, r, TcxBorders{inner}, face);
      }
      DrawRectEdges(ACanvas, r, {bLeft, bRight}, face);
      // Content colour is normal text when the button is neither pressed nor hot, shadow for a
      // transparent hot button, and the window colour otherwise.
      if (!IsPressedOrHot(b->State))
        contentColor = clBtnText;
      else if (b->Transparent && b->State == ebbsHot)
        contentColor = clBtnShadow;
      else
        contentColor = clWindow;
      content = r;
      break;
    }
    case btsUltraFlat:
    case btsOffice11: {
      const bool office11 = AStyle == btsOffice11;
      // For opaque buttons, disabled uses button face, and normal uses button face or the Office11
      // face; pressed and hot take the painter's highlighted face.
      if (!b->Transparent) {
        if (b->State == ebbsDisabled)
          face = clBtnFace;
        else if (b->State == ebbsNormal)
          face = office11 ? Office11FaceColor : clBtnFace;
        else
          face = HighlightedButtonColor(pressed, office11);
      }
      const TColor frame = HighlightedBorderColor(office11);
      // The framed path runs for buttons that are not highlighted, and for highlighted in-place
      // buttons unless a bit of ExtraFlags is set. A highlighted button gets the highlight frame,
      // and any other gets a background-colour frame unless the editor is transparent; the content
      // then sits one more pixel in on each side.
      if (!IsPressedOrHot(b->State) || (b->IsInplace && !(vi->ExtraFlags & 4))) {
        if (IsPressedOrHot(b->State))
          FrameWithColor(ACanvas, r, frame);
        else if (!vi->Transparent)
          FrameWithColor(ACanvas, r, b->BackgroundColor);
        r = Shrunk(r, 1);
        content = r;
        content.Left += 1;
        content.Right -= 1;
      } else {
        // The side lines of a highlighted button; a side on the editor's
        // border, or the outer edge of the outermost button, has none.
        const TRect& inside = vi->InsideBorderRect;
        if (b->LeftAlignment) {
          if (b->FirstEdge)
            r.Left += 1;
          else
            DrawRectEdges(ACanvas, r, {bLeft}, frame);
          if (r.Right != inside.Right) DrawRectEdges(ACanvas, r, {bRight}, frame);
        } else {
          if (b->LastEdge)
            r.Right -= 1;
          else
            DrawRectEdges(ACanvas, r, {bRight}, frame);
          if (r.Left != inside.Left) DrawRectEdges(ACanvas, r, {bLeft}, frame);
        }
        content = r;
      }
      break;
    }
    default:  // btsSimple and btsDefault
      // Simple and default buttons get a background-colour frame unless the editor is transparent,
      // and then face side lines one pixel in.
      if (!vi->Transparent) FrameWithColor(ACanvas, r, b->BackgroundColor);
      r = Shrunk(r, 1);
      DrawRectEdges(ACanvas, r, {bLeft, bRight}, face);
      content = r;
      break;
  }
  // r, after the frames, is the area that the content step fills; content is the rect in which the
  // symbol is centred.
  vi->DrawButtonContent(ACanvas, AIndex, content, r, contentColor, face);
}

void DrawEditButtonContent(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, Integer AIndex,
                           const TRect& AContentRect, const TRect& AArea, TColor AContentColor, TColor AFaceColor) {
  // An empty area paints nothing.
  if (cxRectIsEmpty(AArea)) return;
  TcxEditButtonViewInfo* b = AViewInfo->Button(AIndex);
  const bool glyphUsable = b->Kind == bkGlyph && IsBitmapUsable(b->Glyph);
  // Native buttons keep their theme background and usable glyphs compose their own, so only the
  // remaining buttons get a face fill here. A glyph button without a usable bitmap gets that fill
  // and nothing else.
  if (!ButtonIsNative(b) && !glyphUsable) AViewInfo->FillButtonArea(ACanvas, AIndex, AArea, AFaceColor);
  switch (b->Kind) {
    case bkEllipsis: DrawEllipsis(ACanvas, b, AContentRect, AContentColor); break;
    case bkDown: DrawDropDownArrow(ACanvas, b, AContentRect, AContentColor); break;
    case bkGlyph:
      if (glyphUsable) DrawGlyphContent(ACanvas, AViewInfo, AIndex, AContentRect, AArea, AFaceColor);
      break;
    case bkText: DrawTextContent(ACanvas, AViewInfo, b, AContentRect, AContentColor); break;
  }
}

// --- sizes and native parts ------------------------------------------------------

Integer CalcEditButtonWidth(TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton) {
  TcxEditButtonViewInfo* b = AButton;
  const HTHEME theme = b->NativeStyle ? ButtonTheme(b) : nullptr;
  // Classic buttons use 4 pixels of margin; native ones use the theme's left plus right margins.
  Integer margins = 4;
  if (theme) {
    const TRect m = ThemeContentMargins(theme);
    margins = m.Left + m.Right;
  }
  // An explicit width wins but never drops below the margins, so a width of 2 with margins of 4
  // gives 4. Without one, glyph buttons take the glyph width plus margins (16 + 4 = 20), text
  // buttons the larger of the scroll bar height and margins + text width + 3, and others the
  // scroll bar height.
  if (b->Width > 0) return std::max(b->Width, margins);
  const Integer scrollHeight = GetSystemMetrics(SM_CYHSCROLL);
  if (b->Kind == bkGlyph && IsBitmapUsable(b->Glyph)) return b->Glyph->Width() + margins;
  if (b->Kind == bkText) {
    const std::string visible = RemoveAccelChars(b->Caption);
    return std::max(scrollHeight, margins + ACanvas->MeasureTextWidth(visible) + 3);
  }
  return scrollHeight;
}

void SetButtonNativePart(TcxEditButtonViewInfo* AButton) {
  TcxEditButtonViewInfo* b = AButton;
  const HTHEME theme = b->NativeStyle ? ButtonTheme(b) : nullptr;
  // With no theme, part and state become zero, which ButtonIsNative reads as classic drawing.
  if (!theme) {
    b->NativePart = 0;
    b->NativeState = 0;
    b->NativePartiallyTransparent = false;
    return;
  }
  static constexpr Integer states[] = {4, 1, 3, 2};  // disabled, normal, pressed, hot
  b->NativePart = 1;
  // For example, a hot button gets native state 2; states outside the range are clamped to
  // disabled or hot first.
  b->NativeState = states[std::clamp<Integer>(b->State, ebbsDisabled, ebbsHot)];
  // Asked for the state the button is about to be drawn in.
  b->NativePartiallyTransparent = UxIsThemeBackgroundPartiallyTransparent(theme, b->NativePart, b->NativeState);
}

Integer ButtonContentVerticalExtent(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo) {
  (void)ACanvas;
  // Native editors use the button theme's top plus bottom content margins. Classic editors depend
  // on the first button's style, and give 0 when there are no buttons.
  if (AViewInfo->NativeDrawing) {
    const TRect m = ThemeContentMargins(OpenThemeByIndex(ThemeClassButton));
    return m.Top + m.Bottom;
  }
  if (AViewInfo->ButtonCount() == 0) return 0;
  switch (AViewInfo->Button(0)->Style) {
    case btsDefault: return 0;
    case bts3D: return 4;
    default: return 2;
  }
}

TSize ComputeArrowSize(const TSize& ASize, ArrowDirection ADirection) {
  const Integer s = std::min(ASize.cx, ASize.cy);
  // The width is always odd, so the tip is one pixel. For example, a 16 by 20 size gives s 16, w 7
  // and h 4, while a size of 10 gives w 4, raised to 5, and h 3. Horizontal arrows swap the two
  // sides.
  Integer w = (s - 1) / 2;
  if (w % 2 == 0) ++w;
  const Integer h = w / 2 + 1;
  return ADirection == ArrowUp || ADirection == ArrowDown ? TSize{w, h} : TSize{h, w};
}

void DrawButtonArrows(TcxCanvas* ACanvas, Integer AArrowSize, const TRect& R, TColor AColor, bool APressed,
                      Integer AExtraCount, ArrowDirection ADirection) {
  const Integer a = AArrowSize;
  // Zero or negative sizes draw nothing; AExtraCount adds arrows stacked along the pointing
  // direction.
  if (a <= 0) return;
  const Integer count = AExtraCount + 1;
  const bool vertical = ADirection == ArrowUp || ADirection == ArrowDown;
  // Each arrow is 2a-1 across and a along. For example, a = 4 with one downward arrow gives a 7 by
  // 4 group centred in R, and pressing moves it one pixel right and down.
  const Integer across = 2 * a - 1, along = count * a;
  const Integer groupWidth = vertical ? across : along, groupHeight = vertical ? along : across;
  Integer x = R.Left + (R.Width() - groupWidth) / 2;
  Integer y = R.Top + (R.Height() - groupHeight) / 2;
  if (APressed) {
    ++x;
    ++y;
  }
  for (Integer n = 0; n < count; ++n) {
    const Integer start = n * a;
    for (Integer i = 0; i < a; ++i) {
      // Line i of the triangle: its half-width grows from the apex.
      const Integer half = (ADirection == ArrowUp || ADirection == ArrowLeft) ? i : a - 1 - i;
      TRect line;
      if (vertical)
        line = {x + a - 1 - half, y + start + i, x + a + half, y + start + i + 1};
      else
        line = {x + start + i, y + a - 1 - half, x + start + i + 1, y + a + half};
      FillRectWithColor(ACanvas, line, AColor);
    }
  }
}

// Sides are drawn in the order left, right, top, bottom, each as a one-pixel line that shrinks R,
// so top and bottom run only between the sides left over. The extra pixel plot covers the end
// point that LineTo leaves out.
void DrawRectEdges(TcxCanvas* ACanvas, TRect& R, TcxBorders ASides, TColor AColor) {
  ACanvas->Pen()->SetColor(AColor);
  auto line = [&](Integer x1, Integer y1, Integer x2, Integer y2) {
    ACanvas->MovePenTo(x1, y1);
    ACanvas->DrawLineTo(x2, y2);
    ACanvas->PlotPixel(x2, y2, AColor);
  };
  if (ASides.Contains(bLeft)) {
    line(R.Left, R.Top, R.Left, R.Bottom - 1);
    ++R.Left;
  }
  if (ASides.Contains(bRight)) {
    line(R.Right - 1, R.Top, R.Right - 1, R.Bottom - 1);
    --R.Right;
  }
  if (ASides.Contains(bTop)) {
    line(R.Left, R.Top, R.Right - 1, R.Top);
    ++R.Top;
  }
  if (ASides.Contains(bBottom)) {
    line(R.Left, R.Bottom - 1, R.Right - 1, R.Bottom - 1);
    --R.Bottom;
  }
}

void DrawOrthogonalPolyline(TcxCanvas* ACanvas, const TPoint* APoints, Integer ASegmentCount, bool AUseBrush,
                            TColor AColor) {
  // APoints holds ASegmentCount + 1 points, and the last one is plotted separately; a count of
  // zero plots only the first point.
  if (ASegmentCount < 0) return;
  const TPoint& last = APoints[ASegmentCount];
  if (!AUseBrush) {
    ACanvas->Pen()->SetColor(AColor);
    ACanvas->DrawPolyline(APoints, ASegmentCount);
    ACanvas->PlotPixel(last.X, last.Y, AColor);
    return;
  }
  // In brush mode, each axis-aligned segment is filled as a one-pixel-wide rect that covers both
  // of its end points.
  for (Integer i = 0; i < ASegmentCount; ++i) {
    const TPoint& p = APoints[i];
    const TPoint& q = APoints[i + 1];
    FillRectWithColor(ACanvas,
                      {std::min(p.X, q.X), std::min(p.Y, q.Y), std::max(p.X, q.X) + 1, std::max(p.Y, q.Y) + 1},
                      AColor);
  }
  FillRectWithColor(ACanvas, {last.X, last.Y, last.X + 1, last.Y + 1}, AColor);
}

// --- glyphs ------------------------------------------------------------------------

bool IsBitmapUsable(TBitmap* ABitmap) {
  // Null, empty or zero-sized bitmaps count as not usable.
  return ABitmap && !ABitmap->Empty() && ABitmap->Width() > 0 && ABitmap->Height() > 0;
}

void PaintGlyphBitmap(TcxCanvas* ACanvas, Integer X, Integer Y, TBitmap* ABuffer, TColor ABackgroundColor,
                      bool AEnabled, TBitmap* AGlyph) {
  if (!IsBitmapUsable(AGlyph)) return;
  const Integer w = AGlyph->Width(), h = AGlyph->Height();
  const TColor transparent = AGlyph->TransparentColor();
  // An enabled glyph is drawn into ABuffer at 0,0 when a buffer is given, and otherwise straight
  // onto the canvas at X,Y.
  if (AEnabled) {
    TCanvas* target = ABuffer ? ABuffer->Canvas() : ACanvas->Canvas;
    const Integer tx = ABuffer ? 0 : X, ty = ABuffer ? 0 : Y;
    // With a buffer or clNone, TransparentBlt keys out the glyph's transparent colour; otherwise
    // BrushCopy replaces that colour with ABackgroundColor.
    if (ABuffer || ABackgroundColor == clNone) {
      // A clear brush: the transparent colour shows what lies under it.
      target->RequiredState();
      TransparentBlt(target->Handle(), tx, ty, w, h, AGlyph->DC(), 0, 0, w, h,
                     ColorToRGB(transparent) & 0xFFFFFF);
    } else {
      const TBrushStyle style = target->Brush()->GetStyle();
      target->Brush()->SetColor(ABackgroundColor);
      target->BrushCopy({tx, ty, tx + w, ty + h}, AGlyph, {0, 0, w, h}, transparent);
      target->Brush()->SetStyle(style);
    }
    if (ABuffer) ACanvas->Canvas->Draw(X, Y, ABuffer);
    return;
  }
  // Disabled glyphs go through a one-image list masked by the transparent colour and drawn
  // disabled, either into a background-filled temporary bitmap, into ABuffer, or straight onto the
  // canvas.
  TCustomImageList images(w, h);
  images.AddMasked(AGlyph, transparent);
  if (!ABuffer && ABackgroundColor != clNone) {
    TBitmap temp;
    temp.SetSize(w, h);
    FillRectWithColor(temp.Canvas(), {0, 0, w, h}, ABackgroundColor);
    images.Draw(temp.Canvas(), 0, 0, 0, false);
    ACanvas->Canvas->Draw(X, Y, &temp);
  } else if (ABuffer) {
    images.Draw(ABuffer->Canvas(), 0, 0, 0, false);
    ACanvas->Canvas->Draw(X, Y, ABuffer);
  } else {
    images.Draw(ACanvas->Canvas, X, Y, 0, false);
  }
}

void DrawImageListImage(TcxCanvas* ACanvas, TCustomImageList* AImages, Integer AImageIndex, TBitmap* ABuffer,
                        bool AEnabled, TColor ABackgroundColor, const TRect& R) {
  // A null list draws nothing. Without ABuffer, a temporary bitmap sized to the list and filled
  // with ABackgroundColor is used, and only R's top-left corner matters.
  if (!AImages) return;
  TBitmap temp;
  TBitmap* target = ABuffer;
  if (!target) {
    temp.SetSize(AImages->Width(), AImages->Height());
    FillRectWithColor(temp.Canvas(), {0, 0, AImages->Width(), AImages->Height()}, ABackgroundColor);
    target = &temp;
  }
  AImages->Draw(target->Canvas(), 0, 0, AImageIndex, AEnabled);
  ACanvas->Canvas->Draw(R.Left, R.Top, target);
}

TPoint CenterSizeInRect(const TRect& R, const TSize& ASize, bool AShift) {
  // For example, R 20 wide with a size of 7 gives X 6. AShift adds one on each axis only where the
  // size still fits, giving 7.
  TPoint p{R.Left + (R.Width() - ASize.cx) / 2, R.Top + (R.Height() - ASize.cy) / 2};
  if (AShift) {
    if (p.X + 1 + ASize.cx <= R.Right) ++p.X;
    if (p.Y + 1 + ASize.cy <= R.Bottom) ++p.Y;
  }
  return p;
}

void DrawTransparentBackground(TcxCustomEditViewInfo* AViewInfo, TcxCanvas* ACanvas, const TRect& R) {
  TWinControl* control = AViewInfo->BackgroundControl;
  // Without a background control, nothing is drawn.
  if (!control) return;
  // The canvas shows R; the control's point R + offset lies there.
  const TPoint origin{-AViewInfo->BackgroundOffset.X, -AViewInfo->BackgroundOffset.Y};
  PaintControlCopy(control, AViewInfo->Edit, ACanvas, origin, R);
}

// --- small answers ----------------------------------------------------------------------

TcxCustomLookAndFeelPainterClass PainterClassForStyle(bool ANative, TcxLookAndFeelKind AKind) {
  // The XP painter is used only when native drawing is asked for and themes are active; any other
  // kind, unknown ones included, falls back to the standard painter.
  if (ANative && ThemesActive()) return TcxWinXPLookAndFeelPainter::Instance();
  switch (AKind) {
    case lfFlat: return TcxFlatLookAndFeelPainter::Instance();
    case lfUltraFlat: return TcxUltraFlatLookAndFeelPainter::Instance();
    case lfOffice11: return TcxOffice11LookAndFeelPainter::Instance();
    default: return TcxStandardLookAndFeelPainter::Instance();
  }
}

TColor SystemHotTrackColor() {
  // The result stays clBlue until InitializeEditPainting marks the hot-light colour as available.
  if (!HotLightAvailable()) return clBlue;
  return static_cast<TColor>(GetSysColor(COLOR_HOTLIGHT));
}

TColor HighlightedBorderColor(bool AOffice11) { return AOffice11 ? Office11SelectionFrameColor : clHighlight; }

TColor HighlightedButtonColor(bool APressed, bool AOffice11) {
  TcxCustomLookAndFeelPainterClass painter =
      AOffice11 ? TcxOffice11LookAndFeelPainter::Instance() : TcxUltraFlatLookAndFeelPainter::Instance();
  return painter->ButtonFaceColor(APressed ? cxbsPressed : cxbsHot);
}

bool EditHasShadow(bool AStyleShadow, bool ANativeLookAndFeel) { return AStyleShadow && !ANativeLookAndFeel; }

Integer NativeContentHeightCorrection(Integer AButtonCount, bool AIsInplace) {
  // For example, an in-place editor with 2 buttons gives 1, while standalone editors and editors
  // without buttons give 0.
  return AIsInplace && AButtonCount > 0 ? 1 : 0;
}

// Each & is dropped and the character after it kept, so "&&" yields a single &, and a trailing &
// becomes _. For example, "Fi&le" gives "File" and "End&" gives "End_".
std::string RemoveAccelChars(const std::string& ACaption) {
  std::string result;
  result.reserve(ACaption.size());
  for (size_t i = 0; i < ACaption.size(); ++i) {
    if (ACaption[i] != '&') {
      result += ACaption[i];
      continue;
    }
    if (i + 1 == ACaption.size()) {
      result += '_';
      break;
    }
    result += ACaption[++i];
  }
  return result;
}

namespace {
struct TextFlagPair {
  TcxEditTextFlags flag;
  UINT format;
};
// Only these six flags map in both directions; any other bit is dropped by either conversion.
constexpr TextFlagPair kTextFlagPairs[] = {
    {EditTextVCenter, DT_VCENTER},         {EditTextRight, DT_RIGHT},     {EditTextSingleLine, DT_SINGLELINE},
    {EditTextWordBreak, DT_WORDBREAK},     {EditTextCalcRect, DT_CALCRECT}, {EditTextExpandTabs, DT_EXPANDTABS},
};
}  // namespace

UINT TextFlagsToDrawTextFormat(TcxEditTextFlags AFlags) {
  UINT format = 0;
  for (const auto& p : kTextFlagPairs)
    if (AFlags & p.flag) format |= p.format;
  return format;
}

TcxEditTextFlags DrawTextFormatToTextFlags(UINT AFormat) {
  TcxEditTextFlags flags = 0;
  for (const auto& p : kTextFlagPairs)
    if (AFormat & p.format) flags |= p.flag;
  return flags;
}

void FillDCRect(HDC DC, const TRect& R, TColor AColor) {
  const RECT r = ToWinRect(R);
  FillRect(DC, &r, CachedSolidBrush(AColor));
}

void FillRectFrameWithBrush(HDC DC, const TRect& AOuter, const TRect& AInner, HBRUSH ABrush) {
  // An empty outer rect, or an inner rect equal to it, draws nothing, and an empty inner rect
  // fills the whole outer rect.
  if (cxRectIsEmpty(AOuter) || AOuter == AInner) return;
  auto fill = [&](const TRect& band) {
    const RECT r = ToWinRect(band);
    FillRect(DC, &r, ABrush);
  };
  if (cxRectIsEmpty(AInner)) {
    fill(AOuter);
    return;
  }
  // The left and right bands take the full height and the top and bottom bands only the inner
  // width, so no pixel is filled twice. For example, outer 0,0,10,10 with inner 2,2,8,8 fills x
  // 0..2, x 8..10, and y 0..2 and 8..10 between x 2 and 8.
  fill({AOuter.Left, AOuter.Top, AInner.Left, AOuter.Bottom});
  fill({AInner.Left, AOuter.Top, AInner.Right, AInner.Top});
  fill({AInner.Right, AOuter.Top, AOuter.Right, AOuter.Bottom});
  fill({AInner.Left, AInner.Bottom, AInner.Right, AOuter.Bottom});
}

void SetCanvasFontFromLogFont(TcxCanvas* ACanvas, const LOGFONT& ALogFont) {
  // Each call creates a new font handle from the LOGFONT and hands it to the canvas font.
  ACanvas->Font()->SetHandle(CreateFontIndirect(&ALogFont));
}

LOGFONT GetCanvasLogFont(TcxCanvas* ACanvas) {
  // The struct is zero-filled, so a failed GetObject returns an all-zero LOGFONT.
  LOGFONT lf{};
  GetObject(ACanvas->Font()->Handle(), sizeof(lf), &lf);
  return lf;
}

void InitializeEditPainting() {
  // NT-family systems from version 5 offer the hot-light colour.
  HotLightAvailable() = Win32MajorVersion >= 5;
}
