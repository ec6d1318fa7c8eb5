// The objects of reports laid out for a character printer: the page, the
// text object, the line and the raw printer command. They sit on a grid of
// character cells 9.6 report units wide (ten characters per inch) and 17
// high, and text carries printer font attributes (bold, condensed, wide,
// characters per inch) instead of a typeface; on screen and on a page
// printer it is drawn in a 12-point fixed-pitch font.
#pragma once

#include <string>

#include "platform/rtl/Sets.h"
#include "platform/rtl/TypInfo.h"
#include "report/frxLineView.h"
#include "report/frxMemoView.h"
#include "report/frxPages.h"
#include "report/frxView.h"

VXN_ENUM(TfrxDMPFontStyle, fsxBold, fsxItalic, fsxUnderline, fsxSuperScript, fsxSubScript, fsxCondensed, fsxWide,
         fsx12cpi, fsx15cpi)
using TfrxDMPFontStyles = TSet<TfrxDMPFontStyle>;

// One character cell, in report units.
inline constexpr double frxCharWidth = 9.6;
inline constexpr double frxCharHeight = 17;

// Makes Font the character printer's screen font: "Courier New", 12 points,
// bold, italic and underline from Style. The font's change notification is
// held back meanwhile, so its owner does not take the change for a font of
// its own.
void SetDMPFont(TFont* Font, TfrxDMPFontStyles Style);

class TfrxDMPPage : public TfrxReportPage {
  VXN_DECLARE_CLASS(TfrxDMPPage)

 public:
  explicit TfrxDMPPage(TComponent* AOwner) : TfrxReportPage(AOwner) {}

  TfrxDMPFontStyles FontStyle() const { return FontStyle_; }
  // Applies the style to the page's font and to every object of the page
  // that follows its parent's font.
  void SetFontStyle(TfrxDMPFontStyles Value);

  // The paper snaps to whole character cells (to the nearest cell).
  void SetPaperSize(Integer Value) override;
  void SetPaperWidth(double Value) override;
  void SetPaperHeight(double Value) override;
  // The report page's defaults, then margins of one cell and the paper cut
  // down to whole cells.
  void SetDefaultsFromPrinter() override;

 private:
  // The paper's width and height snapped to cells by Snap.
  void SnapPaper(double (*Snap)(double));

  TfrxDMPFontStyles FontStyle_;
};

class TfrxDMPMemoView : public TfrxCustomMemoView {
  VXN_DECLARE_CLASS(TfrxDMPMemoView)

 public:
  explicit TfrxDMPMemoView(TComponent* AOwner);

  TfrxDMPFontStyles FontStyle() const { return FontStyle_; }
  // Stores the style, makes the font the object's own and applies it.
  void SetFontStyle(TfrxDMPFontStyles Value);
  // Following the parent's font on a character printer's page takes the
  // page's style.
  void SetParentFont(bool Value) override;
  bool IsFontStyleStored() const { return !ParentFont(); }

  void SetLeft(double Value) override;
  void SetTop(double Value) override;
  void SetWidth(double Value) override;
  void SetHeight(double Value) override;
  // The frame lies half a cell outside the text on every side.
  void ComputeDrawRect(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;
  double CalcHeight() override;
  double CalcWidth() override;
  std::string ChangedAttributes(TfrxComponent* Reference) override;
  std::string DisplayTitle() override;

 private:
  TfrxDMPFontStyles FontStyle_;
};

class TfrxDMPLineView : public TfrxCustomLineView {
  VXN_DECLARE_CLASS(TfrxDMPLineView)

 public:
  explicit TfrxDMPLineView(TComponent* AOwner);

  TfrxDMPFontStyles FontStyle() const { return FontStyle_; }
  void SetFontStyle(TfrxDMPFontStyles Value);
  void SetParentFont(bool Value) override;
  bool IsFontStyleStored() const { return !ParentFont(); }

  // Lines run through the middle of character cells.
  void SetLeft(double Value) override;
  void SetTop(double Value) override;
  void SetWidth(double Value) override;
  std::string ChangedAttributes(TfrxComponent* Reference) override;
  std::string DisplayTitle() override;

 private:
  TfrxDMPFontStyles FontStyle_;
};

// Raw bytes sent to the character printer where the object stands.
class TfrxDMPCommand : public TfrxView {
  VXN_DECLARE_CLASS(TfrxDMPCommand)

 public:
  explicit TfrxDMPCommand(TComponent* AOwner) : TfrxView(AOwner) {}

  std::string Command;

  void SetLeft(double Value) override;
  void SetTop(double Value) override;
  std::string ChangedAttributes(TfrxComponent* Reference) override;
  std::string DisplayTitle() override;
};

// Registers the page by name and the three objects as report objects; the
// folder's start-up calls it.
void RegisterDMPClasses();
