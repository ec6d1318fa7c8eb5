/*
 * Registers the line classes and draws lines. A straight line is squeezed to zero width or height
 * and painted as one side of its frame; a diagonal one is drawn from corner to corner with the
 * frame's pen.
 */
#include "report/frxLineView.h"

#include <cmath>

#include "platform/rtl/ScopeExit.h"
#include "report/frxRes.h"
#include "report/frxUtils.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TfrxCustomLineView, TfrxStretcheable)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxLineView, TfrxCustomLineView)

VXN_PUBLISH(TfrxLineView) {
  using C = TfrxLineView;
  P.Property("Diagonal", &C::Diagonal, &C::Diagonal).Default(0);
  P.Property("Frame", &C::Frame, &C::SetFrame);
}

void RegisterLineViewClasses() {
  RegisterClasses({TfrxCustomLineView::StaticClass(), TfrxLineView::StaticClass()});
}

TfrxCustomLineView::TfrxCustomLineView(TComponent* AOwner) : TfrxStretcheable(AOwner) { FullDescription = false; }

TfrxCustomLineView* TfrxCustomLineView::CreateForDesign(TClass Class, TComponent* AOwner, Integer Flags) {
  auto* line = static_cast<TfrxCustomLineView*>(TfrxComponent::CreateForDesign(Class, AOwner));
  // Only the low 16 bits count, so Flags 0x10000 still gives a straight line.
  line->Diagonal = (Flags & 0xFFFF) != 0;
  return line;
}

void TfrxCustomLineView::Render(TCanvas* ACanvas, double AScaleX, double AScaleY, double AOffsetX,
                                double AOffsetY) {
  // This runs before ComputeDrawRect so the device rectangle already has the zero extent.
  if (!Diagonal) {
    if (Width() <= Height()) {
      SetWidth(0);
      Frame()->Typ = TfrxFrameTypes{ftLeft};
    } else {
      SetHeight(0);
      Frame()->Typ = TfrxFrameTypes{ftTop};
    }
  }
  ComputeDrawRect(ACanvas, AScaleX, AScaleY, AOffsetX, AOffsetY);
  if (!Diagonal) {
    PaintFrame();
    return;
  }
  TfrxFrame* f = Frame();
  if (f->Color == clTransparent || f->Width == 0) return;
  TCanvas* c = ACanvas;
  c->Pen()->SetWidth(1);
  c->Pen()->SetColor(f->Color);
  // A double frame style has no pen style of its own and is drawn solid.
  c->Pen()->SetStyle(f->Style == fsDouble ? psSolid : static_cast<TPenStyle>(f->Style));
  if (Color == clTransparent) {
    c->Brush()->SetStyle(bsClear);
  } else {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color);
  }
  // Puts the pen and brush styles back to solid even when drawing throws.
  ScopeExit restore([c] {
    c->Pen()->SetStyle(psSolid);
    c->Brush()->SetStyle(bsSolid);
  });
  DrawThickLine(c, X(), Y(), X1(), Y1(), RoundToDevice(FrameWidth()));
}

std::string TfrxLineView::DisplayTitle() { return frxResources()->Lookup("obLine"); }
