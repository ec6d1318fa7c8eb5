/*
 * Tests the text memo view inside a real report: a one-field test dataset registered as
 * frxDataset, a master-data band and the memo on it. The fixture switches to English format
 * settings for each test and puts the saved ones back afterwards. It also compiles an empty script
 * so bracketed expressions can be evaluated. Most tests set the memo's text and call FetchData,
 * which expands expressions and applies display formats, field binding and the highlight.
 * RememberState before and RestoreState after a fetch bring back the unexpanded text. Drawing
 * tests render onto bitmaps and read pixels back.
 */
#include "report/frxMemoView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "report/frxBands.h"
#include "report/frxClass.h"
#include "report/frxDrawText.h"
#include "report/frxPages.h"
#include "report/frxReportOptions.h"
#include "report/frxUtils.h"
#include "report/frxView.h"
#include "tests/report/ReportDoubles.h"

namespace {

// A dataset whose field "Name" takes the values a test gives it.
class TValueDataSet : public TfrxDataSet {
 public:
  explicit TValueDataSet(TComponent* AOwner) : TfrxDataSet(AOwner) {}
  // Every field name yields Current, so tests change it between fetches. It starts as Null.
  Variant Current = Null();
  Variant Value(const std::string&) override { return Current; }
  // The "shown " prefix lets a test tell the display text apart from the raw value.
  std::u16string DisplayText(const std::string&) override { return u"shown " + VarToWideStr(Current); }
  bool Blob = false;
  // One switch for every field: when true, CopyBlobTo fills the target with two lines, whatever
  // field is named.
  bool IsBlobField(const std::string&) override { return Blob; }
  void CopyBlobTo(const std::string&, TObject* Target) override {
    static_cast<TWideStrings*>(Target)->SetText(u"first\r\nsecond");
  }
};

class frxMemoViewTest : public ::testing::Test {
 protected:
  frxMemoViewTest() {
    // The expected strings, such as "1,234.500" and "2.5", assume these English settings.
    TFormatSettings english = TFormatSettings::English();
    SetDefaultFormatSettings(english);
    ds_->SetUserName("frxDataset");
    // Expressions reach the dataset through this user name, as in [frxDataset."Name"].
    report_.DataSets()->Add()->SetDataSet(ds_);
    band_->SetBounds(0, 0, 700, 200);
    memo_->SetName("Memo1");
    memo_->SetBounds(10, 10, 300, 40);
    report_.ScriptText()->SetText("begin\nend.");
    // Expressions are evaluated by the report's script, so a failed setup would break every case.
    // The report's errors are printed with the failure.
    EXPECT_TRUE(report_.SetUpScript()) << report_.Errors()->Text();
  }
  // The dataset was created without an owner, so the fixture deletes it itself. The page, band and
  // memo were created with owners and are not deleted here.
  ~frxMemoViewTest() override {
    SetDefaultFormatSettings(saved_);
    delete ds_;
  }

  // Without RestoreState the memo keeps the expanded text. Each call overwrites it with the new
  // source first, so cases do not see each other's results.
  std::u16string Fetch(const std::u16string& Text) {
    memo_->SetText(Text);
    memo_->FetchData();
    return memo_->Text();
  }

  // Initialised with the other members, before the constructor body replaces the defaults, and put
  // back by the destructor.
  TFormatSettings saved_ = DefaultFormatSettings();
  ReportPartsScope parts_;
  TfrxReport report_{nullptr};
  TValueDataSet* ds_ = new TValueDataSet(nullptr);
  TfrxReportPage* page_ = new TfrxReportPage(&report_);
  TfrxMasterData* band_ = new TfrxMasterData(page_);
  TfrxMemoView* memo_ = new TfrxMemoView(band_);
};

TEST_F(frxMemoViewTest, BracketedExpressionsAreReplacedByTheirFormattedValues) {
  ds_->Current = Variant(std::string("Ann"));
  // The date case expects 2024/01/05, the StartDate set here, so its result does not depend on the
  // day the test runs.
  TestEngine(report_)->StartDate = EncodeDate(2024, 1, 5);
  struct Case {
    const char16_t* text;
    const char16_t* shown;
    // Opening and closing delimiters are separated by a comma. In the last three cases, "<,>"
    // switches to angle brackets, while ",]" and "" still expand the square-bracketed form.
    const char* delimiters = "[,]";
  };
  // After "#", a letter picks the kind: d date, n number, b boolean. The rest is the picture.
  // "%2,2f" gives 3,14 and "%2-1f" gives 3-1, so the character between the two numbers is shown as
  // the decimal separator. "#bno,yes" gives the first word for false and the second for true.
  const Case cases[] = {
      {u"[1+2]", u"3"},
      {u"Name: [frxDataset.\"Name\"]!", u"Name: Ann!"},
      // A closing bracket in quotes does not end the expression.
      {u"['a]b' + 'c']", u"a]bc"},
      {u"[Date #dyyyy/mm/dd]", u"2024/01/05"},
      {u"[3.14159 #n%2,2f]", u"3,14"},
      {u"[3.14159 #n%2-1f]", u"3-1"},
      {u"[1234.5 #n#0.00]", u"1234.50"},
      {u"[1 > 0 #bno,yes] [1 < 0 #bno,yes]", u"yes no"},
      {u"[10 #x]", u"10"},
      // A suffix whose picture does not fit the value shows the value.
      {u"[5 #n%s%s%s%d]", u"5"},
      {u"['text' #dyyyy]", u"text"},
      {u"[TotalPages#] pages", u"[TotalPages#] pages"},
      {u"no brackets", u"no brackets"},
      // An opening bracket without its closing one is plain text.
      {u"[1] and [2", u"1 and [2"},
      {u"a [ b", u"a [ b"},
      // Values are not expanded again.
      {u"['[1+1]']", u"[1+1]"},
      {u"[1+2] <1+2>", u"[1+2] 3", "<,>"},
      {u"[1+2]", u"3", ",]"},
      {u"[1+2]", u"3", ""},
  };
  for (const Case& c : cases) {
    memo_->ExpressionDelimiters = c.delimiters;
    EXPECT_EQ(Utf16ToUtf8(Fetch(c.text)), Utf16ToUtf8(c.shown)) << Utf16ToUtf8(c.text);
  }
  // The delimiters go back to "[,]", so only AllowExpressions decides that the brackets stay.
  memo_->ExpressionDelimiters = "[,]";
  memo_->AllowExpressions = false;
  EXPECT_EQ(Fetch(u"[1+2]"), u"[1+2]");
  // Even the cases that fall back to showing the value must leave no error in the report.
  EXPECT_EQ(report_.Errors()->Count(), 0) << report_.Errors()->Text();
}

TEST_F(frxMemoViewTest, HideZerosBindingAndHighlight) {
  memo_->HideZeros = true;
  // HideZeros blanks a numeric zero, formatted or not, but not the string '0'.
  EXPECT_EQ(Fetch(u"[0]"), u"");
  EXPECT_EQ(Fetch(u"['0']"), u"0");
  EXPECT_EQ(Fetch(u"[0.0 #n%1.1f]"), u"");
  EXPECT_EQ(Fetch(u"[7]"), u"7");

  // Bound to a field: a BLOB field's content, its display text, or the
  // value in the display format.
  memo_->SetDataSet(ds_);
  memo_->DataField = "Notes";
  ds_->Blob = true;
  // For a BLOB field the text comes from CopyBlobTo, and the memo's own text is ignored.
  EXPECT_EQ(Fetch(u"ignored"), u"first\r\nsecond");
  ds_->Blob = false;
  memo_->DataField = "Name";
  ds_->Current = Variant(0);
  // A bound zero is hidden too, because HideZeros is still on.
  EXPECT_EQ(Fetch(u"ignored"), u"");
  ds_->Current = Variant(2.5);
  EXPECT_EQ(Fetch(u"ignored"), u"shown 2.5");
  memo_->DisplayFormat()->Kind = fkNumeric;
  memo_->DisplayFormat()->FormatStr = "%1.2f";
  // With a numeric display format, the raw value is formatted instead of using the display text,
  // while Value keeps the unformatted 2.5.
  EXPECT_EQ(Fetch(u"ignored"), u"2.50");
  EXPECT_EQ(VarToStr(memo_->Value), "2.5");
  EXPECT_EQ(VarToStr(report_.Calc("Value")), "2.5") << "the script variable Value follows the memo";

  memo_->DisplayFormat()->FormatStr = "#,##0.000";
  ds_->Current = Variant(1234.5);
  // A picture format with grouping: 1234.5 with "#,##0.000" gives 1,234.500.
  EXPECT_EQ(Fetch(u"ignored"), u"1,234.500");

  // The condition reads the memo's Value. It holds while the value is 1234.5 and fails after the
  // value becomes 1.
  memo_->Highlight()->Condition = "Value > 2";
  memo_->FetchData();
  EXPECT_TRUE(memo_->Highlight()->Active);
  ds_->Current = Variant(1);
  memo_->FetchData();
  EXPECT_FALSE(memo_->Highlight()->Active);
}

TEST_F(frxMemoViewTest, RepeatedValuesArePrintedOnce) {
  memo_->SuppressRepeated = true;
  memo_->SetText(u"[frxDataset.\"Name\"]");
  std::vector<std::string> printed;
  for (const char* name : {"A", "A", "A", "B", "A"}) {
    ds_->Current = Variant(std::string(name));
    // RememberState and RestoreState around each fetch put the expression back, so every pass
    // evaluates it anew. SuppressRepeated compares with the previous value: the second and third A
    // are blank, B differs, and A after B prints again.
    memo_->RememberState();
    memo_->FetchData();
    printed.push_back(Utf16ToUtf8(memo_->Text()));
    memo_->RestoreState();
  }
  EXPECT_EQ(printed, (std::vector<std::string>{"A", "", "", "B", "A"}));
  // After the last RestoreState the memo holds its source expression, not the last value.
  EXPECT_EQ(memo_->Text(), u"[frxDataset.\"Name\"]");
}

TEST_F(frxMemoViewTest, TagStrAndURLAreExpandedAndPutBack) {
  memo_->TagStr = "[1+1]";
  memo_->URL = "http://x/[2*3]";
  memo_->SetText(u"[4]");
  memo_->RememberState();
  // TagStr and URL are expanded with the same delimiters as the text, and RestoreState puts all
  // three back.
  memo_->FetchData();
  EXPECT_EQ(memo_->TagStr, "2");
  EXPECT_EQ(memo_->URL, "http://x/6");
  EXPECT_EQ(memo_->Text(), u"4");
  memo_->RestoreState();
  EXPECT_EQ(memo_->TagStr, "[1+1]");
  EXPECT_EQ(memo_->URL, "http://x/[2*3]");
  EXPECT_EQ(memo_->Text(), u"[4]");
}

TEST_F(frxMemoViewTest, PageCountPlaceholderRotationAndStyle) {
  memo_->SetText(u"Page 1 of [totalpages#], [TotalPages#]");
  memo_->TotalPages = 7;
  // Only the first of the two spellings is replaced, and only while AllowExpressions is set.
  EXPECT_EQ(memo_->ContentText(), "Page 1 of 7, [TotalPages#]");
  memo_->AllowExpressions = false;
  EXPECT_EQ(memo_->ContentText(), "Page 1 of [totalpages#], [TotalPages#]");

  // Drawing fills the placeholder in the text it keeps.
  TBitmap bitmap;
  bitmap.SetSize(400, 100);
  // AllowExpressions is still off, yet drawing writes the page count into the text the memo keeps.
  memo_->Render(bitmap.Canvas(), 1, 1, 0, 0);
  EXPECT_EQ(memo_->Text(), u"Page 1 of 7, [TotalPages#]");

  for (auto [given, kept] : {std::pair{370, 10}, {720, 0}, {45, 45}, {-30, -30}}) {
    // Rotations of a full turn or more are reduced: 370 gives 10 and 720 gives 0. Negative values
    // within a turn are kept.
    memo_->SetRotation(given);
    EXPECT_EQ(memo_->Rotation(), kept) << given;
  }

  TfrxStyleItem* style = report_.Styles()->Add();
  style->SetName("Heading");
  style->Color = clYellow;
  style->Font()->SetStyle(TFontStyles{fsBold});
  style->Frame()->Typ = TfrxFrameTypes{ftTop};
  // The style is found despite the different case of its name. Its colour, font and frame are
  // copied, and ParentFont is turned off. An unknown name is stored but undoes nothing already
  // applied.
  memo_->SetStyle("heading");
  EXPECT_EQ(memo_->Color, clYellow);
  EXPECT_FALSE(memo_->ParentFont());
  EXPECT_TRUE(memo_->Font()->GetStyle().Contains(fsBold));
  EXPECT_TRUE(memo_->Frame()->Typ.Contains(ftTop));
  memo_->SetStyle("none such");
  EXPECT_EQ(memo_->Style(), "none such");
  EXPECT_EQ(memo_->Color, clYellow);
}

TEST_F(frxMemoViewTest, HeightsAndPartsFollowTheTextEngine) {
  memo_->SetText(u"one\r\ntwo\r\nthree\r\nfour\r\nfive");
  const double five = memo_->CalcHeight();
  const double step = report_.DrawText()->LineStep();
  EXPECT_EQ(report_.DrawText()->WrappedLines()->Count(), 5);
  // The height is five of the text engine's line steps plus the memo's vertical gaps, rounded.
  EXPECT_DOUBLE_EQ(five, std::round(5 * step + memo_->VerticalGaps()));
  memo_->Frame()->Typ = TfrxFrameTypes{ftTop, ftBottom};
  memo_->Frame()->Width = 3;
  EXPECT_DOUBLE_EQ(memo_->VerticalGaps(), 2 + 1 + 1.5);
  EXPECT_GT(memo_->CalcWidth(), 0);

  // Two lines fit; the rest flows on, already expanded.
  memo_->Frame()->Typ = TfrxFrameTypes{};
  // Two and a half line steps plus 2 holds two lines but not three, so three lines flow on.
  memo_->SetHeight(std::floor(2.5 * step) + 2);
  auto* next = new TfrxMemoView(band_);
  next->SetName("Memo2");
  // Text that does not fit goes to the FlowTo memo already expanded. Expressions are off there, so
  // the values are not evaluated again.
  memo_->SetFlowTo(next);
  memo_->SetText(u"[1]\r\n[2]\r\n[3]\r\n[4]\r\n[5]");
  memo_->FetchData();
  EXPECT_EQ(memo_->Text(), u"1\r\n2");
  EXPECT_EQ(next->Text(), u"3\r\n4\r\n5");
  EXPECT_FALSE(next->AllowExpressions);
  // A memo too low for one line keeps nothing and answers its height.
  memo_->SetHeight(3);
  memo_->SetText(u"a\r\nb");
  memo_->BeginParts();
  // FitPart answers the memo's height, 3, when not even one line fits.
  EXPECT_DOUBLE_EQ(memo_->FitPart(), 3);
  // Deleting the flow target clears the memo's FlowTo link.
  delete next;
  EXPECT_EQ(memo_->FlowTo(), nullptr);
}

// Drawn with our own renderer onto a bitmap; visual styles play no part.
TEST_F(frxMemoViewTest, DrawingWidensHighlightsAndRules) {
  TBitmap bitmap;
  bitmap.SetSize(400, 120);
  TCanvas* c = bitmap.Canvas();
  c->Brush()->SetColor(clWhite);
  c->FillRect(TRect{0, 0, 400, 120});
  // The highlight lends its colour while its condition holds.
  memo_->Highlight()->Condition = "1 > 0";
  memo_->Highlight()->Color = clLime;
  memo_->SetText(u"Hi");
  memo_->FetchData();
  memo_->Underlines = true;
  memo_->Frame()->Color = clRed;
  memo_->SetHeight(60);
  memo_->Render(c, 1, 1, 0, 0);
  // The highlight colour is lent only during drawing. The memo's default clTransparent is back
  // afterwards.
  EXPECT_EQ(memo_->Color, clTransparent) << "the memo's own colour is back after drawing";
  // 250 units right of the memo's left is inside its 300-unit width and past the text "Hi", so
  // only fill and rules show there.
  const Integer x = static_cast<Integer>(memo_->AbsLeft()) + 250;
  const Integer top = static_cast<Integer>(memo_->AbsTop());
  EXPECT_EQ(c->Pixels(x, top + 5), clLime);
  // The rules are measured from the memo's own rectangle, whatever its
  // gaps: one every line step below its top, while above its bottom.
  const double step = report_.DrawText()->LineStep();
  std::vector<Integer> ruled;
  for (Integer y = top; y < top + 60; ++y)
    if (c->Pixels(x, y) == clRed) ruled.push_back(y - top);
  std::vector<Integer> expected;
  // Expected rule rows: each multiple of the line step below the 60-unit height, rounded to device
  // pixels.
  for (double y = step; y < 60; y += step) expected.push_back(RoundToDevice(y));
  EXPECT_EQ(ruled, expected);
  // The gaps move the text but must not move the rules, so the same rows are expected.
  memo_->GapY = 7;
  c->FillRect(TRect{0, 0, 400, 120});
  memo_->Render(c, 1, 1, 0, 0);
  ruled.clear();
  for (Integer y = top; y < top + 60; ++y)
    if (c->Pixels(x, y) == clRed) ruled.push_back(y - top);
  EXPECT_EQ(ruled, expected) << "the gaps do not move the rules";
  memo_->GapY = 1;

  // A memo that widens to its text keeps its right edge when right-aligned.
  memo_->AutoWidth = true;
  memo_->HAlign = haRight;
  const double right = memo_->Left() + memo_->Width();
  memo_->Render(c, 1, 1, 0, 0);
  EXPECT_LT(memo_->Width(), 60);
  EXPECT_DOUBLE_EQ(memo_->Left() + memo_->Width(), right);
  EXPECT_DOUBLE_EQ(memo_->Width(), memo_->CalcWidth() + (memo_->Width() - std::round(memo_->Width())));

  // In the designer a bound memo shows what it is bound to.
  memo_->SetDataSet(ds_);
  memo_->DataField = "Name";
  // In the designer a bound memo draws its binding as an expression with a line break, while Text
  // still holds the last fetched value.
  memo_->SetDesigning(true);
  memo_->Render(c, 1, 1, 0, 0);
  EXPECT_EQ(report_.DrawText()->KeptText(), u"[frxDataset.\"Name\"]\r\n");
  EXPECT_EQ(memo_->Text(), u"Hi");
}

// A transparent memo over a hatched shape: its text draws its glyphs and
// leaves the shape between them, whatever brush the shape left behind.
TEST_F(frxMemoViewTest, ATransparentMemoDrawsOnlyItsGlyphs) {
  auto* shape = new TfrxShapeView(band_);
  shape->SetBounds(0, 0, 400, 100);
  shape->Color = clYellow;
  shape->BrushStyle = bsCross;
  shape->Frame()->Color = clRed;
  memo_->Font()->SetColor(clBlue);
  memo_->SetText(u"High Key Function");
  memo_->FetchData();
  ASSERT_EQ(memo_->Color, clTransparent);
  TBitmap under, over;
  // Both bitmaps get the same shape and fill. Only pixels that change when the memo draws over one
  // of them are counted, and each must be the font's blue.
  for (TBitmap* b : {&under, &over}) {
    b->SetSize(400, 120);
    b->Canvas()->Brush()->SetColor(clWhite);
    b->Canvas()->FillRect(TRect{0, 0, 400, 120});
    shape->Render(b->Canvas(), 1, 1, 0, 0);
  }
  memo_->Render(over.Canvas(), 1, 1, 0, 0);
  Integer glyphs = 0, other = 0;
  for (Integer y = 0; y < 120; ++y)
    for (Integer x = 0; x < 400; ++x) {
      const TColor p = over.Canvas()->Pixels(x, y);
      if (p == under.Canvas()->Pixels(x, y)) continue;
      ++(p == clBlue ? glyphs : other);
    }
  EXPECT_GT(glyphs, 100);
  EXPECT_EQ(other, 0) << "pixels of neither the glyphs nor the shape";
}

TEST_F(frxMemoViewTest, AttributeTexts) {
  TfrxMemoView reference(nullptr);
  memo_->SetText(u"a\r\nb");
  memo_->GapX = 3;
  memo_->SetRotation(90);
  memo_->HAlign = haCenter;
  // Only attributes that differ from a default memo are written. Line breaks in the text become
  // character references, and an empty text is still written as u="".
  const std::string text = memo_->ChangedAttributes(&reference);
  EXPECT_NE(text.find(" GapX=\"3\" HAlign=\"haCenter\""), std::string::npos) << text;
  EXPECT_NE(text.find(" u=\"a&#13;&#10;b\" Rotation=\"90\""), std::string::npos) << text;
  memo_->SetText(u"");
  EXPECT_NE(memo_->ChangedAttributes(&reference).find(" u=\"\""), std::string::npos);
  // The system text memo's title is the resource key itself.
  EXPECT_EQ(TfrxSysMemoView(nullptr).DisplayTitle(), "obSysText");
}

}  // namespace
