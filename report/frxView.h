// The printable objects of a report: the frame description every view draws
// around itself, the view base (position, alignment, background, frame, data
// binding, link texts, mapping onto a canvas), the stretchable view base, the
// shape view, and the highlight and display-format values of text views.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Graphics.h"
#include "platform/rtl/Classes.h"
#include "report/frxClass.h"
#include "report/frxDataSet.h"

class TfrxBand;

// The no-colour value: nothing is filled or drawn in it.
inline constexpr TColor clTransparent = clNone;

VXN_ENUM(TfrxFrameType, ftLeft, ftRight, ftTop, ftBottom)
using TfrxFrameTypes = TSet<TfrxFrameType>;
VXN_ENUM(TfrxFrameStyle, fsSolid, fsDash, fsDot, fsDashDot, fsDashDotDot, fsDouble)
VXN_ENUM(TfrxShiftMode, smDontShift, smAlways, smWhenOverlapped)
VXN_ENUM(TfrxStretchMode, smDontStretch, smActualHeight, smMaxHeight)
VXN_ENUM(TfrxShapeKind, skRectangle, skRoundRectangle, skEllipse, skTriangle, skDiamond, skDiagonal1, skDiagonal2)
VXN_ENUM(TfrxFormatKind, fkText, fkNumeric, fkDateTime, fkBoolean)

// Which sides a view's frame has and how they look. Widths are in report
// units.
class TfrxFrame : public TPersistent {
  VXN_DECLARE_CLASS(TfrxFrame)

 public:
  TfrxFrameTypes Typ;
  double Width = 1;
  TfrxFrameStyle Style = fsSolid;
  TColor Color = clBlack;
  bool DropShadow = false;
  TColor ShadowColor = clBlack;
  double ShadowWidth = 4;

  bool IsWidthStored() { return std::abs(Width - 1) > 1e-9; }
  bool IsShadowWidthStored() { return std::abs(ShadowWidth - 4) > 1e-9; }
  void Assign(TPersistent* Source) override;
};

// The condition under which a text view takes another colour and font.
class TfrxHighlight : public TPersistent {
  VXN_DECLARE_CLASS(TfrxHighlight)

 public:
  TfrxHighlight();
  bool Active = false;
  TColor Color = clTransparent;
  std::string Condition;
  TFont* Font() const { return Font_.get(); }
  void SetFont(TFont* Value) { Font_->Assign(Value); }
  // Copies Font, Color and Condition.
  void Assign(TPersistent* Source) override;

 private:
  std::unique_ptr<TFont> Font_;
};

// How a text view formats its value.
class TfrxFormat : public TPersistent {
  VXN_DECLARE_CLASS(TfrxFormat)

 public:
  TfrxFormatKind Kind = fkText;
  std::string FormatStr;
  std::string DecimalSeparator;
  void Assign(TPersistent* Source) override;
};

// Draws a line Width device units wide as that many one-unit lines beside
// each other (0 counts as 1), moved up and down for a line that is more
// horizontal than vertical, else left and right, with the canvas's pen.
void DrawThickLine(TCanvas* Canvas, Integer X1, Integer Y1, Integer X2, Integer Y2, Integer Width);

// Replaces every bracketed part of Text ("[expression]") by the text of its
// value as Calc gives it, left to right; the scan goes on after each
// inserted value, so a value that holds brackets is not evaluated again.
std::string ExpandBracketedExpressions(const std::string& Text,
                                       const std::function<Variant(const std::string&)>& Calc);

class TfrxView : public TfrxReportComponent, public TfrxDataSetBound<TfrxView> {
  VXN_DECLARE_CLASS(TfrxView)

 public:
  explicit TfrxView(TComponent* AOwner);
  ~TfrxView() override;

  TfrxAlign Align = baNone;
  bool Printable = true;
  TfrxShiftMode ShiftMode = smAlways;
  Integer GroupIndex = 0;
  TBrushStyle BrushStyle = bsSolid;
  TColor Color = clTransparent;
  Integer Cursor = 0;
  std::string TagStr;
  std::string URL;
  std::string DataField;
  // Set while the view is drawn on a printer.
  bool IsPrinting = false;

  // What the band engine keeps for the view while it prints a band: the
  // views hanging directly below it (they move when it grows), how much it
  // grew, and for a view moved from a horizontal band into a vertical one,
  // that horizontal band.
  std::vector<TfrxView*> ShiftChildren;
  double Growth = 0;
  TfrxBand* HorizontalBand = nullptr;

  TfrxFrame* Frame() const { return Frame_.get(); }
  void SetFrame(TfrxFrame* Value) { Frame_->Assign(Value); }

  // True when a dataset is set and a field named.
  bool IsDataBound() const { return DataSet() != nullptr && !DataField.empty(); }

  // The state of the drawing in progress, in device units.
  TCanvas* Canvas() const { return Canvas_; }
  Integer X() const { return X_; }
  Integer Y() const { return Y_; }
  Integer X1() const { return X1_; }
  Integer Y1() const { return Y1_; }
  Integer DX() const { return DX_; }
  Integer DY() const { return DY_; }
  double FrameWidth() const { return FrameWidth_; }
  double ScaleX() const { return ScaleX_; }
  double ScaleY() const { return ScaleY_; }
  double OffsetX() const { return OffsetX_; }
  double OffsetY() const { return OffsetY_; }

  // Maps the view onto the canvas: its device rectangle, shrunk by the
  // shadow so that the shadow stays inside the view's size.
  virtual void ComputeDrawRect(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY);
  // Fills the device rectangle in Color and lays the brush style's hatch
  // over it in the frame colour.
  virtual void PaintBackground();
  // The shadow, then the sides of the frame.
  virtual void PaintFrame();
  void Render(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;

  // Expands the bracketed expressions of TagStr and URL through the
  // report's Calc.
  void FetchData() override;
  void RememberState() override;
  void RestoreState() override;
  std::string ChangedAttributes(TfrxComponent* Reference) override;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Replaces the device rectangle ComputeDrawRect found, for views that draw
  // beyond their own bounds.
  void SetDrawRect(Integer AX, Integer AY, Integer AX1, Integer AY1);

 private:
  std::unique_ptr<TfrxFrame> Frame_;
  std::string SavedTagStr_, SavedURL_;

  TCanvas* Canvas_ = nullptr;
  double ScaleX_ = 1, ScaleY_ = 1, OffsetX_ = 0, OffsetY_ = 0;
  Integer X_ = 0, Y_ = 0, X1_ = 0, Y1_ = 0, DX_ = 0, DY_ = 0;
  double FrameWidth_ = 0;
};

// A view whose height may follow its content while a report is prepared.
class TfrxStretcheable : public TfrxView {
  VXN_DECLARE_CLASS(TfrxStretcheable)

 public:
  explicit TfrxStretcheable(TComponent* AOwner) : TfrxView(AOwner) {}
  TfrxStretchMode StretchMode = smDontStretch;
  // The height the content needs; here the view's own.
  virtual double CalcHeight() { return Height(); }
  // Takes the part of the content that fits and answers the height left
  // over; here nothing is split.
  virtual double FitPart() { return 0; }
  // Starts splitting the content into parts; here there is nothing to split.
  virtual void BeginParts() {}
  // Ends splitting with all the content not yet taken as the part (where
  // not even a first part fits a fresh page): nothing of it is left over.
  virtual void TakeWholeRest() {}
};

class TfrxShapeView : public TfrxView {
  VXN_DECLARE_CLASS(TfrxShapeView)

 public:
  explicit TfrxShapeView(TComponent* AOwner);
  TfrxShapeKind Shape = skRectangle;
  // The corner size of a round rectangle in tenths of report units; 0 takes
  // a quarter of the smaller side.
  Integer Curve = 0;

  // Flags gives the shape.
  static TfrxShapeView* CreateForDesign(TComponent* AOwner, Integer Flags);
  void Render(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;
  std::string ChangedAttributes(TfrxComponent* Reference) override;
  std::string DisplayTitle() override;
};

// Registers this module's classes by name; the folder's start-up calls it.
void RegisterViewClasses();
