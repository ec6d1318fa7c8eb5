// The line of a report: straight lines are one side of the view's frame,
// diagonal ones run from corner to corner, both in the frame's colour, width
// and style.
#pragma once

#include <string>

#include "report/frxView.h"

class TfrxCustomLineView : public TfrxStretcheable {
  VXN_DECLARE_CLASS(TfrxCustomLineView)

 public:
  explicit TfrxCustomLineView(TComponent* AOwner);
  bool Diagonal = false;

  // Flags (its low 16 bits) not 0 makes a diagonal line.
  static TfrxCustomLineView* CreateForDesign(TClass Class, TComponent* AOwner, Integer Flags);
  // A straight line first becomes vertical (no width, left side) when it
  // is not wider than high, else horizontal (no height, top side).
  void Render(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;
};

class TfrxLineView : public TfrxCustomLineView {
  VXN_DECLARE_CLASS(TfrxLineView)

 public:
  explicit TfrxLineView(TComponent* AOwner) : TfrxCustomLineView(AOwner) {}
  std::string DisplayTitle() override;
};

// Registers this module's classes by name; the folder's start-up calls it.
void RegisterLineViewClasses();
