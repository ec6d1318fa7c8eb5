// The text engine every text object of a report is measured and drawn
// through. Lines are wrapped (and hyphenated) on a reference device of 600
// units per inch, so a text breaks into the same lines on the screen at any
// zoom and on a printer of any resolution; each painted line is then
// stretched or shrunk to the width the reference layout gave it. Text may be
// turned in whole degrees, justified, right-to-left, clipped and formatted
// with inline tags. All text goes out through TCanvas::TextRun, so a page
// drawn into a metafile keeps its text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Graphics.h"
#include "platform/rtl/Classes.h"
#include "report/frxHTMLTags.h"
#include "report/frxUnicodeUtils.h"

VXN_ENUM(TfrxHAlign, haLeft, haRight, haCenter, haBlock)
VXN_ENUM(TfrxVAlign, vaTop, vaBottom, vaCenter)

class TfrxDrawText : public TObject {
  VXN_DECLARE_CLASS(TfrxDrawText)

 public:
  TfrxDrawText();
  ~TfrxDrawText() override;

  // One object at a time uses the drawer, between BeginUse and EndUse.
  // Asking for it while it is in use waits, processing messages, until the
  // user before gives it back (EInvalidOperation when the program ends
  // meanwhile).
  void BeginUse();
  void EndUse();
  bool Busy() const { return Busy_; }

  void AssignFont(TFont* AFont);
  void AssignOptions(bool AWordWrap, bool AHTMLTags, Integer ARotation, bool AClipped, bool AWordBreak,
                     bool ARTLReading);
  // Report units (1/96 inch).
  void AssignSpacing(Extended AParagraphGap, Extended ACharSpacing, Extended ALineSpacing);
  // The text rectangle in report units, the same on the device, and the
  // device units per report unit.
  void AssignBounds(const TRect& ABounds, const TRect& ADeviceRect, Extended AScaleX, Extended AScaleY);
  // Builds the source text, the tag records and the wrapped lines.
  void AssignText(TWideStrings* Lines);
  void PaintText(TCanvas* Canvas, TfrxHAlign HAlign, TfrxVAlign VAlign);

  // Report units.
  Extended TextHeight();
  Extended TextWidth();
  Extended LineStep();
  // What is left below the lines that fit; never exactly 0 when one fits.
  Extended FreeSpaceBelow();
  // The text of the lines that do not fit (with tags reopening its
  // formatting), removed from the kept text; empty when all fits.
  std::u16string TakeOverflow();
  std::u16string KeptText() const { return SourceText_; }

  TCanvas* RefCanvas() const;
  TfrxHTMLTagsList* Tags() { return &Tags_; }
  // The output lines; each line's object holds 1 for the first line of a
  // paragraph, 2 for the last, 3 for both.
  TWideStrings* WrappedLines() const { return WrappedLines_.get(); }
  Integer Rotation() const { return Rotation_; }
  Integer TextOptions() const { return TextOptions_; }

  // Spreads Count units of Unit (+1 or -1) evenly over Values[First..Last]
  // (1-based), no element getting more than one.
  static void SpreadUnits(std::vector<Integer>& Values, Integer First, Integer Last, Integer Unit, Integer Count);
  // Syllable breaks of a Russian word in upper case: the numbers of
  // characters after which it may be hyphenated.
  static std::vector<Integer> HyphenPoints(const std::u16string& Word);

 private:
  void WrapLine(std::u16string Line, Integer Width, Integer Spacing, Integer FirstWidth);
  // The first characters of the word at WordStart (0-based) that end at a
  // syllable break before NoFit; empty when there is none.
  std::u16string HyphenatePart(const std::u16string& Text, size_t WordStart, size_t NoFit) const;
  // Per-character advances of a line (running totals when Cumulative) into
  // Target; returns their sum.
  Integer MeasureLine(TfrxHTMLTags& Line, std::vector<Integer>& Target, const std::u16string& Text, bool Cumulative,
                      Integer Spacing, TCanvas* Canvas);
  void PlaceStart(Integer H, TfrxVAlign VAlign, Integer& X, Integer& Y, Integer& W) const;
  void PaintLine(TCanvas* Canvas, const std::u16string& Text, Integer X, Integer Y, Integer Length, Integer Index,
                 TfrxHAlign Align);
  // The device height of a font of Size points on Canvas.
  Integer DeviceFontHeight(TCanvas* Canvas, Integer Size, bool AlongX) const;
  void ApplyTagFont(TCanvas* Canvas, const TfrxHTMLTag& Tag);
  Extended LineHeight() const;

  std::unique_ptr<TBitmap> RefBitmap_;
  bool Busy_ = false;
  static constexpr Integer RefPPI = 600;
  static constexpr Integer ScreenPPI = 96;
  std::vector<Integer> CharWidths_;
  Integer FontSize_ = 10;
  TfrxHTMLTagsList Tags_;
  Extended CharSpacing_ = 0;
  Extended LineSpacing_ = 0;
  Extended ParagraphGap_ = 0;
  Integer TextOptions_ = 0;
  TRect Bounds_;
  Integer Rotation_ = 0;
  bool RTLReading_ = false;
  TRect DeviceRect_;
  Extended ScaleX_ = 1;
  Extended ScaleY_ = 1;
  std::u16string SourceText_;
  std::unique_ptr<TWideStrings> WrappedLines_;
  bool WordBreak_ = false;
  bool WordWrap_ = true;
};

// The drawer of text objects outside a report.
TfrxDrawText* SharedDrawText();
// Frees it (the next SharedDrawText makes a new one).
void FinalizeDrawText();
