/*
 * Publishes the streamed properties of frames, highlights, formats, views, stretchable views and
 * shape views, and draws views onto a canvas. Drawing a view takes three steps in order:
 * ComputeDrawRect stores the canvas, scales, offsets and device rectangle in members, and
 * PaintBackground and PaintFrame then read those members, so neither may run before it. FetchData
 * overwrites TagStr and URL with their bracketed expressions expanded through the owner report's
 * Calc, and RememberState and RestoreState keep and bring back the unexpanded texts.
 * ChangedAttributes appends one attribute for each property that differs from a reference view,
 * and the shape view replaces the background and frame with its own outline.
 */
#include "report/frxView.h"

#include <cmath>

#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "platform/rtl/Variants.h"
#include "platform/win/Gdi.h"
#include "report/frxAttributeText.h"
#include "report/frxDataSet.h"
#include "report/frxRes.h"
#include "report/frxUtils.h"
#include "report/frxXML.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TfrxFrame, TPersistent)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxHighlight, TPersistent)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxFormat, TPersistent)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxView, TfrxReportComponent)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxStretcheable, TfrxView)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxShapeView, TfrxView)

VXN_PUBLISH(TfrxFrame) {
  using C = TfrxFrame;
  P.Property("Typ", &C::Typ).Default(0);
  // Width and ShadowWidth are written only when IsWidthStored or IsShadowWidthStored finds them
  // more than 1e-9 away from their defaults of 1 and 4.
  P.Property("Width", &C::Width).Stored(&C::IsWidthStored);
  P.Property("Style", &C::Style).NoDefault();
  P.Property("Color", &C::Color).Type(TypeInfoColor()).NoDefault();
  P.Property("DropShadow", &C::DropShadow).NoDefault();
  P.Property("ShadowColor", &C::ShadowColor).Type(TypeInfoColor()).NoDefault();
  P.Property("ShadowWidth", &C::ShadowWidth).Stored(&C::IsShadowWidthStored);
}

VXN_PUBLISH(TfrxHighlight) {
  using C = TfrxHighlight;
  P.Property("Active", &C::Active).Default(0);
  P.Property("Color", &C::Color).Type(TypeInfoColor()).Default(clTransparent);
  P.Property("Condition", &C::Condition);
  P.Property("Font", &C::Font, &C::SetFont);
}

VXN_PUBLISH(TfrxFormat) {
  using C = TfrxFormat;
  P.Property("DecimalSeparator", &C::DecimalSeparator);
  P.Property("FormatStr", &C::FormatStr);
  P.Property("Kind", &C::Kind).Default(fkText);
}

VXN_PUBLISH(TfrxView) {
  using C = TfrxView;
  P.Property("Align", &C::Align, &C::Align).Default(baNone);
  P.Property("Printable", &C::Printable, &C::Printable).Default(1);
  P.Property("ShiftMode", &C::ShiftMode, &C::ShiftMode).Default(smAlways);
  // Position and size go through their setters, unlike most view properties, which read and write
  // the member directly.
  P.Property("Left", &C::Left, &C::SetLeft);
  P.Property("Top", &C::Top, &C::SetTop);
  P.Property("Width", &C::Width, &C::SetWidth);
  P.Property("Height", &C::Height, &C::SetHeight);
  P.Property("GroupIndex", &C::GroupIndex, &C::GroupIndex).Default(0);
  P.Property("Restrictions", &C::Restrictions, &C::Restrictions).Default(0);
  P.Property("Visible", &C::Visible, &C::SetVisible).Default(1);
  P.Property("OnAfterData", &C::OnAfterData, &C::OnAfterData);
  P.Property("OnAfterPrint", &C::OnAfterPrint, &C::OnAfterPrint);
  P.Property("OnBeforePrint", &C::OnBeforePrint, &C::OnBeforePrint);
  P.Property("OnPreviewClick", &C::OnPreviewClick, &C::OnPreviewClick);
}

VXN_PUBLISH(TfrxStretcheable) {
  using C = TfrxStretcheable;
  P.Property("StretchMode", &C::StretchMode, &C::StretchMode).Default(smDontStretch);
}

VXN_PUBLISH(TfrxShapeView) {
  using C = TfrxShapeView;
  P.Property("BrushStyle", &C::BrushStyle, &C::BrushStyle).Default(bsSolid);
  P.Property("Color", &C::Color, &C::Color).Type(TypeInfoColor()).Default(clTransparent);
  P.Property("Cursor", &C::Cursor, &C::Cursor).Default(0);
  P.Property("Curve", &C::Curve, &C::Curve).Default(0);
  P.Property("Frame", &C::Frame, &C::SetFrame);
  P.Property("Shape", &C::Shape, &C::Shape).Default(skRectangle);
  P.Property("TagStr", &C::TagStr, &C::TagStr);
  P.Property("URL", &C::URL, &C::URL);
}

void RegisterViewClasses() {
  // Registering the classes lets a stream create each of them from its class name.
  RegisterClasses({TfrxFrame::StaticClass(), TfrxHighlight::StaticClass(), TfrxFormat::StaticClass(),
                   TfrxView::StaticClass(), TfrxStretcheable::StaticClass(), TfrxShapeView::StaticClass()});
}

using report::Attr;
using report::BoolText;
using report::Differs;

namespace {



// The font a new highlight starts with; Assign replaces it wholesale.
void InitHighlightFont(TFont* Font) {
  Font->SetName("Arial");
  Font->SetSize(10);
  Font->SetColor(255);
  Font->SetCharset(frxDefaultCharset);
}

}  // namespace

// ---------------------------------------------------------------------------
// Frame, highlight, format

void TfrxFrame::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TfrxFrame*>(Source);
  // A source of any other type is passed to the base Assign; the three Assign methods here follow
  // this pattern.
  if (!source) return TPersistent::Assign(Source);
  Typ = source->Typ;
  Width = source->Width;
  Style = source->Style;
  Color = source->Color;
  DropShadow = source->DropShadow;
  ShadowColor = source->ShadowColor;
  ShadowWidth = source->ShadowWidth;
}

TfrxHighlight::TfrxHighlight() : Font_(new TFont) { InitHighlightFont(Font_.get()); }

void TfrxHighlight::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TfrxHighlight*>(Source);
  if (!source) return TPersistent::Assign(Source);
  Font_->Assign(source->Font());
  Color = source->Color;
  Condition = source->Condition;
}

void TfrxFormat::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TfrxFormat*>(Source);
  if (!source) return TPersistent::Assign(Source);
  Kind = source->Kind;
  FormatStr = source->FormatStr;
  DecimalSeparator = source->DecimalSeparator;
}

// ---------------------------------------------------------------------------
// Shared drawing routines

void DrawThickLine(TCanvas* Canvas, Integer X1, Integer Y1, Integer X2, Integer Y2, Integer Width) {
  // A zero or negative width draws one line. The loop runs Width times: Width 3 gives offsets
  // -1..1, and Width 4 gives -2..1, so an even width leans towards smaller coordinates.
  if (Width <= 0) Width = 1;
  const bool horizontal = std::abs(X2 - X1) > std::abs(Y2 - Y1);
  for (Integer d = -(Width / 2); d <= Width - 1 - Width / 2; ++d) {
    if (horizontal) {
      Canvas->MoveTo(X1, Y1 + d);
      Canvas->LineTo(X2, Y2 + d);
    } else {
      Canvas->MoveTo(X1 + d, Y1);
      Canvas->LineTo(X2 + d, Y2);
    }
  }
}

std::string ExpandBracketedExpressions(const std::string& Text,
                                       const std::function<Variant(const std::string&)>& Calc) {
  std::string s = Text;
  // A text without '[' comes back as it is, with no scan.
  if (s.find('[') == std::string::npos) return s;
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] != '[') {
      // Advances one whole UTF-8 character at a time.
      i = Utf8NextCharPos(s, i);
      continue;
    }
    Integer end = 0;
    bool closed = false;
    // ScanBrackets is 1-based, hence i + 1. The end it returns, the 1-based position of ']',
    // equals the 0-based index just past it. For "a[x]b", i is 1 and end is 4, so the replaced
    // span "[x]" has length end - i = 3.
    const std::string expr = ScanBrackets(s, "[", "]", static_cast<Integer>(i) + 1, end, &closed);
    // Mended: a "[" without its "]" is plain text, up to the end.
    if (!closed) break;
    // An empty "[]" stays as text; the scan steps over its '['.
    if (expr.empty()) {
      ++i;
      continue;
    }
    const std::string value = VarToStr(Calc(expr));
    s.replace(i, static_cast<size_t>(end) - i, value);
    // Continues after the inserted value, so brackets inside it are never evaluated.
    i += value.size();
  }
  return s;
}

// ---------------------------------------------------------------------------
// TfrxView

TfrxView::TfrxView(TComponent* AOwner) : TfrxReportComponent(AOwner), Frame_(new TfrxFrame) {
  FullDescription = true;
}

TfrxView::~TfrxView() = default;

void TfrxView::Notification(TComponent* AComponent, TOperation Operation) {
  TfrxReportComponent::Notification(AComponent, Operation);
  if (Operation == opRemove) DataSetRemoved(AComponent);
}

void TfrxView::ComputeDrawRect(TCanvas* ACanvas, double AScaleX, double AScaleY, double AOffsetX,
                               double AOffsetY) {
  Canvas_ = ACanvas;
  ScaleX_ = AScaleX;
  ScaleY_ = AScaleY;
  OffsetX_ = AOffsetX;
  OffsetY_ = AOffsetY;
  // The rectangle spans from the scaled, offset left/top to left+Width and top+Height. With offset
  // 10, scale 2, AbsLeft 5 and Width 20, X_ is 20 and X1_ is 60; a shadow width of 4 then pulls
  // X1_ back by 8 to 52, so the shadow drawn to the right of X1_ ends at 60.
  X_ = RoundToDevice(AOffsetX + AScaleX * AbsLeft());
  Y_ = RoundToDevice(AOffsetY + AScaleY * AbsTop());
  X1_ = RoundToDevice(AOffsetX + AScaleX * (AbsLeft() + Width()));
  Y1_ = RoundToDevice(AOffsetY + AScaleY * (AbsTop() + Height()));
  if (Frame_->DropShadow) {
    X1_ -= RoundToDevice(AScaleX * Frame_->ShadowWidth);
    Y1_ -= RoundToDevice(AScaleY * Frame_->ShadowWidth);
  }
  DX_ = X1_ - X_;
  DY_ = Y1_ - Y_;
  // The frame width is scaled by ScaleX alone, for horizontal and vertical sides alike.
  FrameWidth_ = AScaleX * Frame_->Width;
}

void TfrxView::SetDrawRect(Integer AX, Integer AY, Integer AX1, Integer AY1) {
  // The canvas, scales and offsets stay as the last ComputeDrawRect set them; only the rectangle
  // and DX_/DY_ change.
  X_ = AX;
  Y_ = AY;
  X1_ = AX1;
  Y1_ = AY1;
  DX_ = X1_ - X_;
  DY_ = Y1_ - Y_;
}

void TfrxView::PaintBackground() {
  TCanvas* c = Canvas_;
  if (Color != clTransparent) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color);
    c->FillRect(TRect{X_, Y_, X1_, Y1_});
  }
  // Mended: a clear brush lays no hatch over the background; only the hatch
  // styles do.
  if (BrushStyle >= bsHorizontal) {
    // The pen is cleared so the hatch gets no outline. The +1 makes the rectangle cover column X1_
    // and row Y1_. Pen and brush go back to solid for the drawing that follows.
    c->Pen()->SetStyle(psClear);
    c->Brush()->SetStyle(BrushStyle);
    c->Brush()->SetColor(Frame_->Color);
    c->Rectangle(X_, Y_, X1_ + 1, Y1_ + 1);
    c->Pen()->SetStyle(psSolid);
    c->Brush()->SetStyle(bsSolid);
  }
}

void TfrxView::PaintFrame() {
  TCanvas* c = Canvas_;
  TfrxFrame* f = Frame_.get();
  if (f->DropShadow) {
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetWidth(1);
    c->Pen()->SetColor(f->ShadowColor);
    // The right shadow strip is a vertical thick line s wide centred at X1_ + s/2. With s = 8 its
    // offsets are -4..3, so it covers X1_ to X1_ + 7, from Y_ + s down to Y1_. The bottom strip
    // works the same way along y, shifted right by t.
    const Integer s = RoundToDevice(ScaleX_ * f->ShadowWidth);
    DrawThickLine(c, X1_ + s / 2, Y_ + s, X1_ + s / 2, Y1_, s);
    const Integer t = RoundToDevice(ScaleY_ * f->ShadowWidth);
    DrawThickLine(c, X_ + t, Y1_ + t / 2, X1_ + t, Y1_ + t / 2, t);
  }
  // With no sides, a transparent frame colour or a zero width, only the shadow is drawn.
  if (f->Typ.Empty() || f->Color == clTransparent || f->Width == 0) return;

  const Integer w = std::max<Integer>(1, RoundToDevice(FrameWidth_));
  // Dashed styles use a one-unit pen of the TPenStyle at the same position as the frame style, and
  // the default case below builds the width from w such lines; solid and double styles use one pen
  // w wide.
  const bool dashed = f->Style != fsSolid && f->Style != fsDouble;
  c->Pen()->SetColor(f->Color);
  c->Pen()->SetStyle(dashed ? static_cast<TPenStyle>(f->Style) : psSolid);
  c->Pen()->SetWidth(dashed ? 1 : w);
  c->Brush()->SetStyle(bsSolid);
  // For every style except solid, the brush is cleared when the view is transparent and otherwise
  // set to the view's colour.
  if (f->Style != fsSolid) {
    if (Color == clTransparent)
      c->Brush()->SetStyle(bsClear);
    else
      c->Brush()->SetColor(Color);
  }

  const bool left = f->Typ.Contains(ftLeft), right = f->Typ.Contains(ftRight);
  const bool top = f->Typ.Contains(ftTop), bottom = f->Typ.Contains(ftBottom);

  auto line = [c](Integer ax, Integer ay, Integer bx, Integer by) {
    c->MoveTo(ax, ay);
    c->LineTo(bx, by);
  };
  // One side from (ax, ay) to (bx, by); BeforeSide and AfterSide tell
  // whether the sides meeting its two ends are there. Vertical sides move
  // their double lines along x, horizontal ones along y.
  auto side = [&](Integer ax, Integer ay, Integer bx, Integer by, bool vertical, bool beforeSide, bool afterSide) {
    switch (f->Style) {
      case fsSolid:
        line(ax, ay, bx, by);
        break;
      case fsDouble: {
        // At an end where the adjoining side exists, the outer line reaches w further out and the
        // inner line stops w short. For a left side with w = 2 and top and bottom present, the
        // outer line runs from Y_ - 2 to Y1_ + 2 at X_ - 2, and the inner one from Y_ + 2 to Y1_ -
        // 2 at X_ + 2.
        const Integer outA = beforeSide ? -w : 0, outB = afterSide ? w : 0;
        const Integer inA = beforeSide ? w : 0, inB = afterSide ? -w : 0;
        // Outer and inner lie w outside and inside the edge: for the left
        // and top sides outside is towards smaller coordinates.
        const bool leadingSide = vertical ? ax == X_ : ay == Y_;
        const Integer outward = leadingSide ? -w : w;
        if (vertical) {
          line(ax + outward, ay + outA, bx + outward, by + outB);
          line(ax - outward, ay + inA, bx - outward, by + inB);
        } else {
          line(ax + outA, ay + outward, bx + outB, by + outward);
          line(ax + inA, ay - outward, bx + inB, by - outward);
        }
        // The edge between the two lines is drawn over in the view's colour, then the frame's pen
        // colour comes back for the next side.
        if (Color != clTransparent) {
          const TColor penColor = c->Pen()->GetColor();
          c->Pen()->SetColor(Color);
          line(ax, ay, bx, by);
          c->Pen()->SetColor(penColor);
        }
        break;
      }
      default:
        DrawThickLine(c, ax, ay, bx, by, w);
        break;
    }
  };

  if (left) side(X_, Y_, X_, Y1_, true, top, bottom);
  if (right) side(X1_, Y_, X1_, Y1_, true, top, bottom);
  if (top) side(X_, Y_, X1_, Y_, false, left, right);
  // LineTo leaves out its end point, so a one-unit bottom side is lengthened by one to reach the
  // corner at X1_.
  if (bottom) side(X_, Y1_, X1_ + (w == 1 ? 1 : 0), Y1_, false, left, right);
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetWidth(1);
  c->Brush()->SetStyle(bsSolid);
}

void TfrxView::Render(TCanvas* ACanvas, double AScaleX, double AScaleY, double AOffsetX, double AOffsetY) {
  // Must come first: the two paint steps read the rectangle and canvas it stores.
  ComputeDrawRect(ACanvas, AScaleX, AScaleY, AOffsetX, AOffsetY);
  PaintBackground();
  PaintFrame();
}

void TfrxView::FetchData() {
  TfrxReport* report = OwnerReport();
  // Without an owner report, TagStr and URL are left unexpanded.
  if (!report) return;
  auto calc = [report](const std::string& Expression) { return report->Calc(Expression); };
  // Overwrites the texts in place; RestoreState brings back the copies RememberState took.
  TagStr = ExpandBracketedExpressions(TagStr, calc);
  URL = ExpandBracketedExpressions(URL, calc);
}

void TfrxView::RememberState() {
  TfrxReportComponent::RememberState();
  SavedTagStr_ = TagStr;
  SavedURL_ = URL;
}

void TfrxView::RestoreState() {
  TfrxReportComponent::RestoreState();
  TagStr = SavedTagStr_;
  URL = SavedURL_;
}

std::string TfrxView::ChangedAttributes(TfrxComponent* Reference) {
  std::string s = TfrxReportComponent::ChangedAttributes(Reference);
  auto* r = dynamic_cast<TfrxView*>(Reference);
  if (!r) return s;
  TfrxFrame* f = Frame_.get();
  TfrxFrame* rf = r->Frame();
  // Each attribute is added only when it differs from the reference. Doubles go through Differs,
  // and Frame.Typ is written as the integer of its set bits.
  if (BrushStyle != r->BrushStyle) s += Attr("BrushStyle", GetEnumName(VxnTypeInfoOf(&BrushStyle), BrushStyle));
  if (Align != r->Align) s += Attr("Align", GetEnumName(VxnTypeInfoOf(&Align), Align));
  if (Color != r->Color) s += Attr("Color", IntToStr(Color));
  if (f->Color != rf->Color) s += Attr("Frame.Color", IntToStr(f->Color));
  if (f->DropShadow != rf->DropShadow) s += Attr("Frame.DropShadow", BoolText(f->DropShadow));
  if (f->ShadowColor != rf->ShadowColor) s += Attr("Frame.ShadowColor", IntToStr(f->ShadowColor));
  if (Differs(f->ShadowWidth, rf->ShadowWidth)) s += Attr("Frame.ShadowWidth", FloatToStr(f->ShadowWidth));
  if (f->Style != rf->Style) s += Attr("Frame.Style", GetEnumName(VxnTypeInfoOf(&f->Style), f->Style));
  if (f->Typ != rf->Typ) s += Attr("Frame.Typ", IntToStr(static_cast<Integer>(f->Typ.Bits())));
  if (Differs(f->Width, rf->Width)) s += Attr("Frame.Width", FloatToStr(f->Width));
  if (Cursor != r->Cursor) s += Attr("Cursor", IntToStr(Cursor));
  if (Printable != r->Printable) s += Attr("Printable", BoolText(Printable));
  if (TagStr != r->TagStr) s += Attr("TagStr", TagStr);
  if (URL != r->URL) s += Attr("URL", URL);
  return s;
}

// ---------------------------------------------------------------------------
// TfrxShapeView

TfrxShapeView::TfrxShapeView(TComponent* AOwner) : TfrxView(AOwner) { FullDescription = false; }

TfrxShapeView* TfrxShapeView::CreateForDesign(TComponent* AOwner, Integer Flags) {
  auto* shape =
      static_cast<TfrxShapeView*>(TfrxComponent::CreateForDesign(TfrxShapeView::StaticClass(), AOwner));
  // Flags is taken as the enum position: 2, for example, gives skEllipse.
  shape->Shape = static_cast<TfrxShapeKind>(Flags);
  return shape;
}

void TfrxShapeView::Render(TCanvas* ACanvas, double AScaleX, double AScaleY, double AOffsetX, double AOffsetY) {
  ComputeDrawRect(ACanvas, AScaleX, AScaleY, AOffsetX, AOffsetY);
  TCanvas* c = ACanvas;
  TfrxFrame* f = Frame();
  // The pen gets the rounded frame width with no lower bound of 1, unlike PaintFrame.
  const Integer w = RoundToDevice(FrameWidth());
  c->Pen()->SetColor(f->Color);
  c->Pen()->SetWidth(w);
  // The pen style of the same position: the double style draws no outline.
  c->Pen()->SetStyle(static_cast<TPenStyle>(f->Style));
  c->Brush()->SetStyle(bsSolid);
  // An opaque background mode fills the gaps of dashed pens and hatches with the background
  // colour.
  win::SetBkMode(c->Handle(), win::OPAQUE);
  // Pen and brush are reset on every way out of Render.
  ScopeExit restore([c] {
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetWidth(1);
    c->Brush()->SetStyle(bsSolid);
  });

  const Integer x = X(), y = Y(), x1 = X1(), y1 = Y1(), dx = DX(), dy = DY();
  auto draw = [&] {
    switch (Shape) {
      case skRectangle:
        c->Rectangle(x, y, x1 + 1, y1 + 1);
        break;
      case skRoundRectangle: {
        // A nonzero Curve gives Curve × ScaleX × 10 device units: Curve 3 at scale 1 is 30. Zero
        // takes a quarter of the smaller side: dx 100 and dy 40 give 10.
        const Integer corner = Curve != 0 ? RoundToDevice(Curve * AScaleX * 10) : std::min(dx, dy) / 4;
        c->RoundRect(x, y, x1 + 1, y1 + 1, corner, corner);
        break;
      }
      case skEllipse:
        c->Ellipse(x, y, x1 + 1, y1 + 1);
        break;
      case skTriangle:
        // The base runs along the bottom edge and the apex sits at the top middle.
        c->Polygon({TPoint{x1, y1}, TPoint{x, y1}, TPoint{x + dx / 2, y}});
        break;
      case skDiamond:
        c->Polygon({TPoint{x + dx / 2, y}, TPoint{x1, y + dy / 2}, TPoint{x + dx / 2, y1}, TPoint{x, y + dy / 2}});
        break;
      case skDiagonal1:
        // skDiagonal1 runs from bottom-left to top-right and skDiagonal2 from top-left to
        // bottom-right.
        DrawThickLine(c, x, y1, x1, y, w);
        break;
      case skDiagonal2:
        DrawThickLine(c, x, y, x1, y1, w);
        break;
    }
  };

  // Hatch styles draw the shape twice: first filled in Color when it is not transparent, then with
  // the hatch in the frame colour on top. Other styles draw it once, with a clear brush when
  // transparent and otherwise solid in Color.
  if (BrushStyle >= bsHorizontal) {
    if (Color != clTransparent) {
      c->Brush()->SetColor(Color);
      draw();
    }
    c->Brush()->SetStyle(BrushStyle);
    c->Brush()->SetColor(f->Color);
    draw();
  } else {
    if (Color == clTransparent)
      c->Brush()->SetStyle(bsClear);
    else
      c->Brush()->SetColor(Color);
    draw();
  }
}

std::string TfrxShapeView::ChangedAttributes(TfrxComponent* Reference) {
  std::string s = TfrxView::ChangedAttributes(Reference);
  auto* r = dynamic_cast<TfrxShapeView*>(Reference);
  // Shape is compared only when the reference is itself a shape view.
  if (r && Shape != r->Shape) s += Attr("Shape", GetEnumName(VxnTypeInfoOf(&Shape), Shape));
  return s;
}

// The title comes from the resource text under the key "obShape".
std::string TfrxShapeView::DisplayTitle() { return frxResources()->Lookup("obShape"); }

