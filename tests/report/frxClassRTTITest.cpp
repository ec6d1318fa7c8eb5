// Report scripts reaching the report: memo texts and lines, datasets,
// variables, the engine, anchors and the outline, the report enumerations
// and constants, in PascalScript and JScript against prepared reports.
#include "report/frxClassRTTI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/forms/Graphics.h"
#include "platform/rtl/Utf8.h"
#include "platform/rtl/Variants.h"
#include "report/frxBands.h"
#include "report/frxReportOptions.h"
#include "report/frxView.h"
#include "script/fs_idialogsrtti.h"
#include "tests/report/EngineTestReport.h"
#include "tests/support/VisualStylesScope.h"

namespace {

// Three rows and a band printing them, with a text object for the script.
struct ScriptedRows {
  explicit ScriptedRows(const std::string& Language, const std::string& Script) {
    TfrxDBDataset* rows = r.Table("Rows", {{"Name", ftString}},
                                  {{Variant("ALPHA")}, {Variant("BRAVO")}, {Variant("CHARLIE")}});
    band = r.Band<TfrxMasterData>("RowBand", 0, 20);
    band->SetDataSet(rows);
    row = r.Memo(band, "RowText", "[Rows.\"Name\"]", 0, 0, 200, 20);
    info = r.Memo(band, "Info", "", 200, 0, 400, 20);
    info->OnBeforePrint = "InfoOnBeforePrint";
    r.Report().ScriptLanguage = Language;
    r.Report().ScriptText()->SetText(Script);
  }
  TEngineTestReport r;
  TfrxMasterData* band = nullptr;
  TfrxMemoView* row = nullptr;
  TfrxMemoView* info = nullptr;
};

TEST(frxClassRTTITest, PascalScriptReadsAndWritesObjectsDatasetsAndVariables) {
  ScriptedRows s("PascalScript",
                 "var n: Integer;\r\n"
                 "procedure InfoOnBeforePrint(Sender: TfrxComponent);\r\n"
                 "var ds: TfrxDataSet;\r\n"
                 "begin\r\n"
                 "  n := n + 1;\r\n"
                 "  Info.Lines.Clear;\r\n"
                 "  Info.Lines.Add('row ' + IntToStr(n));\r\n"
                 "  Info.Lines.Insert(0, 'top');\r\n"
                 "  Info.Text := Info.Text + ' of ' + IntToStr(Info.Lines.Count);\r\n"
                 "  ds := Report.GetDataset('Rows');\r\n"
                 "  Info.TagStr := 'tag' + IntToStr(n);\r\n"
                 "  Report.Variables['Tag'] := Info.TagStr;\r\n"
                 "  Report.Variables['Abs'] := Info.AbsLeft - RowBand.AbsLeft;\r\n"
                 "  Report.Variables['Seen'] := Report.Variables['Seen'] + ds.Value['Name'] + ';';\r\n"
                 "end;\r\n"
                 "var ds: TfrxDataSet; s: String;\r\n"
                 "begin\r\n"
                 "  ds := Report.GetDataset('Rows');\r\n"
                 "  ds.First;\r\n"
                 "  while not ds.Eof do begin\r\n"
                 "    s := s + ds.DisplayText['Name'] + ',';\r\n"
                 "    ds.Next;\r\n"
                 "  end;\r\n"
                 "  Report.Variables['Walk'] := s + IntToStr(ds.RecordCount);\r\n"
                 "  Report.Variables['Seen'] := '';\r\n"
                 "end.");
  ASSERT_TRUE(s.r.Prepare()) << s.r.Report().Errors()->Text();
  EXPECT_EQ(s.r.Texts("RowBand"),
            (std::vector<std::string>{"ALPHA|top\r\nrow 1 of 2", "BRAVO|top\r\nrow 2 of 2", "CHARLIE|top\r\nrow 3 of 2"}));
  EXPECT_EQ(VarToStr(s.r.Report().Variables()->Variables("Walk")), "ALPHA,BRAVO,CHARLIE,3");
  EXPECT_EQ(VarToStr(s.r.Report().Variables()->Variables("Seen")), "ALPHA;BRAVO;CHARLIE;");
  EXPECT_EQ(VarToStr(s.r.Report().Variables()->Variables("Tag")), "tag3");
  EXPECT_DOUBLE_EQ(s.r.Report().Variables()->Variables("Abs").AsDouble(), 200);
}

TEST(frxClassRTTITest, JScriptWritesTextsAndStopsTheRun) {
  ScriptedRows s("JScript",
                 "var n = 0;\r\n"
                 "function InfoOnBeforePrint(Sender) {\r\n"
                 "  n = n + 1;\r\n"
                 "  Info.Text = \"#\" + IntToStr(n);\r\n"
                 "  Info.Lines.Add(Report.Variables[\"Mark\"]);\r\n"
                 "  if (n == 2) { Report.Terminated = true; }\r\n"
                 "}\r\n"
                 "Report.Variables[\"Mark\"] = \"m\";\r\n");
  s.r.Prepare();
  EXPECT_TRUE(s.r.Report().Terminated());
  EXPECT_EQ(s.r.Texts("RowBand"), (std::vector<std::string>{"ALPHA|#1\r\nm", "BRAVO|#2\r\nm"}))
      << "the run stops after the second row";
}

TEST(frxClassRTTITest, TheEngineShowsBandsBreaksPagesAndKeepsAnchorsAndOutline) {
  TEngineTestReport r;
  auto* first = r.Band<TfrxChild>("First", 0, 30);
  r.Memo(first, "FirstText", "FIRST", 0, 0, 200, 30);
  auto* second = r.Band<TfrxChild>("Second", 0, 40);
  r.Memo(second, "SecondText", "SECOND", 0, 0, 200, 40);
  r.Page()->OnManualBuild = "PageOnManualBuild";
  r.Report().ScriptText()->SetText(
      "procedure PageOnManualBuild(Sender: TfrxComponent);\r\n"
      "var before: Extended;\r\n"
      "begin\r\n"
      "  before := Engine.FreeSpace;\r\n"
      "  Engine.ShowBand(First);\r\n"
      "  Report.Variables['Used'] := before - Engine.FreeSpace;\r\n"
      "  Outline.AddItem('Start');\r\n"
      "  Outline.LevelRoot;\r\n"
      "  Engine.NewPage;\r\n"
      "  Engine.AddAnchor('second');\r\n"
      "  Outline.AddItem('Second page');\r\n"
      "  Engine.ShowBand(Second);\r\n"
      "  Report.Variables['AnchorPage'] := Engine.GetAnchorPage('second');\r\n"
      "end;\r\n"
      "begin\r\n"
      "end.");
  ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text();
  ASSERT_EQ(r.PageCount(), 2);
  EXPECT_EQ(r.Names(0), std::vector<std::string>{"First"});
  EXPECT_EQ(r.Names(1), std::vector<std::string>{"Second"});
  EXPECT_DOUBLE_EQ(r.Report().Variables()->Variables("Used").AsDouble(), 30);
  EXPECT_EQ(r.Report().Variables()->Variables("AnchorPage").AsInteger(), 2);
  TfrxCustomOutline* outline = r.Pages()->Outline();
  outline->LevelRoot();
  ASSERT_EQ(outline->Count(), 2);
  std::string text;
  Integer page = -1, top = -1;
  outline->GetItem(0, text, page, top);
  EXPECT_EQ(text, "Start");
  EXPECT_EQ(page, 0);
  EXPECT_EQ(top, 30) << "the engine's position after the first band";
  outline->GetItem(1, text, page, top);
  EXPECT_EQ(text, "Second page");
  EXPECT_EQ(page, 1);
}

TEST(frxClassRTTITest, EnumerationsMeanTheHostsValues) {
  TEngineTestReport r;
  auto* band = r.Band<TfrxReportTitle>("Title", 0, 40);
  auto* shape = new TfrxShapeView(band);
  shape->SetName("Shape1");
  shape->SetBounds(0, 0, 40, 40);
  r.Report().ScriptText()->SetText(
      "begin\r\n"
      "  Shape1.Shape := skDiagonal1;\r\n"
      "  Report.PreviewOptions.Buttons := [pbPrint, pbNavigator];\r\n"
      "  Shape1.Align := baClient;\r\n"
      "  Shape1.Restrictions := [rfDontSize, rfDontDelete];\r\n"
      "end.");
  ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text();
  EXPECT_EQ(shape->Shape, skDiagonal1);
  EXPECT_EQ(shape->Align, baClient);
  EXPECT_EQ(shape->Restrictions, (TfrxRestrictions{rfDontSize, rfDontDelete}));
  EXPECT_EQ(r.Report().PreviewOptions()->Buttons, (TfrxPreviewButtons{pbPrint, pbNavigator}));

  struct Case {
    const char* expression;
    Variant expected;
  };
  const Case cases[] = {
      {"pbTree", static_cast<Integer>(TfrxPreviewButtons{pbOutline}.Bits())},
      {"pbRefresh", 0},
      {"skDiamond", static_cast<Integer>(skDiamond)},
      {"fsx15cpi", 256},
      {"ftBottom", 8},
      {"YearOf(EncodeDate(2006, 3, 5))", 2006},
      {"MonthOf(EncodeDate(2006, 3, 5))", 3},
      {"DayOf(EncodeDate(2006, 3, 5))", 5},
      {"clTransparent", 0x1FFFFFFF},
      {"crHand", 150},
      {"crZoom", 151},
      {"crFormat", 152},
      {"fr01in", 9.6},
      {"fr1CharX", 9.6},
      {"fr1CharY", 17.0},
      {"fr01cm", 3.7795},
  };
  for (const Case& c : cases) {
    const Variant value = r.Report().Calc(c.expression);
    EXPECT_NEAR(value.AsDouble(), c.expected.AsDouble(), 1e-9) << c.expression;
  }
  EXPECT_NEAR(r.Report().Calc("fr1cm * 2.54").AsDouble(), r.Report().Calc("fr1in").AsDouble(), 1e-3);
}

// A shape a script turned into the first diagonal is drawn as the line from
// its bottom left to its top right corner on the prepared page.
TEST(frxClassRTTITest, AScriptsDiagonalShapeDrawsTheDiagonal) {
  VisualStylesScope styles(false);
  TEngineTestReport r;
  auto* band = r.Band<TfrxReportTitle>("Title", 0, 40);
  auto* shape = new TfrxShapeView(band);
  shape->SetName("Shape1");
  shape->SetBounds(0, 0, 40, 40);
  r.Report().ScriptText()->SetText("begin\r\n  Shape1.Shape := skDiagonal1;\r\nend.");
  ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text();
  ASSERT_EQ(r.PageCount(), 1);

  TBitmap bitmap;
  bitmap.SetSize(120, 120);
  bitmap.Canvas()->Brush()->SetColor(clWhite);
  bitmap.Canvas()->FillRect(TRect{0, 0, 120, 120});
  r.Pages()->DrawPage(0, bitmap.Canvas(), 1, 1, 0, 0);
  // The page's 10 mm margins put the shape's corner at (38, 38).
  auto inkNear = [&bitmap](Integer X, Integer Y) {
    for (Integer dy = -1; dy <= 1; ++dy)
      for (Integer dx = -1; dx <= 1; ++dx)
        if (bitmap.Canvas()->Pixels(X + dx, Y + dy) != clWhite) return true;
    return false;
  };
  EXPECT_TRUE(inkNear(42, 74)) << "near the bottom left corner";
  EXPECT_TRUE(inkNear(58, 58)) << "in the middle";
  EXPECT_TRUE(inkNear(74, 42)) << "near the top right corner";
  EXPECT_FALSE(inkNear(42, 42)) << "no line from the top left corner";
  EXPECT_FALSE(inkNear(74, 74)) << "nor to the bottom right one";
  EXPECT_FALSE(inkNear(58, 39)) << "no diamond point at the top edge's middle";
}

TEST(frxClassRTTITest, TheModuleStandsBetweenTheFormsAndTheDialogsModules) {
  const std::vector<TfsRTTIModuleFactory>& list = fsHostModuleList();
  const auto dialogs = std::find(list.begin(), list.end(), &fs_idialogsrtti::CreateModule);
  ASSERT_NE(dialogs, list.end());
  ASSERT_GE(dialogs - list.begin(), 2);
  // The module just before the dialogs declares the report classes, and the
  // one before that the forms.
  auto declares = [](TfsRTTIModuleFactory Factory, const char* Name) {
    TfsScript script(nullptr);
    std::unique_ptr<TfsRTTIModule> module(Factory(&script));
    return script.LookupName(Name) != nullptr;
  };
  EXPECT_TRUE(declares(*(dialogs - 1), "TfrxReport"));
  EXPECT_TRUE(declares(*(dialogs - 2), "TForm"));
}

}  // namespace
