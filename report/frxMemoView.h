// The report's text object. Its lines may hold bracketed expressions
// ("[frxDataset."AField"]", "[Page#]", "[Date #dyyyy/mm/dd]") or the memo may
// be bound to one dataset field. While a report is prepared the memo fetches
// its data: it replaces every bracketed expression by its formatted value,
// applies the display format, hides zeros, evaluates its highlight, drops
// repeated values and hands the text that does not fit to a follow-on memo.
// It is measured and drawn through the report's text drawer.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Variants.h"
#include "report/frxDrawText.h"
#include "report/frxUnicodeUtils.h"
#include "report/frxView.h"

class TfrxCustomMemoView : public TfrxStretcheable {
  VXN_DECLARE_CLASS(TfrxCustomMemoView)

 public:
  explicit TfrxCustomMemoView(TComponent* AOwner);
  ~TfrxCustomMemoView() override;

  TWideStrings* Memo() const { return Memo_.get(); }
  void SetMemo(TWideStrings* Value) { Memo_->Assign(Value); }
  // The whole text, lines joined by CR LF without a final one.
  std::u16string Text() const;
  void SetText(std::u16string_view Value) { Memo_->SetText(Value); }
  TfrxHighlight* Highlight() const;
  void SetHighlight(TfrxHighlight* Value) { Highlight()->Assign(Value); }
  TfrxFormat* DisplayFormat() const;
  void SetDisplayFormat(TfrxFormat* Value) { DisplayFormat()->Assign(Value); }

  bool AllowExpressions = true;
  bool AllowHTMLTags = false;
  bool AutoWidth = false;
  double CharSpacing = 0;
  bool Clipped = true;
  // The opening and the closing delimiter, separated by the first ",".
  std::string ExpressionDelimiters = "[,]";
  double GapX = 2;
  double GapY = 1;
  TfrxHAlign HAlign = haLeft;
  bool HideZeros = false;
  double LineSpacing = 2;
  double ParagraphGap = 0;
  bool RTLReading = false;
  bool SuppressRepeated = false;
  bool Underlines = false;
  TfrxVAlign VAlign = vaTop;
  bool WordBreak = false;
  bool WordWrap = true;

  Integer Rotation() const { return Rotation_; }
  // Stores the value modulo 360.
  void SetRotation(Integer Value) { Rotation_ = Value % 360; }
  std::string Style() const { return Style_; }
  // Takes the named report style's colour, font and frame, when the report
  // has one of that name.
  void SetStyle(const std::string& Value);
  // The memo that receives the text this one cannot hold.
  TfrxCustomMemoView* FlowTo() const { return FlowTo_; }
  void SetFlowTo(TfrxCustomMemoView* Value);

  // The value of the last expression evaluated or of the bound field.
  Variant Value = Null();
  // The page count the prepared pages give the memo before drawing it.
  Integer TotalPages = 0;

  bool IsCharSpacingStored() { return CharSpacing != 0; }
  bool IsExpressionDelimitersStored() { return ExpressionDelimiters != "[,]"; }
  bool IsGapXStored() { return GapX != 2; }
  bool IsGapYStored() { return GapY != 1; }
  bool IsHighlightStored() { return Highlight_ && !Trim(Highlight_->Condition).empty(); }
  bool IsLineSpacingStored() { return LineSpacing != 2; }
  bool IsParagraphGapStored() { return ParagraphGap != 0; }

  // The value of one bracketed expression X as text: an optional format
  // suffix (" #" followed by a kind letter and a picture), the page-count
  // placeholder, HideZeros and the display format applied.
  std::u16string CalcAndFormat(const std::u16string& X);
  // V as text by Format; a value that does not fit the format is shown as
  // plain text.
  static std::u16string FormatData(const Variant& V, TfrxFormat* Format);
  // Replaces every bracketed part of the text by its value.
  void ExpandExpressions();
  // The opening and closing delimiters of ExpressionDelimiters; a setting
  // with an empty part gives the square brackets.
  void Delimiters(std::u16string& Open, std::u16string& Close) const;

  void FetchData() override;
  // Forgets the last text shown, so that SuppressRepeated shows the next
  // one (a new run of the band or a new group).
  void ClearLastValue() { LastValue_ = Null(); }
  void Render(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;
  double CalcHeight() override;
  virtual double CalcWidth();
  void BeginParts() override;
  double FitPart() override;
  void TakeWholeRest() override;
  void RememberState() override;
  void RestoreState() override;
  std::string ContentText() override;
  std::string ChangedAttributes(TfrxComponent* Reference) override;
  std::string DisplayTitle() override;

  // The horizontal and vertical gap totals: the gaps on both sides, the
  // frame lines and the shadow.
  double HorizontalGaps() const;
  double VerticalGaps() const;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // The drawer this memo uses: the report's, or the shared one.
  TfrxDrawText* Drawer();
  // Sets the drawer up for drawing at the scale and offsets (taken with
  // BeginUse by the caller); with a target canvas the view's device
  // rectangle is computed for it.
  void SetUpDrawer(TfrxDrawText* Drawer, TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX,
                   double OffsetY);
  // The device text rectangle of the view's current drawing state.
  TRect TextRect() const;
  // Lays the text out in an area of 10000 x 10000 units.
  void SetUpWideArea(TfrxDrawText* Drawer);

  std::unique_ptr<TWideStrings> Memo_;
  // The highlight is shown when it is active.
  bool HighlightShown() const { return Highlight_ && Highlight_->Active; }

  // Made on first use: most text objects, and those of prepared pages, have
  // neither, and a highlight with its font is a sixth of such an object.
  mutable std::unique_ptr<TfrxHighlight> Highlight_;
  mutable std::unique_ptr<TfrxFormat> DisplayFormat_;
  Integer Rotation_ = 0;
  std::string Style_;
  TfrxCustomMemoView* FlowTo_ = nullptr;
  Variant LastValue_ = Null();
  std::u16string SavedText_;
  std::u16string PartText_;
};

class TfrxMemoView : public TfrxCustomMemoView {
  VXN_DECLARE_CLASS(TfrxMemoView)

 public:
  explicit TfrxMemoView(TComponent* AOwner) : TfrxCustomMemoView(AOwner) {}
};

// A text object without data binding and follow-on memo.
class TfrxSysMemoView : public TfrxCustomMemoView {
  VXN_DECLARE_CLASS(TfrxSysMemoView)

 public:
  explicit TfrxSysMemoView(TComponent* AOwner) : TfrxCustomMemoView(AOwner) {}
  std::string DisplayTitle() override;
};

namespace report {

// The properties the published text objects share, by name, in the order
// of each one's published list.
template <typename C, typename Builder>
void PublishMemoProperty(Builder& P, std::string_view Name) {
  if (Name == "AllowExpressions") P.Property("AllowExpressions", &C::AllowExpressions, &C::AllowExpressions).Default(1);
  if (Name == "AllowHTMLTags") P.Property("AllowHTMLTags", &C::AllowHTMLTags, &C::AllowHTMLTags).Default(0);
  if (Name == "AutoWidth") P.Property("AutoWidth", &C::AutoWidth, &C::AutoWidth).Default(0);
  if (Name == "BrushStyle") P.Property("BrushStyle", &C::BrushStyle, &C::BrushStyle).Default(bsSolid);
  if (Name == "CharSpacing") P.Property("CharSpacing", &C::CharSpacing, &C::CharSpacing).Stored(&C::IsCharSpacingStored);
  if (Name == "Clipped") P.Property("Clipped", &C::Clipped, &C::Clipped).Default(1);
  if (Name == "Color") P.Property("Color", &C::Color, &C::Color).Type(TypeInfoColor()).Default(clTransparent);
  if (Name == "DataField") P.Property("DataField", &C::DataField, &C::DataField);
  if (Name == "DataSet") P.Property("DataSet", &C::DataSet, &C::SetDataSet).Stored(&C::IsDataSetStored);
  if (Name == "DataSetName")
    P.Property("DataSetName", &C::DataSetName, &C::SetDataSetName).Stored(&C::IsDataSetNameStored);
  if (Name == "DisplayFormat") P.Property("DisplayFormat", &C::DisplayFormat, &C::SetDisplayFormat);
  if (Name == "ExpressionDelimiters")
    P.Property("ExpressionDelimiters", &C::ExpressionDelimiters, &C::ExpressionDelimiters).Stored(&C::IsExpressionDelimitersStored);
  if (Name == "FlowTo") P.Property("FlowTo", &C::FlowTo, &C::SetFlowTo);
  if (Name == "Font") P.Property("Font", &C::Font, &C::SetFont).Stored(&C::IsFontStored);
  if (Name == "Frame") P.Property("Frame", &C::Frame, &C::SetFrame);
  if (Name == "GapX") P.Property("GapX", &C::GapX, &C::GapX).Stored(&C::IsGapXStored);
  if (Name == "GapY") P.Property("GapY", &C::GapY, &C::GapY).Stored(&C::IsGapYStored);
  if (Name == "HAlign") P.Property("HAlign", &C::HAlign, &C::HAlign).Default(haLeft);
  if (Name == "HideZeros") P.Property("HideZeros", &C::HideZeros, &C::HideZeros).Default(0);
  if (Name == "Highlight") P.Property("Highlight", &C::Highlight, &C::SetHighlight).Stored(&C::IsHighlightStored);
  if (Name == "LineSpacing") P.Property("LineSpacing", &C::LineSpacing, &C::LineSpacing).Stored(&C::IsLineSpacingStored);
  if (Name == "Memo") P.Property("Memo", &C::Memo, &C::SetMemo);
  if (Name == "ParagraphGap") P.Property("ParagraphGap", &C::ParagraphGap, &C::ParagraphGap).Stored(&C::IsParagraphGapStored);
  if (Name == "ParentFont") P.Property("ParentFont", &C::ParentFont, &C::SetParentFont).Default(1);
  if (Name == "Rotation") P.Property("Rotation", &C::Rotation, &C::SetRotation).Default(0);
  if (Name == "RTLReading") P.Property("RTLReading", &C::RTLReading, &C::RTLReading).Default(0);
  if (Name == "Style") P.Property("Style", &C::Style, &C::SetStyle);
  if (Name == "SuppressRepeated") P.Property("SuppressRepeated", &C::SuppressRepeated, &C::SuppressRepeated).Default(0);
  if (Name == "Underlines") P.Property("Underlines", &C::Underlines, &C::Underlines).Default(0);
  if (Name == "VAlign") P.Property("VAlign", &C::VAlign, &C::VAlign).Default(vaTop);
  if (Name == "WordBreak") P.Property("WordBreak", &C::WordBreak, &C::WordBreak).Default(0);
  if (Name == "WordWrap") P.Property("WordWrap", &C::WordWrap, &C::WordWrap).Default(1);
}

template <typename C, typename Builder>
void PublishMemo(Builder& P, std::initializer_list<std::string_view> Names) {
  for (std::string_view name : Names) PublishMemoProperty<C>(P, name);
}

}  // namespace report

// Registers this module's classes by name; the folder's start-up calls it.
void RegisterMemoViewClasses();
