// Report scripts reaching the report: memo texts and lines, datasets,
// variables, the engine, anchors and the outline, the report enumerations
// and constants, in PascalScript and JScript against prepared reports.
#include "report/frxClassRTTI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/forms/Graphics.h"
#include "platform/forms/Timer.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Utf8.h"
#include "platform/rtl/Variants.h"
#include "report/frxBands.h"
#include "report/frxReportOptions.h"
#include "report/frxView.h"
#include "script/fs_idialogsrtti.h"
#include "tests/report/EngineTestReport.h"
#include "tests/report/ReportDoubles.h"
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

// A report's script written in each language around one statement of a
// handler: Before(Sender), a before-print handler, or with Click
// Clicked(Sender, Button, Shift, Modified), a preview's click handler that
// sets Modified after the statement. The handler makes a stream S for the
// statement and frees it afterwards; the main block makes a view M in
// MasterData1, a data band B and a page P, so that the handler has objects
// of the script's own.
std::string HandlerScript(const std::string& Language, const std::string& Written, bool Click = false) {
  const std::string Statement = StatementIn(Language, Written);
  if (Language == "PascalScript") {
    return "var S: TMemoryStream; M: TfrxMemoView; B: TfrxMasterData; P: TfrxReportPage;\r\n" +
           std::string(Click ? "procedure Clicked(Sender: TfrxView; Button: Integer; Shift: Integer; "
                               "var Modified: Boolean);\r\n"
                             : "procedure Before(Sender: TfrxComponent);\r\n") +
           "begin\r\n  S := TMemoryStream.Create;\r\n  try\r\n    " + Statement + ";\r\n" +
           (Click ? "    Modified := True;\r\n" : "") + "  finally\r\n    S.Free;\r\n  end;\r\nend;\r\n"
           "begin\r\n  M := TfrxMemoView.Create(MasterData1);\r\n  B := TfrxMasterData.Create(Page1);\r\n"
           "  B.RowCount := 1;\r\n  B.Top := 300;\r\n  P := TfrxReportPage.Create(Report);\r\nend.";
  }
  if (Language == "C++Script")
    return "TMemoryStream S; TfrxMemoView M; TfrxMasterData B; TfrxReportPage P;\r\n" +
           std::string(Click ? "void Clicked(TfrxView Sender, int Button, int Shift, bool &Modified) {\r\n"
                             : "void Before(TfrxComponent Sender) {\r\n") +
           "  S = new TMemoryStream;\r\n  try {\r\n    " + Statement + ";\r\n" +
           (Click ? "    Modified = true;\r\n" : "") + "  } finally {\r\n    delete S;\r\n  }\r\n}\r\n"
           "{\r\n  M = new TfrxMemoView(MasterData1);\r\n  B = new TfrxMasterData(Page1);\r\n"
           "  B.RowCount = 1;\r\n  B.Top = 300;\r\n  P = new TfrxReportPage(Report);\r\n}";
  if (Language == "JScript")
    return "var S, M, B, P;\r\n" +
           std::string(Click ? "function Clicked(Sender, Button, Shift, &Modified) {\r\n"
                             : "function Before(Sender) {\r\n") +
           "  S = new TMemoryStream;\r\n  try {\r\n    " + Statement + ";\r\n" +
           (Click ? "    Modified = true;\r\n" : "") + "  } finally {\r\n    S.Free();\r\n  }\r\n}\r\n"
           "M = new TfrxMemoView(MasterData1);\r\nB = new TfrxMasterData(Page1);\r\n"
           "B.RowCount = 1;\r\nB.Top = 300;\r\nP = new TfrxReportPage(Report);\r\n";
  return "dim S, M, B, P\r\n" +
         std::string(Click ? "sub Clicked(Sender, Button, Shift, byref Modified)\r\n" : "sub Before(Sender)\r\n") +
         "  S = new TMemoryStream\r\n  try\r\n    " + Statement + "\r\n" + (Click ? "    Modified = true\r\n" : "") +
         "  finally\r\n    S.Free\r\n  end try\r\nend sub\r\n"
         "M = new TfrxMemoView(MasterData1)\r\nB = new TfrxMasterData(Page1)\r\n"
         "B.RowCount = 1\r\nB.Top = 300\r\nP = new TfrxReportPage(Report)\r\n";
}

// What a handler may not do while the report prepares or answers a click in
// its preview: free or replace the band being printed or clicked, its page,
// the report's definition, a view, band or page of the script's own, move a
// view into a band (it would go with the band's added objects), or prepare
// the report again.
const char* const kStatementsOnHeldObjects[] = {
    "MasterData1.Clear()",
    "Page1.Clear()",
    "Sender.Parent.Clear()",
    "Report.Clear()",
    "Report.LoadFromFile(\"/no such folder/none.fr3\")",
    "MasterData1.LoadFromStream(S)",
    "Page1.LoadFromStream(S)",
    "Sender.Parent.LoadFromStream(S)",
    "Report.LoadFromStream(S)",
    "MasterData1.Assign(Title1)",
    "Sender.Parent.Assign(Title1)",
    "M.Free()",
    "B.Free()",
    "P.Free()",
    "Heading.Parent = MasterData1",
    "Sender.Parent = MasterData1",
    "Report.ShowReport()",
};

// The report of those handlers: a title with Heading (the clicked view), a
// data band MasterData1 with Value; ExpectWhole checks the definition as it
// was, with the objects the script's main block made.
struct THeldObjectsReport {
  THeldObjectsReport() {
    Title = r.Band<TfrxReportTitle>("Title1", 0, 20);
    r.Memo(Title, "Heading", "Rows", 0, 0, 300, 20);
    Master = r.Band<TfrxMasterData>("MasterData1", 40, 20);
    Master->SetRowCount(1);
    r.Memo(Master, "Value", "[Line#]");
  }
  void ExpectWhole() {
    EXPECT_FALSE(r.Engine()->Running);
    EXPECT_EQ(r.Report().FindObject("MasterData1"), Master);
    EXPECT_EQ(Master->Objects().size(), 2u) << "Value and the script's view";
    EXPECT_EQ(Title->Objects().size(), 1u) << "Heading";
    EXPECT_EQ(r.Report().FindObject("Page1"), r.Page());
    EXPECT_EQ(r.Report().Objects().size(), 2u) << "Page1 and the script's page";
  }
  TEngineTestReport r;
  TfrxReportTitle* Title = nullptr;
  TfrxMasterData* Master = nullptr;
};

// While the report prepares, a handler that would free or replace what the
// run holds gets a clear script error, in every language and from a band's
// and a text's handler; the run ends with the error listed and the
// definition stands as it was.
TEST(frxClassRTTITest, HandlersCannotFreeOrReplaceWhatTheRunHolds) {
  for (const char* language : {"PascalScript", "C++Script", "BasicScript", "JScript"})
    for (const char* statement : kStatementsOnHeldObjects)
      for (const char* holder : {"MasterData1", "Value"}) {
        SCOPED_TRACE(std::string(language) + ": " + statement + " from " + holder);
        THeldObjectsReport held;
        TEngineTestReport& r = held.r;
        static_cast<TfrxReportComponent*>(r.Report().FindObject(holder))->OnBeforePrint = "Before";
        r.Report().ScriptLanguage = language;
        r.Report().ScriptText()->SetText(HandlerScript(language, statement));

        EXPECT_FALSE(r.Prepare());
        const std::string errors = r.Report().Errors()->Text();
        EXPECT_NE(errors.find("while the report is being prepared"), std::string::npos) << errors;
        held.ExpectWhole();
      }
}

// A script that frees a report dataset it made while a report runs gets a
// clear error: a data band may be going through it.
TEST(frxClassRTTITest, AHandlerCannotFreeADataSetWhileAReportRuns) {
  TEngineTestReport r;
  auto* master = r.Band<TfrxMasterData>("MasterData1", 0, 20);
  r.Memo(master, "Value", "[Line#]")->OnBeforePrint = "Before";
  r.Report().ScriptText()->SetText(
      "var D: TfrxUserDataSet;\r\n"
      "procedure Before(Sender: TfrxComponent);\r\nbegin\r\n  D.Free;\r\nend;\r\n"
      "begin\r\n  D := TfrxUserDataSet.Create(nil);\r\n  D.RangeEnd := reCount;\r\n  D.RangeEndCount := 2;\r\n"
      "  MasterData1.DataSet := D;\r\nend.");
  EXPECT_FALSE(r.Prepare());
  const std::string errors = r.Report().Errors()->Text();
  EXPECT_NE(errors.find("Cannot free TfrxUserDataSet while a report is being prepared"), std::string::npos) << errors;
  ASSERT_NE(master->DataSet(), nullptr);
  delete master->DataSet();
}

// While a script handler of the preview answers a click, the report is not
// prepared or shown again, and neither the report's objects nor those of the
// clicked page are freed or replaced: that would free the page and the
// object the click goes on with. The handler gets a clear error, in every
// language, and the pages and the definition stay.
TEST(frxClassRTTITest, AClickHandlerCannotFreeOrReplaceWhatTheClickHolds) {
  for (const char* language : {"PascalScript", "C++Script", "BasicScript", "JScript"})
    for (const char* statement : kStatementsOnHeldObjects) {
      SCOPED_TRACE(std::string(language) + ": " + statement);
      THeldObjectsReport held;
      TEngineTestReport& r = held.r;
      TPreviewLog log;
      std::unique_ptr<TTestPreview> preview(new TTestPreview(nullptr, &log));
      r.Report().SetPreview(preview.get());
      ScopeExit detach([&r] { r.Report().SetPreview(nullptr); });
      static_cast<TfrxView*>(r.Report().FindObject("Heading"))->OnPreviewClick = "Clicked";
      r.Report().ScriptLanguage = language;
      r.Report().ScriptText()->SetText(HandlerScript(language, statement, true));
      ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text();
      const int pages = r.PageCount();

      // The page's corner is at its 10 mm margins, 38 pixels in.
      TCursor cursor = crDefault;
      std::string error;
      try {
        r.Pages()->HandleMouse(0, 60, 50, mbLeft, TShiftState{}, 1, 0, 0, true, cursor);
      } catch (const Exception& e) {
        error = e.Message;
      }
      EXPECT_NE(error.find("while the report is answering a click in its preview"), std::string::npos) << error;
      ASSERT_EQ(r.PageCount(), pages);
      EXPECT_EQ(r.Texts("Title1"), std::vector<std::string>{"Rows"});
      EXPECT_FALSE(r.Report().Timer()->Enabled());
      held.ExpectWhole();
    }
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
